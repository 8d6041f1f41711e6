/*
 * Builds message text in the manner of the Win32 FormatMessage, from a caller's template or from a
 * built-in table of English error texts. FormatMessage picks the template and hands it to
 * formatTemplate, which parses it into pieces, reads the arguments in number order and then writes
 * the pieces in template order. The result goes into the caller's buffer or into a block from
 * LocalAlloc that the caller releases with LocalFree. The wrappers at the end return a std::string
 * instead and free the block themselves. Failures set the last error; success leaves it alone.
 */
#include "platform/FormatMessage.h"

#include "platform/LastError.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

struct SystemText
{
    DWORD code;
    const char* text;
};

// Our own English wording for every code that the platform layer produces.
constexpr SystemText kSystemTexts[] = {
    {0, "The operation succeeded.\r\n"},
    {2, "The file or entry could not be found.\r\n"},
    {3, "The path could not be found.\r\n"},
    {4, "Too many files are open.\r\n"},
    {5, "Access was denied.\r\n"},
    {6, "The handle is not valid.\r\n"},
    {8, "Not enough memory is available for this operation.\r\n"},
    {13, "The data is not valid.\r\n"},
    {14, "Memory ran out while completing this operation.\r\n"},
    {31, "The operation failed in the operating system.\r\n"},
    {32, "The file is in use by another process.\r\n"},
    {50, "This operation is not supported.\r\n"},
    {80, "The file already exists.\r\n"},
    {87, "A parameter is not valid.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {122, "The buffer is too small for the data.\r\n"},
    {126, "The module could not be found.\r\n"},
    {127, "The procedure could not be found in the module.\r\n"},
    {161, "The path name is not valid.\r\n"},
    {170, "The resource is busy.\r\n"},
    {183, "The object already exists.\r\n"},
    {193, "The module is not a valid library for this system, or its file is damaged.\r\n"},
    {206, "The file name or path is too long.\r\n"},
    {234, "More data is available than the buffer holds.\r\n"},
    {259, "There are no more items.\r\n"},
    {267, "The name is a folder, not a file.\r\n"},
    {317, "No message text exists for this message number.\r\n"},
    {1015, "The settings store is damaged.\r\n"},
    {1016, "Reading or writing the settings store failed.\r\n"},
    {1018, "The settings key has been deleted.\r\n"},
    {1117, "An input or output error occurred on a device.\r\n"},
    {1400, "The window handle is not valid.\r\n"},
    {1401, "The menu handle is not valid.\r\n"},
    {1407, "The window class could not be found.\r\n"},
    {1812, "The module holds no resources.\r\n"},
    {1813, "The module holds no resources of this type.\r\n"},
    {1814, "The module holds no resource of this name.\r\n"},
    {1921, "The file name could not be resolved.\r\n"},
    {15100, "No message text exists in the requested language.\r\n"},
};

// Returns null for a code that the table lacks, which the callers turn into
// ERROR_MR_MID_NOT_FOUND. The pointer refers to a string literal, so it stays valid and must not
// be freed.
const char* findSystemText(DWORD code)
{
    for (const auto& entry : kSystemTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return nullptr;
}

bool isEnglishOrNeutral(DWORD languageId)
{
    // The low ten bits of a language identifier hold the primary language and the rest the
    // regional variant. 0x0409 & 0x3FF gives 9, which is LANG_ENGLISH, so every regional form of
    // English is accepted.
    const DWORD primary = languageId & 0x3FF;
    return primary == LANG_NEUTRAL || primary == LANG_ENGLISH;
}

// One parsed "!spec!" of an insert.
struct InsertSpec
{
    std::string printfFormat; // "%-8lld"
    enum class Kind
    {
        String,
        Char,
        Signed,
        Unsigned
    } kind = Kind::String;
    int longness = 0; // -1 h, 0 none, 1 l, 2 ll, 3 z
};

// Reads flags, width, precision, length and one conversion letter, in that order, and rebuilds
// them as a printf format. "-8I64d" gives the head "-8", longness 2 and the format "%-8lld". Only
// the conversions listed in the switch get through, so a caller's template cannot bring in others
// such as %n, and a "*" width is refused because nothing here would supply its argument.
bool parseSpec(const std::string& spec, InsertSpec& out)
{
    std::size_t i = 0;
    while (i < spec.size() && std::strchr("-+ #0", spec[i]) != nullptr) {
        ++i;
    }
    while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') {
        ++i;
    }
    if (i < spec.size() && spec[i] == '.') {
        ++i;
        while (i < spec.size() && spec[i] >= '0' && spec[i] <= '9') {
            ++i;
        }
    }
    const std::string head = spec.substr(0, i);
    std::string length;
    // Both spellings of the 64-bit length must be tried before the single letters, or the first
    // "l" of "ll" would be taken as a plain long. i is at most spec.size() here, which compare()
    // accepts.
    if (spec.compare(i, 2, "ll") == 0 || spec.compare(i, 3, "I64") == 0) {
        out.longness = 2;
        i += spec[i] == 'I' ? 3 : 2;
        length = "ll";
    } else if (i < spec.size() && (spec[i] == 'l' || spec[i] == 'h' || spec[i] == 'z')) {
        out.longness = spec[i] == 'l' ? 1 : spec[i] == 'h' ? -1 : 3;
        // "h" adds no length letter to the format: a short is promoted to int when passed as a
        // variable argument, and it is read and printed as an int.
        length = spec[i] == 'h' ? "" : std::string(1, spec[i]);
        ++i;
    }
    // Exactly one character, the conversion letter, must be left. This refuses an empty spec as
    // well as trailing characters, and makes the access to spec[i] below valid.
    if (i + 1 != spec.size()) {
        return false;
    }
    const char conversion = spec[i];
    switch (conversion) {
    case 's':
        out.kind = InsertSpec::Kind::String;
        // The length letter is dropped for texts and characters, so "ls" is formatted with "%s"
        // and takes a char string, not a wide one.
        length.clear();
        break;
    case 'c':
        out.kind = InsertSpec::Kind::Char;
        length.clear();
        break;
    case 'd':
    case 'i':
        out.kind = InsertSpec::Kind::Signed;
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        out.kind = InsertSpec::Kind::Unsigned;
        break;
    default:
        return false;
    }
    out.printfFormat = "%" + head + length + conversion;
    return true;
}

// Each argument is read just once, so uses of the same number must agree on text or number and on
// the length.
bool sameArgumentClass(const InsertSpec& a, const InsertSpec& b)
{
    const bool aText = a.kind == InsertSpec::Kind::String;
    const bool bText = b.kind == InsertSpec::Kind::String;
    return aText == bText && a.longness == b.longness;
}

// One piece of the parsed template: literal text, or an insert.
struct Piece
{
    std::string literal;
    int insert = 0; // 1..99 for an insert
    InsertSpec spec;
};

struct ArgumentValue
{
    const char* text = nullptr;
    long long signedValue = 0;
    unsigned long long unsignedValue = 0;
};

// Splits the template into pieces; false for a malformed insert specification.
bool parseTemplate(const char* templ, bool ignoreInserts, std::vector<Piece>& pieces)
{
    std::string literal;
    // Literal text gathers until an insert or the end of the template closes it, so pieces keep
    // the template's order and no empty literal is stored.
    auto flush = [&] {
        if (!literal.empty()) {
            pieces.push_back(Piece{literal, 0, {}});
            literal.clear();
        }
    };
    for (const char* p = templ; *p != '\0';) {
        if (*p != '%') {
            literal += *p++;
            continue;
        }
        const char* start = p++;
        const char c = *p;
        // A lone "%" at the very end stands for itself; stopping here also keeps p from stepping
        // past the terminator.
        if (c == '\0') {
            literal += '%';
            break;
        }
        if (c == '0') {
            flush();
            return true; // %0: the text ends here, without its line break
        }
        if (c >= '1' && c <= '9') {
            int number = *p++ - '0';
            // At most two digits belong to the number: "%123" is insert 12 followed by the literal
            // "3".
            if (*p >= '0' && *p <= '9') {
                number = number * 10 + (*p++ - '0');
            }
            // An insert without a spec of its own is a string, so "%1" means the same as "%1!s!".
            std::string spec = "s";
            // A "!" right after the number always opens a spec, and one that is never closed makes
            // the whole template fail. A literal exclamation mark after an insert has to be
            // written "%1%!".
            if (*p == '!') {
                const char* end = std::strchr(p + 1, '!');
                if (end == nullptr) {
                    return false;
                }
                spec.assign(p + 1, end);
                p = end + 1;
            }
            // The insert is copied as it stands, spec included, and the spec is not checked. Other
            // escapes are still translated in this mode: "%1!d!%n" becomes "%1!d!" and a line
            // break.
            if (ignoreInserts) {
                literal.append(start, p);
                continue;
            }
            Piece piece;
            piece.insert = number;
            if (!parseSpec(spec, piece.spec)) {
                return false;
            }
            flush();
            pieces.push_back(piece);
            continue;
        }
        ++p;
        switch (c) {
        case 'n':
            literal += "\r\n";
            break;
        case 'r':
            literal += '\r';
            break;
        case 't':
            literal += '\t';
            break;
        default:
            literal += c; // %% %. %! "% " and any other character stand for themselves
            break;
        }
    }
    flush();
    return true;
}

// Fetches one argument. In list mode each call moves the va_list on by one, so the caller must ask
// for 1, 2, 3 and so on without gaps; in array mode the number alone picks the element. A null
// spec marks a number that the template does not use.
ArgumentValue readArgument(const InsertSpec* spec, va_list* arguments, bool isArray, int number)
{
    ArgumentValue value;
    if (isArray) {
        // In array mode the pointer is not a va_list at all but the address of an array of
        // pointer-sized elements. Insert numbers start at 1, hence the index number - 1.
        const auto* array = reinterpret_cast<const std::uintptr_t*>(arguments);
        const std::uintptr_t raw = array[number - 1];
        value.text = reinterpret_cast<const char*>(raw);
        value.unsignedValue = raw;
        value.signedValue = static_cast<long long>(static_cast<std::intptr_t>(raw));
        // Without a long length the insert means a 32-bit int, so only the low half of a 64-bit
        // element counts. An element of 0xFFFFFFFF becomes -1 for "%1!d!" instead of 4294967295.
        if (spec != nullptr && spec->longness <= 0) {
            value.signedValue = static_cast<int>(raw);
            value.unsignedValue = static_cast<unsigned>(raw);
        }
        return value;
    }
    if (spec == nullptr) {
        // A number that the template never uses still occupies its place in the list.
        value.unsignedValue = va_arg(*arguments, std::uintptr_t);
        return value;
    }
    switch (spec->kind) {
    case InsertSpec::Kind::String:
        value.text = va_arg(*arguments, const char*);
        break;
    case InsertSpec::Kind::Char:
        value.signedValue = va_arg(*arguments, int);
        break;
    case InsertSpec::Kind::Signed:
        // The type given to va_arg must match what the caller passed, or this argument and those
        // after it are misread. 2 is tested first because the next test, >= 1, is meant for both
        // "l" and "z".
        value.signedValue = spec->longness == 2   ? va_arg(*arguments, long long)
                            : spec->longness >= 1 ? va_arg(*arguments, long)
                                                  : va_arg(*arguments, int);
        break;
    case InsertSpec::Kind::Unsigned:
        value.unsignedValue = spec->longness == 2   ? va_arg(*arguments, unsigned long long)
                              : spec->longness >= 1 ? va_arg(*arguments, unsigned long)
                                                    : va_arg(*arguments, unsigned);
        break;
    }
    return value;
}

// T must be the type that the format names, since snprintf cannot check it; appendInsert picks the
// cast accordingly.
template <typename T>
void appendFormatted(std::string& out, const std::string& format, T value)
{
    // The first call only measures. "%5d" with 42 needs 5 characters, so the buffer gets 6 to hold
    // the terminator, and just the 5 are appended. An empty result or a formatting error appends
    // nothing.
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed <= 0) {
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(needed) + 1);
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    out.append(text.data(), static_cast<std::size_t>(needed));
}

void appendInsert(std::string& out, const InsertSpec& spec, const ArgumentValue& value)
{
    switch (spec.kind) {
    case InsertSpec::Kind::String:
        // A null text prints as "(null)", because passing a null pointer to "%s" is undefined.
        appendFormatted(out, spec.printfFormat, value.text != nullptr ? value.text : "(null)");
        break;
    case InsertSpec::Kind::Char:
        appendFormatted(out, spec.printfFormat, static_cast<int>(value.signedValue));
        break;
    case InsertSpec::Kind::Signed:
        if (spec.longness == 2) {
            appendFormatted(out, spec.printfFormat, value.signedValue);
        } else if (spec.longness >= 1) {
            appendFormatted(out, spec.printfFormat, static_cast<long>(value.signedValue));
        } else {
            appendFormatted(out, spec.printfFormat, static_cast<int>(value.signedValue));
        }
        break;
    case InsertSpec::Kind::Unsigned:
        if (spec.longness == 2) {
            appendFormatted(out, spec.printfFormat, value.unsignedValue);
        } else if (spec.longness >= 1) {
            appendFormatted(out, spec.printfFormat, static_cast<unsigned long>(value.unsignedValue));
        } else {
            appendFormatted(out, spec.printfFormat, static_cast<unsigned>(value.unsignedValue));
        }
        break;
    }
}

// Formats the template; false (last error set) on a failure.
bool formatTemplate(const char* templ, bool ignoreInserts, va_list* arguments, bool isArray, std::string& out)
{
    std::vector<Piece> pieces;
    if (!parseTemplate(templ, ignoreInserts, pieces)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Maps each insert number to its first use, whose spec decides how the argument is read. The
    // pointers lead into pieces, so that vector must not change from here on.
    std::map<int, const InsertSpec*> firstSpec;
    for (const auto& piece : pieces) {
        if (piece.insert == 0) {
            continue;
        }
        auto [it, added] = firstSpec.emplace(piece.insert, &piece.spec);
        if (!added && !sameArgumentClass(*it->second, piece.spec)) {
            SetLastError(ERROR_INVALID_PARAMETER); // one argument read as a text and as a number
            return false;
        }
    }
    std::map<int, ArgumentValue> values;
    if (!firstSpec.empty()) {
        // Arguments are required only when the template has inserts; a purely literal one works
        // with a null pointer.
        if (arguments == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        // A va_list can only be walked forwards, so every argument up to the highest number is
        // read before any output. For "%3 %1" that means 1 as a text, 2 passed over and 3 as a
        // text. An argument array must likewise hold at least that many elements.
        const int highest = firstSpec.rbegin()->first;
        for (int number = 1; number <= highest; ++number) {
            auto it = firstSpec.find(number);
            values[number] =
                readArgument(it != firstSpec.end() ? it->second : nullptr, arguments, isArray, number);
        }
    }
    for (const auto& piece : pieces) {
        if (piece.insert == 0) {
            out += piece.literal;
        } else {
            appendInsert(out, piece.spec, values[piece.insert]);
        }
    }
    return true;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes)
{
    // A request for zero bytes still allocates one, because malloc(0) may return null and null
    // means failure here.
    void* memory = (flags & LMEM_ZEROINIT) != 0 ? std::calloc(1, bytes == 0 ? 1 : bytes)
                                                : std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return memory;
}

HLOCAL LocalFree(HLOCAL memory)
{
    // free() ignores null, so callers may pass a pointer that was never filled in. The null result
    // signals success, as in Win32.
    std::free(memory);
    return nullptr;
}

// Returns the length without the terminator, or 0 on failure. An empty text also gives 0, but then
// without setting the last error. The language matters only for system texts.
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, char* buffer,
                    DWORD size, va_list* arguments)
{
    const bool fromString = (flags & FORMAT_MESSAGE_FROM_STRING) != 0;
    const bool fromSystem = (flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0;
    const bool allocate = (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0;
    // Exactly one source must be chosen, so both flags together are refused just like neither.
    // Module message tables and line-width wrapping are not supported and fail here instead of
    // being ignored.
    if (fromString == fromSystem || (flags & FORMAT_MESSAGE_FROM_HMODULE) != 0 ||
        (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char* templ = nullptr;
    if (fromString) {
        templ = static_cast<const char*>(source);
        if (templ == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        if (!isEnglishOrNeutral(languageId)) {
            SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
            return 0;
        }
        // System texts take the same path as templates. None of them contains a "%", so they come
        // out unchanged and need no arguments.
        templ = findSystemText(messageId);
        if (templ == nullptr) {
            SetLastError(ERROR_MR_MID_NOT_FOUND);
            return 0;
        }
    }

    std::string text;
    if (!formatTemplate(templ, (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0, arguments,
                        (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0, text)) {
        return 0;
    }

    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the caller's buffer is really the address of a char
    // pointer, which receives the new block. Without the flag it is the destination itself.
    char* target = buffer;
    if (allocate) {
        // When allocating, size is a minimum and not a limit: the block grows to fit the text and
        // its terminator.
        const std::size_t bytes = std::max<std::size_t>(size, text.size() + 1);
        target = static_cast<char*>(LocalAlloc(LMEM_FIXED, bytes));
        if (target == nullptr) {
            return 0;
        }
        *reinterpret_cast<char**>(buffer) = target;
    } else if (text.size() + 1 > size) {
        // The terminator has to fit too: "Hello" needs a size of 6. A buffer that is too small is
        // left untouched, never filled with a shortened text.
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string FormatMessageTextV(const char* templ, va_list arguments)
{
    va_list copy;
    // FormatMessage advances the list it is given, so it works on a copy and the caller's list
    // stays usable. The copy also provides a genuine va_list to take the address of; on some
    // platforms va_list is an array type, and a parameter of that type is only a pointer.
    va_copy(copy, arguments);
    char* buffer = nullptr;
    const DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, templ, 0,
                                       0, reinterpret_cast<char*>(&buffer), 0, &copy);
    va_end(copy);
    std::string text;
    // Any failure gives an empty string, the same as an empty message; the last error tells why it
    // failed.
    if (length != 0 && buffer != nullptr) {
        text.assign(buffer, length);
    }
    // Runs on every path: an empty message still has a block to free, and after a failure the
    // pointer is still null.
    LocalFree(buffer);
    return text;
}

std::string FormatMessageText(const char* templ, ...)
{
    va_list arguments;
    va_start(arguments, templ);
    std::string text = FormatMessageTextV(templ, arguments);
    va_end(arguments);
    return text;
}

// Looks the code up directly, without a language check or template parsing. The text keeps its
// closing "\r\n", which a caller that wants a single line has to strip.
std::optional<std::string> SystemMessageText(DWORD code)
{
    const char* text = findSystemText(code);
    if (text == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return std::nullopt;
    }
    return std::string(text);
}

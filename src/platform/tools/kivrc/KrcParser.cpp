/*
 * Translates the text of a resource script into compiled resources in one pass, without a syntax
 * tree. The keyword at the top level picks the method that reads the statement, and that method
 * writes the resource's bytes as it goes and hands them to add, which refuses duplicates. The
 * methods share the token list, the position in it and the set being filled. Lists are gathered in
 * a Writer of their own, because their count stands before them in the output. A fault in the
 * script is thrown as a KrcError with its line, so no half-filled set is returned.
 */
#include "KrcParser.h"

#include "ImageValidator.h"
#include "KrcError.h"
#include "Lexer.h"
#include "StyleNames.h"
#include "platform/ResourceTable.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kBitmap = 2, kMenu = 4, kDialog = 5, kString = 6, kGroupIcon = 14, kVersion = 16;
constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD, kFixedFileInfoVersion = 0x00010000;
constexpr std::uint32_t kWsPopup = 0x80000000, kWsChild = 0x40000000, kWsVisible = 0x10000000;
constexpr std::uint32_t kWsCaption = 0x00C00000, kWsBorder = 0x00800000, kWsSysMenu = 0x00080000;
constexpr std::uint32_t kDsSetFont = 0x0040;

struct MenuFlag
{
    const char* name;
    std::uint32_t value;
};
// DISABLED and INACTIVE are two spellings of the same bit.
constexpr MenuFlag kMenuFlags[] = {{"GRAYED", 0x0001},  {"DISABLED", 0x0002},     {"INACTIVE", 0x0002},
                                   {"CHECKED", 0x0008}, {"MENUBARBREAK", 0x0020}, {"MENUBREAK", 0x0040},
                                   {"DEFAULT", 0x1000}, {"HELP", 0x4000}};
constexpr std::uint32_t kMfPopup = 0x0010, kMfSeparator = 0x0800;

class Writer
{
public:
    // Least significant byte first, whatever the byte order of the machine that runs the tool:
    // 0x00010203 is written as 03 02 01 00.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    // Negative numbers go out in two's complement, so -1 becomes FF FF FF FF. Callers check the
    // range first, since the cast would cut off a larger value.
    void i32(long long v) { u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(v))); }
    // A length in bytes, then the bytes, without a terminating zero. An empty text is four zero
    // bytes.
    void str(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> bytes;
};

class Parser
{
public:
    // The tokens must end with one of kind End: peek and next index the list without a bounds
    // check and rely on that token to stop them.
    Parser(std::vector<Token> tokens, std::string folder)
        : m_tokens(std::move(tokens)), m_folder(std::move(folder))
    {}

    // Meant to be called once for a parser, since it moves the finished set out. References to
    // tokens stay good throughout because the list is not changed while parsing.
    ResourceSet run()
    {
        while (peek().kind != Token::Kind::End) {
            const Token& keyword = next();
            if (isWord(keyword, "STRINGTABLE")) {
                stringTable();
            } else if (isWord(keyword, "DIALOG")) {
                dialog(keyword.line);
            } else if (isWord(keyword, "MENU")) {
                menu(keyword.line);
            } else if (isWord(keyword, "BITMAP")) {
                picture(keyword.line, kBitmap, "bitmap");
            } else if (isWord(keyword, "ICON")) {
                picture(keyword.line, kGroupIcon, "icon");
            } else if (isWord(keyword, "VERSIONINFO")) {
                versionInfo(keyword.line);
            } else {
                throw KrcError(keyword.line,
                               "expected STRINGTABLE, DIALOG, MENU, BITMAP, ICON or VERSIONINFO, found " +
                                   describe(keyword));
            }
        }
        return std::move(m_set);
    }

private:
    static bool isWord(const Token& t, const char* word)
    {
        return t.kind == Token::Kind::Identifier && t.text == word;
    }
    // Looks at the first character alone, so a punctuation token must have a text that is not
    // empty.
    static bool isPunct(const Token& t, char c) { return t.kind == Token::Kind::Punct && t.text[0] == c; }
    static std::string describe(const Token& t)
    {
        switch (t.kind) {
        case Token::Kind::Identifier:
            return "'" + t.text + "'";
        case Token::Kind::Number:
            return "the number " + t.text;
        case Token::Kind::String:
            return "the string \"" + t.text + "\"";
        case Token::Kind::Punct:
            return "'" + t.text + "'";
        case Token::Kind::End:
            break;
        }
        return "the end of the file";
    }

    const Token& peek() const { return m_tokens[m_pos]; }
    // Never steps past the End token but gives it again. A block without its '}' therefore meets
    // End where a keyword or value is expected and fails with an error, instead of running off the
    // list.
    const Token& next()
    {
        const Token& t = m_tokens[m_pos];
        if (t.kind != Token::Kind::End) {
            ++m_pos;
        }
        return t;
    }
    void expectPunct(char c, const char* what)
    {
        const Token& t = next();
        if (!isPunct(t, c)) {
            throw KrcError(t.line, std::string("expected '") + c + "' " + what + ", found " + describe(t));
        }
    }
    // Consumes the token on a match and otherwise leaves it for the next reader, which makes it
    // fit for optional commas and for closing a loop at '}'.
    bool acceptPunct(char c)
    {
        if (isPunct(peek(), c)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    long long number(const char* what)
    {
        const Token& t = next();
        if (t.kind != Token::Kind::Number) {
            throw KrcError(t.line, std::string("expected ") + what + ", found " + describe(t));
        }
        return t.number;
    }
    long long numberInRange(const char* what, long long low, long long high)
    {
        // Taken before number() moves on, so that the error names the line of the value and not of
        // what follows it.
        const int line = peek().line;
        const long long value = number(what);
        // Both limits are allowed values.
        if (value < low || value > high) {
            throw KrcError(line, std::string(what) + " " + std::to_string(value) + " is out of range (" +
                                     std::to_string(low) + " to " + std::to_string(high) + ")");
        }
        return value;
    }
    std::string string(const char* what)
    {
        const Token& t = next();
        if (t.kind != Token::Kind::String) {
            throw KrcError(t.line,
                           std::string("expected ") + what + " in double quotes, found " + describe(t));
        }
        return t.text;
    }

    // A resource name: a number, a word or a string.
    void name(CompiledResource& r)
    {
        const Token& t = next();
        std::string text;
        if (t.kind == Token::Kind::Number) {
            if (t.number < 0 || t.number > 0xFFFF) {
                throw KrcError(t.line, "resource number " + t.text + " is out of range (0 to 65535)");
            }
            // A numbered resource leaves the name empty; add uses that to choose what its message
            // shows.
            r.id = static_cast<unsigned>(t.number);
            return;
        }
        if (t.kind != Token::Kind::Identifier && t.kind != Token::Kind::String) {
            throw KrcError(t.line, "expected a resource name or number, found " + describe(t));
        }
        // Names are kept in upper case, so "Main" and "MAIN" are the same resource to add. The
        // cast to unsigned char is needed because toupper is undefined for negative values, which
        // bytes above 127 can be.
        for (char c : t.text) {
            text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (text.empty()) {
            throw KrcError(t.line, "a resource name may not be empty");
        }
        // "#101" means the number 101, the same as a bare 101. "#" alone and "#1a" are not all
        // digits after the sign and stay names.
        if (text[0] == '#' && text.size() > 1 &&
            text.find_first_not_of("0123456789", 1) == std::string::npos) {
            r.id = static_cast<unsigned>(std::stoul(text.substr(1)));
            return;
        }
        r.name = text;
    }

    // name | number | NOT term, joined with "|"; starts from `value`.
    std::uint32_t styleExpression(std::uint32_t value)
    {
        // Terms take effect from left to right on the starting value: from 0x50000000, NOT
        // 0x10000000 leaves 0x40000000. NOT applies to the one term after it, and a later term can
        // set the same bits again.
        do {
            bool clear = false;
            if (isWord(peek(), "NOT")) {
                next();
                clear = true;
            }
            const Token& t = next();
            std::uint32_t bits = 0;
            if (t.kind == Token::Kind::Number) {
                bits = static_cast<std::uint32_t>(t.number);
            } else if (t.kind == Token::Kind::Identifier) {
                const auto known = StyleNames::lookup(t.text);
                if (!known) {
                    throw KrcError(t.line, "unknown style '" + t.text + "'");
                }
                bits = *known;
            } else {
                throw KrcError(t.line, "expected a style name or number, found " + describe(t));
            }
            value = clear ? (value & ~bits) : (value | bits);
        } while (acceptPunct('|'));
        return value;
    }

    // A resource is identified by type, number and name together, so a menu and a dialog may share
    // a number. The earlier entry's line goes into the message.
    void add(CompiledResource r)
    {
        for (const auto& other : m_set.resources) {
            if (other.type == r.type && other.id == r.id && other.name == r.name) {
                throw KrcError(r.line, "resource " + (r.name.empty() ? std::to_string(r.id) : r.name) +
                                           " is defined twice (first on line " + std::to_string(other.line) +
                                           ")");
            }
        }
        m_set.resources.push_back(std::move(r));
    }

    // Makes a separate resource of each string, with the string's number as its identifier. A
    // number used twice is thus an error even when the two stand in different tables.
    void stringTable()
    {
        expectPunct('{', "after STRINGTABLE");
        while (!acceptPunct('}')) {
            CompiledResource r;
            r.type = kString;
            r.line = peek().line;
            r.id = static_cast<unsigned>(numberInRange("a string number", 0, 0xFFFF));
            // The comma between number and text is optional, so the result is ignored.
            acceptPunct(',');
            const std::string text = string("the string's text");
            // The bytes go in as they are, with neither a length nor a terminating zero.
            r.data.assign(text.begin(), text.end());
            add(std::move(r));
        }
    }

    // Reads the name, the position and size, then options in free order up to '{', then the
    // controls. An option given twice takes its last value.
    void dialog(int line)
    {
        CompiledResource r;
        r.type = kDialog;
        r.line = line;
        name(r);
        long long box[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                expectPunct(',', "between the dialog's position and size");
            }
            box[i] = numberInRange("a dialog coordinate", -32768, 32767);
        }
        // These defaults hold when no STYLE is given. A STYLE starts from 0 and so replaces them
        // altogether.
        std::uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
        std::uint32_t exStyle = 0;
        std::string caption, fontName;
        long long fontSize = 0;
        bool hasCaption = false, hasFont = false;
        // The brace is only looked at here and consumed by expectPunct below. End is no option, so
        // a dialog that breaks off ends in the error branch.
        while (!isPunct(peek(), '{')) {
            const Token& option = next();
            if (isWord(option, "CAPTION")) {
                caption = string("the caption");
                hasCaption = true;
            } else if (isWord(option, "STYLE")) {
                style = styleExpression(0);
            } else if (isWord(option, "EXSTYLE")) {
                exStyle = styleExpression(0);
            } else if (isWord(option, "FONT")) {
                fontSize = numberInRange("a font size", 1, 72);
                expectPunct(',', "between the font size and name");
                fontName = string("the font name");
                hasFont = true;
            } else {
                throw KrcError(option.line,
                               "expected CAPTION, STYLE, EXSTYLE, FONT or '{' in a dialog, found " +
                                   describe(option));
            }
        }
        // Added after the loop, so that a STYLE standing behind CAPTION or FONT cannot wipe out
        // their bits.
        if (hasCaption) {
            style |= kWsCaption;
        }
        if (hasFont) {
            style |= kDsSetFont;
        }
        expectPunct('{', "to open the dialog's controls");
        Writer items;
        std::uint32_t count = 0;
        while (!acceptPunct('}')) {
            const Token& keyword = next();
            if (!isWord(keyword, "CONTROL")) {
                throw KrcError(keyword.line,
                               "expected CONTROL or '}' in a dialog, found " + describe(keyword));
            }
            // -1 is allowed as an identifier and is stored as FF FF FF FF. Nothing here refuses an
            // identifier that another control already has.
            items.i32(numberInRange("a control identifier", -1, 0xFFFF));
            expectPunct(',', "after the control identifier");
            const std::string className = string("the control's class");
            if (className.empty()) {
                throw KrcError(keyword.line, "a control's class may not be empty");
            }
            items.str(className);
            expectPunct(',', "after the control's class");
            items.str(string("the control's text"));
            for (int i = 0; i < 4; ++i) {
                expectPunct(',', "before the control's position and size");
                items.i32(numberInRange("a control coordinate", -32768, 32767));
            }
            // Unlike the dialog's STYLE, a control's style builds on these defaults: naming a
            // style adds to them, and NOT is the way to drop one, for example to make a control
            // start hidden.
            std::uint32_t controlStyle = kWsChild | kWsVisible;
            std::uint32_t controlExStyle = 0;
            if (acceptPunct(',')) {
                controlStyle = styleExpression(controlStyle);
                // The extended style can be given only behind a style, as it is the second of two
                // optional values.
                if (acceptPunct(',')) {
                    controlExStyle = styleExpression(0);
                }
            }
            items.u32(controlStyle);
            items.u32(controlExStyle);
            ++count;
        }
        // Whoever reads the template has to follow this order: magic, style, extended style, four
        // box values, caption, font name, font size, count, controls. Without FONT the name is
        // empty and the size 0, but both fields are still there.
        Writer out;
        out.u32(KIV_DIALOG_MAGIC);
        out.u32(style);
        out.u32(exStyle);
        for (long long v : box) {
            out.i32(v);
        }
        out.str(caption);
        out.str(fontName);
        out.i32(fontSize);
        out.u32(count);
        out.bytes.insert(out.bytes.end(), items.bytes.begin(), items.bytes.end());
        r.data = std::move(out.bytes);
        add(std::move(r));
    }

    // Flags may be separated by commas or just by spaces: ", GRAYED CHECKED" gives 0x0001 | 0x0008
    // = 0x0009. No flag at all gives 0, but a comma commits to one, so a trailing comma is an
    // error.
    std::uint32_t menuFlags()
    {
        std::uint32_t flags = 0;
        for (;;) {
            std::size_t save = m_pos;
            const bool comma = acceptPunct(',');
            const Token& t = peek();
            const MenuFlag* found = nullptr;
            for (const auto& flag : kMenuFlags) {
                if (isWord(t, flag.name)) {
                    found = &flag;
                }
            }
            if (found == nullptr) {
                if (comma) {
                    throw KrcError(t.line, "expected a menu item flag, found " + describe(t));
                }
                m_pos = save;
                return flags;
            }
            next();
            flags |= found->value;
        }
    }

    // Writes the count of the items of this level and then the items. It calls itself for each
    // popup, and a nested item counts in its own popup, not in the levels above.
    void menuItems(Writer& out, int depth)
    {
        // The outermost list is depth 0, so popups may nest eight deep and a ninth is refused.
        // This also bounds the recursion.
        if (depth > 8) {
            throw KrcError(peek().line, "menus nest too deeply");
        }
        expectPunct('{', "to open the menu's items");
        Writer items;
        std::uint32_t count = 0;
        while (!acceptPunct('}')) {
            const Token& keyword = next();
            if (isWord(keyword, "POPUP")) {
                items.str(string("the popup's text"));
                // A popup has no command, but the field is written as 0 so that its record has the
                // same text, identifier and flags as the other items.
                items.u32(0);
                items.u32(kMfPopup | menuFlags());
                // The popup's own count and items follow directly behind its flags, inside this
                // level's bytes. The kMfPopup bit is what tells a reader that they are there.
                menuItems(items, depth + 1);
            } else if (isWord(keyword, "MENUITEM")) {
                if (isWord(peek(), "SEPARATOR")) {
                    next();
                    // A separator fills the same three fields, with an empty text and identifier
                    // 0; it takes no flags from the source.
                    items.str("");
                    items.u32(0);
                    items.u32(kMfSeparator);
                } else {
                    items.str(string("the item's text"));
                    expectPunct(',', "after the item's text");
                    items.u32(static_cast<std::uint32_t>(numberInRange("a command identifier", 0, 0xFFFF)));
                    items.u32(menuFlags());
                }
            } else {
                throw KrcError(keyword.line,
                               "expected POPUP, MENUITEM or '}' in a menu, found " + describe(keyword));
            }
            ++count;
        }
        out.u32(count);
        out.bytes.insert(out.bytes.end(), items.bytes.begin(), items.bytes.end());
    }

    void menu(int line)
    {
        CompiledResource r;
        r.type = kMenu;
        r.line = line;
        name(r);
        Writer out;
        out.u32(KIV_MENU_MAGIC);
        menuItems(out, 0);
        r.data = std::move(out.bytes);
        add(std::move(r));
    }

    void picture(int line, unsigned type, const char* kind)
    {
        CompiledResource r;
        r.type = type;
        r.line = line;
        name(r);
        const std::string file = string("the picture's file name");
        // A relative name counts from the given folder: "a.bmp" with the folder "res" opens
        // "res/a.bmp". A name that starts with '/' is used as it stands.
        const std::string path = !file.empty() && file[0] == '/' ? file : m_folder + "/" + file;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw KrcError(line, std::string(kind) + " \"" + file + "\": cannot read " + path);
        }
        // The resource holds the file's bytes unchanged, headers included.
        r.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An empty result means a good picture; other text is the fault and goes into the message.
        const std::string fault =
            type == kBitmap ? ImageValidator::checkBitmap(r.data) : ImageValidator::checkIcon(r.data);
        if (!fault.empty()) {
            throw KrcError(line, std::string(kind) + " \"" + file + "\": " + fault);
        }
        // Reached after the file was read and passed its check; the list holds the path as it was
        // opened, not as the script wrote it.
        m_set.inputFiles.push_back(path);
        add(std::move(r));
    }

    // Four numbers of 16 bits, most significant first, as two 32-bit words.
    void fourPartVersion(std::uint32_t& mostSignificant, std::uint32_t& leastSignificant)
    {
        std::uint32_t parts[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0) {
                expectPunct(',', "between the parts of a version");
            }
            parts[i] = static_cast<std::uint32_t>(numberInRange("a version part", 0, 0xFFFF));
        }
        // For 1, 2, 3, 4 the words are 0x00010002 and 0x00030004. The range check on each part
        // keeps it from spilling into its neighbour.
        mostSignificant = parts[0] << 16 | parts[1];
        leastSignificant = parts[2] << 16 | parts[3];
    }

    // Accepts the two names or any number of 32 bits; another word fails in numberInRange, which
    // expects a number.
    std::uint32_t fileType()
    {
        if (isWord(peek(), "VFT_APP") || isWord(peek(), "VFT_DLL")) {
            return isWord(next(), "VFT_APP") ? 1u : 2u;
        }
        return static_cast<std::uint32_t>(numberInRange("a file type", 0, 0xFFFFFFFF));
    }

    void versionInfo(int line)
    {
        CompiledResource r;
        r.type = kVersion;
        r.line = line;
        name(r);
        // The fields of VS_FIXEDFILEINFO after its signature and structure version.
        std::uint32_t fields[11] = {};
        // Indexes into `fields`, whose order is the order in the output, so the names must not be
        // rearranged. The array has eleven fields and nine names: the last two, the file date in
        // VS_FIXEDFILEINFO, stay 0.
        enum
        {
            FileMs,
            FileLs,
            ProductMs,
            ProductLs,
            FlagsMask,
            Flags,
            Os,
            Type,
            Subtype
        };
        bool hasFile = false, hasProduct = false;
        while (!isPunct(peek(), '{')) {
            const Token& option = next();
            if (isWord(option, "FILEVERSION")) {
                fourPartVersion(fields[FileMs], fields[FileLs]);
                hasFile = true;
            } else if (isWord(option, "PRODUCTVERSION")) {
                fourPartVersion(fields[ProductMs], fields[ProductLs]);
                hasProduct = true;
            } else if (isWord(option, "FILEFLAGSMASK")) {
                fields[FlagsMask] = static_cast<std::uint32_t>(numberInRange("a flag mask", 0, 0xFFFFFFFF));
            } else if (isWord(option, "FILEFLAGS")) {
                fields[Flags] = static_cast<std::uint32_t>(numberInRange("file flags", 0, 0xFFFFFFFF));
            } else if (isWord(option, "FILEOS")) {
                fields[Os] = static_cast<std::uint32_t>(numberInRange("an operating system", 0, 0xFFFFFFFF));
            } else if (isWord(option, "FILETYPE")) {
                fields[Type] = fileType();
            } else if (isWord(option, "FILESUBTYPE")) {
                fields[Subtype] = static_cast<std::uint32_t>(numberInRange("a file subtype", 0, 0xFFFFFFFF));
            } else {
                throw KrcError(option.line, "expected FILEVERSION, PRODUCTVERSION, FILEFLAGSMASK, FILEFLAGS, "
                                            "FILEOS, FILETYPE, FILESUBTYPE or '{' in version information, "
                                            "found " +
                                                describe(option));
            }
        }
        // The other options may be left out and are then 0, but both versions must be given.
        if (!hasFile || !hasProduct) {
            throw KrcError(line, "version information needs a FILEVERSION and a PRODUCTVERSION");
        }
        expectPunct('{', "to open the version texts");
        Writer values;
        std::uint32_t count = 0;
        std::vector<std::string> keys;
        while (!acceptPunct('}')) {
            const Token& keyword = next();
            if (!isWord(keyword, "VALUE")) {
                throw KrcError(keyword.line,
                               "expected VALUE or '}' in version information, found " + describe(keyword));
            }
            const std::string key = string("the value's name");
            // Windows separates the parts of a version query path with '\', so a name that holds
            // one would be ambiguous there.
            if (key.empty() || key.find('\\') != std::string::npos) {
                throw KrcError(keyword.line, "a version value's name may neither be empty nor hold a '\\'");
            }
            for (const std::string& other : keys) {
                if (other == key) {
                    throw KrcError(keyword.line, "version value \"" + key + "\" is given twice");
                }
            }
            keys.push_back(key);
            expectPunct(',', "after the value's name");
            const std::string value = string("the value's text");
            // The length leaves out the zero byte that follows the text: "Ab" is written as 02 00
            // 00 00 41 62 00. The zero lets the stored bytes be read in place as a C string.
            values.str(key);
            values.bytes.push_back(0);
            values.str(value);
            values.bytes.push_back(0);
            ++count;
        }
        Writer out;
        out.u32(KIV_VERSION_MAGIC);
        out.u32(0); // the length, filled in below
        out.u32(kFixedFileInfoSignature);
        out.u32(kFixedFileInfoVersion);
        for (std::uint32_t field : fields) {
            out.u32(field);
        }
        out.u32(count);
        out.bytes.insert(out.bytes.end(), values.bytes.begin(), values.bytes.end());
        // Counts the whole block, including the magic and the length field itself. Without any
        // VALUE it is 64: five single words of 4 bytes, the eleven fields with 44, which a length
        // of 40 00 00 00 records.
        const auto length = static_cast<std::uint32_t>(out.bytes.size());
        for (int i = 0; i < 4; ++i) {
            // The length stands at offset 4, right behind the magic, and is patched in the byte
            // order that u32 uses. A field put before it would have to move this offset.
            out.bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
        }
        r.data = std::move(out.bytes);
        add(std::move(r));
    }

    std::vector<Token> m_tokens;
    // Index of the next unread token; it stays within the list because next stops at End.
    std::size_t m_pos = 0;
    std::string m_folder;
    ResourceSet m_set;
};

} // namespace

// Splits the whole source into tokens before any of it is parsed. `folder` matters for pictures
// with a relative file name and nothing else.
ResourceSet KrcParser::parse(const std::string& source, const std::string& folder)
{
    return Parser(Lexer::tokenize(source), folder).run();
}

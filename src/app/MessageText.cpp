/*
 * Loads texts from the current resource module and fills in their printf-style conversions.
 * FormatText walks the format once, compares each conversion with the kind of the next CTextArg,
 * and passes a match to formatOne, which calls snprintf. The caller's length modifiers are dropped
 * on the way, because CTextArg has already widened the values.
 */
#include "app/MessageText.h"

#include "app/Win32Error.h"
#include "platform/Exceptions.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool isOneOf(char c, const char* set)
{
    // strchr also finds the terminator of the set, so a null character has to be ruled out first.
    return c != '\0' && std::strchr(set, c) != nullptr;
}

// Formats one argument with a conversion that has been checked to fit it.
template <typename Value>
std::string formatOne(const std::string& conversion, Value value)
{
    // The first call only measures, the second writes into a buffer with room for the terminator.
    // An error and an empty result both give an empty string.
    const int length = std::snprintf(nullptr, 0, conversion.c_str(), value);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), conversion.c_str(), value);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

std::string LoadMessageText(UINT id)
{
    std::optional<std::string> text = LoadStringText(AfxGetResourceHandle(), id);
    if (!text || text->empty()) {
        AfxThrowResourceException();
    }
    return *text;
}

std::string LoadSystemText(UINT id)
{
    std::optional<std::string> text = LoadStringText(AfxGetResourceHandle(), id);
    if (!text) {
        throw vekutils::win32_error(-1);
    }
    return *text;
}

std::string FormatText(std::string_view format, std::initializer_list<CTextArg> args)
{
    std::string out;
    const CTextArg* next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        // Only two adjacent percent signs count as an escape; "%5%" runs through the scan below
        // and is copied as it stands.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion; widths and precisions are digits only.
        std::size_t end = i + 1;
        while (end < format.size() && isOneOf(format[end], "-+ 0#")) {
            ++end;
        }
        while (end < format.size() && isOneOf(format[end], "0123456789")) {
            ++end;
        }
        if (end < format.size() && format[end] == '.') {
            ++end;
            while (end < format.size() && isOneOf(format[end], "0123456789")) {
                ++end;
            }
        }
        // Marks where the part to keep ends: flags, width and precision lie before it, the length
        // modifiers after it.
        std::size_t lengthStart = end;
        while (end < format.size() && isOneOf(format[end], "hlzjt")) {
            ++end;
        }
        // The text ends inside a conversion, as in "50 %": the rest is copied unchanged.
        if (end >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        const char conversion = format[end];
        // The checked conversion without the caller's length modifiers: the value's own type is
        // what snprintf receives.
        const std::string prefix = std::string(format.substr(i, lengthStart - i));
        const std::string_view original = format.substr(i, end + 1 - i);
        i = end + 1;
        const bool haveArg = next != args.end();
        if (isOneOf(conversion, "diuxXc") && haveArg && next->kind() == CTextArg::Kind::Number) {
            // Numbers are held as long long, so "%05ld" with 42 is rebuilt as "%05lld" and gives
            // "00042".
            const char* length = conversion == 'c' ? "" : "ll";
            out += formatOne(prefix + length + conversion,
                             conversion == 'c' ? static_cast<int>(next->number()) : next->number());
            ++next;
        } else if (conversion == 's' && haveArg && next->kind() == CTextArg::Kind::Text) {
            // A string_view need not end in a null, so a terminated copy is made; it lives until
            // the call is over.
            out += formatOne(prefix + "s", std::string(next->text()).c_str());
            ++next;
        } else if (isOneOf(conversion, "feEgG") && haveArg && next->kind() == CTextArg::Kind::Real) {
            out += formatOne(prefix + conversion, next->real());
            ++next;
        } else {
            // The argument is not used up and stays for the next conversion: "%d of %s" with the
            // single text "a" gives "%d of a".
            out.append(original);
        }
    }
    return out;
}

void ShowInputProblem(const std::string& text)
{
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

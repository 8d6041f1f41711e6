#pragma once
// Hexadecimal digits in text, as the settings store's files and the resource compiler's string
// escapes write them. The headers in this folder use the standard library only: the host tools,
// which are built without Qt, share them with the layer.

#include <cstddef>
#include <string>

namespace hexText {

// The value of a hexadecimal digit of either case, or -1 for any other character.
inline int digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The byte written as two hexadecimal digits at text[pos], or -1 when two digits are not there.
inline int pair(const std::string& text, std::size_t pos)
{
    if (pos + 2 > text.size()) {
        return -1;
    }
    const int high = digit(text[pos]);
    const int low = digit(text[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace hexText

#pragma once
// Bytes read from and written as text, shared by the simulator's readers and its logs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qalsim::bytes {

// The value of a hexadecimal digit of either case, or -1 for any other character.
inline int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Bytes for people to read: printable ASCII as it is, every other byte (the quote and the
// backslash too) as \xNN, so that the text can stand between quotes and still shows each byte.
inline std::string printable(const uint8_t* data, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        }
    }
    return out;
}

} // namespace qalsim::bytes

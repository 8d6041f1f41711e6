#pragma once
// Bytes read from and written as text, shared by the simulator's readers and its logs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Bytes as lower-case hexadecimal digits, two to a byte: how the simulator's state file and the
// connections it leaves with the network manager keep binary records.
inline std::string toHex(const uint8_t* data, size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 15];
    }
    return text;
}

// Which hexadecimal digits a reader takes: only toHex's (the files the simulator writes itself),
// or those of either case (what people type into a scenario).
enum class HexDigits
{
    LowerCase,
    EitherCase
};

// The bytes of a text of hexadecimal digits, two to a byte; nothing for an odd number of digits
// or another character.
inline std::optional<std::vector<uint8_t>> fromHex(std::string_view text,
                                                   HexDigits digits = HexDigits::LowerCase)
{
    const auto digit = [digits](char c) {
        return digits == HexDigits::LowerCase && c >= 'A' && c <= 'F' ? -1 : hexDigitValue(c);
    };
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return out;
}

} // namespace qalsim::bytes

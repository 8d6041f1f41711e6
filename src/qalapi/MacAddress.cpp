/*
 * Converts a six-byte hardware address between raw bytes and text, and tests for the all-ones and
 * all-zero values. The text form is normalised: "00-11-22-AA-BB-CC" parses, but comes back from
 * text() in lower case with colons.
 */
#include "MacAddress.h"

#include "ByteText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qalsim {

// Copies six bytes, so the caller must supply at least that many and need not keep them
// afterwards.
MacAddress::MacAddress(const uint8_t* bytes)
{
    std::memcpy(m_bytes.data(), bytes, m_bytes.size());
}

MacAddress MacAddress::parse(std::string_view text)
{
    // Exactly six two-digit groups with one separator kind throughout.
    if (text.size() != 17 || (text[2] != ':' && text[2] != '-'))
        throw std::invalid_argument(
            "not a hardware address (expected six hexadecimal bytes like 00:11:22:aa:bb:cc)");
    MacAddress mac;
    for (size_t i = 0; i < 6; ++i) {
        // The last group starts at 15 and ends at 16, the final index, so only the first five
        // groups have a separator to compare.
        const size_t at = i * 3;
        const int high = bytes::hexDigitValue(text[at]);
        const int low = bytes::hexDigitValue(text[at + 1]);
        if (high < 0 || low < 0 || (i < 5 && text[at + 2] != text[2]))
            throw std::invalid_argument("not a hardware address (expected six hexadecimal bytes like "
                                        "00:11:22:aa:bb:cc)");
        mac.m_bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return mac;
}

std::string MacAddress::text() const
{
    // Seventeen characters and the terminating null.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02x:%02x:%02x:%02x:%02x:%02x", m_bytes[0], m_bytes[1], m_bytes[2],
                  m_bytes[3], m_bytes[4], m_bytes[5]);
    return buffer;
}

bool MacAddress::isBroadcast() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b == 0xFF; });
}

bool MacAddress::isZero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](uint8_t b) { return b == 0; });
}

} // namespace qalsim

#pragma once
// Little-endian access to the packed records that cross the library's interface. Records have
// no alignment, so every access goes byte by byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qalsim::bytes {

inline void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void putU64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint16_t getU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t getU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t getU64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Writes text into a fixed field of fieldSize bytes: at most fieldSize - 1 bytes of it, then
// zeros to the end of the field, so that the field is always terminated.
inline void putText(uint8_t* p, size_t fieldSize, std::string_view text)
{
    const size_t n = std::min(text.size(), fieldSize - 1);
    std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, fieldSize - n);
}

// Reads a text from a fixed field: up to its first zero byte, or the whole field when it has
// none.
inline std::string_view getText(const uint8_t* p, size_t fieldSize)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, fieldSize));
    return {reinterpret_cast<const char*>(p), end ? static_cast<size_t>(end - p) : fieldSize};
}

} // namespace qalsim::bytes

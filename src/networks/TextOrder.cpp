#include "networks/TextOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Eight bytes from `bytes` with the ASCII capitals made small letters, every other byte as it is:
// texts are folded a word at a time, since sorting thousands of networks compares their names
// some fifty thousand times.
std::uint64_t foldedWord(const char* bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    // Each byte's low seven bits plus a constant set its top bit when the byte is at least 'A',
    // or above 'Z'; no sum carries into the next byte.
    const std::uint64_t low = word & (0x7F * kOnes);
    const std::uint64_t atLeastA = low + (0x80 - 'A') * kOnes;
    const std::uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capitals = atLeastA & ~aboveZ & ~word & (0x80 * kOnes);
    return word | (capitals >> 2); // 0x80 >> 2 is the case bit 0x20
}

// The byte at `index` (in memory order) of a word read by foldedWord.
int byteOf(std::uint64_t word, int index)
{
    const int shift = std::endian::native == std::endian::little ? 8 * index : 8 * (7 - index);
    return static_cast<int>((word >> shift) & 0xFF);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int CompareTextIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        const std::uint64_t x = foldedWord(a.data() + i);
        const std::uint64_t y = foldedWord(b.data() + i);
        if (x != y) {
            const std::uint64_t differ = x ^ y;
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                       : std::countl_zero(differ);
            return sign(byteOf(x, bit / 8) - byteOf(y, bit / 8));
        }
    }
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (; i < common; ++i) {
        const int d = lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
        if (d != 0) {
            return sign(d);
        }
    }
    return (a.size() > b.size()) - (a.size() < b.size());
}

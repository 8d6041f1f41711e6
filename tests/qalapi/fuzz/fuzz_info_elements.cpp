// libFuzzer target for the information-element parser behind qalParseInfoElts.
//
// The input's first byte picks output sizes (so that small capacities and sizes of 0 are
// exercised too); the rest are the raw elements. Record and output buffers are heap blocks of
// exactly their size, so AddressSanitizer reports any read past the L bytes of elements and
// any write past an output. The checks below trap on every broken promise of the parser.

#include "InfoElements.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// A buffer of exactly n elements, NULL when n is 0 (the parser must accept that).
template <typename T>
std::unique_ptr<T[]> exactBuffer(uint32_t n)
{
    return n == 0 ? nullptr : std::make_unique<T[]>(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t selector = 0;
    if (size > 0) {
        selector = data[0];
        ++data;
        --size;
    }
    // Selector 0 gives the sizes the system uses; others give small ones from its bits.
    const bool systemSizes = selector == 0;
    const uint32_t nameSize = systemSizes ? 33 : selector & 0x07;
    const uint32_t textSize = systemSizes ? 256 : (selector >> 3 & 0x03) * 9;
    const uint32_t capacityA = systemSizes ? 32 : selector >> 5 & 0x03;
    const uint32_t capacityB = systemSizes ? 32 : selector >> 6;
    const uint32_t capacityTriplets = systemSizes ? 32 : selector >> 4 & 0x03;

    const size_t recordSize = qalsim::kBssRecordElementsOffset + size;
    auto record = std::make_unique<uint8_t[]>(recordSize);
    std::memset(record.get(), 0x5A, qalsim::kBssRecordFixedSize);
    const auto length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        record[qalsim::kBssRecordElementsLengthOffset + i] = static_cast<uint8_t>(length >> (8 * i));
    if (size > 0)
        std::memcpy(record.get() + qalsim::kBssRecordElementsOffset, data, size);

    auto name = exactBuffer<char>(nameSize);
    auto text = exactBuffer<char>(textSize);
    auto ratesA = exactBuffer<uint32_t>(capacityA);
    auto ratesB = exactBuffer<uint32_t>(capacityB);
    auto triplets = exactBuffer<uint8_t>(capacityTriplets * 3);
    auto country = std::make_unique<char[]>(4);
    uint8_t flag6 = 0xEE, flag7 = 0xEE, flag8 = 0xEE;
    uint32_t countA = ~0u, countB = ~0u, countryChar = ~0u, countTriplets = ~0u;

    const int32_t status = qalsim::parseInfoElements(
        record.get(), name.get(), nameSize, text.get(), textSize, &flag6, &flag7, &flag8, ratesA.get(),
        capacityA, &countA, ratesB.get(), capacityB, &countB, country.get(), &countryChar, triplets.get(),
        capacityTriplets, &countTriplets);

    check(status == 0 || status == 17);
    check(flag6 <= 1 && flag7 <= 1 && flag8 <= 1);
    check(countA <= capacityA && countB <= capacityB && countTriplets <= capacityTriplets);
    check(countryChar <= 0xFF);
    check(country[3] == '\0');
    if (nameSize > 0)
        check(std::memchr(name.get(), '\0', nameSize) != nullptr);
    if (textSize > 0) {
        const auto* end = static_cast<const char*>(std::memchr(text.get(), '\0', textSize));
        check(end != nullptr);
        for (const char* c = text.get(); c != end; ++c)
            check(*c >= 0x20 && *c < 0x7F);
    }
    for (uint32_t i = 0; i < countA; ++i)
        check(ratesA[i] < 0x80);
    for (uint32_t i = 0; i < countB; ++i)
        check(ratesB[i] < 0x80);
    for (uint32_t i = 0; i < countTriplets; ++i)
        check(triplets[i * 3] < 201);
    return 0;
}

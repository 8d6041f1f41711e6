// The address text and the signal level shared by every list of Kiv.

#include "networks/MacToText.h"
#include "networks/SignalLevel.h"

#include <gtest/gtest.h>

namespace {

TEST(MacToText, SixBytesInStoredOrderLowerCaseWithHyphens)
{
    const std::uint8_t mixed[6] = {0x00, 0x0A, 0x1B, 0xFF, 0x00, 0x01};
    EXPECT_EQ(MacToText(mixed), "00-0a-1b-ff-00-01");
    const std::uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(MacToText(broadcast), "ff-ff-ff-ff-ff-ff");
}

TEST(LevelFromSignal, StepBoundaries)
{
    struct Case
    {
        int signal;
        int level;
    };
    const Case cases[] = {
        {-128, 1}, {-56, 1}, {-1, 1}, {0, 1},  {5, 1},  {6, 2},   {22, 2},
        {23, 3},   {45, 3},  {46, 4}, {67, 4}, {68, 5}, {113, 5}, {127, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelFromSignal(static_cast<std::int8_t>(c.signal)), c.level) << c.signal;
    }
    // The byte 200 read as a signed value is -56.
    EXPECT_EQ(LevelFromSignal(static_cast<std::int8_t>(static_cast<std::uint8_t>(200))), 1);
}

} // namespace

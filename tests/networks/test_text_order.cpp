// The order of names in the lists: ASCII letter case ignored, every other byte by its value. Texts
// are compared eight bytes at a time and the rest byte by byte, so the cases put their difference
// inside the first word, past it, and in the tail, and at every byte of a word.

#include "networks/TextOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CompareTextIgnoringCase, OrdersByFoldedBytes)
{
    struct Case
    {
        std::string a, b;
        int order;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"Net", "net", 0},
        {"WIRELESS-LAN-NAME", "wireless-lan-name", 0},
        {"net", "Net-1", -1},                     // its own beginning comes first
        {"wireless-LAN-1", "Wireless-lan-2", -1}, // past the first word, case differing before
        {"ZZZZZZZZa", "zzzzzzzz[", 1},            // '[' lies between the capitals and the small letters
        {"[", "A", -1},
        {"_", "a", -1},
        {"@", "A", -1}, // the bytes next to the letters do not fold
        {"`", "a", -1},
        {"{", "z", 1},
        {"z", "\xc3\xa9", -1},        // a UTF-8 byte sorts after every ASCII byte
        {"\xc3\x89", "\xc3\xa9", -1}, // and does not fold
        {"abcdefgh\xc3\xa9", "ABCDEFGHz", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(CompareTextIgnoringCase(c.a, c.b), c.order);
        EXPECT_EQ(CompareTextIgnoringCase(c.b, c.a), -c.order);
    }
    // A difference at every byte of a word, in either of its first two words.
    const std::string base = "abcdefghijklmnop";
    for (std::size_t at = 0; at < base.size(); ++at) {
        SCOPED_TRACE(at);
        std::string upper = base, later = base;
        upper[at] = static_cast<char>(upper[at] - 'a' + 'A');
        later[at] = static_cast<char>(later[at] + 1);
        EXPECT_EQ(CompareTextIgnoringCase(upper, base), 0);
        EXPECT_EQ(CompareTextIgnoringCase(upper, later), -1);
        EXPECT_EQ(CompareTextIgnoringCase(later, upper), 1);
    }
}

} // namespace

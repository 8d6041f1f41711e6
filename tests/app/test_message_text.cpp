// Inserts into the texts of the resource library: every conversion that fits its argument is
// filled, and one that does not stays as it stands instead of reading an argument of another type.

#include "app/MessageText.h"

#include <gtest/gtest.h>

#include <string>

TEST(MessageText, ConversionsAreFilledOnlyWithArgumentsOfTheirKind)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"a number", FormatText("at most %d characters", {32})},
        {"text, number, percent", FormatText("%s (%.0f%%)", {"00-11-22-33-44-55", 50.0})},
        {"flags and width", FormatText("[%-4d|%04x|%5s]", {7, 255, "ab"})},
        {"length modifiers of the text", FormatText("%ld and %lu", {5, 6u})},
        {"a text where a number belongs", FormatText("%d keys", {"four"})},
        {"a number where a text belongs", FormatText("%s!", {4})},
        {"more conversions than arguments", FormatText("%d %d %s", {1})},
        {"no conversions, arguments ignored", FormatText("plain", {"x", 3})},
        {"a conversion cut at the end", FormatText("100%", {1})},
        {"a pointer conversion is never read", FormatText("%p %n", {1, 2})},
    };
    const char* expected[] = {
        "at most 32 characters",
        "00-11-22-33-44-55 (50%)",
        "[7   |00ff|   ab]",
        "5 and 6",
        "%d keys",
        "%s!",
        "1 %d %s",
        "plain",
        "100%",
        "%p %n",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].text, expected[i]) << cases[i].what;
    }
}

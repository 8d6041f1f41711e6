// Shared texts: the values that access-point entries carry, and how one scan's texts are kept.

#include "networks/BssEntryTexts.h"
#include "networks/SharedText.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SharedText, IsAValueWhateverHappensToItsCopies)
{
    CSharedText empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.str(), "");
    EXPECT_TRUE(CSharedText(std::string()).empty());

    CSharedText text(std::string(40, 'x'));
    CSharedText copy = text;
    EXPECT_EQ(&copy.str(), &text.str());
    text = CSharedText(std::string("other"));
    EXPECT_EQ(copy.str(), std::string(40, 'x'));
    EXPECT_EQ(text.str(), "other");

    CSharedText moved = std::move(copy);
    EXPECT_EQ(moved.str(), std::string(40, 'x'));
    const CSharedText& itself = moved;
    moved = itself; // self-assignment keeps the text
    EXPECT_EQ(moved.str(), std::string(40, 'x'));
    moved = empty;
    EXPECT_TRUE(moved.empty());
}

// Texts made together share their block until the last of them goes, in whatever order they go;
// the sanitizer build sees a block that goes too early or never.
TEST(SharedText, TextsMadeTogetherLiveUntilTheLastOfThemGoes)
{
    const std::string longName(40, 'n');
    CSharedText kept;
    CSharedText reassigned;
    {
        auto [name, empty, address, summary] =
            CSharedText::Together(longName, std::string(), std::string("00-11-22-33-44-55"), "SSID");
        EXPECT_EQ(name.str(), longName);
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(address.str(), "00-11-22-33-44-55");
        EXPECT_EQ(summary.str(), "SSID");

        kept = address;
        EXPECT_EQ(&kept.str(), &address.str());
        reassigned = name;
        reassigned = summary; // the same block again, another text of it
        EXPECT_EQ(reassigned.str(), "SSID");
        name = CSharedText(std::string("replaced"));
        EXPECT_EQ(name.str(), "replaced");
    }
    EXPECT_EQ(kept.str(), "00-11-22-33-44-55");
    EXPECT_EQ(reassigned.str(), "SSID");
    kept = CSharedText();
    EXPECT_EQ(reassigned.str(), "SSID");

    const auto none = CSharedText::Together(std::string(), "");
    EXPECT_TRUE(none[0].empty());
    EXPECT_TRUE(none[1].empty());
}

TEST(SharedText, CopiesMadeAndDroppedOnManyThreadsLeaveOneOwnerRight)
{
    // The decoding thread drops its entries while the user-interface thread copies their clones;
    // the sanitizer build sees a count that goes wrong as a leak or a use after free.
    const CSharedText text(std::string(64, 't'));
    // Two texts of one block, each copied on threads of its own.
    auto together = CSharedText::Together(std::string(32, 'a'), std::string(32, 'b'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([text, mine = together[t % 2]] {
            std::vector<CSharedText> copies;
            for (int i = 0; i < 10000; ++i) {
                copies.push_back(i % 2 ? text : mine);
                if (i % 3 == 0) {
                    copies.erase(copies.begin());
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(text.str(), std::string(64, 't'));
    together[0] = CSharedText();
    EXPECT_EQ(together[1].str(), std::string(32, 'b'));
}

TEST(BssEntryTexts, KeepsAFewHundredDistinctTextsAndNoMore)
{
    CBssEntryTexts texts;
    std::vector<CSharedText> kept;
    for (std::size_t i = 0; i < CBssEntryTexts::kMaxShared; ++i) {
        kept.push_back(texts.Share("text number " + std::to_string(i)));
    }
    EXPECT_EQ(&texts.Share("text number 7").str(), &kept[7].str());

    // Past the bound a new text is made on its own each time, equal but not kept.
    const CSharedText late = texts.Share("one text too many");
    EXPECT_EQ(late.str(), "one text too many");
    EXPECT_NE(&texts.Share("one text too many").str(), &late.str());
    EXPECT_TRUE(texts.Share(std::string()).empty());
}

TEST(BssEntryTexts, AComposedTextIsFoundByItsKeyOnly)
{
    CBssEntryTexts texts;
    EXPECT_EQ(texts.FindComposed("A\x02\x04"), nullptr);
    const CSharedText made = texts.KeepComposed("A\x02\x04", "1.0, 2.0");
    ASSERT_NE(texts.FindComposed("A\x02\x04"), nullptr);
    EXPECT_EQ(&texts.FindComposed("A\x02\x04")->str(), &made.str());
    EXPECT_EQ(texts.FindComposed("B\x02\x04"), nullptr);
    // A composed text equal to a shared one is that one.
    EXPECT_EQ(&texts.Share("1.0, 2.0").str(), &made.str());
}

} // namespace

// Networks: access points grouped under one name, strongest first.

#include "BssRecordBuilder.h"

#include "networks/Ssid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using testing_bss::ApFields;
using testing_bss::BuildBssRecord;

namespace {

// A signal value for each level 1 to 5.
constexpr std::int8_t kSignalForLevel[] = {0, 0, 10, 30, 50, 80};

// An access point with the address 00-00-00-00-00-<id>. It carries no country element, so no
// resource text is needed to decode it.
CBssEntry MakeEntry(int id, int level, std::optional<std::string> name = std::string("office"),
                    std::uint8_t channel = 6)
{
    ApFields apFields;
    // The id goes into the last address byte, where Order reads it back.
    apFields.bssid = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(id)};
    // The level must be 0 to 5, as it indexes the table directly. Level 3, for example, gives
    // signal 30.
    apFields.signal = kSignalForLevel[level];
    apFields.channel = channel;
    apFields.ssid = std::move(name);
    apFields.country.clear();
    const std::vector<std::uint8_t> record = BuildBssRecord(apFields);
    return CBssEntry(record.data());
}

// The network's entries as (address id, level), in order.
std::vector<std::pair<int, int>> Order(const CSsid& network)
{
    std::vector<std::pair<int, int>> order;
    for (const CBssEntry& e : network.entries()) {
        order.emplace_back(e.record().Bssid[5], e.level());
    }
    return order;
}

TEST(Ssid, AddOrUpdateReplacesByAddressAndOrdersByLevel)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> added; // (address id, level), in arrival order
        std::vector<std::pair<int, int>> expected;
    };
    // In the first case 2 comes in, 5 goes before it, and 3 lands between them. The cases with
    // equal levels fix the finer rule: in the last one, address 2 is replaced at the same level
    // and stays in the middle, whereas removing it and adding it anew would give 1, 3, 2.
    const Case cases[] = {
        {"levels 2, 5, 3 arrive", {{1, 2}, {2, 5}, {3, 3}}, {{2, 5}, {3, 3}, {1, 2}}},
        {"a known address is replaced and sinks", {{1, 5}, {2, 3}, {3, 2}, {1, 1}}, {{2, 3}, {3, 2}, {1, 1}}},
        {"a known address is replaced and rises", {{1, 4}, {2, 3}, {3, 2}, {3, 5}}, {{3, 5}, {1, 4}, {2, 3}}},
        {"the same address twice stays one entry", {{1, 3}, {1, 3}}, {{1, 3}}},
        {"equal levels keep their arrival order", {{1, 3}, {2, 3}, {3, 3}}, {{1, 3}, {2, 3}, {3, 3}}},
        {"a new entry goes behind its equals", {{1, 4}, {2, 2}, {3, 4}}, {{1, 4}, {3, 4}, {2, 2}}},
        {"a replaced entry keeps its place among equals",
         {{1, 3}, {2, 3}, {3, 3}, {2, 3}},
         {{1, 3}, {2, 3}, {3, 3}}},
    };
    for (const Case& c : cases) {
        CSsid network;
        for (const auto& [id, level] : c.added) {
            network.AddOrUpdate(MakeEntry(id, level));
        }
        EXPECT_EQ(Order(network), c.expected) << c.what;
    }
}

TEST(Ssid, AReplacedEntryTakesAllTheNewValues)
{
    CSsid network(MakeEntry(1, 3, "office", 1));
    network.AddOrUpdate(MakeEntry(2, 2));
    // Same address and same level, only the channel differs, so an update that acted on level
    // changes alone would leave 1 here.
    network.AddOrUpdate(MakeEntry(1, 3, "office", 11));

    ASSERT_EQ(network.entries().size(), 2u);
    EXPECT_EQ(network.entries()[0].record().Channel, 11);
}

// Any sequence of additions gives what replacing or appending and then a stable sort by level
// would give.
TEST(Ssid, AnySequenceMatchesAStableSortByLevel)
{
    // Six addresses at five levels give 30 entries. With 12 additions a round and only six
    // addresses, every round replaces some entries.
    std::vector<CBssEntry> pool;
    for (int id = 1; id <= 6; ++id) {
        for (int level = 1; level <= 5; ++level) {
            pool.push_back(MakeEntry(id, level));
        }
    }
    // A fixed seed repeats the same rounds on each run, so the round number in a failure can be
    // found again.
    std::mt19937 random(20240611);
    // Both bounds are inclusive, hence the size less one.
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    for (int round = 0; round < 200; ++round) {
        CSsid network;
        std::vector<CBssEntry> model;
        for (int step = 0; step < 12; ++step) {
            const CBssEntry& entry = pool[pick(random)];
            network.AddOrUpdate(entry);

            auto same = std::find_if(model.begin(), model.end(),
                                     [&](const CBssEntry& e) { return e.bssidText() == entry.bssidText(); });
            if (same != model.end()) {
                *same = entry;
            } else {
                model.push_back(entry);
            }
            // Sorted after each step and not once at the end, because ties depend on earlier
            // orders. Take 1 and 2 at level 3: if 1 drops to level 1 it goes behind 2, and on its
            // return to 3 it stays there, giving 2, 1. A single sort at the end would give 1, 2.
            std::stable_sort(model.begin(), model.end(),
                             [](const CBssEntry& a, const CBssEntry& b) { return a.level() > b.level(); });
        }
        std::vector<std::pair<int, int>> expected;
        for (const CBssEntry& e : model) {
            expected.emplace_back(e.record().Bssid[5], e.level());
        }
        ASSERT_EQ(Order(network), expected) << "round " << round;
    }
}

TEST(Ssid, LevelAndNameComeFromTheStrongestEntry)
{
    const CSsid empty;
    EXPECT_EQ(empty.GetLevel(), 0);
    EXPECT_EQ(empty.GetName(), "");
    // GetName gives "" for a network without entries, yet such a network has no name at all, so it
    // does not count as one with the empty name.
    EXPECT_FALSE(empty.HasName(""));

    CSsid network(MakeEntry(1, 4, "lab"));
    EXPECT_EQ(network.GetLevel(), 4);
    EXPECT_EQ(network.GetName(), "lab");

    network.AddOrUpdate(MakeEntry(2, 5, "lab"));
    EXPECT_EQ(network.GetLevel(), 5);
    // Address 2 falls from level 5 to 1, which makes address 1 the strongest again, and the level
    // goes back to 4.
    network.AddOrUpdate(MakeEntry(2, 1, "lab"));
    EXPECT_EQ(network.GetLevel(), 4);
}

// The rule by which a scan's entries are grouped: a network takes the entries whose name equals
// its own, byte for byte.
TEST(Ssid, NetworksAreTheSameOnlyForTheSameNameByteForByte)
{
    struct Case
    {
        std::optional<std::string> network;
        std::optional<std::string> entry; // nullopt: the access point sends no name element
        bool same;
    };
    // A missing name element counts as the empty name, in the network as well as in the entry.
    // Case and a trailing space both make names different.
    const Case cases[] = {
        {"office", "office", true},
        {"office", "Office", false},
        {"OFFICE", "office", false},
        {"office", "office ", false},
        {"", "", true},
        {std::nullopt, "", true},
        {std::nullopt, std::nullopt, true},
        {"", "office", false},
        {"office", std::nullopt, false},
    };
    for (const Case& c : cases) {
        // The two addresses differ, so only the names can decide the result.
        const CSsid network(MakeEntry(1, 3, c.network));
        const CBssEntry entry = MakeEntry(2, 3, c.entry);
        EXPECT_EQ(network.HasName(entry.ssid()), c.same)
            << "network \"" << c.network.value_or("<none>") << "\", entry \"" << c.entry.value_or("<none>")
            << "\"";
    }
}

TEST(Ssid, CopiesHoldTheirOwnEntries)
{
    CSsid network(MakeEntry(1, 2));
    network.AddOrUpdate(MakeEntry(2, 4));

    CSsid copy(network);
    // Comes after the copy was taken: address 3 now leads the original, while the copy must still
    // hold 2 and 1.
    network.AddOrUpdate(MakeEntry(3, 5));
    EXPECT_EQ(Order(copy), (std::vector<std::pair<int, int>>{{2, 4}, {1, 2}}));

    CSsid assigned;
    assigned = network;
    const CSsid& same = assigned;
    // Assigns the object to itself through a reference. An assignment that emptied its target
    // before copying would lose all three entries.
    assigned = same;
    EXPECT_EQ(Order(assigned), Order(network));

    EXPECT_STREQ(assigned.GetRuntimeClass()->m_lpszClassName, "CSsid");
    // IsKindOf follows the chain of base classes, so this checks that the runtime class
    // information links CSsid to CObject.
    EXPECT_TRUE(assigned.IsKindOf(RUNTIME_CLASS(CObject)));
}

} // namespace

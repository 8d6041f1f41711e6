// The typed handle table behind every window (and module) handle.

#include "../../src/platform/HandleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// Exercises the handle table with a small value type: handles are added, looked up and removed,
// and a removed handle must never find anything again. A slot can be used again, but the handle
// issued for it differs from the earlier one, which is what keeps stale handles harmless. The last
// test repeats this from several threads at once.
struct Thing
{
    int value;
};
// Declared but never defined, so a handle is a distinct pointer type that cannot be dereferenced
// by mistake.
struct ThingTag;
using HTHING = ThingTag*;
using Table = HandleTable<HTHING, Thing>;

TEST(HandleTable, AStaleHandleNeverResolvesToTheObjectThatReusesItsSlot)
{
    Table table;
    HTHING first = table.add(std::make_shared<Thing>(Thing{1}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(table.find(first)->value, 1);
    // Remove hands back the object it takes out, or null when the handle no longer finds one.
    EXPECT_EQ(table.remove(first)->value, 1);
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_EQ(table.remove(first), nullptr) << "removing twice does nothing";

    HTHING second = table.add(std::make_shared<Thing>(Thing{2}));
    EXPECT_NE(second, first) << "same slot, new generation";
    EXPECT_EQ(table.find(first), nullptr);
    EXPECT_EQ(table.find(second)->value, 2);
}

TEST(HandleTable, FreedSlotsAreReusedInTheOrderTheyWereFreed)
{
    Table table;
    std::vector<HTHING> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(table.add(std::make_shared<Thing>(Thing{i})));
    // Freed as 2, then 0, so first-in first-out reuse gives slot 2 before slot 0. Reusing the
    // latest freed slot first would swap them.
    table.remove(handles[2]);
    table.remove(handles[0]);
    HTHING a = table.add(std::make_shared<Thing>(Thing{10}));
    HTHING b = table.add(std::make_shared<Thing>(Thing{11}));
    // The low bits of a handle name its slot; masking them out lets the test compare slots
    // although the handles differ.
    auto slot = [](HTHING h) { return reinterpret_cast<std::uintptr_t>(h) & Table::kIndexMask; };
    EXPECT_EQ(slot(a), slot(handles[2]));
    EXPECT_EQ(slot(b), slot(handles[0]));
    EXPECT_EQ(table.size(), 3u);
}

TEST(HandleTable, ValuesThatWereNeverIssuedResolveToNothing)
{
    Table table;
    HTHING h = table.add(std::make_shared<Thing>(Thing{5}));
    // Besides plain numbers, the list has two near misses of a live handle: one higher, and the
    // same low bits with a change from bit 24 upwards.
    for (std::uintptr_t v :
         {std::uintptr_t{0}, std::uintptr_t{1}, std::uintptr_t{0xFFFF}, static_cast<std::uintptr_t>(-1),
          static_cast<std::uintptr_t>(-3), reinterpret_cast<std::uintptr_t>(h) + 1,
          reinterpret_cast<std::uintptr_t>(h) + (1u << 24)})
        EXPECT_EQ(table.find(reinterpret_cast<HTHING>(v)), nullptr) << std::hex << v;
}

TEST(HandleTable, ConcurrentAddsAndRemovesKeepEveryHandleUnique)
{
    Table table;
    constexpr int kThreads = 4, kRounds = 5000;
    // Sized before the threads start, so each thread appends only to its own inner vector and no
    // lock is needed here.
    std::vector<std::vector<HTHING>> issued(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                HTHING h = table.add(std::make_shared<Thing>(Thing{i}));
                issued[t].push_back(h);
                // Odd rounds remove their handle again, so slots are freed and reused while other
                // threads are adding.
                if (i % 2)
                    table.remove(h);
            }
        });
    }
    for (auto& th : threads)
        th.join();
    std::set<HTHING> all;
    for (const auto& v : issued)
        all.insert(v.begin(), v.end());
    // All 4 * 5000 = 20000 handles must differ, even those that shared a slot; half of them,
    // 10000, are still in the table.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kRounds)) << "no handle was issued twice";
    EXPECT_EQ(table.size(), static_cast<std::size_t>(kThreads * kRounds / 2));
}

} // namespace

// The handle table: round-robin handles within a kind's range, a stale or
// foreign handle refused, a full range refused, and its slots across the
// pages it keeps them in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/kernel/handle_table.h"

namespace {

using platform::HandleTable;

TEST(HandleTable, HandsOutRoundRobinAndRefusesStaleHandles) {
    HandleTable<int> t(0x100, 0x2ff);  // 512 slots: several pages
    std::vector<uint16_t> hs;
    for (int i = 0; i < 200; ++i) hs.push_back(t.Add(std::make_unique<int>(i)));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(hs[i], 0x100 + i);
        ASSERT_NE(t.Get(hs[i]), nullptr);
        EXPECT_EQ(*t.Get(hs[i]), i);
    }
    // Freed handles are not given again before the range wraps.
    for (int i = 0; i < 150; ++i) EXPECT_EQ(*t.Remove(hs[i]), i);
    EXPECT_EQ(t.Live(), 50u);
    EXPECT_EQ(t.Get(hs[0]), nullptr) << "a freed handle";
    EXPECT_EQ(t.Remove(hs[0]), nullptr) << "freed twice";
    EXPECT_EQ(t.Add(std::make_unique<int>(-1)), 0x100 + 200);
    // Handles outside the range, of another kind, are no handles here.
    for (uint16_t h : {0, 0xff, 0x300, 0xffff}) EXPECT_EQ(t.Get(h), nullptr) << h;
}

TEST(HandleTable, WrapsPastLiveHandlesAndRefusesWhenFull) {
    HandleTable<int> t(10, 139);  // 130 slots, the last page partly used
    for (int i = 0; i < 130; ++i) ASSERT_EQ(t.Add(std::make_unique<int>(i)), 10 + i);
    EXPECT_EQ(t.Add(std::make_unique<int>(0)), 0) << "full";
    // Free a handle on each of two pages: the next Adds wrap round to them,
    // past the ones still live.
    t.Remove(75);
    t.Remove(20);
    EXPECT_EQ(t.Add(std::make_unique<int>(1)), 20);
    EXPECT_EQ(t.Add(std::make_unique<int>(2)), 75);
    // A page emptied and filled again.
    for (uint16_t h = 10; h < 74; ++h) t.Remove(h);
    EXPECT_EQ(t.Live(), 130u - 64u);
    std::vector<uint16_t> seen;
    t.ForEach([&](uint16_t h, const int &) { seen.push_back(h); });
    ASSERT_EQ(seen.size(), 66u);
    EXPECT_EQ(seen.front(), 74);
    EXPECT_EQ(seen.back(), 139);
    EXPECT_EQ(t.Add(std::make_unique<int>(3)), 10);
    EXPECT_EQ(*t.Get(10), 3);
}

}  // namespace

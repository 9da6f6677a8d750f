#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "animation/update_list.h"
#include "platform/kernel/testing.h"
#include "platform/win16.h"

namespace pt = platform::testing;

namespace {

class UpdateListTest : public ::testing::Test {
protected:
    void SetUp() override { liveBefore = pt::LiveLocalBlocks(); }
    void TearDown() override {
        ClearUpdateList(&list);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(pt::LiveLocalBlocks(), liveBefore) << "every node freed";
        pt::FailNthAllocation(0);
    }

    void Add(std::initializer_list<RECT> rects) {
        for (const RECT &r : rects) ASSERT_NE(AddUpdateRect(&list, &r), nullptr);
    }

    // The rectangles from the head, after checking the links both ways.
    std::vector<RECT> Rects() const {
        std::vector<RECT> out;
        const UpdateNode *prev = nullptr;
        for (const UpdateNode *n = list; n; prev = n, n = n->next) {
            EXPECT_EQ(n->prev, prev) << "prev link of node " << out.size();
            out.push_back(n->rect);
        }
        return out;
    }

    UpdateNode *list = nullptr;
    size_t liveBefore = 0;
};

bool Same(const RECT &a, const RECT &b) { return EqualRect(&a, &b); }

::testing::AssertionResult RectsAre(const std::vector<RECT> &got, const std::vector<RECT> &want) {
    bool ok = got.size() == want.size();
    for (size_t i = 0; ok && i < got.size(); ++i) ok = Same(got[i], want[i]);
    if (ok) return ::testing::AssertionSuccess();
    auto text = [](const std::vector<RECT> &v) {
        std::string s;
        for (const RECT &r : v)
            s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                 std::to_string(r.bottom) + ") ";
        return s;
    };
    return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

TEST_F(UpdateListTest, NewRectanglesGoToTheFront) {
    RECT a{0, 0, 1, 1}, b{5, 5, 6, 6};
    UpdateNode *na = AddUpdateRect(&list, &a);
    UpdateNode *nb = AddUpdateRect(&list, &b);
    EXPECT_EQ(list, nb);
    EXPECT_EQ(nb->next, na);
    EXPECT_EQ(na->prev, nb);
    EXPECT_TRUE(RectsAre(Rects(), {b, a}));
}

TEST_F(UpdateListTest, RemovingHeadMiddleAndTailKeepsTheLinks) {
    RECT r1{1, 1, 2, 2}, r2{2, 2, 3, 3}, r3{3, 3, 4, 4}, r4{4, 4, 5, 5};
    Add({r1, r2, r3, r4});   // list: r4 r3 r2 r1
    RemoveUpdateNode(&list, list->next);          // middle: r3
    EXPECT_TRUE(RectsAre(Rects(), {r4, r2, r1}));
    RemoveUpdateNode(&list, list);                // head
    EXPECT_TRUE(RectsAre(Rects(), {r2, r1}));
    RemoveUpdateNode(&list, list->next);          // tail
    EXPECT_TRUE(RectsAre(Rects(), {r2}));
    RemoveUpdateNode(&list, list);
    EXPECT_EQ(list, nullptr);
}

struct CoalesceCase {
    const char *name;
    std::vector<RECT> added;   // in the order of adding
    std::vector<RECT> result;  // from the head
};

TEST_F(UpdateListTest, CoalesceMergesOnlyOverlaps) {
    const CoalesceCase cases[] = {
        {"empty list", {}, {}},
        {"touching edges stay apart", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{10, 0, 20, 10}, {0, 0, 10, 10}}},
        {"touching corners stay apart", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{10, 10, 20, 20}, {0, 0, 10, 10}}},
        {"overlap becomes the bounding box", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        // Head to tail: A (0,0,10,10), B (12,0,20,10), C (5,0,14,10). Only A and
        // C overlap; their union reaches B, found on the restart from the head.
        {"chain through a grown rectangle", {{5, 0, 14, 10}, {12, 0, 20, 10}, {0, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"survivors keep their order",
         {{100, 100, 110, 110}, {0, 0, 10, 10}, {50, 50, 60, 60}, {5, 5, 15, 15}},
         {{0, 0, 15, 15}, {50, 50, 60, 60}, {100, 100, 110, 110}}},
        {"empty rectangles never merge", {{3, 3, 3, 3}, {0, 0, 10, 10}}, {{0, 0, 10, 10}, {3, 3, 3, 3}}},
        {"off-screen parts are kept", {{-69, 10, 0, 110}, {-10, 0, 50, 50}}, {{-69, 0, 50, 110}}},
    };
    for (const CoalesceCase &c : cases) {
        for (const RECT &r : c.added) AddUpdateRect(&list, &r);
        CoalesceUpdateList(&list);
        EXPECT_TRUE(RectsAre(Rects(), c.result)) << c.name;
        ClearUpdateList(&list);
    }
}

TEST_F(UpdateListTest, AllocationFailureDropsThatRectangle) {
    RECT a{0, 0, 1, 1}, b{2, 2, 3, 3}, c{4, 4, 5, 5};
    pt::FailNthAllocation(2);
    EXPECT_NE(AddUpdateRect(&list, &a), nullptr);
    EXPECT_EQ(AddUpdateRect(&list, &b), nullptr);
    EXPECT_NE(AddUpdateRect(&list, &c), nullptr);
    EXPECT_TRUE(RectsAre(Rects(), {c, a}));
}

// Random frames of up to 100 rectangles: afterwards no two overlap, every
// rectangle added lies inside one survivor, and the links hold.
TEST_F(UpdateListTest, CoalescedListHasNoOverlapsAndCoversEveryInput) {
    std::mt19937 gen(11);
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<RECT> added;
        int n = 1 + int(gen() % 100);
        for (int i = 0; i < n; ++i) {
            int16_t x = int16_t(int(gen() % 1000) - 69), y = int16_t(gen() % 700);
            RECT r{x, y, int16_t(x + 69), int16_t(y + 100)};
            if (gen() % 10 == 0) r.right = r.left;  // a kind without a sheet
            added.push_back(r);
            AddUpdateRect(&list, &r);
        }
        CoalesceUpdateList(&list);
        std::vector<RECT> result = Rects();
        for (size_t i = 0; i < result.size(); ++i)
            for (size_t j = i + 1; j < result.size(); ++j) {
                RECT overlap;
                ASSERT_FALSE(IntersectRect(&overlap, &result[i], &result[j])) << "frame " << frame;
            }
        for (const RECT &r : added) {
            bool inside = false;
            for (const RECT &s : result)
                inside |= r.left >= s.left && r.top >= s.top && r.right <= s.right && r.bottom <= s.bottom;
            ASSERT_TRUE(inside) << "frame " << frame;
        }
        ClearUpdateList(&list);
    }
}

// The merge written the plain way on a vector in list order: find the first
// overlapping pair, grow the earlier one, drop the later one, start again
// from the front. Overlap and bounding box are worked out here by hand.
std::vector<RECT> RestartFromHead(std::vector<RECT> v) {
    auto overlap = [](const RECT &a, const RECT &b) {
        return std::max(a.left, b.left) < std::min(a.right, b.right) &&
               std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
    };
    bool merged;
    do {
        merged = false;
        for (size_t i = 0; i < v.size() && !merged; ++i)
            for (size_t j = i + 1; j < v.size(); ++j) {
                if (!overlap(v[i], v[j])) continue;
                RECT &a = v[i];
                const RECT &b = v[j];
                a = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                         std::max(a.bottom, b.bottom)};
                v.erase(v.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
    } while (merged);
    return v;
}

// Random sets in list order (head first). On a coarse grid edges often
// touch; small fields make long chains of merges, large ones few. Some
// rectangles have no area, a few are inverted. Lists longer than one
// frame's (100) are merged another way: most sets stay below, some go past.
std::vector<RECT> RandomSet(std::mt19937 &gen, int longest = 120) {
    int n = int(gen() % unsigned(longest + 1));
    int field = 20 + int(gen() % 600);
    int grid = gen() % 2 ? 1 : 1 + int(gen() % 20);
    int most = 1 + int(gen() % 80);
    auto coord = [&](int limit) { return int16_t(int(gen() % unsigned(limit)) / grid * grid - 50); };
    std::vector<RECT> v;
    for (int i = 0; i < n; ++i) {
        RECT r;
        r.left = coord(field);
        r.top = coord(field);
        r.right = int16_t(r.left + int(gen() % unsigned(most)) / grid * grid);
        r.bottom = int16_t(r.top + int(gen() % unsigned(most)) / grid * grid);
        switch (gen() % 16) {
        case 0: r.right = r.left; break;
        case 1: r.bottom = r.top; break;
        case 2: std::swap(r.left, r.right); break;
        default: break;
        }
        v.push_back(r);
    }
    return v;
}

// A frame of the saver: 50 sprites on 1920 x 1080, each erased and drawn
// 4..15 to the right and 2..13 up or down, in the frame composer's order.
std::vector<RECT> SpriteFrame(std::mt19937 &gen) {
    std::vector<RECT> added, drawn;
    for (int i = 0; i < 50; ++i) {
        int16_t x = int16_t(int(gen() % 1989) - 69), y = int16_t(gen() % 980);
        int dx = 4 + int(gen() % 12), dy = (2 + int(gen() % 12)) * (gen() % 2 ? 1 : -1);
        added.push_back(RECT{x, y, int16_t(x + 69), int16_t(y + 100)});
        drawn.push_back(RECT{int16_t(x + dx), int16_t(y + dy), int16_t(x + dx + 69), int16_t(y + dy + 100)});
    }
    added.insert(added.end(), drawn.begin(), drawn.end());
    return std::vector<RECT>(added.rbegin(), added.rend());
}

TEST_F(UpdateListTest, CoalesceMatchesTheRestartFromHeadScan) {
    std::mt19937 gen(2024);
    std::vector<std::vector<RECT>> sets = {
        {},
        {{0, 0, 10, 10}, {20, 0, 30, 5}, {8, 8, 30, 30}},    // only first and last overlap; their union the middle
        {{0, 0, 22, 10}, {20, 20, 30, 30}, {25, 0, 35, 25}}, // the last two merge and reach the first
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 10, 10, 20}},  // touching only
    };
    for (int i = 0; i < 4000; ++i) sets.push_back(RandomSet(gen));
    for (int i = 0; i < 100; ++i) sets.push_back(RandomSet(gen, 300));
    for (int i = 0; i < 200; ++i) sets.push_back(SpriteFrame(gen));

    for (size_t s = 0; s < sets.size(); ++s) {
        const std::vector<RECT> &head_first = sets[s];
        for (auto r = head_first.rbegin(); r != head_first.rend(); ++r) ASSERT_NE(AddUpdateRect(&list, &*r), nullptr);
        ASSERT_TRUE(RectsAre(Rects(), head_first));
        CoalesceUpdateList(&list);
        ASSERT_TRUE(RectsAre(Rects(), RestartFromHead(head_first))) << "set " << s;
        ClearUpdateList(&list);
    }
}

}  // namespace

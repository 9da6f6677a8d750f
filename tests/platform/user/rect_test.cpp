/*
 * Checks the rectangle arithmetic without a window or fixture: one table of pairs drives
 * intersection and union together, and separate checks cover emptiness and the edges of point
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/user/user.h"

namespace {

struct Case {
    const char *name;
    RECT a, b;
    bool intersects;
    RECT intersection, uni;
};

// For the negative pair, the intersection takes the larger left and top and the smaller right and
// bottom, giving {-10, 10, 0, 50}; the union does the reverse.
const Case kCases[] = {
    {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}, {0, 0, 15, 15}},
    {"touching edges do not intersect", {0, 0, 10, 10}, {10, 0, 20, 10}, false, {0, 0, 0, 0}, {0, 0, 20, 10}},
    {"contained", {0, 0, 10, 10}, {2, 2, 4, 4}, true, {2, 2, 4, 4}, {0, 0, 10, 10}},
    {"empty intersects nothing", {3, 3, 3, 8}, {0, 0, 10, 10}, false, {0, 0, 0, 0}, {0, 0, 10, 10}},
    {"negative coordinates", {-69, 10, 0, 110}, {-10, 0, 50, 50}, true, {-10, 10, 0, 50}, {-69, 0, 50, 110}},
};

TEST(Rect, IntersectAndUnionFollowTheTable) {
    for (const Case &c : kCases) {
        // Starts as neither empty nor any expected result, so a failed intersection must write
        // zeros rather than leave it untouched.
        RECT out{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&out, &c.a, &c.b) != 0, c.intersects) << c.name;
        EXPECT_TRUE(EqualRect(&out, &c.intersection)) << c.name;
        EXPECT_TRUE(UnionRect(&out, &c.a, &c.b)) << c.name;
        EXPECT_TRUE(EqualRect(&out, &c.uni)) << c.name;
    }
}

TEST(Rect, EmptinessAndPoints) {
    RECT r;
    SetRect(&r, 0, 0, 10, 5);
    EXPECT_FALSE(IsRectEmpty(&r));
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 0})) << "right edge is exclusive";
    // Only the width is inverted (5 to 4); one bad axis is enough.
    SetRect(&r, 5, 0, 4, 5);
    EXPECT_TRUE(IsRectEmpty(&r)) << "inverted";
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

}  // namespace

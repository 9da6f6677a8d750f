// What an output's buffer gets of the screen: its own part, enlarged by
// the output's scale, black where the output reaches past the screen.
#include "platform/backend/wayland_buffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::backend::wayland {
namespace {

// A 4 x 3 screen whose pixel (x, y) is 0x100 * y + x + 1.
std::vector<uint32_t> Screen() {
    std::vector<uint32_t> s(12);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) s[y * 4 + x] = uint32_t(0x100 * y + x + 1);
    return s;
}

struct Pixels {
    std::vector<uint32_t> memory;
    Buffer buffer;
    Pixels(int width, int height) : memory(size_t(width) * size_t(height), 0xDEAD) {
        buffer.pixels = memory.data();
        buffer.width = width;
        buffer.height = height;
    }
    uint32_t At(int x, int y) const { return memory[size_t(y) * size_t(buffer.width) + size_t(x)]; }
};

TEST(WaylandBuffer, AnOutputShowsItsPartOfTheScreenEnlarged) {
    std::vector<uint32_t> screen = Screen();
    // An output of 2 x 2 screen pixels at (2, 1), scale 2: a 4 x 4 buffer.
    const RECT output{2, 1, 4, 3};
    Pixels p(4, 4);
    CopyScaled(screen.data(), 4, 3, output, 2, &p.buffer, output);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(p.At(x, y), uint32_t(0x100 * (1 + y / 2) + (2 + x / 2) + 1)) << x << "," << y;
}

TEST(WaylandBuffer, OnlyTheRectangleIsCopied) {
    std::vector<uint32_t> screen = Screen();
    const RECT output{0, 0, 4, 3};
    Pixels p(4, 3);
    CopyScaled(screen.data(), 4, 3, output, 1, &p.buffer, RECT{1, 1, 3, 2});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            bool inside = y == 1 && x >= 1 && x < 3;
            EXPECT_EQ(p.At(x, y), inside ? uint32_t(0x100 + x + 1) : 0xDEADu) << x << "," << y;
        }
}

TEST(WaylandBuffer, PastTheScreenIsBlack) {
    std::vector<uint32_t> screen = Screen();
    // An output added after the start, below and right of the screen's
    // corner: its part of the screen is one pixel, the rest black.
    const RECT output{3, 2, 6, 4};
    Pixels p(3, 2);
    CopyScaled(screen.data(), 4, 3, output, 1, &p.buffer, output);
    EXPECT_EQ(p.At(0, 0), 0x204u);  // screen pixel (3, 2)
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            if (x || y) {
                EXPECT_EQ(p.At(x, y), 0u) << x << "," << y;
            }
}

TEST(WaylandBuffer, StaleRectanglesAddUpUntilTheyAreAll) {
    Buffer b;
    b.allStale = false;
    MarkStale(&b, {RECT{0, 0, 1, 1}, RECT{1, 1, 2, 2}});
    EXPECT_FALSE(b.allStale);
    EXPECT_EQ(b.stale.size(), 2u);
    MarkStale(&b, std::vector<RECT>(kMaxRects, RECT{0, 0, 1, 1}));
    EXPECT_TRUE(b.allStale);
    EXPECT_TRUE(b.stale.empty());
}

}  // namespace
}  // namespace platform::backend::wayland

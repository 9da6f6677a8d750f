// Screen DCs: drawing at the window's origin, only where it is visible, and
// the damage that tells the backend what to show.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/gdi_fixture.h"

namespace {

using platform::gdi::AddScreenDamage;
using platform::gdi::CreateScreenDC;
using platform::gdi::SetScreenDCGeometry;
using platform::gdi::TakeScreenDamage;
using testsupport::GdiTest;

bool Same(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A window at (10, 5), 20 x 10, partly covered: visible are its left 8
// columns and, below a covering window, its bottom 3 rows.
const RECT kVisible[] = {{10, 5, 18, 15}, {18, 12, 30, 15}};

TEST_F(GdiTest, ScreenDcDrawsAtItsOriginOnlyWhereVisibleAndRecordsIt) {
    HDC window = CreateScreenDC(10, 5, kVisible, 2);
    ASSERT_NE(window, 0);
    TakeScreenDamage();
    Fill(screen, RECT{0, 0, kScreenW, kScreenH}, RGB(0, 0, 0));
    TakeScreenDamage();

    Fill(window, RECT{-5, -5, 100, 100}, RGB(255, 0, 0));
    std::vector<RECT> damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_TRUE(Same(damage[0], kVisible[0]));
    EXPECT_TRUE(Same(damage[1], kVisible[1]));
    EXPECT_TRUE(TakeScreenDamage().empty()) << "taking clears";

    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            bool in = (x >= 10 && x < 18 && y >= 5 && y < 15) || (x >= 18 && x < 30 && y >= 12 && y < 15);
            ASSERT_EQ(GetPixel(screen, int16_t(x), int16_t(y)), in ? RGB(255, 0, 0) : RGB(0, 0, 0)) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(window, 0, 0), RGB(255, 0, 0)) << "window coordinates";
    EXPECT_EQ(GetPixel(window, 12, 2), CLR_INVALID) << "covered";
    EXPECT_TRUE(TakeScreenDamage().empty()) << "reading is no damage";

    // A blit onto the window is damage exactly where it landed.
    Canvas c = MakeCanvas(4, 4, RGB(0, 255, 0));
    TakeScreenDamage();
    EXPECT_TRUE(BitBlt(window, 6, 6, 4, 4, c.dc, 0, 0, SRCCOPY));
    damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_TRUE(Same(damage[0], RECT{16, 11, 18, 15}));
    EXPECT_TRUE(Same(damage[1], RECT{18, 12, 20, 15}));
    EXPECT_EQ(GetPixel(screen, 19, 11), RGB(0, 0, 0)) << "covered part stays";

    // Drawing into memory is never screen damage.
    Fill(c.dc, RECT{0, 0, 4, 4}, RGB(1, 2, 3));
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 4, 4, window, 0, 0, SRCCOPY));
    EXPECT_TRUE(TakeScreenDamage().empty());
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0)) << "a screen DC is a source too";

    // The window moves and is now wholly visible at the screen's corner.
    RECT moved{-4, -2, 16, 8};
    SetScreenDCGeometry(window, -4, -2, &moved, 1);
    Fill(window, RECT{0, 0, 20, 10}, RGB(0, 0, 255));
    damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_TRUE(Same(damage[0], RECT{0, 0, 16, 8})) << "clipped to the screen";
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 0, 255));

    SetScreenDCGeometry(window, 0, 0, nullptr, 0);  // hidden
    Fill(window, RECT{0, 0, 20, 10}, RGB(9, 9, 9));
    EXPECT_TRUE(TakeScreenDamage().empty());
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 0, 255));
    EXPECT_TRUE(DeleteDC(window));
}

TEST_F(GdiTest, DamageStaysShort) {
    TakeScreenDamage();
    AddScreenDamage(RECT{-10, -10, 5, 5});
    AddScreenDamage(RECT{1, 1, 3, 3});  // inside the last one: nothing new to show
    AddScreenDamage(RECT{70, 0, 80, 10});  // off the screen
    std::vector<RECT> damage = TakeScreenDamage();
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_TRUE(Same(damage[0], RECT{0, 0, 5, 5}));

    // Thousands of small updates between two presentations fold into one
    // that covers them all.
    for (int i = 0; i < 3000; ++i) {
        int16_t x = int16_t(i % kScreenW), y = int16_t(i / kScreenW % kScreenH);
        AddScreenDamage(RECT{x, y, int16_t(x + 1), int16_t(y + 1)});
    }
    damage = TakeScreenDamage();
    EXPECT_LE(damage.size(), 512u);
    for (int i = 0; i < 3000; ++i) {
        int16_t x = int16_t(i % kScreenW), y = int16_t(i / kScreenW % kScreenH);
        bool covered = false;
        for (const RECT &r : damage) covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ASSERT_TRUE(covered) << x << "," << y;
    }
}

// Rows of different colours and a stripe across them: a row read or
// written with the wrong stride shows as a wrong colour.
void DrawRows(HDC dc) {
    for (int16_t y = 0; y < GdiTest::kScreenH; ++y)
        GdiTest::Fill(dc, RECT{0, y, GdiTest::kScreenW, int16_t(y + 1)}, RGB(y * 5, 255 - y * 5, y));
}
// Drawing of every kind on the screen: a fill, a blit from memory and a
// blit from the screen onto an overlapping part of itself.
void DrawOver(HDC dc, HDC canvas) {
    GdiTest::Fill(dc, RECT{10, 0, 13, GdiTest::kScreenH}, RGB(1, 2, 3));
    EXPECT_TRUE(BitBlt(dc, 30, 20, 8, 8, canvas, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dc, 3, 5, 40, 30, dc, 0, 2, SRCCOPY));
}

TEST_F(GdiTest, LentPixelsHoldTheScreenAndGiveItBack) {
    using platform::gdi::AdoptScreenBuffer;
    using platform::gdi::ReleaseScreenBuffer;
    using platform::gdi::Screen;
    using platform::gdi::ScreenBufferAdopted;
    Canvas c = MakeCanvas(8, 8, RGB(200, 100, 50));
    DrawRows(screen);
    DrawOver(screen, c.dc);
    const std::vector<COLORREF> expected = Pixels(screen, kScreenW, kScreenH);

    Fill(screen, RECT{0, 0, kScreenW, kScreenH}, RGB(0, 0, 0));
    DrawRows(screen);
    TakeScreenDamage();
    AddScreenDamage(RECT{1, 2, 3, 4});
    constexpr int kStride = kScreenW + 5;
    constexpr uint32_t kPad = 0xDEADBEEF;
    std::vector<uint32_t> lent(size_t(kStride) * kScreenH, kPad);
    AdoptScreenBuffer(lent.data(), kStride);
    ASSERT_TRUE(ScreenBufferAdopted());
    EXPECT_EQ(Screen().pixels, lent.data());
    EXPECT_EQ(Screen().stride, kStride);
    EXPECT_EQ(Screen().width, kScreenW);
    EXPECT_EQ(Screen().height, kScreenH);
    DrawOver(screen, c.dc);
    EXPECT_EQ(Pixels(screen, kScreenW, kScreenH), expected) << "drawn into the lent pixels as into GDI's own";
    for (int y = 0; y < kScreenH; ++y) {
        const uint32_t *row = lent.data() + size_t(y) * kStride;
        for (int x = 0; x < kScreenW; ++x)
            ASSERT_EQ(platform::gdi::ColorrefFromPixel(row[x]), expected[size_t(y) * kScreenW + size_t(x)]) << x << "," << y;
        for (int x = kScreenW; x < kStride; ++x) ASSERT_EQ(row[x], kPad) << "row end " << y;
    }
    std::vector<RECT> damage = TakeScreenDamage();
    ASSERT_FALSE(damage.empty());
    EXPECT_TRUE(Same(damage[0], RECT{1, 2, 3, 4})) << "damage from before the switch";

    ReleaseScreenBuffer();
    EXPECT_FALSE(ScreenBufferAdopted());
    std::fill(lent.begin(), lent.end(), 0u);  // the lender may reuse them now
    EXPECT_NE(Screen().pixels, lent.data());
    EXPECT_EQ(Screen().stride, kScreenW);
    EXPECT_EQ(Pixels(screen, kScreenW, kScreenH), expected) << "contents copied back";
    ReleaseScreenBuffer();  // nothing lent: nothing to do
    EXPECT_EQ(Pixels(screen, kScreenW, kScreenH), expected);

    // Shutting the screen down forgets lent pixels; they stay the lender's.
    AdoptScreenBuffer(lent.data(), kStride);
    ASSERT_TRUE(ScreenBufferAdopted());
    platform::gdi::ShutdownScreen();
    EXPECT_FALSE(ScreenBufferAdopted());
    ReleaseScreenBuffer();
    EXPECT_EQ(Screen().pixels, nullptr);
    platform::gdi::InitScreen(kScreenW, kScreenH);
    AdoptScreenBuffer(lent.data(), kScreenW - 1);
    EXPECT_FALSE(ScreenBufferAdopted()) << "rows too short";
}

// Damage that is all one colour lets the display fill instead of copying;
// anything else drawn there, or another colour, must be copied.
TEST_F(GdiTest, DamageSaysWhenEverythingInItIsOneColour) {
    const COLORREF red = RGB(200, 0, 0), green = RGB(0, 200, 0);
    HDC window = CreateScreenDC(10, 5, kVisible, 2);
    Canvas plain = MakeCanvas(8, 8, red), mixed = MakeCanvas(8, 8, red);
    Fill(mixed.dc, RECT{0, 0, 2, 2}, green);
    struct Case {
        const char *what;
        std::function<void()> draw;
        bool solid;
        size_t rects;
    } cases[] = {
        {"the whole screen filled", [&] { Fill(screen, RECT{0, 0, kScreenW, kScreenH}, red); }, true, 1},
        {"two fills of one colour",
         [&] {
             Fill(screen, RECT{0, 0, 4, 4}, red);
             Fill(screen, RECT{20, 20, 30, 30}, red);
         },
         true, 2},
        {"fills of two colours",
         [&] {
             Fill(screen, RECT{0, 0, 4, 4}, red);
             Fill(screen, RECT{20, 20, 30, 30}, green);
         },
         false, 2},
        {"a fill, then a line over it",
         [&] {
             Fill(screen, RECT{0, 0, kScreenW, kScreenH}, red);
             MoveTo(screen, 0, 0);
             LineTo(screen, 10, 10);
         },
         false, 1},
        {"a line, then a fill over all of it",
         [&] {
             MoveTo(screen, 0, 0);
             LineTo(screen, 10, 10);
             Fill(screen, RECT{0, 0, 20, 20}, red);
         },
         true, 1},
        {"a fill beside a line", [&] {
             MoveTo(screen, 0, 0);
             LineTo(screen, 10, 10);
             Fill(screen, RECT{30, 30, 40, 40}, red);
         },
         false, 2},
        {"a bitmap of one colour copied", [&] { BitBlt(screen, 3, 3, 8, 8, plain.dc, 0, 0, SRCCOPY); }, true, 1},
        {"a bitmap of two colours copied", [&] { BitBlt(screen, 3, 3, 8, 8, mixed.dc, 0, 0, SRCCOPY); }, false, 1},
        {"a partly covered window filled", [&] { Fill(window, RECT{0, 0, 20, 10}, red); }, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TakeScreenDamage();
        c.draw();
        bool solid = !c.solid;
        uint32_t pixel = 0;
        EXPECT_EQ(TakeScreenDamage(&solid, &pixel).size(), c.rects);
        EXPECT_EQ(solid, c.solid);
        if (c.solid) {
            EXPECT_EQ(pixel, platform::gdi::PixelFromColorref(red));
        }
    }
    EXPECT_TRUE(DeleteDC(window));
}

TEST_F(GdiTest, WithoutAScreenScreenDcsDrawNothing) {
    RECT all{0, 0, 10, 10};
    HDC window = CreateScreenDC(0, 0, &all, 1);
    platform::gdi::ShutdownScreen();
    RECT r{0, 0, 5, 5};
    EXPECT_EQ(FillRect(window, &r, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(GetPixel(window, 0, 0), CLR_INVALID);
    EXPECT_TRUE(TakeScreenDamage().empty());
    EXPECT_TRUE(DeleteDC(window));
}

}  // namespace

// FillRect and BitBlt on small colour bitmaps.
#include <gtest/gtest.h>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// Checks fills and blits pixel by pixel on 8 x 6 bitmaps, a size at which small rectangles already
// reach past each edge. The blit tests paint a picture through FillRect, run BitBlt, and compare
// what GetPixel reads with a value worked out separately by Expected and Combine. The picture is a
// pure function of position, so the expected source colour can be computed even after a blit has
// overwritten it. The remaining tests cover calls that must be refused: an unsupported raster
// operation, and a blit between monochrome and colour.
constexpr int kW = 8, kH = 6;

// A picture in which every pixel differs, so a misplaced one shows.
COLORREF PatternAt(int x, int y) { return RGB(16 * x + 1, 32 * y + 2, (x * 7 + y * 13) & 0xFF); }

void Paint(HDC dc, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            GdiTest::Fill(dc, RECT{int16_t(x), int16_t(y), int16_t(x + 1), int16_t(y + 1)}, PatternAt(x, y));
}

// The bitwise operators act on whole COLORREFs, which combines each channel separately. Whatever
// is not SRCAND or SRCPAINT counts as a copy, so another operation in the tests needs its own case
// here.
COLORREF Combine(DWORD rop, COLORREF dst, COLORREF src) {
    switch (rop) {
    case SRCAND: return dst & src;
    case SRCPAINT: return dst | src;
    default: return src;
    }
}

TEST_F(GdiTest, FillRectIsClippedToTheBitmap) {
    Canvas c = MakeCanvas(kW, kH, RGB(0, 0, 0));
    Fill(c.dc, RECT{-3, -2, 2, 1}, RGB(255, 0, 0));     // past the top-left corner
    Fill(c.dc, RECT{6, 4, 100, 100}, RGB(0, 255, 0));   // past the bottom-right
    Fill(c.dc, RECT{4, 3, 4, 5}, RGB(0, 0, 255));       // empty: nothing
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Right and bottom edges are exclusive: {-3, -2, 2, 1} leaves only x 0 to 1 in row 0.
            COLORREF want = (x < 2 && y < 1) ? RGB(255, 0, 0) : (x >= 6 && y >= 4) ? RGB(0, 255, 0) : 0;
            EXPECT_EQ(GetPixel(c.dc, int16_t(x), int16_t(y)), want) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(c.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(c.dc, kW, 0), CLR_INVALID);

    RECT all{0, 0, kW, kH};
    // The call succeeds although nothing is painted, unlike the null rectangle below, which
    // returns 0.
    EXPECT_TRUE(FillRect(c.dc, &all, GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0)) << "the null brush paints nothing";
    EXPECT_TRUE(FillRect(c.dc, &all, GetStockObject(LTGRAY_BRUSH)));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(192, 192, 192));
    EXPECT_EQ(FillRect(c.dc, nullptr, GetStockObject(BLACK_BRUSH)), 0);
}

struct BlitCase {
    const char *name;
    DWORD rop;
    int16_t x, y, w, h, srcX, srcY;  // the call on an 8 x 6 destination and source
};

const BlitCase kBlits[] = {
    {"copy all", SRCCOPY, 0, 0, kW, kH, 0, 0},
    {"and all", SRCAND, 0, 0, kW, kH, 0, 0},
    {"paint all", SRCPAINT, 0, 0, kW, kH, 0, 0},
    {"copy into the middle", SRCCOPY, 2, 1, 3, 2, 4, 3},
    {"destination past the top-left", SRCCOPY, -2, -3, 5, 5, 0, 0},
    {"destination past the bottom-right", SRCAND, 6, 4, 5, 5, 1, 1},
    {"source past the top-left", SRCPAINT, 1, 1, 4, 4, -2, -1},
    {"source past the bottom-right", SRCCOPY, 0, 0, 5, 5, 5, 3},
    {"both outside", SRCCOPY, -10, 0, 4, 4, 20, 0},
    {"zero size", SRCCOPY, 0, 0, 0, 3, 0, 0},
};

// Reference: every destination pixel whose source pixel exists gets
// dst ROP src; all others stay.
COLORREF Expected(const BlitCase &c, int x, int y, COLORREF dstBefore) {
    // For "source past the bottom-right", (2, 2) reads source (7, 5), the last pixel, while (3, 2)
    // would read column 8 and so keeps its colour.
    int sx = x - c.x + c.srcX, sy = y - c.y + c.srcY;
    bool inCall = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
    bool sourceExists = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
    return inCall && sourceExists ? Combine(c.rop, dstBefore, PatternAt(sx, sy)) : dstBefore;
}

TEST_F(GdiTest, BitBltCombinesOnlyPixelsThatExistOnBothSides) {
    // Mixed bits in each channel keep the three operations apart: with the source's (1, 2, 0) at
    // the corner, AND gives (0, 0, 0), OR gives (0xF1, 0x3E, 0xA5), and a copy gives (1, 2, 0).
    const COLORREF dstColor = RGB(0xF0, 0x3C, 0xA5);
    for (const BlitCase &c : kBlits) {
        SCOPED_TRACE(c.name);
        Canvas src = MakeCanvas(kW, kH);
        Paint(src.dc, kW, kH);
        Canvas dst = MakeCanvas(kW, kH, dstColor);
        // Success is expected even where no pixel is touched, as with "both outside" and "zero
        // size".
        EXPECT_TRUE(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src.dc, c.srcX, c.srcY, c.rop));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(GetPixel(dst.dc, int16_t(x), int16_t(y)), Expected(c, x, y, dstColor)) << x << "," << y;
    }
}

// Shifts in both directions catch a copy that runs the wrong way: with dx 2 and dy 0, going left
// to right would overwrite column 3 before column 5 reads it.
TEST_F(GdiTest, BitBltWithinOneBitmapReadsTheSourceAsItWasBefore) {
    for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT})
        for (int dy : {-2, 0, 1})
            for (int dx : {-3, -1, 0, 2}) {
                SCOPED_TRACE(testing::Message() << "rop " << std::hex << rop << std::dec << " by " << dx << "," << dy);
                Canvas c = MakeCanvas(kW, kH);
                Paint(c.dc, kW, kH);
                // This record only feeds Expected; its source corner has to match the 1, 1 passed
                // to BitBlt.
                BlitCase call{"", rop, int16_t(1 + dx), int16_t(1 + dy), 6, 4, 1, 1};
                EXPECT_TRUE(BitBlt(c.dc, call.x, call.y, call.w, call.h, c.dc, 1, 1, rop));
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        ASSERT_EQ(GetPixel(c.dc, int16_t(x), int16_t(y)), Expected(call, x, y, PatternAt(x, y)))
                            << x << "," << y;
            }
}

TEST_F(GdiTest, UnsupportedRasterOperationIsRefusedAndReportedOnce) {
    Canvas src = MakeCanvas(2, 2, RGB(255, 255, 255));
    Canvas dst = MakeCanvas(2, 2, RGB(1, 2, 3));
    const DWORD kNotSrcCopy = 0x00330008;  // NOTSRCCOPY
    // One capture spans both calls, so a second report would show up in it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, kNotSrcCopy));
    EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, kNotSrcCopy));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("0x00330008"), std::string::npos) << said;
    // The first newline must be the last character. Empty output would pass here too, as both
    // sides become npos, so the search above is what proves a report was made.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line, the first time only: " << said;
    EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(1, 2, 3)) << "nothing drawn";
}

TEST_F(GdiTest, MonochromeAndColourDoNotMix) {
    Canvas colour = MakeCanvas(4, 4, RGB(10, 20, 30));
    HDC mono = CreateCompatibleDC(screen);
    // A new memory DC holds a monochrome bitmap, so a bitmap compatible with it is monochrome as
    // well.
    HBITMAP monoBitmap = CreateCompatibleBitmap(mono, 4, 4);
    HBITMAP original = SelectObject(mono, monoBitmap);
    EXPECT_FALSE(BitBlt(colour.dc, 0, 0, 4, 4, mono, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(mono, 0, 0, 4, 4, colour.dc, 0, 0, SRCCOPY));

    // Within monochrome, a light brush gives white and a dark one black.
    Fill(mono, RECT{0, 0, 4, 4}, RGB(200, 200, 200));
    Fill(mono, RECT{0, 0, 2, 4}, RGB(100, 0, 0));
    EXPECT_EQ(GetPixel(mono, 3, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
    // ORs the white columns 2 and 3 onto the black columns 0 and 1, which turns them white.
    EXPECT_TRUE(BitBlt(mono, 0, 0, 2, 4, mono, 2, 0, SRCPAINT));
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(colour.dc, 0, 0), RGB(10, 20, 30));

    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(mono, original);
    EXPECT_TRUE(DeleteDC(mono));
    EXPECT_TRUE(DeleteObject(monoBitmap));
}

}  // namespace

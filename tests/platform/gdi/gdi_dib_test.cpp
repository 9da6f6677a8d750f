// StretchDIBits: bottom-up addressing, palette indices, the expansion cache,
// clipping, scaling and refused input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// A 6 x 4 sheet of 2 x 2 cells of 3 x 2, like the sprite sheets in small.
// As seen (top row first), cell (column c, row r) holds pixel value
// 10 * (2 * r + c + 1) + the pixel's place in the cell, so every pixel is
// distinct and names where it came from.
constexpr int kSheetW = 6, kSheetH = 4, kCellW = 3, kCellH = 2, kRowBytes = 8;

BYTE ValueSeenAt(int x, int y) {
    int cell = 2 * (y / kCellH) + x / kCellW;
    return BYTE(10 * (cell + 1) + (y % kCellH) * kCellW + x % kCellW);
}

struct Sheet {
    // The header block: BITMAPINFOHEADER, then 256 16-bit indices.
    std::vector<uint8_t> info = std::vector<uint8_t>(40 + 256 * 4);
    std::vector<uint8_t> bits = std::vector<uint8_t>(kRowBytes * kSheetH, 0xEE);

    Sheet() {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = kSheetW;
        h.biHeight = kSheetH;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biClrUsed = 256;
        std::memcpy(info.data(), &h, sizeof h);
        for (int i = 0; i < 256; ++i) SetIndex(i, WORD(i));
        for (int y = 0; y < kSheetH; ++y)  // bottom-up: stored row 0 is the lowest row seen
            for (int x = 0; x < kSheetW; ++x) bits[size_t(kSheetH - 1 - y) * kRowBytes + x] = ValueSeenAt(x, y);
    }
    BITMAPINFOHEADER &Header() { return *reinterpret_cast<BITMAPINFOHEADER *>(info.data()); }
    const BITMAPINFO *Info() const { return reinterpret_cast<const BITMAPINFO *>(info.data()); }
    void SetIndex(int i, WORD v) { std::memcpy(info.data() + 40 + 2 * i, &v, 2); }
    void SetRgb(int i, RGBQUAD q) { std::memcpy(info.data() + 40 + 4 * i, &q, 4); }
};

// A palette whose entry i is (i, 255 - i, seed).
HPALETTE MakePalette(BYTE seed, int n = 256) {
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(n);
    for (int i = 0; i < n; ++i) lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), seed, 0};
    return CreatePalette(lp);
}
COLORREF Entry(int i, BYTE seed) { return RGB(i, 255 - i, seed); }

class GdiDibTest : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        pal = MakePalette(7);
        canvas = MakeCanvas(8, 8, RGB(1, 1, 1));
        previous = SelectPalette(canvas.dc, pal, FALSE);
    }
    void TearDown() override {
        SelectPalette(canvas.dc, previous, FALSE);
        EXPECT_TRUE(DeleteObject(pal));
        GdiTest::TearDown();
    }
    int16_t Draw(int16_t x, int16_t y, int16_t w, int16_t h, int16_t sx, int16_t sy, DWORD rop = SRCCOPY,
                 UINT usage = DIB_PAL_COLORS) {
        return StretchDIBits(canvas.dc, x, y, w, h, sx, sy, w, h, sheet.bits.data(), sheet.Info(), usage, rop);
    }
    Sheet sheet;
    HPALETTE pal = 0, previous = 0;
    Canvas canvas;
};

TEST_F(GdiDibTest, SourceYCountsFromTheBottomRow) {
    // Source y = cell height addresses the upper row of cells as seen, y = 0
    // the lower one; x picks the column.
    struct Case {
        int16_t srcX, srcY;
        int cellX, cellY;  // the cell as seen
    } cases[] = {{0, kCellH, 0, 0}, {kCellW, kCellH, 1, 0}, {0, 0, 0, 1}, {kCellW, 0, 1, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(Draw(2, 3, kCellW, kCellH, c.srcX, c.srcY), kCellH);
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x)
                EXPECT_EQ(GetPixel(canvas.dc, int16_t(2 + x), int16_t(3 + y)),
                          Entry(ValueSeenAt(c.cellX * kCellW + x, c.cellY * kCellH + y), 7))
                    << "source " << c.srcX << "," << c.srcY << " pixel " << x << "," << y;
    }
    EXPECT_EQ(GetPixel(canvas.dc, 1, 3), RGB(1, 1, 1)) << "nothing outside the destination";
    EXPECT_EQ(GetPixel(canvas.dc, 5, 3), RGB(1, 1, 1));
}

TEST_F(GdiDibTest, PaletteIndicesGoThroughTheTableAndTheSelectedPalette) {
    for (int i = 0; i < 256; ++i) sheet.SetIndex(i, WORD(255 - i));
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(255 - ValueSeenAt(0, 0), 7));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 3), Entry(255 - ValueSeenAt(5, 3), 7));

    // Another palette selected: the same bits now show its colours, and the
    // first palette's colours come back with it.
    HPALETTE other = MakePalette(99);
    EXPECT_EQ(SelectPalette(canvas.dc, other, FALSE), pal);
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 1), Entry(255 - ValueSeenAt(4, 1), 99));
    SelectPalette(canvas.dc, pal, FALSE);
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 1), Entry(255 - ValueSeenAt(4, 1), 7));

    // A changed index table is a different picture too.
    sheet.SetIndex(ValueSeenAt(4, 1), 3);
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 1), Entry(3, 7));
    EXPECT_TRUE(DeleteObject(other));

    // Indices past the palette's end are black.
    HPALETTE small = MakePalette(5, 16);
    SelectPalette(canvas.dc, small, FALSE);
    for (int i = 0; i < 256; ++i) sheet.SetIndex(i, WORD(i));
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(10, 5)) << "value 10 is inside";
    EXPECT_EQ(GetPixel(canvas.dc, 0, 2), RGB(0, 0, 0)) << "value 30 is not";
    SelectPalette(canvas.dc, pal, FALSE);
    EXPECT_TRUE(DeleteObject(small));
}

TEST_F(GdiDibTest, RgbColoursComeFromTheDibsOwnTable) {
    for (int i = 0; i < 256; ++i) sheet.SetRgb(i, RGBQUAD{BYTE(i), 0x40, BYTE(255 - i), 0});
    Draw(0, 0, kSheetW, kSheetH, 0, 0, SRCCOPY, DIB_RGB_COLORS);
    BYTE v = ValueSeenAt(2, 3);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 3), RGB(255 - v, 0x40, v));
}

TEST_F(GdiDibTest, MaskAndColourCellsCompositeASprite) {
    // The saver's two calls: the upper cell ANDs a mask in, the lower ORs
    // the colours. Mask: white keeps, black cuts. Colour: black outside.
    std::vector<uint8_t> info(40 + 2 * 256);
    std::memcpy(info.data(), sheet.info.data(), 40);
    for (int i = 0; i < 256; ++i) std::memcpy(info.data() + 40 + 2 * i, &i, 2);
    const BYTE kWhite = 1, kBlack = 0, kRed = 2;
    PALETTEENTRY colours[3] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {200, 30, 40, 0}};
    std::vector<uint8_t> lpBytes(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(lpBytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    std::memcpy(lp->palPalEntry, colours, sizeof colours);
    HPALETTE spritePal = CreatePalette(lp);
    SelectPalette(canvas.dc, spritePal, FALSE);
    // As seen: upper cell mask with one opaque pixel at (1, 0); lower cell
    // colour red at that pixel.
    for (int y = 0; y < kSheetH; ++y)
        for (int x = 0; x < kSheetW; ++x) {
            bool sprite = x % kCellW == 1 && y % kCellH == 0;
            BYTE v = y < kCellH ? (sprite ? kBlack : kWhite) : (sprite ? kRed : kBlack);
            sheet.bits[size_t(kSheetH - 1 - y) * kRowBytes + x] = v;
        }
    Fill(canvas.dc, RECT{0, 0, 8, 8}, RGB(0, 80, 160));
    auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());
    StretchDIBits(canvas.dc, 0, 0, kCellW, kCellH, 0, kCellH, kCellW, kCellH, sheet.bits.data(), bi, DIB_PAL_COLORS, SRCAND);
    StretchDIBits(canvas.dc, 0, 0, kCellW, kCellH, 0, 0, kCellW, kCellH, sheet.bits.data(), bi, DIB_PAL_COLORS, SRCPAINT);
    for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x)
            EXPECT_EQ(GetPixel(canvas.dc, int16_t(x), int16_t(y)),
                      x == 1 && y == 0 ? RGB(200, 30, 40) : RGB(0, 80, 160))
                << x << "," << y;
    SelectPalette(canvas.dc, pal, FALSE);
    EXPECT_TRUE(DeleteObject(spritePal));
}

TEST_F(GdiDibTest, ClippedToTheDibAndTheDestination) {
    // Source starting left of and below the DIB: only existing pixels land,
    // each where it belongs.
    Draw(2, 2, 4, 3, -1, -1);
    // Source rows seen: from (dibH - srcY - h) = 2 to 5, columns -1..2.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            int sx = x - 1, sy = 2 + y;
            COLORREF want = (sx >= 0 && sy < kSheetH) ? Entry(ValueSeenAt(sx, sy), 7) : RGB(1, 1, 1);
            EXPECT_EQ(GetPixel(canvas.dc, int16_t(2 + x), int16_t(2 + y)), want) << x << "," << y;
        }
    // Destination past the canvas's corners.
    Fill(canvas.dc, RECT{0, 0, 8, 8}, RGB(1, 1, 1));
    Draw(-2, -1, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(ValueSeenAt(2, 1), 7));
    Draw(5, 6, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 7, 7), Entry(ValueSeenAt(2, 1), 7));
    EXPECT_EQ(Draw(0, 0, 3, 3, 50, 0), 3) << "wholly outside the DIB: nothing drawn, no failure";
}

TEST_F(GdiDibTest, RewrittenBitsAreSeen) {
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    ASSERT_EQ(GetPixel(canvas.dc, 0, 0), Entry(ValueSeenAt(0, 0), 7));
    std::fill(sheet.bits.begin(), sheet.bits.end(), 200);
    Draw(0, 0, kSheetW, kSheetH, 0, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(200, 7)) << "same buffer, new picture";
}

// A cell is compared by its own bytes only: a rewrite at each of its
// corners is seen.
TEST_F(GdiDibTest, RewrittenBitsOfACellAreSeen) {
    const struct {
        int x, y;  // in the cell at the right of the upper row, as seen
    } corners[] = {{0, 0}, {kCellW - 1, 0}, {0, kCellH - 1}, {kCellW - 1, kCellH - 1}};
    for (const auto &c : corners) {
        Sheet fresh;
        sheet = fresh;
        Draw(0, 0, kCellW, kCellH, kCellW, kCellH);
        ASSERT_EQ(GetPixel(canvas.dc, int16_t(c.x), int16_t(c.y)), Entry(ValueSeenAt(kCellW + c.x, c.y), 7));
        sheet.bits[size_t(kSheetH - 1 - c.y) * kRowBytes + size_t(kCellW + c.x)] = 201;
        Draw(0, 0, kCellW, kCellH, kCellW, kCellH);
        EXPECT_EQ(GetPixel(canvas.dc, int16_t(c.x), int16_t(c.y)), Entry(201, 7)) << c.x << "," << c.y;
    }
}

TEST_F(GdiDibTest, ScalingPicksTheNearestSourcePixel) {
    // Twice the size: each source pixel becomes 2 x 2.
    EXPECT_EQ(StretchDIBits(canvas.dc, 1, 1, 6, 4, 0, kCellH, kCellW, kCellH, sheet.bits.data(), sheet.Info(),
                            DIB_PAL_COLORS, SRCCOPY), kCellH);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(GetPixel(canvas.dc, int16_t(1 + x), int16_t(1 + y)), Entry(ValueSeenAt(x / 2, y / 2), 7))
                << x << "," << y;
    EXPECT_EQ(GetPixel(canvas.dc, 7, 1), RGB(1, 1, 1));
    // Halved, and partly outside the DIB on the right.
    Fill(canvas.dc, RECT{0, 0, 8, 8}, RGB(1, 1, 1));
    StretchDIBits(canvas.dc, 0, 0, 4, 2, 2, 0, 8, 4, sheet.bits.data(), sheet.Info(), DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(ValueSeenAt(2, 0), 7));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), Entry(ValueSeenAt(4, 2), 7));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), RGB(1, 1, 1)) << "source column 6 is past the DIB";
}

TEST_F(GdiDibTest, RefusesWhatItCannotDraw) {
    auto tryHeader = [&](auto change) {
        Sheet s;
        change(s.Header());
        return StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, s.bits.data(), s.Info(), DIB_PAL_COLORS, SRCCOPY);
    };
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &) {}), 2) << "the unchanged header draws";
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &h) { h.biBitCount = 16; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &h) { h.biCompression = 1; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &h) { h.biHeight = -kSheetH; }), 0) << "top-down";
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &h) { h.biSize = 12; }), 0);
    EXPECT_EQ(tryHeader([](BITMAPINFOHEADER &h) { h.biPlanes = 2; }), 0);

    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, sheet.Info(), DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, sheet.bits.data(), nullptr, DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_EQ(Draw(0, 0, 2, 2, 0, 0, SRCCOPY, 2), 0) << "usage";
    EXPECT_EQ(Draw(0, 0, 2, 2, 0, 0, PATCOPY), 0) << "a DIB call needs an operation with a source";
    EXPECT_EQ(Draw(0, 0, -2, 2, 0, 0), 0) << "no mirroring";

    // A sprite of a missing sheet is drawn with size 0 and bits that point
    // nowhere; they must not be read.
    const void *nowhere = reinterpret_cast<const void *>(uintptr_t(40 + 1024));
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 0, 0, 0, 0, 0, 0, nowhere, sheet.Info(), DIB_PAL_COLORS, SRCAND), 0);

    HDC mono = CreateCompatibleDC(screen);
    EXPECT_EQ(StretchDIBits(mono, 0, 0, 1, 1, 0, 0, 1, 1, sheet.bits.data(), sheet.Info(), DIB_PAL_COLORS, SRCCOPY), 0);
    EXPECT_TRUE(DeleteDC(mono));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), Entry(ValueSeenAt(0, 2), 7)) << "only the good header drew";
}

}  // namespace

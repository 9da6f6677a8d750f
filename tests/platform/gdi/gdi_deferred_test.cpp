// Deferred drawing between memory bitmaps must never show: long random runs
// of the calls a program makes give the same pixels, and the same GetPixel
// answers along the way, with deferral on and off.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

constexpr int kDibW = 40, kDibH = 10, kDibRow = 40, kCellH = kDibH / 2;

// Three memory DCs (a canvas and two work surfaces), a DIB with a palette,
// and the fixture's screen, all driven by one random sequence.
struct World {
    struct Surface {
        HDC dc = 0;
        HBITMAP bitmap = 0, original = 0;
        int16_t w = 0, h = 0;
    };
    Surface s[3];
    HPALETTE pal = 0;
    std::vector<uint8_t> info = std::vector<uint8_t>(40 + 2 * 256);
    std::vector<uint8_t> bits = std::vector<uint8_t>(kDibRow * kDibH);
    std::mt19937 rng;
    std::vector<COLORREF> log;  // every GetPixel answer, in order
    HDC screen;

    World(HDC screenDc, uint32_t seed) : rng(seed), screen(screenDc) {
        const int16_t sizes[3][2] = {{50, 24}, {24, 9}, {12, 9}};
        for (int i = 0; i < 3; ++i) {
            Surface &x = s[i];
            x.w = sizes[i][0];
            x.h = sizes[i][1];
            x.dc = CreateCompatibleDC(screen);
            x.bitmap = CreateCompatibleBitmap(screen, x.w, x.h);
            x.original = SelectObject(x.dc, x.bitmap);
            Fill(x, RECT{0, 0, x.w, x.h}, Colour());
        }
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = kDibW;
        h.biHeight = kDibH;
        h.biPlanes = 1;
        h.biBitCount = 8;
        h.biClrUsed = 256;
        std::memcpy(info.data(), &h, sizeof h);
        for (int i = 0; i < 256; ++i) std::memcpy(info.data() + 40 + 2 * i, &i, 2);
        // A sheet in small: the upper cells a mask in runs of black (0) and
        // white (1) with a few other values, the lower cells colours that are
        // mostly black where the mask is white. Rows are stored bottom-up.
        auto at = [&](int x, int seenY) -> uint8_t & { return bits[size_t(kDibH - 1 - seenY) * kDibRow + x]; };
        // Half the rows are clean (pure black and white mask, black colour
        // wherever the mask is white), as a drawn sprite is.
        for (int y = 0; y < kCellH; ++y) {
            bool clean = R(0, 1) == 0;
            for (int x = 0; x < kDibW;) {
                int length = R(1, 12);
                uint8_t v = uint8_t(!clean && R(0, 9) == 0 ? R(2, 255) : R(0, 1));
                for (; length > 0 && x < kDibW; --length, ++x) at(x, y) = v;
            }
            for (int x = 0; x < kDibW; ++x)
                at(x, kCellH + y) = uint8_t(at(x, y) == 1 && (clean || R(0, 99) < 85) ? 0 : R(0, 255));
        }
        std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto *logical = reinterpret_cast<LOGPALETTE *>(lp.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = 256;
        for (int i = 0; i < 256; ++i)
            logical->palPalEntry[i] = PALETTEENTRY{BYTE(rng()), BYTE(rng()), BYTE(rng()), 0};
        logical->palPalEntry[0] = PALETTEENTRY{0, 0, 0, 0};
        logical->palPalEntry[1] = PALETTEENTRY{255, 255, 255, 0};
        pal = CreatePalette(logical);
        for (Surface &x : s) SelectPalette(x.dc, pal, FALSE);
    }

    ~World() {
        for (Surface &x : s) {
            SelectPalette(x.dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
            SelectObject(x.dc, x.original);
            EXPECT_TRUE(DeleteDC(x.dc));
            EXPECT_TRUE(DeleteObject(x.bitmap));
        }
        EXPECT_TRUE(DeleteObject(pal));
    }

    int R(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    COLORREF Colour() { return COLORREF(rng() & 0xFFFFFF); }
    DWORD Rop() { return std::array<DWORD, 3>{SRCCOPY, SRCAND, SRCPAINT}[size_t(R(0, 2))]; }
    Surface &Any() { return s[R(0, 2)]; }
    const BITMAPINFO *Info() const { return reinterpret_cast<const BITMAPINFO *>(info.data()); }

    static void Fill(Surface &x, RECT r, COLORREF c) { GdiTest::Fill(x.dc, r, c); }

    // The saver's four calls for one sprite of a w x h cell at (x, y).
    void Sprite(Surface &canvas, Surface &work, int16_t x, int16_t y, int16_t w, int16_t h, int16_t frame) {
        BitBlt(work.dc, 0, 0, w, h, canvas.dc, x, y, SRCCOPY);
        StretchDIBits(work.dc, 0, 0, w, h, int16_t(w * frame), h, w, h, bits.data(), Info(), DIB_PAL_COLORS, SRCAND);
        StretchDIBits(work.dc, 0, 0, w, h, int16_t(w * frame), 0, w, h, bits.data(), Info(), DIB_PAL_COLORS, SRCPAINT);
        BitBlt(canvas.dc, x, y, w, h, work.dc, 0, 0, SRCCOPY);
    }

    void Step() {
        switch (R(0, 13)) {
        case 0: {
            Surface &x = Any();
            int16_t l = int16_t(R(-5, x.w)), t = int16_t(R(-5, x.h));
            Fill(x, RECT{l, t, int16_t(l + R(0, 15)), int16_t(t + R(0, 15))}, Colour());
            break;
        }
        case 1: {
            Surface &d = Any(), &src = Any();
            BitBlt(d.dc, int16_t(R(-6, d.w)), int16_t(R(-6, d.h)), int16_t(R(0, 14)), int16_t(R(0, 12)), src.dc,
                   int16_t(R(-6, src.w)), int16_t(R(-6, src.h)), Rop());
            break;
        }
        case 2: {
            Surface &d = Any();
            int16_t w = int16_t(R(1, 12)), h = int16_t(R(1, 9));
            StretchDIBits(d.dc, int16_t(R(-6, d.w)), int16_t(R(-6, d.h)), w, h, int16_t(R(-4, kDibW)),
                          int16_t(R(-4, kDibH)), w, h, bits.data(), Info(), DIB_PAL_COLORS, Rop());
            break;
        }
        case 3:
        case 4:
        case 5: {
            // The sprite pattern, the work surface big enough or not.
            Surface &work = s[R(1, 2)];
            int16_t w = int16_t(R(1, kDibW / 2)), h = kCellH;
            Sprite(s[0], work, int16_t(R(-w, s[0].w)), int16_t(R(-h, s[0].h)), w, h, int16_t(R(0, 1)));
            break;
        }
        case 6: {
            Surface &x = Any();
            log.push_back(GetPixel(x.dc, int16_t(R(0, x.w - 1)), int16_t(R(0, x.h - 1))));
            break;
        }
        case 7: {
            Surface &src = Any();
            BitBlt(screen, int16_t(R(-5, 60)), int16_t(R(-5, 40)), int16_t(R(0, 20)), int16_t(R(0, 20)), src.dc,
                   int16_t(R(-3, src.w)), int16_t(R(-3, src.h)), Rop());
            break;
        }
        case 8: {
            // A fresh bitmap replaces a surface's; the old one is deleted.
            Surface &x = Any();
            HBITMAP fresh = CreateCompatibleBitmap(screen, x.w, x.h);
            HBITMAP old = SelectObject(x.dc, fresh);
            BitBlt(x.dc, 0, 0, x.w, x.h, s[0].dc, int16_t(R(0, 5)), 0, SRCCOPY);
            EXPECT_TRUE(DeleteObject(old));
            x.bitmap = fresh;
            break;
        }
        case 9: {
            Surface &d = Any();
            StretchDIBits(d.dc, int16_t(R(-3, d.w)), int16_t(R(-3, d.h)), int16_t(R(1, 20)), int16_t(R(1, 15)),
                          int16_t(R(-2, kDibW)), int16_t(R(-2, kDibH)), int16_t(R(1, 10)), int16_t(R(1, 10)),
                          bits.data(), Info(), DIB_PAL_COLORS, Rop());
            break;
        }
        case 10:
            bits[size_t(R(0, int(bits.size()) - 1))] = uint8_t(R(0, 2));  // the program rewrites its DIB
            break;
        case 11: {
            // Two sprites in a row on the same work surface, as a frame does.
            Sprite(s[0], s[1], int16_t(R(-5, 40)), int16_t(R(-3, 20)), 20, kCellH, 0);
            Sprite(s[0], s[1], int16_t(R(-5, 40)), int16_t(R(-3, 20)), 20, kCellH, 1);
            break;
        }
        case 12:
            Other(Any());
            break;
        case 13: {
            // A whole surface in one colour, as a canvas is cleared.
            Surface &x = Any();
            if (R(0, 1)) {
                Fill(x, RECT{int16_t(-R(0, 2)), int16_t(-R(0, 2)), int16_t(x.w + R(0, 2)), int16_t(x.h + R(0, 2))},
                     Colour());
            } else {
                HBRUSH brush = CreateSolidBrush(Colour());
                HGDIOBJ old = SelectObject(x.dc, brush);
                PatBlt(x.dc, 0, 0, x.w, x.h, std::array<DWORD, 3>{PATCOPY, BLACKNESS, WHITENESS}[size_t(R(0, 2))]);
                SelectObject(x.dc, old);
                EXPECT_TRUE(DeleteObject(brush));
            }
            break;
        }
        }
    }

    // The calls that draw without a source bitmap, on any surface.
    void Other(Surface &x) {
        int16_t l = int16_t(R(-4, x.w)), t = int16_t(R(-4, x.h));
        int16_t r = int16_t(l + R(0, 14)), b = int16_t(t + R(0, 12));
        RECT box{l, t, r, b};
        HBRUSH brush = CreateSolidBrush(Colour());
        HPEN pen = CreatePen(R(0, 1) ? PS_SOLID : PS_DOT, 1, Colour());
        HGDIOBJ oldBrush = SelectObject(x.dc, brush), oldPen = SelectObject(x.dc, pen);
        switch (R(0, 6)) {
        case 0:
            PatBlt(x.dc, l, t, int16_t(r - l), int16_t(b - t),
                   std::array<DWORD, 5>{PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS}[size_t(R(0, 4))]);
            break;
        case 1: {
            Surface &src = Any();
            BitBlt(x.dc, l, t, int16_t(r - l), int16_t(b - t), src.dc, int16_t(R(-3, src.w)), int16_t(R(-3, src.h)),
                   SRCINVERT);
            break;
        }
        case 2:
            MoveTo(x.dc, l, t);
            LineTo(x.dc, r, b);
            break;
        case 3: Rectangle(x.dc, l, t, r, b); break;
        case 4:
            DrawFocusRect(x.dc, &box);
            InvertRect(x.dc, &box);
            break;
        case 5:
            SetBkMode(x.dc, R(0, 1) ? OPAQUE : TRANSPARENT);
            TextOut(x.dc, l, t, "Ag&", 3);
            break;
        case 6: platform::gdi::DrawIconImage(x.dc, l, t, *platform::gdi::SystemIconImage(WORD(32512 + R(0, 4)))); break;
        }
        SelectObject(x.dc, oldBrush);
        SelectObject(x.dc, oldPen);
        EXPECT_TRUE(DeleteObject(brush));
        EXPECT_TRUE(DeleteObject(pen));
    }

    std::vector<COLORREF> Everything() {
        std::vector<COLORREF> out = log;
        for (Surface &x : s) {
            std::vector<COLORREF> px = GdiTest::Pixels(x.dc, x.w, x.h);
            out.insert(out.end(), px.begin(), px.end());
        }
        std::vector<COLORREF> px = GdiTest::Pixels(screen, GdiTest::kScreenW, GdiTest::kScreenH);
        out.insert(out.end(), px.begin(), px.end());
        return out;
    }
};

std::vector<COLORREF> RunWorld(HDC screen, uint32_t seed, bool deferring) {
    platform::gdi::SetDeferredDrawing(deferring);
    World w(screen, seed);
    for (int i = 0; i < 3000; ++i) w.Step();
    std::vector<COLORREF> out = w.Everything();
    platform::gdi::SetDeferredDrawing(true);
    return out;
}

TEST_F(GdiTest, DeferredDrawingGivesTheSamePixelsAsDrawingAtOnce) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Fill(screen, RECT{0, 0, kScreenW, kScreenH}, 0);
        std::vector<COLORREF> eager = RunWorld(screen, seed, false);
        Fill(screen, RECT{0, 0, kScreenW, kScreenH}, 0);
        std::vector<COLORREF> deferred = RunWorld(screen, seed, true);
        ASSERT_EQ(eager.size(), deferred.size());
        size_t firstDiff = 0;
        while (firstDiff < eager.size() && eager[firstDiff] == deferred[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, eager.size()) << "first difference at " << firstDiff << " of " << eager.size();
    }
}

// A program's frames: its canvas copied to the screen, often at the same
// place, while sprites, other drawing on both sides, a window partly
// covered, another offset and bitmaps replaced come in between. Copies
// that send only what changed since the last one must show the same screen.
std::vector<COLORREF> RunFrames(HDC screen, uint32_t seed, bool deferring) {
    platform::gdi::SetDeferredDrawing(deferring);
    std::vector<COLORREF> out;
    {
        World w(screen, seed);
        const RECT all{0, 0, GdiTest::kScreenW, GdiTest::kScreenH};
        const RECT parts[2] = {{0, 0, 30, 48}, {30, 20, 64, 48}};
        HDC covered = platform::gdi::CreateScreenDC(0, 0, parts, 2);
        HDC shifted = platform::gdi::CreateScreenDC(5, 3, &all, 1);
        const HDC dcs[] = {screen, screen, covered, shifted};
        for (int i = 0; i < 3000; ++i) {
            switch (w.R(0, 6)) {
            case 0:
            case 1: w.Step(); break;
            case 2:
            case 3: {
                int16_t x = int16_t(w.R(-4, 50)), y = int16_t(w.R(-4, 24));
                BitBlt(dcs[w.R(0, 3)], x, y, int16_t(w.R(0, 30)), int16_t(w.R(0, 20)), w.s[0].dc, x, y, SRCCOPY);
                break;
            }
            case 4:
                GdiTest::Fill(dcs[w.R(0, 3)], RECT{int16_t(w.R(-2, 60)), int16_t(w.R(-2, 44)), int16_t(w.R(0, 64)),
                                                   int16_t(w.R(0, 48))},
                              w.Colour());
                break;
            case 5:
                w.Sprite(w.s[0], w.s[1], int16_t(w.R(-5, 45)), int16_t(w.R(-3, 20)), 20, kCellH, int16_t(w.R(0, 1)));
                break;
            case 6:
                World::Fill(w.s[0], RECT{int16_t(w.R(-2, 50)), int16_t(w.R(-2, 24)), int16_t(w.R(0, 50)),
                                         int16_t(w.R(0, 24))},
                            w.Colour());
                break;
            }
        }
        out = w.Everything();
        EXPECT_TRUE(DeleteDC(covered));
        EXPECT_TRUE(DeleteDC(shifted));
    }
    platform::gdi::SetDeferredDrawing(true);
    return out;
}

TEST_F(GdiTest, CopiesToTheScreenOfWhatChangedGiveTheSamePixels) {
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        SCOPED_TRACE(seed);
        Fill(screen, RECT{0, 0, kScreenW, kScreenH}, 0);
        std::vector<COLORREF> eager = RunFrames(screen, seed, false);
        Fill(screen, RECT{0, 0, kScreenW, kScreenH}, 0);
        std::vector<COLORREF> deferred = RunFrames(screen, seed, true);
        ASSERT_EQ(eager.size(), deferred.size());
        size_t firstDiff = 0;
        while (firstDiff < eager.size() && eager[firstDiff] == deferred[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, eager.size()) << "first difference at " << firstDiff << " of " << eager.size();
    }
}

}  // namespace

namespace {

// A copy taken from around a deferred box, then a DIB operation over both:
// the copy must keep the pixels as they were before the operation.
TEST_F(GdiTest, CopyFromAroundADeferredBoxKeepsItsPixels) {
    Canvas canvas = MakeCanvas(10, 10, RGB(0, 0, 200));
    Canvas work = MakeCanvas(12, 9, RGB(0, 255, 0));
    Canvas other = MakeCanvas(4, 4, RGB(9, 9, 9));
    std::vector<uint8_t> info(40 + 4 * 256);
    BITMAPINFOHEADER h{40, 12, 9, 1, 8, 0, 0, 0, 0, 256, 256};
    std::memcpy(info.data(), &h, sizeof h);  // RGB colours: all black
    std::vector<uint8_t> bits(12 * 9, 0);
    ASSERT_TRUE(BitBlt(work.dc, 2, 2, 5, 4, canvas.dc, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(other.dc, 0, 0, 2, 2, work.dc, 0, 0, SRCCOPY));
    StretchDIBits(work.dc, 0, 0, 12, 9, 0, 0, 12, 9, bits.data(), reinterpret_cast<const BITMAPINFO *>(info.data()),
                  DIB_RGB_COLORS, SRCAND);
    EXPECT_EQ(GetPixel(other.dc, 0, 0), RGB(0, 255, 0)) << "copied before the AND";
    EXPECT_EQ(GetPixel(work.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(work.dc, 3, 3), RGB(0, 0, 0));
}

}  // namespace

namespace {

// One row of a sprite sheet holding every kind of pixel a mask and its
// colour can make, drawn the saver's way: each pixel must come out as
// (background AND mask) OR colour, whichever part of the row is drawn.
TEST_F(GdiTest, SpriteRowsComeOutAsMaskAndColourSay) {
    enum : uint8_t { kBlack, kWhite, kRed, kGrey, kBlue, kGreen };
    const COLORREF colours[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(200, 0, 0),
                                RGB(128, 128, 128), RGB(0, 0, 255),     RGB(0, 200, 0)};
    constexpr int kW = 48;
    uint8_t mask[kW], colour[kW];
    auto span = [&](int from, int to, uint8_t m, uint8_t c) {
        for (int x = from; x < to; ++x) mask[x] = m, colour[x] = c;
    };
    span(0, 10, kWhite, kBlack);   // unchanged
    span(10, 14, kBlack, kRed);    // opaque: the colour
    span(14, 24, kWhite, kBlack);  // a wide gap
    span(24, 25, kGrey, kBlack);   // half-transparent: background AND grey
    span(25, 35, kWhite, kBlack);
    span(35, 37, kWhite, kBlue);   // colour over a transparent mask: OR
    span(37, 40, kWhite, kBlack);  // a narrow gap
    span(40, 42, kBlack, kGreen);
    span(42, 48, kWhite, kBlack);

    std::vector<uint8_t> info(40 + 2 * 256);
    BITMAPINFOHEADER h{40, kW, 2, 1, 8, 0, 0, 0, 0, 256, 256};
    std::memcpy(info.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) std::memcpy(info.data() + 40 + 2 * i, &i, 2);
    std::vector<uint8_t> bits(2 * kW);
    std::memcpy(bits.data(), colour, kW);       // stored first: the lower row, colours
    std::memcpy(bits.data() + kW, mask, kW);    // the upper row, the mask
    std::vector<uint8_t> lp(sizeof(LOGPALETTE) + 6 * sizeof(PALETTEENTRY));
    auto *logical = reinterpret_cast<LOGPALETTE *>(lp.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = 6;
    for (int i = 0; i < 6; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
    HPALETTE pal = CreatePalette(logical);
    auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());

    const COLORREF background = RGB(0x35, 0x9A, 0xC6);
    struct Case {
        int16_t x, srcX, width;  // where on the 60-wide canvas, which columns of the row
    } cases[] = {{0, 0, kW}, {5, 12, 30}, {-8, 20, 28}, {40, 0, kW}, {3, 24, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.x << " columns " << c.srcX << "+" << c.width);
        Canvas canvas = MakeCanvas(60, 3, background);
        Canvas work = MakeCanvas(kW, 1);
        HPALETTE old = SelectPalette(work.dc, pal, FALSE);
        for (int pass = 0; pass < 2; ++pass) {  // the second time through a kept plan
            BitBlt(work.dc, 0, 0, c.width, 1, canvas.dc, c.x, 1, SRCCOPY);
            StretchDIBits(work.dc, 0, 0, c.width, 1, c.srcX, 1, c.width, 1, bits.data(), bi, DIB_PAL_COLORS, SRCAND);
            StretchDIBits(work.dc, 0, 0, c.width, 1, c.srcX, 0, c.width, 1, bits.data(), bi, DIB_PAL_COLORS, SRCPAINT);
            BitBlt(canvas.dc, c.x, 1, c.width, 1, work.dc, 0, 0, SRCCOPY);
            for (int x = 0; x < 60; ++x) {
                int col = x - c.x + c.srcX;
                bool drawn = x >= c.x && x < c.x + c.width;
                COLORREF want = drawn ? (background & colours[mask[col]]) | colours[colour[col]] : background;
                ASSERT_EQ(GetPixel(canvas.dc, int16_t(x), 1), want) << "pass " << pass << " x " << x;
                ASSERT_EQ(GetPixel(canvas.dc, int16_t(x), 0), background);
            }
            Fill(canvas.dc, RECT{0, 0, 60, 3}, background);
        }
        SelectPalette(work.dc, old, FALSE);
    }
    EXPECT_TRUE(DeleteObject(pal));
}

}  // namespace

namespace {

// A sprite clipped at the canvas's left edge: the copy into the work
// surface covers less than the cell, and the mask and colours drawn over
// the whole cell wait on the work surface's own pixels beside the copied
// part. Whatever touches those pixels next must see them drawn, deferred
// or not.
TEST_F(GdiTest, WhatWaitsBesideAClippedCopyIsDrawnBeforeItIsUsed) {
    std::vector<uint8_t> info(40 + 4 * 256);
    BITMAPINFOHEADER h{40, 32, 12, 1, 8, 0, 0, 0, 0, 256, 256};
    std::memcpy(info.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) info[40 + 4 * i] = uint8_t(i * 7), info[41 + 4 * i] = uint8_t(255 - i);
    std::vector<uint8_t> bits(32 * 12);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = uint8_t(i * 37 % 5 == 0 ? 255 : i % 7);
    auto *bi = reinterpret_cast<const BITMAPINFO *>(info.data());

    using Then = void (*)(HDC work, HDC canvas, HDC other, const BITMAPINFO *bi, const uint8_t *bits);
    struct Case {
        const char *name;
        Then then;
    } cases[] = {
        {"nothing", [](HDC, HDC, HDC, const BITMAPINFO *, const uint8_t *) {}},
        {"a fill beside the copied part",
         [](HDC w, HDC, HDC, const BITMAPINFO *, const uint8_t *) { Fill(w, RECT{0, 1, 3, 5}, RGB(250, 0, 0)); }},
        {"a copy from beside it",
         [](HDC w, HDC, HDC o, const BITMAPINFO *, const uint8_t *) { BitBlt(o, 0, 0, 5, 6, w, 0, 0, SRCCOPY); }},
        {"a copy over all of it",
         [](HDC w, HDC, HDC o, const BITMAPINFO *, const uint8_t *) { BitBlt(w, 0, 0, 16, 6, o, 0, 0, SRCCOPY); }},
        {"a copy over part of it",
         [](HDC w, HDC, HDC o, const BITMAPINFO *, const uint8_t *) { BitBlt(w, 2, 0, 14, 6, o, 0, 0, SRCCOPY); }},
        {"a DIB over another box",
         [](HDC w, HDC, HDC, const BITMAPINFO *info, const uint8_t *b) {
             StretchDIBits(w, 0, 0, 10, 6, 3, 0, 10, 6, b, info, DIB_RGB_COLORS, SRCINVERT);
         }},
        {"the next sprite, unclipped",
         [](HDC w, HDC c, HDC, const BITMAPINFO *info, const uint8_t *b) {
             BitBlt(w, 0, 0, 16, 6, c, 20, 0, SRCCOPY);
             StretchDIBits(w, 0, 0, 16, 6, 0, 6, 16, 6, b, info, DIB_RGB_COLORS, SRCAND);
             StretchDIBits(w, 0, 0, 16, 6, 16, 0, 16, 6, b, info, DIB_RGB_COLORS, SRCPAINT);
             BitBlt(c, 20, 0, 16, 6, w, 0, 0, SRCCOPY);
         }},
    };
    auto run = [&](const Case &c, bool deferring) {
        platform::gdi::SetDeferredDrawing(deferring);
        Canvas canvas = MakeCanvas(40, 6, RGB(0x20, 0x60, 0xA0));
        Fill(canvas.dc, RECT{0, 0, 20, 3}, RGB(9, 200, 9));  // not one colour: copies from it are deferred
        Canvas work = MakeCanvas(16, 6, RGB(200, 100, 50));
        Fill(work.dc, RECT{0, 0, 4, 4}, RGB(60, 70, 80));
        Canvas other = MakeCanvas(16, 6, RGB(1, 2, 3));
        Fill(other.dc, RECT{0, 0, 5, 6}, RGB(90, 0, 90));
        BitBlt(work.dc, 0, 0, 16, 6, canvas.dc, -5, 0, SRCCOPY);
        StretchDIBits(work.dc, 0, 0, 16, 6, 0, 6, 16, 6, bits.data(), bi, DIB_RGB_COLORS, SRCAND);
        StretchDIBits(work.dc, 0, 0, 16, 6, 16, 0, 16, 6, bits.data(), bi, DIB_RGB_COLORS, SRCPAINT);
        BitBlt(canvas.dc, -5, 0, 16, 6, work.dc, 0, 0, SRCCOPY);
        c.then(work.dc, canvas.dc, other.dc, bi, bits.data());
        // What reads from the work surface first: it must not see its pixels undrawn.
        std::vector<COLORREF> out = Pixels(other.dc, 16, 6);
        for (HDC dc : {canvas.dc, work.dc}) {
            std::vector<COLORREF> more = Pixels(dc, 16, 6);
            out.insert(out.end(), more.begin(), more.end());
        }
        platform::gdi::SetDeferredDrawing(true);
        return out;
    };
    for (const Case &c : cases) {
        std::vector<COLORREF> eager = run(c, false), deferred = run(c, true);
        size_t firstDiff = 0;
        while (firstDiff < eager.size() && eager[firstDiff] == deferred[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, eager.size()) << c.name << ": first difference at pixel " << firstDiff % 96 << " of "
                                           << (firstDiff / 96 == 0 ? "other" : firstDiff / 96 == 1 ? "canvas" : "work");
    }
}

}  // namespace

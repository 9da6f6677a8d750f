/*
 * Checks how a palette is made from the colour table of a packed DIB in memory: which header form
 * is recognised, how many colours the header declares, and what PaletteFromDib returns for it. The
 * DIBs are built in byte vectors by InfoDib and CoreDib, except in the last test, which reads a
 * bitmap from the program's resources. Counts of live local blocks or GDI objects, taken before a
 * call and compared after it, show whether the call left anything behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "palette/dib_palette.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "platform/win16.h"
#include "resources/resources.h"

namespace pt = platform::testing;

namespace {

// A packed info-form header with a colour table of `colors` entries, entry k
// being (red k, green 2k, blue 3k).
std::vector<uint8_t> InfoDib(WORD bits, DWORD clrUsed, int colors) {
    // clrUsed is not checked against colors, so a header can claim more entries than the vector
    // holds; such a DIB suits only calls that stop at the header.
    std::vector<uint8_t> dib(sizeof(BITMAPINFOHEADER) + 4 * size_t(colors));
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 8;
    h.biHeight = 8;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biClrUsed = clrUsed;
    memcpy(dib.data(), &h, sizeof h);
    for (int k = 0; k < colors; ++k) {
        // RGBQUAD stores blue first, hence 3k, 2k, k. BYTE wraps: entry 100 gets blue 300 - 256 =
        // 44. The nonzero reserved byte would show up in peFlags if the four bytes were carried
        // over whole.
        RGBQUAD q{BYTE(3 * k), BYTE(2 * k), BYTE(k), 0x55};
        memcpy(dib.data() + 40 + 4 * k, &q, 4);
    }
    return dib;
}

// The zeroed table always has room for 256 three-byte entries, whatever the depth.
std::vector<uint8_t> CoreDib(WORD bits) {
    std::vector<uint8_t> dib(sizeof(BITMAPCOREHEADER) + 3 * 256);
    BITMAPCOREHEADER h{12, 8, 8, 1, bits};
    memcpy(dib.data(), &h, sizeof h);
    return dib;
}

TEST(DibPalette, InfoHeaderIsTheFortyByteForm) {
    EXPECT_TRUE(IsInfoHeader(InfoDib(8, 0, 0).data()));
    EXPECT_FALSE(IsInfoHeader(CoreDib(8).data()));
    std::vector<uint8_t> v5 = InfoDib(8, 0, 0);
    // This is the low byte of the little-endian biSize: 40 becomes 124 and the other fields stay
    // as they were.
    v5[0] = 124;
    EXPECT_FALSE(IsInfoHeader(v5.data())) << "later header forms are not the info form";
    EXPECT_FALSE(IsInfoHeader(nullptr));
}

TEST(DibPalette, ColorCountFollowsBitDepthAndClrUsed) {
    const struct {
        WORD bits;
        DWORD clrUsed;
        WORD expected;
    } cases[] = {
        {8, 256, 256}, {8, 0, 256}, {4, 0, 16}, {1, 0, 2}, {8, 20, 20},
        {24, 0, 0},    {32, 0, 0},  {16, 0, 0}, {0, 0, 0}, {2, 0, 0},
        {3, 0, 0},     {5, 0, 0},   {6, 0, 0},  {7, 0, 0},
        {24, 16, 16},             // biClrUsed replaces the count even where the depth gives none
        {8, 0x10010, 0x0010},     // only its low 16 bits count
    };
    for (const auto &c : cases)
        EXPECT_EQ(DibColorCount(InfoDib(c.bits, c.clrUsed, 0).data()), c.expected)
            << c.bits << " bits, biClrUsed " << c.clrUsed;

    // The core header has no biClrUsed field, so the depth alone decides the count.
    const struct {
        WORD bits, expected;
    } core[] = {{1, 2}, {4, 16}, {8, 256}, {24, 0}};
    for (const auto &c : core) EXPECT_EQ(DibColorCount(CoreDib(c.bits).data()), c.expected) << "core, " << c.bits << " bits";
    EXPECT_EQ(DibColorCount(nullptr), 0);
}

TEST(DibPalette, PaletteTakesTheColourTable) {
    size_t localBefore = pt::LiveLocalBlocks();
    std::vector<uint8_t> dib = InfoDib(8, 0, 256);
    HPALETTE pal = PaletteFromDib(dib.data());
    ASSERT_NE(pal, 0);
    EXPECT_EQ(pt::LiveLocalBlocks(), localBefore) << "work memory freed";

    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(pal, 0, 256, entries), 256);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(entries[k].peRed, BYTE(k)) << k;
        EXPECT_EQ(entries[k].peGreen, BYTE(2 * k)) << k;
        EXPECT_EQ(entries[k].peBlue, BYTE(3 * k)) << k;
        EXPECT_EQ(entries[k].peFlags, 0) << k;
    }
    EXPECT_TRUE(DeleteObject(pal));
}

TEST(DibPalette, ClrUsedLimitsThePalette) {
    std::vector<uint8_t> dib = InfoDib(8, 20, 20);
    HPALETTE pal = PaletteFromDib(dib.data());
    ASSERT_NE(pal, 0);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetPaletteEntries(pal, 0, 256, entries), 20);
    EXPECT_EQ(entries[19].peRed, 19);
    DeleteObject(pal);
}

TEST(DibPalette, NoPaletteWithoutAColourTable) {
    size_t objectsBefore = platform::gdi::LiveObjects();
    EXPECT_EQ(PaletteFromDib(InfoDib(24, 0, 0).data()), 0) << "true colour";
    // An 8-bit core DIB does declare 256 colours, so it is the header form that is refused here,
    // not an empty table.
    EXPECT_EQ(PaletteFromDib(CoreDib(8).data()), 0) << "core form";
    EXPECT_EQ(PaletteFromDib(nullptr), 0) << "no reference sheet";
    EXPECT_EQ(platform::gdi::LiveObjects(), objectsBefore);
}

TEST(DibPalette, AllocationFailureGivesNoPalette) {
    size_t localBefore = pt::LiveLocalBlocks();
    std::vector<uint8_t> dib = InfoDib(8, 0, 256);
    pt::FailNthAllocation(1);
    EXPECT_EQ(PaletteFromDib(dib.data()), 0);
    pt::FailNthAllocation(0);
    EXPECT_EQ(pt::LiveLocalBlocks(), localBefore);
}

// A LOGPALETTE takes 4 bytes plus 4 per entry: 16382 entries need 65532 bytes, 16383 need 65536.
// This DIB has no table behind its header, so the refusal has to come before any colour is read.
TEST(DibPalette, OversizedColourCountIsRefused) {
    // 16383 entries and more would need a local block beyond 64 KB.
    EXPECT_EQ(PaletteFromDib(InfoDib(8, 0xFFFF, 0).data()), 0);
}

// The reference sheet: 256 entries, a 6 x 6 x 6 colour cube then black.
TEST(DibPalette, ReferenceSheetGivesTheColourCube) {
    platform::RegisterModuleResources(&kSolvaneResources);
    HINSTANCE inst = platform::ProgramInstance();
    HRSRC res = FindResource(inst, "DEFAULT", RT_BITMAP);
    ASSERT_NE(res, 0);
    HGLOBAL mem = LoadResource(inst, res);
    const void *header = LockResource(mem);
    ASSERT_NE(header, nullptr);
    ASSERT_EQ(DibColorCount(header), 256);

    HPALETTE pal = PaletteFromDib(header);
    ASSERT_NE(pal, 0);
    PALETTEENTRY entries[256];
    ASSERT_EQ(GetPaletteEntries(pal, 0, 256, entries), 256);
    for (int i = 0; i < 256; ++i) {
        // Blue changes fastest, then red, then green, in steps of 51 from 0 to 255. Entry 47 has
        // blue 51 * 5 = 255, red 51 * (7 % 6) = 51 and green 51 * 1 = 51.
        int blue = i < 216 ? 51 * (i % 6) : 0, red = i < 216 ? 51 * (i / 6 % 6) : 0, green = i < 216 ? 51 * (i / 36) : 0;
        EXPECT_EQ(entries[i].peRed, red) << i;
        EXPECT_EQ(entries[i].peGreen, green) << i;
        EXPECT_EQ(entries[i].peBlue, blue) << i;
    }
    DeleteObject(pal);
    // header points into this block, so the lock is held until the last use of it is over.
    GlobalUnlock(mem);
    GlobalFree(mem);
}

}  // namespace

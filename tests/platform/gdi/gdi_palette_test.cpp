/*
 * Covers palettes as GDI objects: creating them from a LOGPALETTE, reading entries back, the stock
 * default palette, and selecting and realizing them in a DC. The first tests work on handles alone
 * and check that bad, deleted or wrong-typed ones yield 0. The last follows one palette through a
 * DC, where it cannot be deleted while selected and a realize result set on it is reported only
 * while it is selected. Each test deletes what it creates, and the first also compares the live
 * object count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace {

// A LOGPALETTE with room for n entries, entry i = (i, 2i, 3i).
std::vector<uint8_t> MakeLogPalette(WORD n) {
    // The entries are added on top of the whole struct, so the header can be written even when n
    // is 0.
    std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto *lp = reinterpret_cast<LOGPALETTE *>(bytes.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = n;
    // BYTE wraps past 255: entry 85 is (85, 170, 255), but entry 86 has blue 258 - 256 = 2.
    for (WORD i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
    return bytes;
}

TEST(GdiPalette, EntriesComeBackAsGiven) {
    size_t before = platform::gdi::LiveObjects();
    auto bytes = MakeLogPalette(256);
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE *>(bytes.data()));
    ASSERT_NE(pal, 0);
    EXPECT_EQ(platform::gdi::LiveObjects(), before + 1);

    PALETTEENTRY out[300] = {};
    EXPECT_EQ(GetPaletteEntries(pal, 0, 256, out), 256);
    EXPECT_EQ(out[0].peRed, 0);
    EXPECT_EQ(out[85].peRed, 85);
    EXPECT_EQ(out[85].peGreen, 170);
    EXPECT_EQ(out[85].peBlue, 255);
    // Entries 250 to 255 are all that is left, so 6 of the 20 are copied, to the start of out.
    EXPECT_EQ(GetPaletteEntries(pal, 250, 20, out), 6) << "clipped to the palette";
    EXPECT_EQ(out[0].peRed, 250);
    EXPECT_EQ(GetPaletteEntries(pal, 256, 1, out), 0);
    EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 256) << "null buffer asks for the size";

    WORD count = 0;
    EXPECT_EQ(GetObject(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 256);

    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_EQ(platform::gdi::LiveObjects(), before);
    EXPECT_FALSE(DeleteObject(pal)) << "already deleted";
    EXPECT_EQ(GetPaletteEntries(pal, 0, 1, out), 0) << "stale handle";
}

TEST(GdiPalette, BadArgumentsMakeNoPalette) {
    EXPECT_EQ(CreatePalette(nullptr), 0);
    auto bytes = MakeLogPalette(0);
    EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE *>(bytes.data())), 0);
    PALETTEENTRY e;
    EXPECT_EQ(GetPaletteEntries(0, 0, 1, &e), 0);
    EXPECT_EQ(GetPaletteEntries(0x1234, 0, 1, &e), 0) << "forged handle";
    // The brush is a live handle, so only a check of the object's type can refuse it.
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(GetPaletteEntries(brush, 0, 1, &e), 0) << "a brush is no palette";
    EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiPalette, DefaultPaletteIsStockWithTheStaticColours) {
    HPALETTE def = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    ASSERT_NE(def, 0);
    PALETTEENTRY e[20];
    ASSERT_EQ(GetPaletteEntries(def, 0, 20, e), 20);
    EXPECT_EQ(e[0].peRed + e[0].peGreen + e[0].peBlue, 0);
    EXPECT_EQ(e[19].peRed & e[19].peGreen & e[19].peBlue, 255);
    EXPECT_FALSE(DeleteObject(def)) << "stock objects stay";
}

}  // namespace

namespace {

TEST(GdiPalette, SelectAndRealizeOnATrueColourDisplay) {
    auto bytes = MakeLogPalette(16);
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE *>(bytes.data()));
    HDC dc = CreateCompatibleDC(0);
    HPALETTE def = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), def) << "a DC starts with the default palette";
    EXPECT_EQ(RealizePalette(dc), 0) << "nothing to map on a true-colour display";
    EXPECT_FALSE(DeleteObject(pal)) << "selected";

    // A palette display's path: realizing reports mapped entries.
    platform::gdi::SetRealizeResult(pal, 12);
    EXPECT_EQ(RealizePalette(dc), 12);
    EXPECT_EQ(SelectPalette(dc, def, TRUE), pal) << "the background flag changes nothing";
    EXPECT_EQ(RealizePalette(dc), 0);

    EXPECT_TRUE(DeleteDC(dc));
    // The same call failed while the DC held pal; deleting the DC has let go of it.
    EXPECT_TRUE(DeleteObject(pal));
    EXPECT_EQ(SelectPalette(dc, def, FALSE), 0) << "stale DC";
}

}  // namespace

// LoadBitmap: bitmap resources expanded into colour device bitmaps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "resources/resources.h"
#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// Loads bitmaps by name from a registered resource table and compares the pixels they show with
// the packed bytes they came from, once for a real sheet and once for a tiny DIB built by hand.
// SetUp counts the live global blocks and TearDown compares, so neither LoadBitmap nor the test
// may leave one behind. TearDown also brings back hidden resources and the program's own table.
class GdiLoadBitmapTest : public GdiTest {
protected:
    void SetUp() override {
        GdiTest::SetUp();
        platform::RegisterModuleResources(&kSolvaneResources);
        blocks = platform::testing::LiveGlobalBlocks();
    }
    void TearDown() override {
        EXPECT_EQ(platform::testing::LiveGlobalBlocks(), blocks) << "the resource was not freed";
        platform::testing::ShowAllResources();
        // One test registers a table that lives on its stack and is gone by now, so the program's
        // table must be put back.
        platform::RegisterModuleResources(&kSolvaneResources);
        GdiTest::TearDown();
    }
    // Draws the bitmap into a memory DC and reads it back.
    std::vector<COLORREF> Read(HBITMAP b, int w, int h) {
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP old = SelectObject(dc, b);
        EXPECT_NE(old, 0);
        std::vector<COLORREF> px = Pixels(dc, w, h);
        // Taken out of the DC before that is deleted; the bitmap stays the caller's to delete.
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteDC(dc));
        return px;
    }
    size_t blocks = 0;
};

TEST_F(GdiLoadBitmapTest, SheetBecomesAColourBitmapAsSeen) {
    HINSTANCE inst = platform::ProgramInstance();
    HBITMAP b = LoadBitmap(inst, "DEFAULT");
    ASSERT_NE(b, 0);
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 138);
    EXPECT_EQ(bm.bmHeight, 200);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    // Reference: the packed DIB read by hand, bottom row stored first.
    HRSRC res = FindResource(inst, "DEFAULT", RT_BITMAP);
    HGLOBAL mem = LoadResource(inst, res);
    const auto *dib = static_cast<const uint8_t *>(LockResource(mem));
    const uint8_t *table = dib + 40;
    // The pixel rows follow a 40-byte header and 256 colours of 4 bytes each.
    const uint8_t *rows = table + 256 * 4;
    std::vector<COLORREF> px = Read(b, 138, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 138; ++x) {
            // Rows are padded to a multiple of 4 bytes, so 138 pixels take 140. The top row seen,
            // y = 0, is stored row 199. A table entry holds blue, green, red, hence the reversed
            // order.
            const uint8_t *q = table + 4 * rows[size_t(199 - y) * 140 + x];
            ASSERT_EQ(px[size_t(y) * 138 + x], RGB(q[2], q[1], q[0])) << x << "," << y;
        }
    // Otherwise the test's own load would count as a live block in TearDown.
    FreeResource(mem);

    // The upper cells are masks: only white and black.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 138; ++x) {
            COLORREF c = px[size_t(y) * 138 + x];
            ASSERT_TRUE(c == RGB(255, 255, 255) || c == RGB(0, 0, 0)) << x << "," << y;
        }
    EXPECT_TRUE(DeleteObject(b));
}

TEST_F(GdiLoadBitmapTest, MissingOrBrokenResourcesGiveNoBitmap) {
    HINSTANCE inst = platform::ProgramInstance();
    platform::testing::HideResource("B2");
    EXPECT_EQ(LoadBitmap(inst, "B2"), 0);
    EXPECT_EQ(LoadBitmap(inst, "NOSUCH"), 0);
    EXPECT_EQ(LoadBitmap(0, "DEFAULT"), 0) << "no system bitmaps";

    // A 2 x 2 8-bit DIB, whole and cut short.
    std::vector<uint8_t> dib(40 + 4 * 4 + 2 * 4);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 4;
    std::memcpy(dib.data(), &h, sizeof h);
    const RGBQUAD colours[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {9, 9, 9, 0}};
    std::memcpy(dib.data() + 40, colours, sizeof colours);
    const uint8_t rows[8] = {0, 1, 0xAA, 0xAA, 2, 3, 0xAA, 0xAA};  // bottom row first, padded
    // The rows start at 40 + 4 * 4 = 56 and end at 64. SHORT is one byte less and lacks only the
    // last padding byte, yet it must be refused.
    std::memcpy(dib.data() + 56, rows, sizeof rows);
    const platform::ResourceEntry entries[] = {
        {2, "GOOD", 0, dib.data(), uint32_t(dib.size())},
        {2, "SHORT", 0, dib.data(), uint32_t(dib.size() - 1)},
    };
    const platform::ModuleResources table{entries, 2, nullptr, 0};
    platform::RegisterModuleResources(&table);
    EXPECT_EQ(LoadBitmap(inst, "SHORT"), 0) << "rows past the resource's end";
    HBITMAP good = LoadBitmap(inst, "GOOD");
    ASSERT_NE(good, 0);
    // The upper row holds indices 2 and 3, the lower one 0 and 1. Index 2 is stored as {255, 0,
    // 0}, blue first, so the first pixel is blue.
    std::vector<COLORREF> px = Read(good, 2, 2);
    EXPECT_EQ(px[0], RGB(0, 0, 255)) << "top-left is the first pixel of the last stored row";
    EXPECT_EQ(px[1], RGB(9, 9, 9));
    EXPECT_EQ(px[2], RGB(255, 0, 0));
    EXPECT_EQ(px[3], RGB(0, 255, 0));
    EXPECT_TRUE(DeleteObject(good));
}

}  // namespace

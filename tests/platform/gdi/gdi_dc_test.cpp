// Device contexts and objects: selection, deletion, saved states, bitmap
// depths and handle checks.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// Reads a bitmap's description through GetObject, which reports the number of bytes it copied;
// anything but the whole struct is a failure. It uses EXPECT because the ASSERT macros can't
// return a value, so after a failed call the test goes on with whatever bm holds, zeros if nothing
// was written.
BITMAP InfoOf(HBITMAP b) {
    BITMAP bm{};
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), int16_t(sizeof bm));
    return bm;
}

TEST_F(GdiTest, FreshMemoryDcGivesMonochromeBitmapsAColourOneGivesColour) {
    HDC fresh = CreateCompatibleDC(screen);
    ASSERT_NE(fresh, 0);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 20, 5);
    BITMAP bm = InfoOf(mono);
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, 20);
    EXPECT_EQ(bm.bmHeight, 5);
    // 20 pixels at 1 bit need 20 bits, which round up to 32 bits, or 4 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 4) << "monochrome rows are padded to 16 bits";
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmBits, nullptr);

    HBITMAP fromScreen = CreateCompatibleBitmap(screen, 7, 3);
    bm = InfoOf(fromScreen);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // 7 pixels at 4 bytes each make 28 bytes, already an even count, so no padding is added.
    EXPECT_EQ(bm.bmWidthBytes, 28);

    // The saver's work surface: select a colour bitmap first, then the
    // bitmap made compatible with the DC is colour too.
    HBITMAP first = SelectObject(fresh, fromScreen);
    // The handle returned is the DC's default bitmap. It is kept so that it can be selected again
    // at the end, which releases the test's last bitmap.
    ASSERT_NE(first, 0);
    HBITMAP work = CreateCompatibleBitmap(fresh, 138, 200);
    EXPECT_EQ(InfoOf(work).bmBitsPixel, 32);
    EXPECT_EQ(SelectObject(fresh, work), fromScreen);
    EXPECT_TRUE(DeleteObject(fromScreen)) << "no longer selected";

    // A monochrome bitmap in a memory DC makes monochrome bitmaps again.
    EXPECT_EQ(SelectObject(fresh, mono), work);
    HBITMAP mono2 = CreateCompatibleBitmap(fresh, 3, 3);
    EXPECT_EQ(InfoOf(mono2).bmBitsPixel, 1);

    // An empty or negative size gives a null handle, not an empty bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 10), 0);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 10, -1), 0);

    // Each SelectObject releases the bitmap it replaces: work went when mono was selected, and
    // mono goes here. mono2 was never selected, so all three can be deleted below.
    EXPECT_EQ(SelectObject(fresh, first), mono);
    EXPECT_TRUE(DeleteDC(fresh));
    for (HBITMAP b : {mono, mono2, work}) EXPECT_TRUE(DeleteObject(b));
}

TEST_F(GdiTest, GetObjectCopiesAtMostTheSizeAsked) {
    HBITMAP b = CreateCompatibleBitmap(screen, 9, 4);
    // A size of 0 with no buffer is a query: it returns the full struct size and writes nothing.
    EXPECT_EQ(GetObject(b, 0, nullptr), int16_t(sizeof(BITMAP)));
    BITMAP bm{};
    // A marker just past the 4 bytes asked for next; bmType and bmWidth take 2 bytes each, so a
    // copy that ran too far would overwrite it.
    bm.bmHeight = 77;
    EXPECT_EQ(GetObject(b, 4, &bm), 4) << "bmType and bmWidth only";
    EXPECT_EQ(bm.bmWidth, 9);
    EXPECT_EQ(bm.bmHeight, 77);
    EXPECT_EQ(GetObject(b, -1, &bm), 0);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), 0) << "stale";
}

TEST_F(GdiTest, BitmapsGoOnlyIntoOneMemoryDcAtATime) {
    Canvas a = MakeCanvas(4, 4);
    HDC other = CreateCompatibleDC(screen);
    EXPECT_EQ(SelectObject(other, a.bitmap), 0) << "already selected into a.dc";
    EXPECT_EQ(SelectObject(screen, a.bitmap), 0) << "a screen DC has no bitmap";
    EXPECT_EQ(SelectObject(a.dc, a.bitmap), a.bitmap) << "selecting it again where it is";

    // The default bitmap of a fresh memory DC is shared by all of them.
    HBITMAP stockBitmap = SelectObject(other, a.original);
    // MakeCanvas got a.original out of a.dc, yet it is also what the other DC already holds, so
    // selecting it returns the same handle. The rule of one DC per bitmap does not apply to it.
    EXPECT_EQ(stockBitmap, a.original);
    EXPECT_FALSE(DeleteObject(a.original)) << "stock";
    EXPECT_TRUE(DeleteDC(other));
}

TEST_F(GdiTest, DeleteObjectRefusesSelectedAndStockObjects) {
    HDC dc = CreateCompatibleDC(screen);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
    HBRUSH oldBrush = SelectObject(dc, brush);
    HBITMAP oldBitmap = SelectObject(dc, bitmap);
    EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH)) << "a DC starts with the white brush";
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bitmap));

    // Selected into two DCs: free only when both let go.
    HDC dc2 = CreateCompatibleDC(screen);
    // The brush is now held by dc and dc2. Putting oldBrush back into dc ends only the first hold,
    // so the delete below must still fail.
    SelectObject(dc2, brush);
    SelectObject(dc, oldBrush);
    EXPECT_FALSE(DeleteObject(brush)) << "still in dc2";
    EXPECT_TRUE(DeleteDC(dc2)) << "deleting a DC lets go of its objects";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "twice";

    EXPECT_TRUE(DeleteDC(dc));
    // The bitmap was never deselected by hand; it can be deleted because DeleteDC released it.
    EXPECT_TRUE(DeleteObject(bitmap));
    (void)oldBitmap;

    for (int16_t stock : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                          WHITE_PEN, BLACK_PEN, NULL_PEN, ANSI_VAR_FONT, SYSTEM_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ h = GetStockObject(stock);
        EXPECT_NE(h, 0) << stock;
        EXPECT_FALSE(DeleteObject(h)) << stock;
    }
    // Valid indexes are not one unbroken range: 14 is refused though SYSTEM_FONT and
    // DEFAULT_PALETTE on either side of it exist.
    for (int16_t missing : {-1, 9, 10, 11, 14, 16})
        EXPECT_EQ(GetStockObject(missing), 0) << missing;
}

TEST_F(GdiTest, RestoreDcBringsBackObjectsAndColours) {
    Canvas c = MakeCanvas(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBITMAP second = CreateCompatibleBitmap(screen, 2, 2);

    SetBkColor(c.dc, RGB(0, 0, 0));
    // SaveDC returns the new depth of the saved stack, here 1. This level holds the black
    // background, c.bitmap and the brush from before red.
    EXPECT_EQ(SaveDC(c.dc), 1);
    SelectObject(c.dc, red);
    EXPECT_EQ(SelectObject(c.dc, second), c.bitmap);
    EXPECT_EQ(SetBkColor(c.dc, RGB(9, 9, 9)), RGB(0, 0, 0));
    SetTextColor(c.dc, RGB(1, 1, 1));
    EXPECT_EQ(SaveDC(c.dc), 2);
    SetBkColor(c.dc, RGB(7, 7, 7));
    EXPECT_EQ(SaveDC(c.dc), 3);

    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetBkColor(c.dc), RGB(7, 7, 7)) << "-1 is the latest save";
    // A positive number names a level. Going to 1 skips level 2, with its background of RGB(9, 9,
    // 9), and removes both, so the stack is empty afterwards.
    EXPECT_TRUE(RestoreDC(c.dc, 1)) << "back to the first save, dropping the second";
    EXPECT_EQ(GetBkColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_FALSE(RestoreDC(c.dc, -1)) << "nothing saved any more";
    EXPECT_FALSE(RestoreDC(c.dc, 0));

    // The objects came back, and the ones they replaced are free again.
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(second));
    EXPECT_FALSE(DeleteObject(c.bitmap)) << "reselected by the restore";
    // SelectObject returns what was selected before, so getting c.bitmap back proves that the
    // restore put it there.
    EXPECT_EQ(SelectObject(c.dc, c.bitmap), c.bitmap);
}

TEST_F(GdiTest, RestoreDcSkipsObjectsDeletedSinceTheSave) {
    HDC dc = CreateCompatibleDC(screen);
    HBRUSH saved = CreateSolidBrush(RGB(1, 1, 1));
    SelectObject(dc, saved);
    SaveDC(dc);
    // Takes the saved brush out of the DC, leaving it named only by the saved state, which does
    // not block deletion.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(DeleteObject(saved)) << "only the saved state names it";
    // Created between the delete and the restore on purpose: if it were given the dead brush's
    // handle value, a restore that went by the number alone would select it, and the SelectObject
    // below would return it instead of the black brush.
    HBRUSH later = CreateSolidBrush(RGB(2, 2, 2));
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(SelectObject(dc, later), GetStockObject(BLACK_BRUSH)) << "the dead brush was not brought back";
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    EXPECT_TRUE(DeleteObject(later));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, BadHandlesAreRefused) {
    HDC deadDc = CreateCompatibleDC(screen);
    ASSERT_TRUE(DeleteDC(deadDc));
    HBRUSH deadBrush = CreateSolidBrush(0);
    ASSERT_TRUE(DeleteObject(deadBrush));
    HBRUSH brush = CreateSolidBrush(RGB(5, 5, 5));
    RECT r{0, 0, 1, 1};

    // Four ways to be wrong: null, deleted, made up, and a live handle of another kind. The other
    // arguments are valid, so a refusal can only come from the DC.
    for (HDC bad : {HDC(0), deadDc, HDC(0x1234), HDC(brush)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DeleteDC(bad));
        EXPECT_EQ(SaveDC(bad), 0);
        EXPECT_FALSE(RestoreDC(bad, -1));
        EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(GetBkColor(bad), CLR_INVALID);
        EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
        EXPECT_EQ(SelectObject(bad, brush), 0);
        EXPECT_EQ(FillRect(bad, &r, brush), 0);
        EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
        EXPECT_FALSE(BitBlt(bad, 0, 0, 1, 1, screen, 0, 0, SRCCOPY));
        // The source DC is checked as well as the destination.
        EXPECT_FALSE(BitBlt(screen, 0, 0, 1, 1, bad, 0, 0, SRCCOPY));
        EXPECT_EQ(SelectPalette(bad, GetStockObject(DEFAULT_PALETTE), FALSE), 0);
        EXPECT_EQ(RealizePalette(bad), 0);
        EXPECT_EQ(CreateCompatibleBitmap(bad, 1, 1), 0);
    }
    // Only the deleted handle is tried, since in the Windows API a null DC is a valid argument to
    // this call.
    EXPECT_EQ(CreateCompatibleDC(deadDc), 0);

    // The same kinds of bad handle for objects, with the live screen DC as the one of the wrong
    // kind.
    for (HGDIOBJ bad : {HGDIOBJ(0), deadBrush, HGDIOBJ(0xFFFF), HGDIOBJ(screen)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(SelectObject(screen, bad), 0);
        EXPECT_EQ(FillRect(screen, &r, bad), 0);
        BITMAP bm;
        EXPECT_EQ(GetObject(bad, sizeof bm, &bm), 0);
    }
    EXPECT_EQ(SelectObject(screen, GetStockObject(DEFAULT_PALETTE)), 0) << "palettes go through SelectPalette";
    EXPECT_EQ(SelectPalette(screen, brush, FALSE), 0) << "a brush is no palette";
    // The brush was passed to DeleteDC as a DC and offered to every bad DC. That it can still be
    // deleted shows the refused calls neither destroyed it nor left it selected.
    EXPECT_TRUE(DeleteObject(brush));
}

}  // namespace

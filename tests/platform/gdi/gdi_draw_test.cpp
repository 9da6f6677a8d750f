// Pattern blits, pens and lines, the rectangle calls, the focus rectangle
// and icons, in small bitmaps; and every drawing call on a screen DC keeps
// to the visible part and records what it drew.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/user.h"
#include "resources/resources.h"
#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// Draws into a small bitmap filled with one ground colour and reads pixels back, so any wrong
// pixel stands out against the ground. The DrawTest cases share one canvas, refill it between
// steps, and put the old pens and brushes back before deleting their own. The last test takes the
// plain fixture and a screen DC instead: it compares the whole screen before and after each call,
// then holds the changed pixels against the recorded damage. The ground has no channel at 0 or 255
// and its inverse is a different colour, so black, white and inverted pixels are told apart from
// untouched ones.
constexpr COLORREF kGround = RGB(0x30, 0x60, 0x90);

class DrawTest : public GdiTest {
protected:
    // The expected picture in the lines test spells out 10 rows of 12 characters, so a new size
    // means redrawing it.
    static constexpr int16_t kW = 12, kH = 10;
    void SetUp() override {
        GdiTest::SetUp();
        c = MakeCanvas(kW, kH, kGround);
    }
    COLORREF At(int x, int y) const { return GetPixel(c.dc, int16_t(x), int16_t(y)); }
    // The pixels that differ from the ground, as a picture of '#' and '.'.
    std::string Picture() const {
        std::string s;
        for (int y = 0; y < kH; ++y) {
            // A pixel painted in exactly kGround also reads as '.', so a test that uses this needs
            // drawing colours that differ from it.
            for (int x = 0; x < kW; ++x) s += At(x, y) == kGround ? '.' : '#';
            s += '\n';
        }
        return s;
    }
    Canvas c;
};

TEST_F(DrawTest, PatternOperationsUseTheBrushAndTheDestination) {
    // The five results below are all different, so one operation cannot pass for another: with
    // this brush PATINVERT gives RGB(0xC0, 0x6F, 0xC5) and DSTINVERT gives RGB(0xCF, 0x9F, 0x6F).
    constexpr COLORREF kBrush = RGB(0xF0, 0x0F, 0x55);
    struct Case {
        DWORD rop;
        COLORREF inside;
    } cases[] = {
        {PATCOPY, kBrush},
        {PATINVERT, kGround ^ kBrush},
        {DSTINVERT, kGround ^ 0xFFFFFF},
        {BLACKNESS, RGB(0, 0, 0)},
        {WHITENESS, RGB(255, 255, 255)},
    };
    HBRUSH brush = CreateSolidBrush(kBrush);
    HGDIOBJ old = SelectObject(c.dc, brush);
    for (const Case &k : cases)
        for (bool viaBitBlt : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << k.rop << (viaBitBlt ? " BitBlt" : " PatBlt"));
            // The inverting operations read the destination, so what the last round left behind
            // would change their result.
            Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
            if (viaBitBlt)
                EXPECT_TRUE(BitBlt(c.dc, 2, 3, 4, 5, 0, 0, 0, k.rop)) << "no source needed";
            else
                EXPECT_TRUE(PatBlt(c.dc, 2, 3, 4, 5, k.rop));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    // Right and bottom are excluded: 4 x 5 from (2, 3) covers columns 2 to 5 and
                    // rows 3 to 7.
                    bool in = x >= 2 && x < 6 && y >= 3 && y < 8;
                    ASSERT_EQ(At(x, y), in ? k.inside : kGround) << x << "," << y;
                }
        }
    // A negative size reaches left and up from the point.
    Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
    // Width -4 from x = 6 covers columns 2 to 5 and height -5 from y = 8 covers rows 3 to 7, the
    // same pixels as above. The starting point itself stays outside.
    EXPECT_TRUE(PatBlt(c.dc, 6, 8, -4, -5, PATCOPY));
    EXPECT_EQ(At(2, 3), kBrush);
    EXPECT_EQ(At(5, 7), kBrush);
    EXPECT_EQ(At(6, 8), kGround);
    EXPECT_EQ(At(1, 3), kGround);

    // The null brush paints nothing; DSTINVERT needs no brush at all.
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, kW, kH, PATCOPY));
    EXPECT_EQ(At(3, 3), kGround);
    EXPECT_TRUE(PatBlt(c.dc, 0, 0, 1, 1, DSTINVERT));
    EXPECT_EQ(At(0, 0), kGround ^ 0xFFFFFF);

    // Keeps whatever the two refused calls write to stderr out of the test log; the text is
    // dropped, not checked.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 2, 2, SRCCOPY)) << "PatBlt has no source";
    EXPECT_FALSE(PatBlt(0, 0, 0, 2, 2, PATCOPY));
    testing::internal::GetCapturedStderr();
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(DrawTest, SourceInvertTwiceGivesBackTheDestination) {
    Canvas src = MakeCanvas(kW, kH, RGB(0x0F, 0xF0, 0x33));
    Fill(src.dc, RECT{3, 3, 6, 6}, RGB(200, 100, 50));
    std::vector<COLORREF> before = Pixels(c.dc, kW, kH);
    // Destination (1, 1) takes source (2, 2), so the patch at (3, 3) to (5, 5) in the source lands
    // on (2, 2) to (4, 4).
    EXPECT_TRUE(BitBlt(c.dc, 1, 1, 8, 8, src.dc, 2, 2, SRCINVERT));
    EXPECT_EQ(At(1, 1), kGround ^ RGB(0x0F, 0xF0, 0x33));
    EXPECT_EQ(At(2, 2), kGround ^ RGB(200, 100, 50));
    EXPECT_EQ(At(0, 0), kGround);
    // XOR with the same source pixels cancels out, so the offsets and size must match the first
    // call exactly.
    EXPECT_TRUE(BitBlt(c.dc, 1, 1, 8, 8, src.dc, 2, 2, SRCINVERT));
    EXPECT_EQ(Pixels(c.dc, kW, kH), before);
}

TEST_F(DrawTest, LinesLeaveTheirEndPointOutAndJoinWithoutGaps) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    ASSERT_NE(pen, 0);
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_EQ(MoveTo(c.dc, 1, 1), DWORD(MAKELONG(0, 0))) << "a DC starts at (0, 0)";
    // Each line starts on the end point the one before left out, which closes the corners: the
    // first draws x = 1 to 4, the second (5, 1) to (5, 3), the third (5, 4), (6, 5) and (7, 6).
    // The last end point, (8, 7), stays empty.
    EXPECT_TRUE(LineTo(c.dc, 5, 1));
    EXPECT_TRUE(LineTo(c.dc, 5, 4));
    EXPECT_TRUE(LineTo(c.dc, 8, 7));  // a diagonal: one pixel a step
    EXPECT_EQ(MoveTo(c.dc, 0, 9), DWORD(MAKELONG(8, 7))) << "the position is the end of the last line";
    EXPECT_TRUE(LineTo(c.dc, 0, 9)) << "a line of no length draws nothing";
    EXPECT_EQ(Picture(),
              "............\n"
              ".#####......\n"
              ".....#......\n"
              ".....#......\n"
              ".....#......\n"
              "......#.....\n"
              ".......#....\n"
              "............\n"
              "............\n"
              "............\n");

    // A null pen draws nothing, but the position moves.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
    MoveTo(c.dc, 0, 0);
    EXPECT_TRUE(LineTo(c.dc, 10, 0));
    // MoveTo returns the position it replaces, x in the low word, which is how the end of the
    // invisible line is read.
    EXPECT_EQ(LOWORD(MoveTo(c.dc, 0, 0)), 10);
    EXPECT_EQ(Picture().find('#'), std::string::npos);

    // Dotted: every other pixel; the gaps take the background colour when
    // opaque and are left alone when transparent.
    HPEN dots = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    SelectObject(c.dc, dots);
    SetBkColor(c.dc, RGB(255, 255, 255));
    for (int16_t mode : {int16_t(OPAQUE), int16_t(TRANSPARENT)}) {
        SetBkMode(c.dc, mode);
        // Without a new ground the white gaps of the opaque round would still be there in the
        // transparent one.
        Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
        MoveTo(c.dc, 0, 2);
        LineTo(c.dc, 6, 2);
        // The dots begin with a pen pixel: 0, 2 and 4 are black, 1, 3 and 5 are gaps, and 6 is the
        // end point, left out as in a solid line.
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(x, 2), x % 2 == 0 ? RGB(0, 0, 0) : mode == OPAQUE ? RGB(255, 255, 255) : kGround) << x;
        EXPECT_EQ(At(6, 2), kGround);
    }
    // The dotted pen is still selected here, so the old one goes back before both are deleted.
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(dots));
    EXPECT_EQ(CreatePen(PS_SOLID, 2, 0), 0) << "one pixel wide only";
    EXPECT_EQ(CreatePen(1 /* PS_DASH */, 1, 0), 0);
}

TEST_F(DrawTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(c.dc, red);
    HGDIOBJ oldPen = SelectObject(c.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(Rectangle(c.dc, 1, 1, 6, 5));
    // Shows only the upper left 8 x 7 pixels. 'r' is the letter for every colour that is not
    // ground, black or white, so it does not prove a pixel red.
    auto picture = [&] {
        std::string s;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 8; ++x) {
                COLORREF p = At(x, y);
                s += p == kGround ? '.' : p == RGB(0, 0, 0) ? '#' : p == RGB(255, 255, 255) ? 'w' : 'r';
            }
            s += '\n';
        }
        return s;
    };
    EXPECT_EQ(picture(),
              "........\n"
              ".#####..\n"
              ".#rrr#..\n"
              ".#rrr#..\n"
              ".#####..\n"
              "........\n"
              "........\n");
    // Without a pen the fill stops one pixel short on the right and bottom.
    Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    // Sorted, the corners are those of the first call, columns 1 to 5 and rows 1 to 4. The null
    // pen drops the last column and row, which leaves columns 1 to 4 and rows 1 to 3.
    EXPECT_TRUE(Rectangle(c.dc, 6, 5, 1, 1)) << "corners in any order";
    EXPECT_EQ(picture(),
              "........\n"
              ".rrrr...\n"
              ".rrrr...\n"
              ".rrrr...\n"
              "........\n"
              "........\n"
              "........\n");
    // The frame calls: FrameRect with a brush, InvertRect inverting.
    Fill(c.dc, RECT{0, 0, kW, kH}, kGround);
    RECT r{1, 1, 6, 5};
    EXPECT_TRUE(FrameRect(c.dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH))));
    RECT inner{2, 2, 4, 3};
    InvertRect(c.dc, &inner);
    // InvertRect changed (2, 2) and (3, 2); red at (4, 2) completes the inside of that row, while
    // row 3 stays ground to show that the frame is not filled.
    Fill(c.dc, RECT{4, 2, 5, 3}, RGB(255, 0, 0));
    std::string framed = picture();
    EXPECT_EQ(framed,
              "........\n"
              ".wwwww..\n"
              ".wrrrw..\n"
              ".w...w..\n"
              ".wwwww..\n"
              "........\n"
              "........\n")
        << "(the inverted ground shows as r too)";
    // The picture cannot tell inverted from red, so the exact value is checked here.
    EXPECT_EQ(At(2, 2), kGround ^ 0xFFFFFF);
    EXPECT_EQ(FrameRect(c.dc, &r, 0), 0);

    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(DrawTest, FocusRectangleIsDottedAndDrawnTwiceLeavesNoTrace) {
    RECT r{1, 1, 8, 6};
    DrawFocusRect(c.dc, &r);
    // The outline's pixels where x + y is even are inverted, nothing else.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The top and bottom rows take the corners and the sides only rows 2 to 4. On the top
            // row the pixels at x = 1, 3, 5 and 7 are inverted, since y is 1 there.
            bool edge = (y == 1 || y == 5) ? (x >= 1 && x < 8) : (y > 1 && y < 5 && (x == 1 || x == 7));
            bool on = edge && (x + y) % 2 == 0;
            ASSERT_EQ(At(x, y), on ? kGround ^ 0xFFFFFF : kGround) << x << "," << y;
        }
    DrawFocusRect(c.dc, &r);
    EXPECT_EQ(Picture().find('#'), std::string::npos);

    // Thin rectangles too: no pixel is inverted twice in one call.
    for (RECT thin : {RECT{2, 2, 3, 8}, RECT{2, 2, 9, 3}, RECT{4, 4, 5, 5}, RECT{3, 3, 5, 5}}) {
        DrawFocusRect(c.dc, &thin);
        // In a rectangle one pixel wide both sides are the same column; inverting it for each side
        // would cancel out and leave an empty picture. The single pixel (4, 4) has an even sum, so
        // it must show too.
        EXPECT_NE(Picture().find('#'), std::string::npos) << thin.left << "," << thin.top;
        DrawFocusRect(c.dc, &thin);
        EXPECT_EQ(Picture().find('#'), std::string::npos);
    }
}

TEST_F(DrawTest, IconsShowTheBackgroundWhereTheirMaskSays) {
    platform::RegisterModuleResources(&kSolvaneResources);
    // Two backgrounds tell the icon from what shows through it: an opaque pixel is the same on
    // both canvases, a transparent one has each canvas's own colour.
    Canvas a = MakeCanvas(40, 40, RGB(255, 0, 255)), b = MakeCanvas(40, 40, RGB(0, 255, 0));
    HICON icons[] = {LoadIcon(platform::ProgramInstance(), MAKEINTRESOURCE(100)), LoadIcon(0, IDI_HAND),
                     LoadIcon(0, IDI_EXCLAMATION), LoadIcon(0, IDI_QUESTION), LoadIcon(0, IDI_ASTERISK),
                     LoadIcon(0, IDI_APPLICATION)};
    for (HICON icon : icons) {
        SCOPED_TRACE(icon);
        ASSERT_NE(icon, 0);
        Fill(a.dc, RECT{0, 0, 40, 40}, RGB(255, 0, 255));
        Fill(b.dc, RECT{0, 0, 40, 40}, RGB(0, 255, 0));
        ASSERT_TRUE(DrawIcon(a.dc, 4, 4, icon));
        ASSERT_TRUE(DrawIcon(b.dc, 4, 4, icon));
        int shown = 0, covered = 0;
        for (int16_t y = 0; y < 40; ++y)
            for (int16_t x = 0; x < 40; ++x) {
                COLORREF pa = GetPixel(a.dc, x, y), pb = GetPixel(b.dc, x, y);
                // The icon is 32 x 32 at (4, 4), so it may touch 4 to 35 both ways; the border
                // around it must keep the background.
                bool inside = x >= 4 && x < 36 && y >= 4 && y < 36;
                if (!inside) {
                    ASSERT_EQ(pa, RGB(255, 0, 255)) << x << "," << y;
                    continue;
                }
                // An inverting pixel would fall through to the failure: it turns magenta into
                // green on one canvas and green into magenta on the other, so neither test
                // matches.
                if (pa == pb) ++covered;
                else if (pa == RGB(255, 0, 255) && pb == RGB(0, 255, 0)) ++shown;
                else ADD_FAILURE() << "neither the icon nor the background at " << x << "," << y;
            }
        EXPECT_GT(shown, 0) << "transparent corners";
        EXPECT_GT(covered, 32 * 32 / 3) << "a picture in the middle";
        // Fails if any pixel was neither covered nor shown.
        EXPECT_EQ(shown + covered, 32 * 32);
        EXPECT_NE(GetPixel(a.dc, 20, 20), RGB(255, 0, 255));
    }
    EXPECT_FALSE(DrawIcon(a.dc, 0, 0, 0));
    EXPECT_FALSE(DrawIcon(0, 0, 0, icons[1]));
}

// Each call drawn on a screen DC whose window shows only its left part
// changes pixels only there, and every pixel it changes is in the damage.
TEST_F(GdiTest, DrawingOnTheScreenKeepsToTheVisiblePartAndRecordsIt) {
    platform::RegisterModuleResources(&kSolvaneResources);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HPEN pen = CreatePen(PS_DOT, 1, RGB(200, 0, 0));
    // Coordinates are the DC's own, where the visible part is x 0 to 19 and y 0 to 29. The figures
    // reach past it, for example the icon to x = 33, so each call has something to clip.
    const std::pair<const char *, std::function<void(HDC)>> calls[] = {
        {"PatBlt", [](HDC dc) { PatBlt(dc, -2, -2, 40, 40, PATINVERT); }},
        {"BitBlt DSTINVERT", [](HDC dc) { BitBlt(dc, 0, 0, 40, 40, 0, 0, 0, DSTINVERT); }},
        {"LineTo", [](HDC dc) { MoveTo(dc, -3, 5); LineTo(dc, 40, 30); }},
        {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 38, 20); }},
        {"FrameRect", [&](HDC dc) { RECT r{1, 1, 39, 30}; FrameRect(dc, &r, brush); }},
        {"InvertRect", [](HDC dc) { RECT r{1, 1, 39, 30}; InvertRect(dc, &r); }},
        {"DrawFocusRect", [](HDC dc) { RECT r{1, 1, 39, 30}; DrawFocusRect(dc, &r); }},
        {"TextOut", [](HDC dc) { TextOut(dc, 0, 0, "Wwwwwwwwwwww", 12); }},
        {"DrawText", [](HDC dc) { RECT r{0, 0, 40, 40}; DrawText(dc, "Mmm mmm mmm mmm mmm", -1, &r, DT_WORDBREAK); }},
        {"DrawIcon", [](HDC dc) { DrawIcon(dc, 2, 2, LoadIcon(0, IDI_HAND)); }},
    };
    RECT visible{10, 10, 30, 40};  // screen coordinates; the DC's origin is at (10, 10)
    HDC dc = platform::gdi::CreateScreenDC(10, 10, &visible, 1);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    for (const auto &[name, draw] : calls) {
        SCOPED_TRACE(name);
        Fill(screen, RECT{0, 0, kScreenW, kScreenH}, RGB(100, 150, 200));
        std::vector<COLORREF> before = Pixels(screen, kScreenW, kScreenH);
        // Drops any damage from the fill above, so that what is taken after the call comes from
        // the call alone. This relies on each take emptying the record.
        platform::gdi::TakeScreenDamage();
        draw(dc);
        std::vector<RECT> damage = platform::gdi::TakeScreenDamage();
        std::vector<COLORREF> after = Pixels(screen, kScreenW, kScreenH);
        int changed = 0;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) {
                if (before[size_t(y * kScreenW + x)] == after[size_t(y * kScreenW + x)]) continue;
                ++changed;
                ASSERT_TRUE(x >= 10 && x < 30 && y >= 10 && y < 40) << "outside the visible part: " << x << "," << y;
                // The damage may cover more than what changed; a changed pixel only has to lie in
                // at least one rectangle, right and bottom excluded.
                bool recorded = false;
                for (const RECT &d : damage)
                    recorded |= x >= d.left && x < d.right && y >= d.top && y < d.bottom;
                ASSERT_TRUE(recorded) << "not in the damage: " << x << "," << y;
            }
        // A call that drew nothing would pass both checks above, so some change is required.
        EXPECT_GT(changed, 0);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
}

}  // namespace

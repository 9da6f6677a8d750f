// The static control: text in its alignments with the parent's colours,
// icons that size the control, and frames.
#include <gtest/gtest.h>

#include "platform/kernel/resource_table.h"
#include "resources/resources.h"
#include "tests/support/controls_fixture.h"

namespace {

using testsupport::ControlTest;
using testsupport::LoggedMessage;

// Each check reads back the pixels the headless screen shows, so a control must be painted,
// usually through Settle(), before its colours are looked at.
class StaticTest : public ControlTest {
protected:
    // The columns and rows of h where the colour shows.
    struct Extent {
        // With no match, count stays 0 and the bounds stay inverted (left 1 << 30, right -1). A
        // check such as right < 50 would then pass on an empty result, so count has to be checked
        // as well.
        int count = 0, left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    };
    // Walks the client area pixel by pixel in h's own coordinates, matching the exact colour. Both
    // ends of the bounds are inclusive.
    static Extent Where(HWND h, COLORREF color) {
        RECT r;
        GetClientRect(h, &r);
        Extent e;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                if (Shown(h, x, y) == color) {
                    ++e.count;
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                    e.top = std::min(e.top, y);
                    e.bottom = std::max(e.bottom, y);
                }
        return e;
    }
};

TEST_F(StaticTest, TextKeepsToItsAlignment) {
    HWND left = Make("STATIC", "none", SS_LEFT, RECT{10, 10, 110, 30});
    HWND center = Make("STATIC", "none", SS_CENTER, RECT{10, 40, 110, 60});
    HWND right = Make("STATIC", "none", SS_RIGHT, RECT{10, 70, 110, 90});
    Settle();
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    Extent l = Where(left, ink), c = Where(center, ink), r = Where(right, ink);
    // Guards the bounds below: a control that drew nothing has right = -1 and would pass as
    // left-aligned. The centred and right-aligned texts are covered by the equal counts.
    ASSERT_GT(l.count, 10);
    EXPECT_LT(l.right, 50);
    EXPECT_GT(c.left, 25);
    EXPECT_LT(c.right, 75);
    EXPECT_GT(r.left, 50);
    // The same word in the same font inks the same number of pixels, so a difference means that an
    // alignment clipped or shifted part of it away.
    EXPECT_EQ(l.count, c.count);
    EXPECT_EQ(l.count, r.count);
    EXPECT_EQ(SendMessage(left, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticTest, LongTextWrapsAndDisabledTextIsGrey) {
    HWND s = Make("STATIC", "The screen saver you are using is password protected.", SS_LEFT, RECT{10, 10, 110, 70});
    Settle();
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    Extent e = Where(s, ink);
    EXPECT_GT(e.bottom, 20) << "more than one line";
    EXPECT_LT(e.right, 100);
    // A line feed breaks the line; two leave an empty one between.
    HWND notice = Make("STATIC", "Incorrect;\n\nCheck", SS_LEFT, RECT{120, 10, 250, 70});
    Settle();
    Extent n = Where(notice, ink);
    TEXTMETRIC tm{};
    HDC dc = GetDC(notice);
    GetTextMetrics(dc, &tm);
    ReleaseDC(notice, dc);
    // Ink runs from the top of the first line to the foot of the third. At a line height of 13,
    // say, that is 26 plus the height of a letter, so between 26 and 39; if the empty line were
    // dropped it would stay below 26.
    EXPECT_GE(n.bottom - n.top, 2 * tm.tmHeight) << "the last line is the third";
    EXPECT_LT(n.bottom - n.top, 3 * tm.tmHeight);
    EnableWindow(s, FALSE);
    Settle();
    // No pixel of the old ink may remain, so the grey text has to replace the black, not be drawn
    // beside it.
    EXPECT_EQ(Where(s, ink).count, 0);
    EXPECT_GT(Where(s, GetSysColor(COLOR_GRAYTEXT)).count, 20);
}

TEST_F(StaticTest, TextAsksTheParentForColours) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Declared before the answer, which captures it by reference: the handle is known only once
    // Make returns, and the painting checked here comes later, in Settle.
    HWND s = 0;
    parentLog->answer = [&](HWND, UINT m, WPARAM dc, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CTLCOLOR && LOWORD(l) == s) {
            EXPECT_NE(dc, 0);
            EXPECT_EQ(HIWORD(l), CTLCOLOR_STATIC);
            SetTextColor(HDC(dc), RGB(0, 0, 255));
            return red;
        }
        return std::nullopt;
    };
    s = Make("STATIC", "ms", SS_LEFT, RECT{10, 10, 60, 30});
    HWND frame = Make("STATIC", "", SS_BLACKFRAME, RECT{100, 10, 150, 30});
    Settle();
    // The control is 50 x 20, so this is near its bottom right corner, clear of the short
    // left-aligned text: only the returned brush can colour it.
    EXPECT_EQ(Shown(s, 48, 18), RGB(255, 0, 0));
    EXPECT_GT(Where(s, RGB(0, 0, 255)).count, 5) << "the text colour the parent set";
    EXPECT_TRUE(parentLog->Of(parent, WM_CTLCOLOR).size() == 1u) << "frames do not ask";
    EXPECT_EQ(Shown(frame, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Shown(frame, 49, 19), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Shown(frame, 10, 10), GetSysColor(COLOR_WINDOW)) << "the inside is the parent's";
    // The control goes first, since the parent's answer hands it this brush for as long as it can
    // paint.
    DestroyWindow(s);
    DeleteObject(red);
}

// A dialog lists its group boxes and frames before what they hold (the
// swatch inside its black frame, the labels inside "Count"); those show.
TEST_F(StaticTest, WhatAFrameOrGroupBoxListedFirstHoldsShows) {
    HWND group = Make("BUTTON", "Count", BS_GROUPBOX, RECT{10, 10, 200, 60});
    HWND label = Make("STATIC", "none", SS_RIGHT, RECT{20, 30, 60, 45});
    HWND frame = Make("STATIC", "", SS_BLACKFRAME, RECT{100, 80, 170, 100});
    // One pixel inside the frame on each side, so the frame's border stays visible round it. The
    // parent only supplies a brush for this button, and that navy background is what the test
    // looks for.
    HWND swatch = Make("BUTTON", "", BS_OWNERDRAW, RECT{101, 81, 169, 99}, 302);
    HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
    parentLog->answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CTLCOLOR && LOWORD(l) == swatch) return navy;
        return std::nullopt;
    };
    // Invalidating the parent with erase makes the overlapping siblings paint over a fresh
    // background, where a wrong order would cover the label or the swatch.
    InvalidateRect(parent, nullptr, TRUE);
    Settle();
    EXPECT_GT(Where(label, GetSysColor(COLOR_WINDOWTEXT)).count, 10);
    EXPECT_EQ(Shown(swatch, 30, 9), RGB(0, 0, 128));
    EXPECT_EQ(Shown(frame, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    parentLog->answer = nullptr;
    DestroyWindow(swatch);
    DeleteObject(navy);
    (void)group;
}

// A child painted at once (UpdateWindow, as after a colour is chosen)
// while its parent is still to be painted under it shows after the
// parent's erase too.
TEST_F(StaticTest, AChildPaintedAheadOfItsParentStillShows) {
    HWND swatch = Make("BUTTON", "", BS_OWNERDRAW, RECT{101, 81, 169, 99}, 302);
    HBRUSH navy = CreateSolidBrush(RGB(0, 0, 128));
    parentLog->answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_CTLCOLOR && LOWORD(l) == swatch) return navy;
        return std::nullopt;
    };
    // Gets the first painting out of the way, so that the parent's new invalid area is the only
    // thing pending when the swatch paints ahead of it.
    Settle();
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(swatch);
    Settle();
    EXPECT_EQ(Shown(swatch, 30, 9), RGB(0, 0, 128));
    // The answer is cleared before the brush is deleted, so a late WM_CTLCOLOR cannot be given a
    // dead handle.
    parentLog->answer = nullptr;
    DestroyWindow(swatch);
    DeleteObject(navy);
}

TEST_F(StaticTest, IconControlTakesTheIconsSize) {
    // Made with no width or height at (40, 3), so the 32 x 32 found later can only come from the
    // icon, while the corner must stay put.
    HWND icon = Make("STATIC", "", SS_ICON, RECT{40, 3, 40, 3}, 108);
    RECT r;
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.right - r.left, 0);
    HICON stop = LoadIcon(0, IDI_HAND), bang = LoadIcon(0, IDI_EXCLAMATION);
    ASSERT_NE(stop, 0);
    // STM_SETICON returns the icon it replaces: 0 the first time, then stop when bang is set.
    EXPECT_EQ(SendMessage(icon, STM_SETICON, stop, 0), 0);
    GetWindowRect(icon, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), stop);
    EXPECT_EQ(SendMessage(icon, STM_SETICON, bang, 0), stop);
    EXPECT_EQ(SendMessage(icon, STM_GETICON, 0, 0), bang);

    // A template names its icon by the text, "#100" for a number.
    platform::RegisterModuleResources(&kSolvaneResources);
    HINSTANCE instance = platform::ProgramInstance();
    // The 18 x 20 asked for here gives way to the icon's size. The resources have to be registered
    // first, because "#100" is looked up while the control is being made.
    HWND program = CreateWindow("STATIC", "#100", WS_CHILD | WS_VISIBLE | SS_ICON, 14, 8, 18, 20, parent, 5, instance, nullptr);
    EXPECT_EQ(SendMessage(program, STM_GETICON, 0, 0), LoadIcon(instance, MAKEINTRESOURCE(100)));
    // Without this, a failed load on both sides would compare 0 with 0 above and pass.
    EXPECT_NE(SendMessage(program, STM_GETICON, 0, 0), 0);
    GetWindowRect(program, &r);
    EXPECT_EQ(r.right - r.left, 32);
    Settle();
    EXPECT_NE(Shown(program, 16, 16), GetSysColor(COLOR_WINDOW)) << "the icon is drawn";
}

}  // namespace

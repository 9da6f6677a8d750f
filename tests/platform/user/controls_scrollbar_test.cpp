// The horizontal scroll bar control: its range and position, and what it
// tells its parent for the mouse and the keys. It never moves itself.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/controls_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::ControlTest;
using testsupport::LoggedMessage;
using testsupport::RunMessageLoopFor;

// 183 x 13 pixels, as the count bar of the configuration dialog: arrows
// and thumb 13 wide, the thumb travelling over 157 - 13 pixels.
constexpr RECT kBar{20, 20, 203, 33};
constexpr int kW = 183, kH = 13;

struct Scroll {
    WORD code;
    WORD pos;
    bool operator==(const Scroll &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Scroll &s) { return os << "{" << s.code << ", " << s.pos << "}"; }

class ScrollBarTest : public ControlTest {
protected:
    HWND MakeBar(DWORD style = WS_TABSTOP) {
        HWND b = Make("ScrollBar", "", SBS_HORZ | style, kBar, 300);
        SetScrollRange(b, SB_CTL, 0, 50, FALSE);
        SetScrollPos(b, SB_CTL, 25, TRUE);
        return b;
    }

    // The WM_HSCROLL messages from bar b, each checked to name it.
    std::vector<Scroll> Scrolls(HWND b) const {
        std::vector<Scroll> out;
        for (const LoggedMessage &m : parentLog->Of(parent, WM_HSCROLL)) {
            EXPECT_EQ(HIWORD(m.lParam), b);
            out.push_back(Scroll{m.wParam, LOWORD(m.lParam)});
        }
        return out;
    }

    static int ThumbLeft(int pos) { return kH + (pos * 2 * (kW - 3 * kH) + 50) / 100; }
};

TEST_F(ScrollBarTest, RangeAndPositionClamp) {
    HWND b = MakeBar();
    int16_t lo = -1, hi = -1;
    GetScrollRange(b, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    struct Case {
        int16_t set, old, now;
    } cases[] = {{-1, 25, 0}, {51, 0, 50}, {7, 50, 7}, {-32768, 7, 0}, {32767, 0, 50}};
    for (const Case &c : cases) {
        EXPECT_EQ(SetScrollPos(b, SB_CTL, c.set, TRUE), c.old) << c.set;
        EXPECT_EQ(GetScrollPos(b, SB_CTL), c.now) << c.set;
    }
    SetScrollRange(b, SB_CTL, 10, 20, TRUE);
    EXPECT_EQ(GetScrollPos(b, SB_CTL), 20) << "a new range pulls the position in";
    // Only control bars: windows have no scroll bars of their own here,
    // and a stale handle does nothing.
    EXPECT_EQ(SetScrollPos(parent, SB_CTL, 3, TRUE), 0);
    EXPECT_EQ(GetScrollPos(b, 0 /* SB_HORZ */), 0);
    DestroyWindow(b);
    EXPECT_EQ(GetScrollPos(b, SB_CTL), 0);
    GetScrollRange(b, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

// Arrows step and the shaft pages, each press ending with SB_ENDSCROLL
// when the button comes up; the position stays the parent's to set.
TEST_F(ScrollBarTest, ArrowsAndShaft) {
    HWND b = MakeBar();
    Settle();
    int thumb = ThumbLeft(25);
    struct Case {
        const char *name;
        int x;
        WORD code;
    } cases[] = {
        {"left arrow", 3, SB_LINEUP},
        {"right arrow", kW - 3, SB_LINEDOWN},
        {"shaft, left of the thumb", thumb - 5, SB_PAGEUP},
        {"shaft, right of the thumb", thumb + kH + 5, SB_PAGEDOWN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        parentLog->Clear();
        Click(b, c.x, 6);
        Settle();
        EXPECT_EQ(Scrolls(b), (std::vector<Scroll>{{c.code, 0}, {SB_ENDSCROLL, 0}}));
        EXPECT_EQ(GetScrollPos(b, SB_CTL), 25);
        EXPECT_EQ(GetCapture(), 0);
    }
    EXPECT_EQ(GetFocus(), b) << "a bar with a tab stop takes the focus when clicked";
}

TEST_F(ScrollBarTest, HeldArrowRepeatsWhileThePointerStaysOnIt) {
    HWND b = MakeBar();
    Press(b, kW - 3, 6);
    RunMessageLoopFor(1000);
    std::vector<Scroll> got = Scrolls(b);
    ASSERT_GT(got.size(), 2u);
    for (const Scroll &s : got) EXPECT_EQ(s, (Scroll{SB_LINEDOWN, 0}));
    // Off the arrow it pauses; let go of, it ends.
    MoveTo(b, 100, 60);
    Settle();
    size_t before = Scrolls(b).size();
    RunMessageLoopFor(500);
    EXPECT_EQ(Scrolls(b).size(), before);
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(Scrolls(b).back(), (Scroll{SB_ENDSCROLL, 0}));
    RunMessageLoopFor(500);
    EXPECT_EQ(Scrolls(b).back(), (Scroll{SB_ENDSCROLL, 0})) << "no repeats after the end";
}

// The shaft repeats until the thumb, moved by the parent, reaches the pointer.
TEST_F(ScrollBarTest, HeldShaftPagesUpToThePointer) {
    HWND b = MakeBar();
    parentLog->answer = [&](HWND, UINT m, WPARAM code, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_HSCROLL && code == SB_PAGEDOWN) SetScrollPos(b, SB_CTL, int16_t(GetScrollPos(b, SB_CTL) + 5), TRUE);
        return std::nullopt;
    };
    SetScrollPos(b, SB_CTL, 0, TRUE);
    int x = ThumbLeft(20) + kH / 2;  // over where the thumb stands at 20
    Press(b, x, 6);
    RunMessageLoopFor(2000);
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(GetScrollPos(b, SB_CTL), 20);
    EXPECT_EQ(Scrolls(b).back(), (Scroll{SB_ENDSCROLL, 0}));
}

TEST_F(ScrollBarTest, ThumbDragTracksThenSetsPosition) {
    HWND b = MakeBar();
    Settle();
    int grab = ThumbLeft(25) + 4;
    Press(b, grab, 6);
    Settle();
    EXPECT_TRUE(Scrolls(b).empty()) << "pressing the thumb says nothing yet";
    MoveTo(b, grab + (ThumbLeft(30) - ThumbLeft(25)), 6);
    Settle();
    MoveTo(b, grab + (ThumbLeft(30) - ThumbLeft(25)), 9);  // same position: no new message
    MoveTo(b, -200, 6);                                     // past the left end: 0
    MoveTo(b, 500, 40);                                     // past the right end: 50
    Settle();
    EXPECT_EQ(GetScrollPos(b, SB_CTL), 25) << "dragging moves nothing";
    headless::ButtonUp(1);
    Settle();
    EXPECT_EQ(Scrolls(b), (std::vector<Scroll>{{SB_THUMBTRACK, 30},
                                                {SB_THUMBTRACK, 0},
                                                {SB_THUMBTRACK, 50},
                                                {SB_THUMBPOSITION, 50},
                                                {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(b, SB_CTL), 25);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ScrollBarTest, KeysWhenFocused) {
    HWND b = MakeBar();
    SetFocus(b);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    struct Case {
        WORD vk, code;
    } cases[] = {{VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM},       {VK_LEFT, SB_LINEUP},  {VK_UP, SB_LINEUP},
                 {VK_RIGHT, SB_LINEDOWN}, {VK_DOWN, SB_LINEDOWN},    {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN}};
    for (const Case &c : cases) {
        parentLog->Clear();
        headless::Key(c.vk);
        Settle();
        EXPECT_EQ(Scrolls(b), (std::vector<Scroll>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.vk;
    }
    parentLog->Clear();
    headless::Key('A');
    Settle();
    EXPECT_TRUE(Scrolls(b).empty());
}

// As in Windows 3.1, the focus blinks in the thumb: the caret is the
// thumb's face, follows the thumb, and goes with the focus.
TEST_F(ScrollBarTest, TheFocusBlinksInTheThumb) {
    HWND b = MakeBar();
    COLORREF f = GetSysColor(COLOR_BTNFACE);
    uint32_t face = uint32_t(GetRValue(f)) << 16 | uint32_t(GetGValue(f)) << 8 | GetBValue(f);
    auto centre = [](int pos) { return headless::ShownPixel(kBar.left + ThumbLeft(pos) + kH / 2, kBar.top + kH / 2); };
    Settle();
    EXPECT_EQ(centre(25), face);

    SetFocus(b);
    std::set<uint32_t> seen;
    for (int i = 0; i < 8; ++i) {
        RunMessageLoopFor(150);
        seen.insert(centre(25));
    }
    EXPECT_EQ(seen, (std::set<uint32_t>{face, ~face & 0xFFFFFF})) << "the thumb's face blinks, inverted";
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, ThumbLeft(25) + 2);
    EXPECT_EQ(p.y, 2);

    SetScrollPos(b, SB_CTL, 40, TRUE);
    Settle();
    GetCaretPos(&p);
    EXPECT_EQ(p.x, ThumbLeft(40) + 2) << "the caret moves with the thumb";

    SetFocus(parent);
    RunMessageLoopFor(600);
    EXPECT_EQ(centre(40), face) << "without the focus the thumb is plain";
}

TEST_F(ScrollBarTest, DestroyedByItsParentWhileTelling) {
    struct Case {
        const char *name;
        WORD code;   // at which the parent destroys the bar
        int x;
        bool drag;
    } cases[] = {
        {"arrow press", SB_LINEDOWN, kW - 3, false},
        {"thumb track", SB_THUMBTRACK, 0, true},
        {"thumb position", SB_THUMBPOSITION, 0, true},
        {"end of scroll", SB_ENDSCROLL, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = MakeBar();
        parentLog->answer = [&](HWND, UINT m, WPARAM code, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_HSCROLL && code == c.code && IsWindow(b)) DestroyWindow(b);
            return std::nullopt;
        };
        if (c.drag) {
            Press(b, ThumbLeft(25) + 2, 6);
            MoveTo(b, ThumbLeft(25) + 40, 6);
            headless::ButtonUp(1);
        } else {
            Click(b, c.x, 6);
        }
        RunMessageLoopFor(800);
        EXPECT_FALSE(IsWindow(b));
        EXPECT_EQ(GetCapture(), 0);
        parentLog->answer = nullptr;
    }
}

}  // namespace

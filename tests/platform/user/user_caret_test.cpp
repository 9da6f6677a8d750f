// The caret: drawn by inverting its owner's pixels, hidden until shown,
// hides that nest, blinking that rests after a while, and an edit field
// that repaints under it.
#include <gtest/gtest.h>

#include "tests/support/controls_fixture.h"

namespace {

using testsupport::ControlTest;
using testsupport::RunMessageLoopFor;

class CaretTest : public ControlTest {
protected:
    bool Inverted(int x, int y) { return Shown(parent, x, y) == RGB(0, 0, 0); }  // the parent is white

    // Whether the caret's pixel showed drawn and undrawn over the next ms.
    std::pair<bool, bool> Seen(int x, int y, int ms) {
        bool on = false, off = false;
        for (int t = 0; t < ms; t += 50) {
            RunMessageLoopFor(50);
            (Inverted(x, y) ? on : off) = true;
        }
        return {on, off};
    }
};

TEST_F(CaretTest, HiddenUntilShownThenBlinks) {
    Settle();
    CreateCaret(parent, 0, 2, 10);
    SetCaretPos(5, 6);
    Settle();
    EXPECT_FALSE(Inverted(5, 6)) << "hidden when made";
    ShowCaret(parent);
    Settle();
    EXPECT_TRUE(Inverted(5, 6));
    EXPECT_TRUE(Inverted(6, 15));
    EXPECT_FALSE(Inverted(7, 6));
    EXPECT_FALSE(Inverted(5, 16));
    EXPECT_EQ(Seen(5, 6, 2000), std::make_pair(true, true)) << "blinks";
    POINT p;
    GetCaretPos(&p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);

    // Moving leaves the old place as it was.
    SetCaretPos(30, 6);
    Settle();
    EXPECT_FALSE(Inverted(5, 6));
    EXPECT_TRUE(Inverted(30, 6)) << "shown at once where it moved";
    DestroyCaret();
    Settle();
    EXPECT_FALSE(Inverted(30, 6));
}

TEST_F(CaretTest, HidesNestAndOnlyTheOwnerCounts) {
    HWND stranger = parentLog->Create(0, WS_POPUP, RECT{0, 0, 10, 10});
    CreateCaret(parent, 0, 2, 10);
    SetCaretPos(5, 6);
    ShowCaret(parent);
    HideCaret(parent);
    HideCaret(0);  // null: the caret, whoever owns it
    ShowCaret(parent);
    EXPECT_EQ(Seen(5, 6, 1500), std::make_pair(false, true)) << "one hide still to undo";
    ShowCaret(stranger);  // not the owner: nothing
    EXPECT_EQ(Seen(5, 6, 600), std::make_pair(false, true));
    ShowCaret(parent);
    Settle();
    EXPECT_TRUE(Inverted(5, 6));
    ShowCaret(parent);  // more shows than hides change nothing
    HideCaret(parent);
    Settle();
    EXPECT_FALSE(Inverted(5, 6));
}

// An idle caret stops blinking and stays drawn; any move starts it again.
TEST_F(CaretTest, BlinkingRestsWhenIdle) {
    CreateCaret(parent, 0, 2, 10);
    SetCaretPos(5, 6);
    ShowCaret(parent);
    RunMessageLoopFor(12000);
    EXPECT_EQ(Seen(5, 6, 2000), std::make_pair(true, false));
    SetCaretPos(8, 6);
    EXPECT_EQ(Seen(8, 6, 2000), std::make_pair(true, true));
}

TEST_F(CaretTest, OwnerDestroyedTakesTheCaretAlong) {
    HWND w = parentLog->Create(0, WS_POPUP | WS_VISIBLE, RECT{100, 100, 150, 150});
    CreateCaret(w, 0, 2, 10);
    ShowCaret(w);
    DestroyWindow(w);
    RunMessageLoopFor(1200);
    ShowCaret(w);
    HideCaret(0);
    SetCaretPos(1, 1);
    Settle();
    EXPECT_FALSE(Inverted(1, 1));
}

// An edit hides the caret while it paints, so a repaint leaves it drawn
// once, not undone.
TEST_F(CaretTest, EditRepaintsUnderTheCaret) {
    HWND e = Make("EDIT", "", WS_BORDER, RECT{20, 20, 140, 41}, 107);
    SetFocus(e);
    Settle();
    POINT p;
    GetCaretPos(&p);
    auto drawn = [&] { return Shown(e, p.x, p.y + 2) == RGB(0, 0, 0); };
    SetCaretPos(p.x, p.y);  // drawn now, and for a while
    Settle();
    ASSERT_TRUE(drawn());
    for (int i = 0; i < 3; ++i) {
        InvalidateRect(e, nullptr, TRUE);
        UpdateWindow(e);
        Settle();
        EXPECT_TRUE(drawn()) << i;
    }
}

}  // namespace

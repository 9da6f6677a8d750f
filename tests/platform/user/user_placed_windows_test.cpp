// Windows on a host that places its native windows itself, as a
// compositor does: each native window shows its own windows' pixels only,
// wherever the platform has put the windows. An owned dialog over its
// owner leaves no copy of itself in the owner's native window, and the
// owner has painted what lies under it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/startup.h"
#include "platform/user/user_internal.h"
#include "tests/support/headless_platform.h"

namespace {

namespace headless = platform::headless;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

constexpr COLORREF kOwner = RGB(200, 0, 0), kDialog = RGB(0, 0, 200), kChild = RGB(0, 150, 0);

class PlacedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Configure(320, 200);
        headless::PlaceWindows(true);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        rec = std::make_unique<Recorder>();
        // Each window paints its client area in the colour it is given.
        rec->answer = [this](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(colours[h]);
            RECT all;
            GetClientRect(h, &all);
            FillRect(dc, &all, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            return 0;
        };
    }
    void TearDown() override {
        rec.reset();
        platform::StopPlatform();
        headless::PlaceWindows(false);
    }

    HWND Make(DWORD style, RECT r, COLORREF colour, HWND parent = 0) {
        HWND h = rec->Create(0, style, r, parent, (style & WS_CHILD) ? 1 : 0);
        colours[h] = colour;
        ShowWindow(h, SW_SHOWNOACTIVATE);
        return h;
    }

    // What the native window showing h shows at (x, y) of the screen, as
    // the program has the windows, as a COLORREF.
    static COLORREF Shows(HWND h, int x, int y) {
        const platform::user::Window *w = platform::user::Get(h);
        return platform::gdi::ColorrefFromPixel(headless::WindowPixel(w->native, x - w->rect.left, y - w->rect.top));
    }

    std::unique_ptr<Recorder> rec;
    std::map<HWND, COLORREF> colours;
};

TEST_F(PlacedWindows, AnOwnedDialogOverItsOwnerLeavesTheOwnersPixels) {
    HWND owner = Make(WS_POPUP, RECT{20, 20, 220, 160}, kOwner);
    RunMessageLoopFor(10);
    HWND dialog = Make(WS_POPUP, RECT{60, 60, 160, 120}, kDialog, owner);
    RunMessageLoopFor(10);
    for (POINT p : {POINT{60, 60}, POINT{100, 90}, POINT{159, 119}}) {
        EXPECT_EQ(Shows(owner, p.x, p.y), kOwner) << p.x << "," << p.y << ": no copy of the dialog in its owner";
        EXPECT_EQ(Shows(dialog, p.x, p.y), kDialog) << p.x << "," << p.y;
    }
    EXPECT_EQ(Shows(owner, 21, 21), kOwner);
    // The owner painting again, and the dialog going, change nothing of
    // the other's pixels.
    InvalidateRect(owner, nullptr, TRUE);
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(dialog, 100, 90), kDialog);
    rec->Clear();
    DestroyWindow(dialog);
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(owner, 100, 90), kOwner);
    EXPECT_TRUE(rec->Of(owner, WM_PAINT).empty()) << "nothing of the owner was covered";
}

// A child and the frame land in the top-level window's pixels at their
// places in it; the window is seen whole also where the platform has it
// partly off the screen.
TEST_F(PlacedWindows, ChildrenAndTheFrameDrawIntoTheirTopLevelWindow) {
    HWND top = Make(WS_POPUP | WS_CAPTION, RECT{-40, 150, 160, 250}, kOwner);
    HWND child = Make(WS_CHILD, RECT{10, 5, 30, 15}, kChild, top);
    RunMessageLoopFor(10);
    POINT c{0, 0};
    ClientToScreen(top, &c);
    EXPECT_EQ(Shows(top, c.x, c.y), kOwner);
    EXPECT_EQ(Shows(top, c.x + 10, c.y + 5), kChild);
    EXPECT_EQ(Shows(top, c.x + 29, c.y + 14), kChild);
    EXPECT_EQ(Shows(top, c.x + 30, c.y + 15), kOwner);
    EXPECT_EQ(Shows(top, c.x + 150, c.y + 40), kOwner) << "below the screen's bottom";
    EXPECT_EQ(Shows(top, c.x - 1, c.y + 10), GetSysColor(COLOR_WINDOWFRAME)) << "the frame, left of the screen";
    EXPECT_LT(c.x - 1, 0);
    (void)child;
}

// A window moved or resized, or whose native window lost its pixels,
// shows its own again.
TEST_F(PlacedWindows, MovedResizedOrExposedItShowsItsOwnPixels) {
    HWND owner = Make(WS_POPUP, RECT{20, 20, 220, 160}, kOwner);
    HWND dialog = Make(WS_POPUP, RECT{60, 60, 160, 120}, kDialog, owner);
    RunMessageLoopFor(10);
    MoveWindow(owner, 30, 10, 250, 170, TRUE);
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(owner, 270, 170), kOwner) << "the grown part";
    EXPECT_EQ(Shows(owner, 100, 90), kOwner);
    headless::LosePixels();  // the dialog's, shown last
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(dialog, 100, 90), kDialog);
    EXPECT_EQ(Shows(dialog, 60, 60), kDialog);
}

// The pointer over the owner's native window is over the owner, also
// where the platform has put the dialog: the compositor shows the dialog
// elsewhere.
TEST_F(PlacedWindows, ThePointerIsOverAWindowOfTheNativeWindowItIsIn) {
    HWND owner = Make(WS_POPUP, RECT{20, 20, 220, 160}, kOwner);
    HWND dialog = Make(WS_POPUP, RECT{60, 60, 160, 120}, kDialog, owner);
    RunMessageLoopFor(10);
    for (HWND over : {owner, dialog}) {
        rec->Clear();
        headless::PointerOver(platform::user::Get(over)->native);
        headless::MouseMove(100, 90);
        headless::ButtonDown(1);
        headless::ButtonUp(1);
        RunMessageLoopFor(10);
        EXPECT_EQ(rec->Of(over, WM_LBUTTONDOWN).size(), 1u);
        EXPECT_TRUE(rec->Of(over == owner ? dialog : owner, WM_LBUTTONDOWN).empty());
        RunMessageLoopFor(1000);  // no double click
    }
}

// An owned window drawn inside a full-screen owner's native window (a
// saver's prompt) shares its pixels: the owner's painting goes around it.
TEST_F(PlacedWindows, AWindowDrawnInAFullScreenOwnerCoversItThere) {
    HWND saver = Make(WS_POPUP, RECT{0, 0, 320, 200}, kOwner);
    HWND prompt = Make(WS_POPUP, RECT{100, 50, 200, 150}, kDialog, saver);
    ASSERT_EQ(platform::user::Get(prompt)->native, 0);
    RunMessageLoopFor(10);
    InvalidateRect(saver, nullptr, TRUE);
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(saver, 150, 100), kDialog);
    EXPECT_EQ(Shows(saver, 99, 100), kOwner);
    DestroyWindow(prompt);
    RunMessageLoopFor(10);
    EXPECT_EQ(Shows(saver, 150, 100), kOwner) << "what it covered is painted again";
}

}  // namespace

// The frame of windows on the headless host: window and client rectangles
// for each frame style, hit testing, moving by the caption, the caption's
// active and inactive colours, and the system menu's Close with the keys
// and clicks that choose it or switch windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/startup.h"
#include "platform/user/user_internal.h"
#include "tests/support/headless_platform.h"

namespace {

namespace headless = platform::headless;
using testsupport::HeadlessTest;
using testsupport::LoggedMessage;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

class NonClientTest : public HeadlessTest {
protected:
    static bool Same(RECT a, RECT b) { return EqualRect(&a, &b); }
    // What the screen surface holds at a point, as a COLORREF.
    static COLORREF At(int x, int y) {
        const platform::gdi::Surface &s = platform::gdi::Screen();
        return platform::gdi::ColorrefFromPixel(s.pixels[y * s.stride + x]);
    }
    // A window of the given frame whose client area is 100 x 50 at (10, 20)
    // plus the frame.
    HWND Framed(Recorder &rec, DWORD style, DWORD exStyle = 0, HWND parent = 0) {
        RECT r{10, 20, 110, 70};
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        return rec.Create(exStyle, style, r, parent, parent ? 1 : 0);
    }
};

constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct FrameCase {
    const char *name;
    DWORD style, exStyle;
    int side, top;  // frame widths: each side, and above the client area
};
const FrameCase kFrames[] = {
    {"no frame", WS_POPUP, 0, 0, 0},
    {"border", WS_POPUP | WS_BORDER, 0, 1, 1},
    {"caption", WS_POPUP | WS_CAPTION, 0, 1, 20},
    {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, 4, 4},
    {"modal frame with caption", kDialog, WS_EX_DLGMODALFRAME, 4, 23},
    {"modal frame alone", WS_POPUP, WS_EX_DLGMODALFRAME, 4, 4},
    {"child with border", WS_CHILD | WS_BORDER, 0, 1, 1},
};

// AdjustWindowRect gives the window rectangle of a client area, and a
// window made that size has exactly that client area where the frame
// leaves it.
TEST_F(NonClientTest, FrameStylesSeparateWindowAndClientRectangles) {
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 4);
    for (const FrameCase &c : kFrames) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        HWND parent = 0;
        if (c.style & WS_CHILD) parent = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
        RECT adjusted{10, 20, 110, 70};
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_TRUE(Same(adjusted, RECT{int16_t(10 - c.side), int16_t(20 - c.top), int16_t(110 + c.side), int16_t(70 + c.side)}));
        HWND h = Framed(rec, c.style | WS_VISIBLE, c.exStyle, parent);
        RECT r;
        GetClientRect(h, &r);
        EXPECT_TRUE(Same(r, RECT{0, 0, 100, 50}));
        GetWindowRect(h, &r);
        EXPECT_TRUE(Same(r, adjusted));
        POINT p{0, 0};
        ClientToScreen(h, &p);
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.y, 20);
        ScreenToClient(h, &p);
        EXPECT_EQ(p.x, 0);
        ASSERT_FALSE(rec.Of(h, WM_SIZE).empty());
        EXPECT_EQ(rec.Of(h, WM_SIZE).back().lParam, MAKELONG(100, 50));
        EXPECT_EQ(rec.Of(h, WM_MOVE).back().lParam, MAKELONG(10, 20)) << "the client area's position";
        if (parent) DestroyWindow(parent);
        else DestroyWindow(h);
        UnregisterClass(rec.className.c_str(), 0);
    }
}

// A child lives in its parent's client area, below the caption.
TEST_F(NonClientTest, ChildrenSitInTheClientArea) {
    Recorder rec;
    HWND dlg = Framed(rec, kDialog | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    HWND child = rec.Create(0, WS_CHILD | WS_VISIBLE, RECT{5, 5, 25, 15}, dlg, 1);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_TRUE(Same(r, RECT{15, 25, 35, 35}));
    POINT pts[2] = {{0, 0}, {1, 2}};
    MapWindowPoints(child, dlg, pts, 2);
    EXPECT_EQ(pts[0].x, 5);
    EXPECT_EQ(pts[1].y, 7);
    MapWindowPoints(dlg, 0, pts, 1);
    EXPECT_EQ(pts[0].x, 15);
    EXPECT_EQ(pts[0].y, 25);
}

TEST_F(NonClientTest, HitTestingAndNonClientMouseMessages) {
    Recorder rec;
    HWND h = Framed(rec, kDialog | WS_VISIBLE, WS_EX_DLGMODALFRAME);  // window 6,-3 .. 114,74
    struct Probe {
        int x, y;
        LRESULT hit;
    } probes[] = {
        {11, 5, HTSYSMENU}, {10 + 17, 5, HTSYSMENU}, {10 + 18, 5, HTCAPTION}, {7, 5, HTBORDER}, {100, 18, HTCAPTION}, {100, 19, HTCAPTION},
        {100, 20, HTCLIENT}, {7, 40, HTBORDER},       {112, 40, HTBORDER},     {114, 40, HTNOWHERE}, {60, 72, HTBORDER},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(SendMessage(h, WM_NCHITTEST, 0, MAKELONG(p.x, p.y)), p.hit) << p.x << "," << p.y;
    RunMessageLoopFor(1);
    rec.Clear();
    headless::MouseMove(100, 19);
    headless::MouseMove(100, 40);
    RunMessageLoopFor(1);
    std::vector<LoggedMessage> nc = rec.Of(h, WM_NCMOUSEMOVE);
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].wParam, HTCAPTION);
    EXPECT_EQ(nc[0].lParam, MAKELONG(100, 19)) << "screen coordinates";
    EXPECT_EQ(rec.Of(h, WM_SETCURSOR)[0].lParam, MAKELONG(HTCAPTION, WM_MOUSEMOVE));
    ASSERT_EQ(rec.Of(h, WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(rec.Of(h, WM_MOUSEMOVE)[0].lParam, MAKELONG(90, 20));
}

// Dragging the caption moves the window with the pointer; Esc puts it back.
TEST_F(NonClientTest, DraggingTheCaptionMovesTheWindow) {
    Recorder rec;
    HWND h = Framed(rec, kDialog | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    RECT before, r;
    GetWindowRect(h, &before);
    RunMessageLoopFor(1);
    rec.Clear();
    headless::MouseMove(60, 10);
    headless::ButtonDown(1);
    headless::MouseMove(70, 15, headless::Now() + 5);
    headless::MouseMove(90, 40, headless::Now() + 10);
    headless::ButtonUp(1, headless::Now() + 15);
    RunMessageLoopFor(50);
    GetWindowRect(h, &r);
    EXPECT_TRUE(Same(r, RECT{int16_t(before.left + 30), int16_t(before.top + 30), int16_t(before.right + 30), int16_t(before.bottom + 30)}));
    EXPECT_EQ(rec.Of(h, WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(rec.Of(h, WM_LBUTTONUP).empty()) << "the move had the mouse";
    EXPECT_EQ(GetCapture(), 0);
    POINT p{0, 0};
    ClientToScreen(h, &p);
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 50);

    GetWindowRect(h, &before);
    headless::ButtonDown(1);  // at 90, 40: the caption again
    headless::MouseMove(150, 100, headless::Now() + 5);
    headless::Key(VK_ESCAPE, headless::Now() + 10);
    headless::ButtonUp(1, headless::Now() + 15);
    RunMessageLoopFor(50);
    GetWindowRect(h, &r);
    EXPECT_TRUE(Same(r, before)) << "Esc ends the move where it began";
}

// Where the window manager moves windows itself, a drag of the caption is
// handed to it at the press: the platform neither moves the window nor
// keeps the mouse. A host that declines leaves the move to the platform.
int askedToMove = 0;
bool movesWindows = true;
bool MoveByWindowManager(int id) {
    askedToMove = id;
    return movesWindows;
}

TEST_F(NonClientTest, CaptionDragGoesToAWindowManagerThatMovesWindows) {
    Recorder rec;
    HWND h = Framed(rec, kDialog | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    const platform::backend::Display *real = platform::user::UserState().host;
    platform::backend::Display moving = *real;
    moving.MoveByPointer = MoveByWindowManager;
    platform::user::UserState().host = &moving;
    for (bool takes : {true, false}) {
        movesWindows = takes;
        askedToMove = 0;
        RECT before, r;
        GetWindowRect(h, &before);
        RunMessageLoopFor(1000);  // no double click of the two presses
        headless::MouseMove(before.left + 50, before.top + 10);
        headless::ButtonDown(1);
        headless::MouseMove(before.left + 80, before.top + 40, headless::Now() + 5);
        headless::ButtonUp(1, headless::Now() + 10);
        RunMessageLoopFor(50);
        GetWindowRect(h, &r);
        EXPECT_EQ(askedToMove, platform::user::Get(h)->native) << takes;
        EXPECT_EQ(GetCapture(), 0) << takes;
        EXPECT_EQ(r.left - before.left, takes ? 0 : 30) << "the window manager moves it, or the platform does";
    }
    platform::user::UserState().host = real;
}

// The caption shows the activation: DefWindowProc repaints it at
// WM_NCACTIVATE in the active or the inactive colour.
TEST_F(NonClientTest, CaptionShowsActiveAndInactive) {
    Recorder rec;
    HWND a = Framed(rec, kDialog | WS_VISIBLE);
    HWND b = rec.Create(0, kDialog | WS_VISIBLE, RECT{150, 0, 250, 70});
    RunMessageLoopFor(1);
    const COLORREF active = GetSysColor(COLOR_ACTIVECAPTION), inactive = GetSysColor(COLOR_INACTIVECAPTION);
    const int ax = 80, bx = 240, y = 8;  // inside both caption bars
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(At(bx, y), active);
    EXPECT_EQ(At(ax, y), inactive);
    EXPECT_EQ(At(11, 8), GetSysColor(COLOR_BTNFACE)) << "the system-menu box";
    EXPECT_EQ(At(9, 30), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    // The caption text, in the caption text colour, centred in the bar.
    auto textPixels = [&](int left, int right, COLORREF colour) {
        int n = 0;
        for (int x = left; x < right; ++x)
            for (int yy = 1; yy < 19; ++yy) n += At(x, yy) == colour;
        return n;
    };
    EXPECT_EQ(textPixels(170, 250, GetSysColor(COLOR_CAPTIONTEXT)), 0);
    SetWindowText(b, "Ab");
    EXPECT_GT(textPixels(170, 250, GetSysColor(COLOR_CAPTIONTEXT)), 20) << "WM_SETTEXT shows the new caption";
    EXPECT_EQ(textPixels(170, 190, GetSysColor(COLOR_CAPTIONTEXT)), 0) << "centred";
    rec.Clear();
    SetActiveWindow(a);
    EXPECT_EQ(At(ax, y), active);
    EXPECT_EQ(At(bx, y), inactive);
    ASSERT_EQ(rec.Of(b, WM_NCACTIVATE).size(), 1u);
    EXPECT_EQ(rec.Of(b, WM_NCACTIVATE)[0].wParam, FALSE);

    // A frame uncovered by a window that goes away is painted again.
    HWND cover = rec.Create(0, WS_POPUP, RECT{0, 0, 300, 100});
    ShowWindow(cover, SW_SHOWNA);
    RunMessageLoopFor(1);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HDC dc = GetDC(cover);
    RECT all{0, 0, 300, 100};
    FillRect(dc, &all, green);
    ReleaseDC(cover, dc);
    DeleteObject(green);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_NE(At(ax, y), active) << "covered";
    DestroyWindow(cover);
    rec.Clear();
    RunMessageLoopFor(1);
    EXPECT_EQ(rec.Of(a, WM_NCPAINT).size(), 1u);
    EXPECT_EQ(At(ax, y), active);
}

// Close can be greyed in the system menu; a greyed Close refuses Alt+F4,
// the host's close request and the double click on the system-menu box.
TEST_F(NonClientTest, SystemMenuCloseAndAltF4) {
    Recorder rec("Dbl", 0, 0, CS_DBLCLKS);
    HWND h = Framed(rec, kDialog | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    HWND plain = rec.Create(0, WS_POPUP, RECT{0, 0, 5, 5});
    EXPECT_EQ(GetSystemMenu(plain, FALSE), 0) << "no WS_SYSMENU, no system menu";
    HMENU menu = GetSystemMenu(h, FALSE);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(GetSystemMenu(h, FALSE), menu);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED), MF_DISABLED | MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, SC_TASKLIST, MF_BYCOMMAND | MF_GRAYED), -1) << "no such item";
    EXPECT_EQ(EnableMenuItem(0x1234, SC_CLOSE, MF_BYCOMMAND), -1);

    auto closeAttempts = [&] {
        rec.Clear();
        headless::KeyDown(VK_MENU);
        headless::Key(VK_F4);
        headless::KeyUp(VK_MENU);
        headless::CloseRequest();
        headless::MouseMove(12, 5);  // the system-menu box
        headless::ButtonDown(1);
        headless::ButtonUp(1);
        headless::ButtonDown(1);
        headless::ButtonUp(1);
        rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_CLOSE) return 0;  // counted, not closed
            return std::nullopt;
        };
        RunMessageLoopFor(1);
        size_t closes = 0;
        for (const LoggedMessage &m : rec.Of(h, WM_SYSCOMMAND)) closes += m.wParam == SC_CLOSE;
        return closes;
    };
    EXPECT_EQ(closeAttempts(), 0u);
    // The first click drops the system menu down; the second, on the box,
    // is the double click, taken by the menu.
    ASSERT_FALSE(rec.Of(h, WM_SYSCOMMAND).empty());
    EXPECT_EQ(rec.Of(h, WM_SYSCOMMAND).front().wParam, WPARAM(SC_MOUSEMENU | HTSYSMENU));
    EXPECT_FALSE(platform::user::SystemMenuOpen());
    EXPECT_EQ(GetSystemMenu(h, TRUE), 0);
    EXPECT_EQ(closeAttempts(), 3u) << "reverted: Alt+F4, the host's request, the double click";
    EXPECT_EQ(rec.Of(h, WM_CLOSE).size(), 3u) << "DefWindowProc turns SC_CLOSE into WM_CLOSE";
}

// The system's key combinations: the program sees neither press nor
// release, and the active window gets the system command.
TEST_F(NonClientTest, SwitchingKeysBecomeSystemCommands) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_SYSCOMMAND) return 0;
        return std::nullopt;
    };
    RunMessageLoopFor(1);
    rec.Clear();
    headless::KeyDown(VK_MENU);
    headless::Key(VK_TAB);
    headless::KeyDown(VK_SHIFT);
    headless::Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    headless::Key(VK_ESCAPE);
    headless::KeyUp(VK_MENU);
    headless::KeyDown(VK_CONTROL);
    headless::Key(VK_ESCAPE);
    headless::KeyUp(VK_CONTROL);
    RunMessageLoopFor(1);
    std::vector<WPARAM> commands, keys;
    for (const LoggedMessage &m : rec.Of(h, WM_SYSCOMMAND)) commands.push_back(m.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_NEXTWINDOW, SC_PREVWINDOW, SC_PREVWINDOW, SC_TASKLIST}));
    for (const LoggedMessage &m : rec.log)
        if (m.message >= WM_KEYDOWN && m.message <= WM_SYSCHAR) keys.push_back(m.wParam);
    for (WPARAM k : keys) EXPECT_TRUE(k != VK_TAB && k != VK_ESCAPE) << k;
    EXPECT_EQ(GetKeyState(VK_TAB), 0);
}

// SC_NEXTWINDOW and SC_PREVWINDOW cycle through the top-level windows that
// can be activated; SC_TASKLIST and SC_HOTKEY do nothing by default.
TEST_F(NonClientTest, NextAndPreviousWindowCycle) {
    Recorder rec;
    HWND a = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    HWND b = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{60, 0, 110, 50});
    HWND c = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{120, 0, 170, 50});
    HWND disabled = rec.Create(0, WS_POPUP | WS_DISABLED, RECT{180, 0, 200, 50});
    ShowWindow(disabled, SW_SHOWNA);
    rec.Create(0, WS_POPUP, RECT{0, 60, 50, 110});  // hidden
    ASSERT_EQ(GetActiveWindow(), c);
    std::vector<HWND> seen;
    for (int i = 0; i < 4; ++i) {
        SendMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
        seen.push_back(GetActiveWindow());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{b, a, c, b}));
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        SendMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_PREVWINDOW, 0);
        seen.push_back(GetActiveWindow());
    }
    EXPECT_EQ(seen, (std::vector<HWND>{c, a, b, c}));
    for (WPARAM cmd : {SC_TASKLIST, SC_HOTKEY}) {
        SendMessage(c, WM_SYSCOMMAND, cmd, 0);
        EXPECT_EQ(GetActiveWindow(), c);
        EXPECT_TRUE(IsWindow(c));
    }
    // An owned window goes to the bottom with its owner, still above it.
    HWND ownedByA = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20}, a);
    ASSERT_EQ(GetActiveWindow(), ownedByA);
    SendMessage(ownedByA, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_NE(GetActiveWindow(), a);
    EXPECT_NE(GetActiveWindow(), ownedByA);
    const auto &z = platform::user::UserState().topLevel;
    auto at = [&](HWND h) { return std::find(z.begin(), z.end(), h) - z.begin(); };
    EXPECT_LT(at(ownedByA), at(a));
    EXPECT_GT(at(a), at(b));
    EXPECT_GT(at(a), at(c));

    // The only window that can be active stays so.
    DestroyWindow(a);
    DestroyWindow(b);
    SendMessage(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
    EXPECT_EQ(GetActiveWindow(), c);
}

}  // namespace

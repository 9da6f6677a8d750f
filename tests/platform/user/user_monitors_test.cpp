#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/headless.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "tests/support/dialog_fixture.h"
#include "tests/support/headless_platform.h"

namespace {

// Two monitors of different sizes side by side, as a desk often has them:
// 800 x 600 on the left, 1024 x 768 on the right, in a 1824 x 768 box.
const std::vector<RECT> kTwo = {{0, 0, 800, 600}, {800, 0, 1824, 768}};

class Monitors : public ::testing::Test {
protected:
    void Start(const std::vector<RECT> &monitors) {
        platform::headless::ConfigureMonitors(monitors);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        recorder.emplace();
    }
    void TearDown() override {
        recorder.reset();
        platform::StopPlatform();
        platform::headless::Configure(640, 480);
    }

    // A top-level window made at r and then shown, with the pointer at p.
    RECT ShownAt(DWORD style, RECT r, POINT p) {
        SetCursorPos(p.x, p.y);
        HWND h = recorder->Create(0, style, r);
        ShowWindow(h, SW_SHOWNORMAL);
        RECT got;
        GetWindowRect(h, &got);
        DestroyWindow(h);
        return got;
    }

    std::optional<testsupport::Recorder> recorder;
};

TEST_F(Monitors, ScreenIsTheBoundingBoxAndTheHostReportsEachMonitor) {
    Start(kTwo);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1824);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    ASSERT_EQ(platform::backend::Monitors().size(), 2u);
    EXPECT_EQ(platform::backend::Monitors()[1].left, 800);
    EXPECT_EQ(platform::backend::Monitors()[1].bottom, 768);
}

TEST_F(Monitors, OneMonitorWithoutConfiguring) {
    platform::headless::Configure(320, 200);
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
    ASSERT_EQ(platform::backend::Monitors().size(), 1u);
    EXPECT_EQ(platform::backend::Monitors()[0].right, 320);
    platform::StopPlatform();
}

BOOL PlainDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog of its own (no owner) opens in the middle of the monitor under
// the pointer, wherever its template puts it; one with an owner stays at
// its place over the owner.
TEST_F(Monitors, AnOwnerlessDialogIsCentredOnTheMonitorUnderThePointer) {
    Start(kTwo);
    std::vector<BYTE> t = testsupport::CompileDialog("1 DIALOG 10, 8, 100, 64 STYLE WS_POPUP | WS_CAPTION BEGIN END");
    const struct {
        POINT pointer;
        RECT monitor;
    } cases[] = {{{1000, 700}, kTwo[1]}, {{10, 10}, kTwo[0]}};
    for (const auto &c : cases) {
        SetCursorPos(c.pointer.x, c.pointer.y);
        HWND dlg = CreateDialogIndirect(0, t.data(), 0, reinterpret_cast<FARPROC>(&PlainDialog));
        ASSERT_NE(dlg, 0);
        RECT r;
        GetWindowRect(dlg, &r);
        EXPECT_NEAR(r.left + r.right, c.monitor.left + c.monitor.right, 1) << c.pointer.x;
        EXPECT_NEAR(r.top + r.bottom, c.monitor.top + c.monitor.bottom, 1) << c.pointer.x;
        HWND owned = CreateDialogIndirect(0, t.data(), dlg, reinterpret_cast<FARPROC>(&PlainDialog));
        RECT o;
        GetWindowRect(owned, &o);
        POINT origin{0, 0};
        ClientToScreen(dlg, &origin);
        EXPECT_EQ(o.left, origin.x + 15);
        DestroyWindow(owned);
        DestroyWindow(dlg);
    }
}

// The platform follows the monitors the host reports while it runs: after
// the second monitor goes, a dialog is centred on the one left.
TEST_F(Monitors, DialogsFollowAChangedLayout) {
    Start(kTwo);
    std::vector<BYTE> t = testsupport::CompileDialog("1 DIALOG 10, 8, 100, 64 STYLE WS_POPUP | WS_CAPTION BEGIN END");
    const RECT left = kTwo[0];
    platform::headless::ChangeMonitors({left});
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    SetCursorPos(1000, 700);  // where the second monitor was
    HWND dlg = CreateDialogIndirect(0, t.data(), 0, reinterpret_cast<FARPROC>(&PlainDialog));
    ASSERT_NE(dlg, 0);
    RECT r;
    GetWindowRect(dlg, &r);
    EXPECT_NEAR(r.left + r.right, left.left + left.right, 1);
    EXPECT_NEAR(r.top + r.bottom, left.top + left.bottom, 1);
    DestroyWindow(dlg);
}

struct SeamCase {
    const char *name;
    DWORD style;
    RECT at;       // where the program put it
    POINT pointer;
    RECT expected; // where it is shown
};

// A dialog centred on the whole 1824 x 768 box straddles the seam at 800.
const SeamCase kSeams[] = {
    // Centre (912, 384) of the box is at 1/2, 1/2: the middle of the monitor under the pointer.
    {"centred prompt to the right monitor", WS_POPUP | WS_CAPTION, {712, 334, 1112, 434}, {1000, 100},
     {1112, 334, 1512, 434}},
    {"centred prompt to the left monitor", WS_POPUP | WS_CAPTION, {712, 334, 1112, 434}, {10, 10},
     {200, 250, 600, 350}},
    // Centre at x 880 of 1824: 880 * 800 / 1824 = 385 on the left monitor.
    {"same fraction, not the middle", WS_POPUP | WS_CAPTION, {780, 0, 980, 100}, {5, 5}, {285, 0, 485, 100}},
    // Too tall for the left monitor's 600 rows: kept at its top.
    {"kept inside the smaller monitor", WS_POPUP | WS_CAPTION, {700, 0, 900, 700}, {5, 5}, {250, 0, 450, 700}},
    // Near the right edge of the box: clamped to the right monitor's edge.
    {"clamped at the right edge", WS_POPUP | WS_CAPTION, {600, 0, 1824, 100}, {1000, 5}, {800, 0, 2024, 100}},
    // Pointer below the left monitor (in the box, on no monitor): the nearest one.
    {"pointer on no monitor", WS_POPUP | WS_CAPTION, {712, 334, 1112, 434}, {100, 700}, {200, 250, 600, 350}},
    // Not moved: inside one monitor, without a caption, or the full-screen window.
    {"inside one monitor", WS_POPUP | WS_CAPTION, {100, 100, 300, 200}, {1000, 100}, {100, 100, 300, 200}},
    {"no caption", WS_POPUP | WS_BORDER, {712, 334, 1112, 434}, {1000, 100}, {712, 334, 1112, 434}},
    {"full-screen popup", WS_POPUP, {0, 0, 1824, 768}, {1000, 100}, {0, 0, 1824, 768}},
};

TEST_F(Monitors, CaptionedWindowsOnASeamMoveToOneMonitor) {
    Start(kTwo);
    for (const SeamCase &c : kSeams) {
        RECT got = ShownAt(c.style, c.at, c.pointer);
        EXPECT_EQ(got.left, c.expected.left) << c.name;
        EXPECT_EQ(got.top, c.expected.top) << c.name;
        EXPECT_EQ(got.right, c.expected.right) << c.name;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.name;
    }
}

// On three monitors in a row a prompt centred on the whole screen lies
// inside the middle one: it still goes where the pointer is.
TEST_F(Monitors, ACentredPromptGoesToThePointerAlsoInsideOneMonitor) {
    Start({{0, 0, 800, 600}, {800, 0, 1600, 600}, {1600, 0, 2400, 768}});
    const struct {
        POINT pointer;
        RECT expected;
    } cases[] = {
        {{2000, 100}, {1800, 334, 2200, 434}},  // the right one, taller: its middle
        {{1000, 100}, {1000, 250, 1400, 350}},  // the middle one: its middle
        {{10, 10}, {200, 250, 600, 350}},
    };
    for (const auto &c : cases) {
        RECT got = ShownAt(WS_POPUP | WS_CAPTION, {1000, 334, 1400, 434}, c.pointer);
        EXPECT_EQ(got.left, c.expected.left) << c.pointer.x;
        EXPECT_EQ(got.top, c.expected.top) << c.pointer.x;
        EXPECT_EQ(got.right, c.expected.right) << c.pointer.x;
    }
}

TEST_F(Monitors, OneMonitorMovesNothing) {
    Start({{0, 0, 1824, 768}});
    RECT got = ShownAt(WS_POPUP | WS_CAPTION, {712, 334, 1112, 434}, {1000, 100});
    EXPECT_EQ(got.left, 712);
    EXPECT_EQ(got.top, 334);
}

TEST(ScaleFactor, FromChoiceEnvironmentAndDpi) {
    using platform::backend::ScaleFactor;
    const struct {
        int choice;
        const char *solvane, *gdk;
        double dpi;
        int expected;
    } cases[] = {
        {0, nullptr, nullptr, 0, 1},     {0, nullptr, nullptr, 96, 1},  {0, nullptr, nullptr, 191, 1},
        {0, nullptr, nullptr, 192, 2},   {0, nullptr, nullptr, 288, 3}, {0, nullptr, nullptr, 960, 3},
        {0, nullptr, nullptr, 40, 1},    {0, nullptr, "2", 96, 2},      {0, nullptr, "1.5", 288, 1},
        {0, "3", "2", 96, 3},            {2, "3", "1", 96, 2},          {0, "abc", "", 192, 2},
        {0, "0", "-2", 0, 1},            {0, nullptr, "7", 0, 3},       {0, "2x", "inf", 0, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScaleFactor(c.choice, c.solvane, c.gdk, c.dpi), c.expected)
            << c.choice << " " << (c.solvane ? c.solvane : "-") << " " << (c.gdk ? c.gdk : "-") << " " << c.dpi;
}

}  // namespace

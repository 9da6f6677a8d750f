// The SDL2 host on a real X display. Skipped when $DISPLAY is unset; run it
// under Xvfb (xvfb-run -s "-screen 0 640x480x24" tests/user_sdl_test).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/user/startup.h"
#include "tests/support/headless_platform.h"

namespace {

using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

// Starts the SDL host and opens a second, separate connection to the X server, so that the tests
// see what reached the screen and not what the host believes it sent.
class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Sdl(), &why)) << why;
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip or a failed ASSERT in SetUp, so x may still
        // be null here.
        if (x) XCloseDisplay(x);
        platform::StopPlatform();
    }
    // A pixel of the X screen, as the server has it.
    uint32_t ScreenPixel(int px, int py) {
        // An image of the root window includes the visible windows above it, so this reads the
        // screen as a whole.
        XImage *img = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
        // Real pixels are cut to 24 bits, so this value cannot be mistaken for one.
        if (!img) return 0xFFFFFFFF;
        uint32_t p = uint32_t(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    Display *x = nullptr;
};

TEST_F(SdlTest, FullScreenWindowShowsWhatWasDrawn) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h);
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    HDC dc = GetDC(saver);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    // The part covers x 10 to 29 and y 20 to 39: (15, 25) lies inside it, (5, 5) outside.
    RECT all{0, 0, int16_t(w), int16_t(h)}, part{10, 20, 30, 40};
    FillRect(dc, &all, red);
    // The red must be shown before the blue is drawn, so that the second run has only the small
    // rectangle to send.
    RunMessageLoopFor(50);
    FillRect(dc, &part, blue);
    RunMessageLoopFor(50);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(15, 25), 0x0000FFu) << "only the changed rectangle was sent, and it arrived";
    EXPECT_EQ(ScreenPixel(w - 1, h - 1), 0xFF0000u);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(saver, dc);
}

TEST_F(SdlTest, CursorPositionIsCurrentAfterAWarp) {
    Recorder rec;
    rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    RunMessageLoopFor(30);
    SetCursorPos(101, 57);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 57);
    // No loop has run since the first warp, so a position left over from it would show up here.
    SetCursorPos(102, 58);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 102) << "no waiting for the motion event";
}

// A signal that comes while the loop waits ends the wait soon: the host
// looks at the flag at least every 100 ms.
TEST_F(SdlTest, SigtermDuringTheWaitClosesTheWindow) {
    Recorder rec;
    rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    // Destroying the window does not end a message loop by itself; without this WM_QUIT the loop
    // would go on to its 60-second limit.
    rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) PostQuitMessage(0);
        return std::nullopt;
    };
    // Another thread has to send the signal, since this one is inside the loop. The delay gives
    // the loop time to start waiting.
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        kill(getpid(), SIGTERM);
    });
    bool quit = RunMessageLoopFor(60000);
    later.join();
    EXPECT_TRUE(quit);
}

TEST(SdlStartup, NoDisplaySaysWhy) {
    // Copied into strings because the pointers from getenv may not outlive the unsetenv calls.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    bool started = platform::StartPlatform(platform::backend::Sdl(), &why);
    if (started) platform::StopPlatform();
    // Restored before the skip and the checks, since GTEST_SKIP returns at once and later tests
    // need the display.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "SDL_VIDEODRIVER chooses a driver of its own";
    EXPECT_FALSE(started);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace

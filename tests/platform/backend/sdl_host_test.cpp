// The SDL2 host on a real X display: an Xvfb of the test's own, so that
// nothing shows on (or warps the pointer of) a desktop the tests run from.
// Skipped when Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstring>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/backend/sdl_keys.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/startup.h"
#include "platform/user/user_internal.h"
#include "tests/support/headless_platform.h"
#include "tests/support/keymaps.h"

// From platform/gdi/screen_images.h, whose raster names meet X11's macros here.
namespace platform::gdi {
bool ScreenHeld();
}

namespace {

using testsupport::LoggedMessage;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

// One X server for the test process, on a free display number.
class Xvfb {
public:
    bool Start() {
        if (pid_) return true;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

Xvfb server;

class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Start()) GTEST_SKIP() << "no Xvfb";
        choices.sharedMemory = SharedMemory();
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Sdl(), choices, &why)) << why;
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
    }
    void TearDown() override {
        if (x) XCloseDisplay(x);
        platform::StopPlatform();
    }
    virtual bool SharedMemory() const { return true; }
    platform::backend::HostChoices choices;  // what the host is opened with
    // A pixel of the X screen, as the server has it.
    uint32_t ScreenPixel(int px, int py) {
        XImage *img = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
        if (!img) return 0xFFFFFFFF;
        uint32_t p = uint32_t(XGetPixel(img, 0, 0)) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }
    Display *x = nullptr;
};

// Through SDL's window surface, as on a display that shares no memory:
// the surface's pixels are lent to be the screen surface.
class SdlSurfaceTest : public SdlTest {
protected:
    bool SharedMemory() const override { return false; }
};

// With shared memory, a bitmap the size of the screen is where the server
// reads from: copying it to the screen is the server's put. What only the
// server then holds comes back when something reads it or draws over it.
TEST_F(SdlTest, AScreenSizedBitmapIsShownFromSharedMemory) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    RunMessageLoopFor(30);
    HDC dc = GetDC(saver), mem = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, int16_t(w), int16_t(h));
    HGDIOBJ old = SelectObject(mem, canvas);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, int16_t(w), int16_t(h)}, part{10, 20, 30, 40};
    FillRect(mem, &all, red);
    BitBlt(dc, 0, 0, int16_t(w), int16_t(h), mem, 0, 0, SRCCOPY);  // one colour: filled by the server
    RunMessageLoopFor(30);
    FillRect(mem, &part, blue);  // waits for nothing: nothing was put from it
    BitBlt(dc, 0, 0, 40, 40, mem, 0, 0, SRCCOPY);
    FillRect(mem, &all, red);    // after the put has been read
    RunMessageLoopFor(30);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(15, 25), 0x0000FFu) << "the put shows the bitmap as it was copied";
    EXPECT_EQ(ScreenPixel(w - 1, h - 1), 0xFF0000u);
    EXPECT_FALSE(platform::gdi::ScreenBufferAdopted()) << "nothing is drawn into SDL's window surface";

    RECT band{0, 22, int16_t(w), 24};
    InvertRect(dc, &band);  // reads the pixels that only the server had
    EXPECT_EQ(GetPixel(dc, 15, 25), RGB(0, 0, 255));
    RunMessageLoopFor(30);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(15, 23), 0xFFFF00u);
    EXPECT_EQ(ScreenPixel(5, 23), 0x00FFFFu);
    EXPECT_EQ(ScreenPixel(15, 25), 0x0000FFu);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(canvas);
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(saver, dc);
}

// Drawing for a supervising process: the screen-sized window is the
// supervisor's cover (override-redirect, the root's size, black, mapped
// before the platform starts), made here as the supervisor makes it.
class SdlCoverTest : public SdlTest {
protected:
    void SetUp() override {
        if (!server.Start()) GTEST_SKIP() << "no Xvfb";
        x = XOpenDisplay(nullptr);
        ASSERT_NE(x, nullptr);
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(x, DefaultScreen(x));
        cover = XCreateWindow(x, DefaultRootWindow(x), 0, 0, unsigned(DisplayWidth(x, DefaultScreen(x))),
                              unsigned(DisplayHeight(x, DefaultScreen(x))), 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(x, cover);
        XWindowAttributes wa{};
        for (int i = 0; i < 500 && !(XGetWindowAttributes(x, cover, &wa) && wa.map_state == IsViewable); ++i)
            usleep(10000);
        ASSERT_EQ(wa.map_state, IsViewable);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, link), 0);
        platform::backend::HostChoices choices;
        choices.foreign = true;
        choices.window = cover;
        choices.supervisor = link[1];
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Sdl(), choices, &why)) << why;
    }
    void TearDown() override {
        platform::StopPlatform();
        for (int fd : link)
            if (fd >= 0) close(fd);
        if (x && cover) XDestroyWindow(x, cover);
        SdlTest::TearDown();
    }
    ::Window cover = 0;
    int link[2] = {-1, -1};
};

// The cover is presented from shared memory as a window of our own is:
// the canvas is the server's put, and a window above the cover (the
// password prompt) keeps its pixels when the whole canvas is put under it.
TEST_F(SdlCoverTest, TheCanvasIsPutIntoTheCoverUnderTheWindowsAboveIt) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    RunMessageLoopFor(30);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255)),
           green = CreateSolidBrush(RGB(0, 255, 0));
    Recorder promptClass("Prompt", green);
    HWND prompt = promptClass.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{100, 100, 200, 150}, saver);
    ASSERT_NE(prompt, 0);
    RunMessageLoopFor(30);
    HDC dc = GetDC(saver), mem = CreateCompatibleDC(dc);
    HBITMAP canvas = CreateCompatibleBitmap(dc, int16_t(w), int16_t(h));
    HGDIOBJ old = SelectObject(mem, canvas);
    RECT all{0, 0, int16_t(w), int16_t(h)}, part{10, 20, 30, 40};
    FillRect(mem, &all, red);
    FillRect(mem, &part, blue);
    BitBlt(dc, 0, 0, int16_t(w), int16_t(h), mem, 0, 0, SRCCOPY);
    EXPECT_TRUE(platform::gdi::ScreenHeld()) << "the put is the server's, from the canvas's shared memory";
    RunMessageLoopFor(30);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(15, 25), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(w - 1, h - 1), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(150, 125), 0x00FF00u) << "the window above the cover is not drawn over";
    EXPECT_EQ(ScreenPixel(99, 125), 0xFF0000u);
    EXPECT_FALSE(platform::gdi::ScreenBufferAdopted()) << "nothing is drawn into SDL's window surface";
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(canvas);
    ReleaseDC(saver, dc);
    DestroyWindow(prompt);
    DeleteObject(red);
    DeleteObject(blue);
    DeleteObject(green);
}

TEST_F(SdlSurfaceTest, FullScreenWindowShowsWhatWasDrawn) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), w);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h);
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    HDC dc = GetDC(saver);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, int16_t(w), int16_t(h)}, part{10, 20, 30, 40};
    FillRect(dc, &all, red);
    RunMessageLoopFor(50);
    FillRect(dc, &part, blue);
    RunMessageLoopFor(50);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(15, 25), 0x0000FFu) << "only the changed rectangle was sent, and it arrived";
    EXPECT_EQ(ScreenPixel(w - 1, h - 1), 0xFF0000u);
    EXPECT_TRUE(platform::gdi::ScreenBufferAdopted()) << "drawn straight into the window's surface";
    DeleteObject(red);
    DeleteObject(blue);
    ReleaseDC(saver, dc);
}

// A window manager may resize the window behind our back; SDL then drops
// the window surface that the screen lives in. Nothing drawn is lost, and
// once the window covers the screen again the screen moves back into it.
TEST_F(SdlSurfaceTest, AWindowResizedFromOutsideTakesItsPixelsBack) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(Uint32(platform::user::Get(saver)->native)), &info));
    ::Window xid = info.info.x11.window;
    auto fill = [&](RECT r, COLORREF c) {
        HDC dc = GetDC(saver);
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(saver, dc);
        RunMessageLoopFor(50);
        XSync(x, False);
    };
    fill(RECT{0, 0, int16_t(w), int16_t(h)}, RGB(255, 0, 0));
    ASSERT_TRUE(platform::gdi::ScreenBufferAdopted());

    XResizeWindow(x, xid, unsigned(w / 2), unsigned(h / 2));
    XSync(x, False);
    fill(RECT{10, 10, 20, 20}, RGB(0, 255, 0));
    EXPECT_FALSE(platform::gdi::ScreenBufferAdopted());
    EXPECT_EQ(ScreenPixel(15, 15), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);

    XResizeWindow(x, xid, unsigned(w), unsigned(h));
    XSync(x, False);
    fill(RECT{int16_t(w - 10), int16_t(h - 10), int16_t(w), int16_t(h)}, RGB(0, 0, 255));
    EXPECT_TRUE(platform::gdi::ScreenBufferAdopted());
    EXPECT_EQ(ScreenPixel(w - 1, h - 1), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(15, 15), 0x00FF00u) << "kept across both switches";
    EXPECT_EQ(ScreenPixel(w - 20, h - 20), 0xFF0000u) << "the grown part shown again";
}

// The program's own moves come back from the display: none of them is
// taken for a move by someone else. A move by another client (as a window
// manager makes) is followed, with WM_MOVE, and not undone.
TEST_F(SdlTest, AWindowMovedByAnotherClientIsFollowedItsOwnMovesAreNot) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60});
    ASSERT_NE(h, 0);
    RunMessageLoopFor(50);
    rec.Clear();
    for (int16_t i = 1; i <= 20; ++i) MoveWindow(h, int16_t(10 + 5 * i), int16_t(10 + 3 * i), 100, 50, TRUE);
    RunMessageLoopFor(200);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(rec.Of(h, WM_MOVE).size(), 20u) << "only the program's own";

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(Uint32(platform::user::Get(h)->native)), &info));
    XMoveWindow(x, info.info.x11.window, 300, 200);
    XSync(x, False);
    for (int i = 0; i < 40 && r.left != 300; ++i) {
        RunMessageLoopFor(25);
        GetWindowRect(h, &r);
    }
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    std::vector<LoggedMessage> moves = rec.Of(h, WM_MOVE);
    ASSERT_EQ(moves.size(), 21u);
    EXPECT_EQ(moves.back().lParam, MAKELONG(300, 200));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x, info.info.x11.window, &a));
    EXPECT_EQ(a.x, 300) << "not moved back";
}

// SDL may drop the surface before its event is read: the update is then
// refused, the loan ends at once, and the window is shown whole again.
TEST_F(SdlSurfaceTest, ARefusedUpdateEndsTheLoanAndShowsTheWindowAgain) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, int16_t(w), int16_t(h)});
    ASSERT_NE(saver, 0);
    HDC dc = GetDC(saver);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, int16_t(w), int16_t(h)}, part{10, 10, 20, 20};
    FillRect(dc, &all, red);
    RunMessageLoopFor(50);
    ASSERT_TRUE(platform::gdi::ScreenBufferAdopted());

    SDL_Window *native = SDL_GetWindowFromID(Uint32(platform::user::Get(saver)->native));
    SDL_SetWindowSize(native, w / 2, h / 2);  // behind the host's back; its event waits in SDL's queue
    FillRect(dc, &part, green);
    platform::user::PresentDamage();
    EXPECT_FALSE(platform::gdi::ScreenBufferAdopted());
    RunMessageLoopFor(50);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(15, 15), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(5, 5), 0xFF0000u);
    DeleteObject(red);
    DeleteObject(green);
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
    SetCursorPos(102, 58);
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 102) << "no waiting for the motion event";
}

// A signal that comes while the loop waits ends the wait soon: the host
// looks at the flag at least every 100 ms.
// Text on the clipboard goes to the X selection as UTF-8 and comes back
// as Windows-1252.
TEST_F(SdlTest, ClipboardTextGoesThroughTheDisplay) {
    Recorder rec;
    HWND w = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(mem), "caf\xE9" "!", 6);
    GlobalUnlock(mem);
    EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
    CloseClipboard();
    char *utf8 = SDL_GetClipboardText();
    EXPECT_STREQ(utf8, "caf\xC3\xA9!");
    SDL_free(utf8);
    SDL_SetClipboardText("\xE2\x82\xAC" "1");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(w));
    HANDLE got = GetClipboardData(CF_TEXT);
    ASSERT_NE(got, 0);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(got)), "\x80" "1");
    GlobalUnlock(got);
    CloseClipboard();
}

TEST_F(SdlTest, SigtermDuringTheWaitClosesTheWindow) {
    Recorder rec;
    rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    rec.answer = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) PostQuitMessage(0);
        return std::nullopt;
    };
    std::thread later([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        kill(getpid(), SIGTERM);
    });
    bool quit = RunMessageLoopFor(60000);
    later.join();
    EXPECT_TRUE(quit);
}

// How often this thread has gone to sleep so far.
long Sleeps() {
    FILE *f = fopen("/proc/thread-self/status", "r");
    if (!f) return -1;
    char line[128];
    long n = -1;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1) break;
    fclose(f);
    return n;
}

// With nothing coming from the display, a wait sleeps until its timer:
// nothing wakes it now and then to look at the connections or a signal.
TEST_F(SdlTest, AnIdleWaitSleepsUntilItsTimer) {
    Recorder rec;
    rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    RunMessageLoopFor(1500);  // past what the window's showing brought
    long before = Sleeps();
    ASSERT_GE(before, 0);
    RunMessageLoopFor(1000);
    EXPECT_LE(Sleeps() - before, 3) << "one sleep for the timer, not a wake-up every so often";
}

// Keys through the X server, as the host's own connection reads them, on
// the layout the server has: setxkbmap as a user would run it.
class SdlKeysTest : public SdlTest {
protected:
    void SetUp() override {
        if (!server.Start()) GTEST_SKIP() << "no Xvfb";
        ASSERT_EQ(SetLayout("us"), 0);
        SdlTest::SetUp();
    }
    void TearDown() override {
        SdlTest::TearDown();
        SetLayout("us");
    }
    static int SetLayout(const char *layout) { return std::system((std::string("setxkbmap ") + layout).c_str()); }

    // The keys (X keycodes) pressed and let go in turn; held ones (listed
    // in held) stay down until the end.
    void Press(std::initializer_list<unsigned> keys, std::initializer_list<unsigned> held = {}) {
        for (unsigned k : held) XTestFakeKeyEvent(x, k, True, 0);
        for (unsigned k : keys) {
            XTestFakeKeyEvent(x, k, True, 0);
            XTestFakeKeyEvent(x, k, False, 0);
        }
        for (unsigned k : held) XTestFakeKeyEvent(x, k, False, 0);
        XSync(x, False);
    }
    // A window under the pointer, which has the keys while no window
    // manager moves the focus.
    HWND Window(Recorder &rec, DWORD exStyle, RECT r) {
        HWND h = rec.Create(exStyle, WS_POPUP | WS_VISIBLE, r);
        XTestFakeMotionEvent(x, DefaultScreen(x), r.left + 5, r.top + 5, 0);
        XSync(x, False);
        RunMessageLoopFor(100);
        rec.Clear();
        return h;
    }
    static std::vector<std::pair<UINT, WPARAM>> Chars(const Recorder &rec) {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const auto &m : rec.log)
            if (m.message == WM_CHAR || m.message == WM_DEADCHAR || m.message == WM_SYSCHAR) out.emplace_back(m.message, m.wParam);
        return out;
    }
};

// X keycodes of a PC keyboard (evdev + 8).
constexpr unsigned kKeyE = 26, kKeyQ = 24, kKeyY = 29, kKeyAcute = 21, kLeftShift = 50, kRightAlt = 108;

TEST_F(SdlKeysTest, AWindowGetsTheCharactersOfTheServersLayout) {
    ASSERT_EQ(SetLayout("de"), 0);
    platform::StopPlatform();
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Sdl(), choices, &why)) << why;
    Recorder rec;
    Window(rec, 0, RECT{0, 0, 200, 200});
    Press({kKeyAcute, kKeyE});      // dead acute, e
    Press({kKeyQ}, {kRightAlt});    // AltGr+Q
    Press({kKeyY}, {kLeftShift});   // Shift and the key where a US keyboard has Y
    RunMessageLoopFor(200);
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_DEADCHAR, 0xB4}, {WM_CHAR, 0xE9}, {WM_CHAR, '@'}, {WM_CHAR, 'Z'}};
    EXPECT_EQ(Chars(rec), expected);
}

// A compose file of the user's own (XCOMPOSEFILE) is the one keys are
// composed with, although SDL is opened with an empty one.
TEST_F(SdlKeysTest, TheUsersComposeFileIsRead) {
    ASSERT_EQ(SetLayout("de"), 0);
    char path[] = "/tmp/solvane-compose-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const char table[] = "<dead_acute> <e> : \"\xC3\xA8\"\n";  // UTF-8 e grave
    ASSERT_EQ(write(fd, table, sizeof table - 1), ssize_t(sizeof table - 1));
    close(fd);
    setenv("XCOMPOSEFILE", path, 1);
    platform::StopPlatform();
    std::string why;
    bool started = platform::StartPlatform(platform::backend::Sdl(), choices, &why);
    const char *kept = std::getenv("XCOMPOSEFILE");
    EXPECT_STREQ(kept, path);
    if (started) {
        Recorder rec;
        Window(rec, 0, RECT{0, 0, 200, 200});
        Press({kKeyAcute, kKeyE});
        RunMessageLoopFor(200);
        std::vector<std::pair<UINT, WPARAM>> expected = {{WM_DEADCHAR, 0xB4}, {WM_CHAR, 0xE8}};
        EXPECT_EQ(Chars(rec), expected);
    }
    unsetenv("XCOMPOSEFILE");
    unlink(path);
    ASSERT_TRUE(started) << why;
}

// A layout changed while the program runs counts from the next key.
TEST_F(SdlKeysTest, ANewLayoutCountsFromTheNextKey) {
    Recorder rec;
    Window(rec, 0, RECT{0, 0, 200, 200});
    Press({kKeyY});
    RunMessageLoopFor(100);
    ASSERT_EQ(SetLayout("de"), 0);
    Press({kKeyY});
    RunMessageLoopFor(200);
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_CHAR, 'y'}, {WM_CHAR, 'z'}};
    EXPECT_EQ(Chars(rec), expected);
}

// A program that types a character the layout lacks maps a spare key to
// it for a moment (as xdotool and password managers do): the key is looked
// up in the keymap it was pressed with, and its release lets go of what it
// pressed. Done here as xdotool does it, but the old mapping comes back
// only once the character has arrived: a program that reads its events
// later than that sees the old mapping, which no client can help.
TEST_F(SdlKeysTest, CharactersTheLayoutLacksTypedByAnotherProgram) {
    Recorder rec;
    Window(rec, 0, RECT{0, 0, 200, 200});
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(x, &low, &high);
    KeySym *map = XGetKeyboardMapping(x, KeyCode(low), high - low + 1, &per);
    ASSERT_NE(map, nullptr);
    int spare = 0;
    for (int k = high; k >= low && !spare; --k) {
        bool empty = true;
        for (int i = 0; i < per; ++i) empty = empty && map[(k - low) * per + i] == NoSymbol;
        if (empty) spare = k;
    }
    XFree(map);
    ASSERT_NE(spare, 0) << "no spare key";
    auto typed = [&](size_t count) {
        for (int i = 0; i < 300 && Chars(rec).size() < count; ++i) RunMessageLoopFor(20);
    };
    auto type = [&](KeyCode key) {
        XTestFakeKeyEvent(x, key, True, 0);
        XTestFakeKeyEvent(x, key, False, 0);
        XSync(x, False);
    };
    type(XKeysymToKeycode(x, XK_a));
    typed(1);
    size_t count = 1;
    for (KeySym lacking : {KeySym(XK_eacute), KeySym(XK_EuroSign)}) {
        KeySym bound[2] = {lacking, lacking};
        XChangeKeyboardMapping(x, spare, 2, bound, 1);
        XSync(x, False);
        type(KeyCode(spare));
        typed(++count);
        KeySym none = NoSymbol;
        XChangeKeyboardMapping(x, spare, 1, &none, 1);
        XSync(x, False);
    }
    RunMessageLoopFor(100);
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_CHAR, 'a'}, {WM_CHAR, 0xE9}, {WM_CHAR, 0x80}};
    EXPECT_EQ(Chars(rec), expected);
    for (int vk = 1; vk < 256; ++vk) EXPECT_GE(GetKeyState(int16_t(vk)), 0) << "held: " << vk;
}

// Return and Escape swapped, by the core protocol (as xmodmap does) and by
// uploading a whole keymap (as xkbcomp does; XWayland does the same for
// every run of wtype): each key is what its keysym says, from the next key
// on, whichever notice told of the change.
TEST_F(SdlKeysTest, NamedKeysFollowTheirKeysymThroughEveryKeymapChange) {
    constexpr unsigned kEscapesKeycode = 9, kReturnsKeycode = 36;
    Recorder rec;
    Window(rec, 0, RECT{0, 0, 200, 200});
    auto keyDowns = [&] {
        std::vector<WPARAM> out;
        for (const auto &m : rec.log)
            if (m.message == WM_KEYDOWN) out.push_back(m.wParam);
        rec.Clear();
        return out;
    };
    const std::vector<WPARAM> swapped = {VK_RETURN, VK_ESCAPE};

    KeySym ret = XK_Return, esc = XK_Escape;
    XChangeKeyboardMapping(x, kEscapesKeycode, 1, &ret, 1);
    XChangeKeyboardMapping(x, kReturnsKeycode, 1, &esc, 1);
    XSync(x, False);
    Press({kEscapesKeycode, kReturnsKeycode});
    RunMessageLoopFor(200);
    EXPECT_EQ(keyDowns(), swapped) << "after a core mapping change";

    ASSERT_EQ(SetLayout("us"), 0);
    Press({kEscapesKeycode, kReturnsKeycode});
    RunMessageLoopFor(200);
    EXPECT_EQ(keyDowns(), (std::vector<WPARAM>{VK_ESCAPE, VK_RETURN})) << "after setxkbmap";

    char path[] = "/tmp/solvane-keymap-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::string text = testsupport::kSwappedKeymap;
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    int uploaded = std::system((std::string("xkbcomp -w 0 ") + path + " \"$DISPLAY\"").c_str());
    unlink(path);
    ASSERT_EQ(uploaded, 0);
    Press({kEscapesKeycode, kReturnsKeycode});
    RunMessageLoopFor(200);
    EXPECT_EQ(keyDowns(), swapped) << "after a keymap was uploaded";
}

// The saver's window holds the keyboard: no other client can take it, and
// keys reach the window wherever the input focus goes.
TEST_F(SdlKeysTest, AFullScreenTopmostWindowHoldsTheKeyboard) {
    int w = DisplayWidth(x, DefaultScreen(x)), h = DisplayHeight(x, DefaultScreen(x));
    Recorder rec;
    HWND saver = Window(rec, WS_EX_TOPMOST, RECT{0, 0, int16_t(w), int16_t(h)});
    EXPECT_EQ(XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);
    XSetInputFocus(x, None, RevertToNone, CurrentTime);
    Press({kKeyQ});
    RunMessageLoopFor(200);
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_CHAR, 'q'}};
    EXPECT_EQ(Chars(rec), expected);
    ShowWindow(saver, SW_HIDE);
    RunMessageLoopFor(50);
    EXPECT_EQ(XGrabKeyboard(x, DefaultRootWindow(x), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess)
        << "let go with the window";
    XUngrabKeyboard(x, CurrentTime);
    XSync(x, False);
}

// Without a window manager nothing but the program moves the X focus: the
// window that becomes active when another goes away takes it, wherever
// the pointer is, and gets the keys.
TEST_F(SdlKeysTest, TheWindowActivatedWhenAnotherGoesHasTheKeys) {
    Recorder rec;
    HWND owner = Window(rec, 0, RECT{0, 0, 200, 200});
    HWND dialog = CreateWindow(rec.className.c_str(), "", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, owner, 0, 0, nullptr);
    RunMessageLoopFor(100);
    ASSERT_EQ(GetActiveWindow(), dialog);
    XTestFakeMotionEvent(x, DefaultScreen(x), 600, 400, 0);
    DestroyWindow(dialog);
    RunMessageLoopFor(100);
    ASSERT_EQ(GetActiveWindow(), owner);
    rec.Clear();
    Press({kKeyQ});
    RunMessageLoopFor(200);
    std::vector<std::pair<UINT, WPARAM>> expected = {{WM_CHAR, 'q'}};
    EXPECT_EQ(Chars(rec), expected);
    ::Window focus;
    int revert;
    XGetInputFocus(x, &focus, &revert);
    EXPECT_EQ(revert, RevertToParent) << "the keys go on to the root if this one goes too, never nowhere";
}

// A focus change comes on SDL's connection alone, with nothing after it:
// another program taking the input focus deactivates the program, and the
// focus given back activates it again.
TEST_F(SdlKeysTest, FocusChangesArriveWithNothingMoreComing) {
    Recorder rec;
    HWND h = Window(rec, 0, RECT{0, 0, 200, 200});
    ASSERT_EQ(GetActiveWindow(), h);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(Uint32(platform::user::Get(h)->native)), &info));
    XSetWindowAttributes a{};
    a.override_redirect = True;
    ::Window other = XCreateWindow(x, DefaultRootWindow(x), 300, 300, 50, 50, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect, &a);
    XMapWindow(x, other);
    XSync(x, False);
    struct Step {
        ::Window to;
        BOOL active;
    };
    for (Step step : {Step{other, FALSE}, Step{info.info.x11.window, TRUE}}) {
        RunMessageLoopFor(1200);  // long past what came before
        rec.Clear();
        XSetInputFocus(x, step.to, RevertToParent, CurrentTime);
        XSync(x, False);
        RunMessageLoopFor(1000);
        std::vector<LoggedMessage> activateApp = rec.Of(h, WM_ACTIVATEAPP);
        ASSERT_EQ(activateApp.size(), 1u) << "the focus change to " << (step.active ? "ours" : "the other") << " arrives";
        EXPECT_EQ(activateApp[0].wParam, WPARAM(step.active));
        EXPECT_EQ(GetActiveWindow(), step.active ? h : 0);
    }
    XDestroyWindow(x, other);
    XSync(x, False);
}

// SDL's keys without a connection of our own (SDL on another video
// driver): named keys by SDL's key code, which follows the layout, whatever
// the key's position; punctuation by position; every key has a code.
TEST(SdlKeyCodes, NamedKeysByTheirKeyCodeAndEveryKeyHasOne) {
    struct Case {
        const char *name;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        WORD vk;
    } cases[] = {
        {"Return on Escape's key", SDL_SCANCODE_ESCAPE, SDLK_RETURN, VK_RETURN},
        {"Escape on Return's key", SDL_SCANCODE_RETURN, SDLK_ESCAPE, VK_ESCAPE},
        {"a letter where a US keyboard has another", SDL_SCANCODE_Q, SDLK_a, 'A'},
        {"a digit on another key", SDL_SCANCODE_ESCAPE, SDLK_1, '1'},
        {"a digit row with other characters", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
        {"punctuation by position", SDL_SCANCODE_SEMICOLON, SDLK_m, 'M'},
        {"punctuation by position, its character elsewhere", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, VK_OEM_1},
        {"Super", SDL_SCANCODE_LGUI, SDLK_LGUI, VK_LWIN},
        {"Menu", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, VK_APPS},
        {"Mute", SDL_SCANCODE_AUDIOMUTE, SDLK_AUDIOMUTE, VK_VOLUME_MUTE},
        {"F13", SDL_SCANCODE_F13, SDLK_F13, WORD(VK_F1 + 12)},
        {"a key no Windows named", SDL_SCANCODE_KBDILLUMUP, SDLK_KBDILLUMUP, 0xE9},
        {"a character key of no PC keyboard", SDL_SCANCODE_INTERNATIONAL1, SDLK_BACKSLASH, 0xDF},
    };
    for (const Case &c : cases) {
        SDL_Keysym key{};
        key.scancode = c.scancode;
        key.sym = c.sym;
        EXPECT_EQ(platform::backend::VirtualKeyOf(key), c.vk) << c.name;
    }
}

TEST(SdlStartup, NoDisplaySaysWhy) {
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    bool started = platform::StartPlatform(platform::backend::Sdl(), &why);
    if (started) platform::StopPlatform();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    if (std::getenv("SDL_VIDEODRIVER")) GTEST_SKIP() << "SDL_VIDEODRIVER chooses a driver of its own";
    EXPECT_FALSE(started);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos);
}

}  // namespace

// ---------------------------------------------------------------------------
// A scale of 2: the program's screen is half the display, what it draws is
// shown twice as large, and the pointer comes back in its own pixels, also
// over a window wider than the display.

class SdlScaledTest : public SdlTest {
protected:
    void SetUp() override {
        choices.scale = 2;
        SdlTest::SetUp();
    }
    // Where the X server has the one top-level window of width x height.
    bool NativeAt(int width, int height, int *left, int *top) {
        ::Window root, parent, *children = nullptr;
        unsigned n = 0;
        bool found = false;
        XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n);
        for (unsigned i = 0; i < n && !found; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && a.width == width &&
                a.height == height)
                *left = a.x, *top = a.y, found = true;
        }
        if (children) XFree(children);
        return found;
    }
    // A click at display point (px, py); the client coordinates of the
    // WM_LBUTTONDOWN that came of it.
    POINT ClickAt(Recorder &rec, HWND h, int px, int py) {
        rec.Clear();
        XTestFakeMotionEvent(x, DefaultScreen(x), px, py, 0);
        XTestFakeButtonEvent(x, 1, True, 0);
        XTestFakeButtonEvent(x, 1, False, 0);
        XSync(x, False);
        for (int i = 0; i < 20 && rec.Of(h, WM_LBUTTONDOWN).empty(); ++i) RunMessageLoopFor(25);
        auto downs = rec.Of(h, WM_LBUTTONDOWN);
        if (downs.empty()) return POINT{-1, -1};
        return POINT{int16_t(LOWORD(downs.back().lParam)), int16_t(HIWORD(downs.back().lParam))};
    }
};

TEST_F(SdlScaledTest, HalfTheDisplayDrawnTwiceAsLarge) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 60, 50});
    ASSERT_NE(h, 0);
    HDC dc = GetDC(h);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT all{0, 0, 50, 40};
    FillRect(dc, &all, blue);
    RunMessageLoopFor(50);
    XSync(x, False);
    EXPECT_EQ(ScreenPixel(20, 20), 0x0000FFu) << "the window's first pixel, at twice its place";
    EXPECT_EQ(ScreenPixel(119, 99), 0x0000FFu) << "its last pixel, twice as large";
    EXPECT_NE(ScreenPixel(120, 100), 0x0000FFu);
    EXPECT_EQ(ClickAt(rec, h, 41, 61).x, 10);  // display 41 is the program's 20: client 10
    EXPECT_EQ(ClickAt(rec, h, 41, 61).y, 20);
    DeleteObject(blue);
    ReleaseDC(h, dc);
}

TEST_F(SdlScaledTest, AClickOnAWindowWiderThanTheDisplayHitsWhatIsShownThere) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP, RECT{40, 20, 140, 120});
    ASSERT_NE(h, 0);
    MoveWindow(h, 51, 20, 400, 100, FALSE);  // 400 of 320 pixels wide, as a dialog may be
    ShowWindow(h, SW_SHOWNORMAL);
    RunMessageLoopFor(100);
    XSync(x, False);
    int left = 0, top = 0;
    ASSERT_TRUE(NativeAt(800, 200, &left, &top));
    // The window shows its client area from its own left edge, wherever
    // the display put that edge.
    POINT p = ClickAt(rec, h, left + 301, top + 51);
    EXPECT_EQ(p.x, 150);
    EXPECT_EQ(p.y, 25);
}

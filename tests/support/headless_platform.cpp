/*
 * Starts and stops the platform on the headless backend, pumps messages for a span of virtual time
 * or until WM_QUIT, and logs what windows receive. A Recorder registers window classes that share
 * one static procedure. That procedure finds its recorder through a file-level pointer, appends to
 * the log, then offers the message to the answer function before falling back to DefWindowProc.
 */
#include "tests/support/headless_platform.h"

#include <algorithm>

#include "platform/user/startup.h"

namespace testsupport {
namespace {
Recorder *current = nullptr;
}

// The stop timer may be dispatched by a modal loop that runs inside this
// one (a dialog's); the clock then says when to stop once that loop is done.
bool RunMessageLoopFor(uint32_t ms, int *exitCode) {
    // May wrap past zero; the signed difference below copes as long as ms stays under 2^31. With a
    // start of 0xFFFFFFF0 and ms 32, end is 0x10; at 0xFFFFFFF8 the difference is -24, so the loop
    // goes on.
    DWORD end = GetTickCount() + ms;
    UINT stop = SetTimer(0, 0, ms, nullptr);
    MSG msg;
    bool quit = false;
    for (;;) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            if (exitCode) *exitCode = msg.wParam;
            break;
        }
        if (msg.message == WM_TIMER && msg.hwnd == 0 && msg.wParam == stop) break;
        // GetMessage has already taken this message off the queue, so it is still dispatched
        // before the loop ends rather than lost.
        if (int32_t(GetTickCount() - end) >= 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    KillTimer(0, stop);
    return quit;
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

Recorder::Recorder(const char *name, HBRUSH background, HCURSOR cursor, UINT classStyle) : className(name) {
    current = this;
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = background;
    wc.hCursor = cursor;
    wc.lpszClassName = className.c_str();
    EXPECT_TRUE(RegisterClass(&wc)) << className;
}

Recorder::~Recorder() {
    // An older recorder destroyed late must not disconnect a newer one that has taken over the
    // pointer.
    if (current == this) current = nullptr;
}

void Recorder::AlsoClass(const char *name, UINT classStyle) {
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = name;
    EXPECT_TRUE(RegisterClass(&wc)) << name;
}

HWND Recorder::Create(DWORD exStyle, DWORD style, RECT r, HWND parent, WORD id) {
    return CreateWindowEx(exStyle, className.c_str(), "", style, r.left, r.top, int16_t(r.right - r.left),
                          int16_t(r.bottom - r.top), parent, id, 0, nullptr);
}

std::vector<UINT> Recorder::Messages(HWND h, const std::vector<UINT> &only) const {
    std::vector<UINT> out;
    for (const LoggedMessage &m : log)
        if ((!h || m.hwnd == h) && (only.empty() || std::find(only.begin(), only.end(), m.message) != only.end()))
            out.push_back(m.message);
    return out;
}

std::vector<LoggedMessage> Recorder::Of(HWND h, UINT message) const {
    std::vector<LoggedMessage> out;
    for (const LoggedMessage &m : log)
        if ((!h || m.hwnd == h) && m.message == message) out.push_back(m);
    return out;
}

LRESULT Recorder::Proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (current) {
        // Logged before the answer runs, so messages that the answer itself sends appear after
        // this one.
        current->log.push_back(LoggedMessage{h, message, wParam, lParam});
        if (current->answer)
            if (auto r = current->answer(h, message, wParam, lParam)) return *r;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

void HeadlessTest::SetUp() {
    platform::headless::Configure(kWidth, kHeight);
    std::string why;
    // A fatal failure in SetUp makes GoogleTest skip the test body.
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
}

void HeadlessTest::TearDown() { platform::StopPlatform(); }

}  // namespace testsupport

// The message queue: posted and sent messages, and what GetMessage and
// PeekMessage take in which order: posted messages, then input, then the
// quit message, then WM_PAINT, then WM_TIMER. Before it takes a timer tick
// or waits, a pass shows on the display what was drawn since the last one.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// A full queue refuses PostMessage, as in Win16, only much later.
constexpr size_t kQueueLimit = 4096;

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}


bool TakePosted(MSG *out, HWND filter, UINT first, UINT last, bool remove) {
    auto &q = UserState().posted;
    auto it = std::find_if(q.begin(), q.end(), [&](const MSG &m) { return MessageMatches(m, filter, first, last); });
    if (it == q.end()) return false;
    *out = *it;
    if (remove) q.erase(it);
    return true;
}

bool Take(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    State &s = UserState();
    if (TakePosted(msg, filter, first, last, remove)) return true;
    if (TakeInput(msg, filter, first, last, remove)) return true;
    if (s.quit) {
        *msg = Stamped(0, WM_QUIT, WPARAM(s.quitCode), 0);
        if (remove) s.quit = false;
        return true;
    }
    if (InRange(WM_PAINT, first, last)) {
        if (HWND p = WindowToPaint(filter)) {
            *msg = Stamped(p, WM_PAINT, 0, 0);
            return true;
        }
    }
    PresentDamage();
    return TakeTimerMessage(msg, filter, first, last, remove);
}

// Nothing could be taken now but a timer that is not due: the wait that
// follows asks the host itself, so pumping it first would only read
// nothing twice.
bool OnlyWaitingLeft(HWND filter, UINT first, UINT last) {
    State &s = UserState();
    if (!s.posted.empty() || !s.input.empty() || s.quit) return false;
    if (InRange(WM_PAINT, first, last) && WindowToPaint(filter)) return false;
    return MsUntilTimer(filter, first, last) != 0;
}

void PumpHost() {
    backend::Event e;
    while (UserState().host && UserState().host->WaitEvent(&e, 0)) HandleHostEvent(e);
}

}  // namespace

// While a native window shows exactly the whole screen surface, GDI draws
// straight into that window's pixels, when the host lends them, and
// presenting copies nothing. The host takes them back by itself (GDI then
// copies them into a buffer of its own) before they change or go away;
// the next presentation looks again. A window is looked at as soon as it
// is shown, so that its first paint already lands in the lent pixels.
void AdoptCoveringWindow() {
    State &s = UserState();
    if (!s.host->LendPixels || gdi::ScreenBufferAdopted()) return;
    const RECT all{0, 0, int16_t(s.screenWidth), int16_t(s.screenHeight)};
    for (HWND t : s.topLevel) {
        const Window *w = Get(t);
        if (!w || !w->native || w->surface || !(w->style & WS_VISIBLE) || !EqualRect(&w->rect, &all)) continue;
        int stride = 0;
        if (uint32_t *pixels = s.host->LendPixels(w->native, &stride, gdi::ReleaseScreenBuffer)) {
            gdi::AdoptScreenBuffer(pixels, stride);
            return;
        }
    }
}

bool MessageMatches(const MSG &m, HWND filter, UINT first, UINT last) {
    return (!filter || m.hwnd == filter) && InRange(m.message, first, last);
}

// MSG.pt is where the pointer was last seen, not a fresh question to the
// host: that may cost a round trip to the display server per message.
MSG Stamped(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{h, message, wParam, lParam, GetTickCount(), UserState().pointer};
}

// Input waiting in the queue has no window yet: it finds another.
void RemoveWindowMessages(HWND h) {
    auto &q = UserState().posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const MSG &m) { return m.hwnd == h; }), q.end());
}

// One host update with what was drawn since the last one. adopt: the
// screen surface may move into a window's pixels first (never while a
// drawing call is under way).
void PresentDamage(bool adopt) {
    State &s = UserState();
    if (!s.host) return;
    if (s.placed) PresentWindowSurfaces();
    bool solid = false;
    uint32_t pixel = 0;
    std::vector<RECT> drawn = gdi::TakeScreenDamage(&solid, &pixel);
    if (drawn.empty()) return;
    if (adopt) AdoptCoveringWindow();
    const gdi::Surface &screen = gdi::Screen();
    if (screen.pixels) s.host->Present(screen.pixels, screen.stride, drawn.data(), drawn.size(), solid ? &pixel : nullptr);
}

}  // namespace platform::user

using namespace platform::user;

BOOL PostMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    auto &q = UserState().posted;
    if ((h && !IsWindow(h)) || q.size() >= kQueueLimit) return FALSE;
    q.push_back(Stamped(h, message, wParam, lParam));
    return TRUE;
}

// Far pointers converted while the procedure runs end with the call.
LRESULT SendMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window *w = Get(h);
    if (!w || !w->proc) return 0;
    platform::farptr::CallScope call;
    return w->proc(h, message, wParam, lParam);
}

void PostQuitMessage(int16_t exitCode) {
    UserState().quit = true;
    UserState().quitCode = exitCode;
}

BOOL GetMessage(LPMSG msg, HWND h, UINT first, UINT last) {
    if (!msg) return FALSE;
    State &s = UserState();
    platform::farptr::MessageTaken();
    // A wait that ran out has just asked the host: nothing to pump after it.
    bool quiet = false;
    for (;;) {
        if (!s.host) {
            *msg = MSG{0, WM_QUIT, 0, 0, 0, POINT{}};
            return FALSE;
        }
        if (!quiet && !OnlyWaitingLeft(h, first, last)) PumpHost();
        if (Take(msg, h, first, last, true)) return msg->message != WM_QUIT;
        // The only wait of the platform: until the host has something, or
        // the next timer is due.
        platform::backend::Event e;
        quiet = !s.host->WaitEvent(&e, MsUntilTimer(h, first, last));
        if (!quiet) HandleHostEvent(e);
    }
}

BOOL PeekMessage(LPMSG msg, HWND h, UINT first, UINT last, UINT remove) {
    if (!msg || !UserState().host) return FALSE;
    bool take = (remove & PM_REMOVE) != 0;
    if (take) platform::farptr::MessageTaken();
    PumpHost();
    return Take(msg, h, first, last, take) ? TRUE : FALSE;
}

LONG DispatchMessage(const MSG *msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER)
        if (TIMERPROC proc = TimerProcOf(msg->hwnd, msg->wParam)) {
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
            return 0;
        }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetTickCount() { return UserState().host ? UserState().host->Ticks() : 0; }

// The SDL host's events: SDL's and those of the host's own connection
// (x11_input.h) merged in the order of the X server's times, the wait on
// all connections at once, and the pointer.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/backend/display.h"
#include "platform/backend/sdl_desktop_x11.h"
#include "platform/backend/sdl_host.h"
#include "platform/backend/sdl_keys.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/x11_input.h"
#include "platform/backend/x11_present.h"

namespace platform::backend::sdl {

void Push(Event e) { host.pending.push_back(e); }

Event Of(EventType type, int window) {
    Event e;
    e.type = type;
    e.window = window;
    return e;
}

namespace {

// Without SDL's connection to wait on (no window yet, or a video driver
// other than X11's), SDL is pumped at least this often.
constexpr int kBlindPumpMs = 100;

void PushSdl(Event e) {
    e.time = host.sdlTime;
    host.sdlBatch.push_back(e);
}

// The screen position of a window-relative point.

bool ToScreen(Uint32 windowId, int x, int y, int *sx, int *sy) {
    SDL_Window *w = SDL_GetWindowFromID(windowId);
    if (!w) return false;
    if (host.sdlRoot) {
        *sx = (host.sdlRootX - host.originX) / host.scale;
        *sy = (host.sdlRootY - host.originY) / host.scale;
        return true;
    }
    int wx, wy;
    SDL_GetWindowPosition(w, &wx, &wy);
    *sx = (wx + x - host.originX) / host.scale;
    *sy = (wy + y - host.originY) / host.scale;
    return true;
}

void TranslateWindowEvent(const SDL_WindowEvent &w) {
    int id = int(w.windowID);
    switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Focus moving between two of our windows is no loss for the
        // program; SDL already knows the window that has it now. While the
        // lock holds the keyboard, the keys are ours wherever the focus is.
        if (!SDL_GetKeyboardFocus() && !host.focusLost && !x11::Locked()) {
            host.focusLost = true;
            PushSdl(Of(EventType::FocusLost, id));
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (host.focusLost) {
            host.focusLost = false;
            PushSdl(Of(EventType::FocusGained, id));
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        PushSdl(Of(EventType::CloseRequest, id));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        PushSdl(Of(EventType::Exposed, id));
        break;
    case SDL_WINDOWEVENT_MOVED:
        if (Event e; MovedByDisplay(id, w.data1, w.data2, &e)) PushSdl(e);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL has dropped the window's surface: it frees the pixels the
        // next time it is asked for it.
        if (id == host.lentId) EndLoan();
        ForeignWindowResized(id, w.data1, w.data2);
        break;
    default:
        break;
    }
}

// The X time of the event SDL is about to translate, so that ours sort
// among the keys of our own connection.
void NoteTime(const SDL_SysWMmsg *m) {
    EventTimeX11(m, &host.sdlTime, &host.sdlRoot, &host.sdlRootX, &host.sdlRootY);
}

// Turns one SDL event into none, one or several of ours, in sdlBatch.
void Translate(const SDL_Event &se) {
    switch (se.type) {
    case SDL_SYSWMEVENT:
        NoteTime(se.syswm.msg);
        ForeignWindowEvent(&se);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Only without a connection of our own: then keys have their
        // virtual key and type nothing.
        if (x11::IsOpen()) break;
        Event e = Of(se.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp, int(se.key.windowID));
        e.vk = VirtualKeyOf(se.key.keysym);
        if (e.vk) PushSdl(e);
        break;
    }
    case SDL_MOUSEMOTION: {
        Event e = Of(EventType::MouseMove, int(se.motion.windowID));
        bool ok = ToScreen(se.motion.windowID, se.motion.x, se.motion.y, &e.x, &e.y);
        host.sdlRoot = false;
        if (!ok) break;
        host.lastX = e.x;
        host.lastY = e.y;
        PushSdl(e);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL numbers left, middle, right as 1, 2, 3 and the side buttons
        // 4 and 5, as we do; the buttons of a mouse with more come above.
        if (se.button.button < SDL_BUTTON_LEFT) break;
        Event e = Of(se.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp,
                     int(se.button.windowID));
        e.button = std::min(int(se.button.button), int(SDL_BUTTON_X2));
        bool ok = ToScreen(se.button.windowID, se.button.x, se.button.y, &e.x, &e.y);
        host.sdlRoot = false;
        if (!ok) break;
        PushSdl(e);
        break;
    }
    case SDL_MOUSEWHEEL: {
        Event e = Of(EventType::Wheel, int(se.wheel.windowID));
        int flip = se.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        e.x = se.wheel.x * flip;
        e.y = se.wheel.y * flip;
        if (!e.x && !e.y) break;
        PushSdl(e);
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(se.window);
        break;
    default:
        break;  // SDL_QUIT included: a close request of each window says the same
    }
}

bool TakePending(Event *event) {
    if (host.pending.empty()) return false;
    *event = host.pending.front();
    host.pending.pop_front();
    return true;
}

// Which connections have data waiting to be read.
struct Readable {
    bool sdl = false, input = false, feed = false, desktop = false;
};

// SDL may keep some of what it reads back for a while (a focus change it
// waits to see settle) and hand it out only from a later pump: after its
// connection brought something, it is pumped now and then for a while,
// whatever the connection says. Otherwise a pump, which costs a dozen
// system calls, waits for its connection to have something.
constexpr uint32_t kPumpEveryMs = 50;
constexpr uint32_t kSettleMs = 1000;

bool Settling(uint32_t now) { return host.sdlHeard && now - host.sdlHeardAt < kSettleMs; }

// Whether SDL's events are to be pumped: without SDL's display to wait on,
// always. Events the libraries have already read (while waiting for a
// reply) no longer show on the descriptors.
bool PumpWanted(uint32_t now, const Readable &ready) {
    if (ready.sdl || !host.sdlDisplay) return true;
    if (Settling(now) && now - host.lastPump >= kPumpEveryMs) return true;
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || QueuedX11(host.sdlDisplay) > 0;
}

void PumpSdl(uint32_t now, bool readable) {
    SDL_PumpEvents();
    bool any = false;
    SDL_Event se;
    while (SDL_PeepEvents(&se, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Translate(se);
        any = true;
    }
    host.lastPump = now;
    if (any || readable) {
        host.sdlHeard = true;
        host.sdlHeardAt = now;
    }
}

// The milliseconds until a Gather is due whatever the connections say
// (a retry of the lock or the focus, or SDL settling): 0 now, -1 never.
int MsUntilGather(uint32_t now) {
    int due = x11::MsUntilService(now);
    if (host.sdlDisplay && Settling(now)) {
        int pump = std::max(0, int(kPumpEveryMs) - int(now - host.lastPump));
        due = due < 0 ? pump : std::min(due, pump);
    }
    return due;
}

// Moves the events of the connections that may have some to pending, in
// the order of their X times (events without one keep their place).
// Returns MsUntilGather.
int Gather(const Readable &ready) {
    uint32_t now = SDL_GetTicks();
    if (PumpWanted(now, ready)) PumpSdl(now, ready.sdl);
    if (ready.input || ready.feed || x11::Queued() || x11::MsUntilService(now) == 0)
        x11::Service(host.xBatch, now, ready.input, ready.feed);
    auto &a = host.sdlBatch, &b = host.xBatch;
    while (!a.empty() || !b.empty()) {
        bool fromX = a.empty() || (!b.empty() && a.front().time && b.front().time &&
                                   int32_t(a.front().time - b.front().time) > 0);
        auto &from = fromX ? b : a;
        host.pending.push_back(from.front());
        from.pop_front();
    }
    return MsUntilGather(now);
}

// One poll over all the connections, waiting at most waitMs: asking each
// library instead costs a read of its own, which mostly finds nothing, and
// the loop looks several times a frame. What waits to be sent goes first,
// so that nothing sits unsent while the program sleeps or loops.
Readable Look(int waitMs) {
    FlushX11(host.sdlDisplay);
    x11::Flush();
    present::Flush();
    // poll passes over a connection that is not open (-1). A signal is
    // taken at the top of the wait's loop.
    pollfd fds[5] = {{host.sdlFd, POLLIN, 0}, {x11::Fd(), POLLIN, 0}, {x11::DesktopFd(), POLLIN, 0},
                     {x11::FeedFd(), POLLIN, 0}, {TerminateSignalFd(), POLLIN, 0}};
    if (poll(fds, 5, waitMs) <= 0) return Readable{};
    // A closed or broken connection counts as readable: reading it is
    // how its library finds out.
    return Readable{fds[0].revents != 0, fds[1].revents != 0, fds[3].revents != 0, fds[2].revents != 0};
}

}  // namespace

// Waits on the X connections at once; SDL cannot wait on a descriptor of
// ours.
bool WaitEvent(Event *event, int timeoutMs) {
    Uint32 start = SDL_GetTicks();
    // A wait that may block asks the connections once, when it waits:
    // a look beforehand would only say the same a moment earlier.
    Readable ready = timeoutMs == 0 ? Look(0) : Readable{};
    for (;;) {
        if (TakeTerminateSignal()) {
            host.foreignEnded = true;  // what follows is the end it asked for
            *event = Of(EventType::Terminate);
            return true;
        }
        FollowDesktop(ready.desktop);
        if (TakePending(event)) return true;
        int retry = Gather(ready);
        ready = Readable{};  // read now
        if (!host.pending.empty()) continue;
        if (timeoutMs == 0) return false;
        int wait = host.sdlDisplay ? -1 : kBlindPumpMs;
        auto shorten = [&](int ms) { wait = wait < 0 ? ms : std::min(wait, ms); };
        if (timeoutMs > 0) {
            int left = timeoutMs - int(SDL_GetTicks() - start);
            if (left <= 0) return false;
            shorten(left);
        }
        if (retry >= 0) shorten(retry);
        // What a library read meanwhile (while it waited for a reply) no
        // longer shows on its descriptor.
        if ((host.sdlDisplay && QueuedX11(host.sdlDisplay) > 0) || x11::Queued()) wait = 0;
        ready = Look(wait);
    }
}

uint32_t Ticks() { return SDL_GetTicks(); }

void GetPointer(int *x, int *y) {
    // Any of our windows gives the connection to ask the X server.
    if (!host.windows.empty()) {
        int rx, ry;
        if (QueryPointerX11(host.windows.begin()->second.window, &rx, &ry)) {
            *x = (rx - host.originX) / host.scale;
            *y = (ry - host.originY) / host.scale;
            return;
        }
    }
    if (SDL_Window *focus = SDL_GetMouseFocus()) {
        int wx, wy;
        SDL_GetMouseState(&wx, &wy);
        Uint32 id = SDL_GetWindowID(focus);
        if (ToScreen(id, wx, wy, x, y)) return;
    }
    // Before any window of ours has seen the pointer, the server still
    // knows where it is: the first window goes to the monitor under it.
    int rx, ry;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (host.windows.empty() && !host.foreign && driver && std::strcmp(driver, "x11") == 0 &&
        x11::PointerOnRoot(&rx, &ry)) {
        *x = (rx - host.originX) / host.scale;
        *y = (ry - host.originY) / host.scale;
        return;
    }
    *x = host.lastX;
    *y = host.lastY;
}

void WarpPointer(int x, int y) {
    if (host.foreign) return;  // the pointer is the daemon's
    SDL_WarpMouseGlobal(x * host.scale + host.originX, y * host.scale + host.originY);
    host.lastX = x;
    host.lastY = y;
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace platform::backend::sdl

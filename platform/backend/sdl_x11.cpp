// Asking the X server where the pointer is. SDL's own global mouse state is
// stale after absolute pointer moves from XTEST, and its window-relative
// state lags behind a warp until the motion event comes back; the server's
// answer is current in both cases.
#include "platform/backend/sdl_x11.h"

// Before Xlib's internal header, whose macros clash with the library's.
#include <vector>

#include <SDL_syswm.h>
#include <X11/Xlibint.h>

namespace platform::backend {

// Waits for a round trip to the server, so it costs more than reading SDL's state. False also when
// the pointer is on another X screen than the default one; *x and *y are written only on success.
bool QueryPointerX11(SDL_Window *window, int *x, int *y) {
    if (!window) return false;
    SDL_SysWMinfo info;
    // SDL fills the structure only when it holds the version the caller was compiled with, so this
    // comes before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display *display = info.info.x11.display;
    ::Window root, child;
    int rootX, rootY, winX, winY;
    unsigned int mask;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    *x = rootX;
    *y = rootY;
    return true;
}

void FlushX11(::Display *display) {
    // Xlib appends requests at bufptr, so the two pointers are equal exactly when nothing waits to
    // be sent.
    if (display && display->bufptr != display->buffer) XFlush(display);
}

bool BellX11(SDL_Window *window) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Zero percent is the base volume itself, neither louder nor softer.
    XBell(info.info.x11.display, 0);
    // XBell only queues the request; unsent, the bell would ring late, with whatever is sent next.
    FlushX11(info.info.x11.display);
    return true;
}

void SendX11(::Display *display) {
    // With no extra data, _XSend writes just the output buffer.
    if (display && display->bufptr != display->buffer) _XSend(display, nullptr, 0);
}

unsigned long WindowOfX11(SDL_Window *window, int *fd, ::Display **display) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    *fd = ConnectionNumber(info.info.x11.display);
    *display = info.info.x11.display;
    return info.info.x11.window;
}

// QueuedAlready neither flushes nor reads, so events still waiting in the socket are not counted.
int QueuedX11(::Display *display) { return XEventsQueued(display, QueuedAlready); }

// For event types not listed here the result is still true, but *time keeps the caller's value.
bool EventTimeX11(const SDL_SysWMmsg *m, uint32_t *time, bool *root, int *rootX, int *rootY) {
    if (!m || m->subsystem != SDL_SYSWM_X11) return false;
    const XEvent &x = m->msg.x11.event;
    *root = false;
    switch (x.type) {
    case ButtonPress: case ButtonRelease:
        *time = uint32_t(x.xbutton.time);
        *root = true;
        *rootX = x.xbutton.x_root;
        *rootY = x.xbutton.y_root;
        break;
    case MotionNotify:
        *time = uint32_t(x.xmotion.time);
        *root = true;
        *rootX = x.xmotion.x_root;
        *rootY = x.xmotion.y_root;
        break;
    // Crossings give only their time; *root stays false.
    case EnterNotify: case LeaveNotify: *time = uint32_t(x.xcrossing.time); break;
    default: break;
    }
    return true;
}

bool FillRectsX11(::Display *display, unsigned long window, GC *gc, const SDL_Rect *rects, int count,
                  uint32_t pixel) {
    std::vector<XRectangle> x;
    x.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const SDL_Rect &r = rects[i];
        // XRectangle holds 16-bit values: x 32000 with width 767 just fits, with width 768 it does
        // not. One such rectangle refuses the whole call before anything is drawn.
        if (r.x < 0 || r.y < 0 || r.x + r.w > 32767 || r.y + r.h > 32767) return false;
        x.push_back(XRectangle{short(r.x), short(r.y), static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)});
    }
    // The caller keeps *gc between calls and releases it with FreeGcX11.
    if (!*gc) *gc = XCreateGC(display, window, 0, nullptr);
    if (!*gc) return false;
    // Set on every call, because the reused gc still has the previous fill's colour.
    XSetForeground(display, *gc, pixel);
    // Only queued here: the fill shows once the connection is flushed, as by FlushX11 or SendX11.
    XFillRectangles(display, window, *gc, x.data(), int(x.size()));
    return true;
}

// The caller's copy is not cleared; FillRectsX11 makes a new gc only when that copy is null.
void FreeGcX11(::Display *display, GC gc) { XFreeGC(display, gc); }

}  // namespace platform::backend

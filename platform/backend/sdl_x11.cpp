// Asking the X server where the pointer is. SDL's own global mouse state is
// stale after absolute pointer moves from XTEST, and its window-relative
// state lags behind a warp until the motion event comes back; the server's
// answer is current in both cases.
#include "platform/backend/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlibint.h>

namespace platform::backend {

bool QueryPointerX11(SDL_Window *window, int *x, int *y) {
    if (!window) return false;
    SDL_SysWMinfo info;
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
    if (display && display->bufptr != display->buffer) XFlush(display);
}

bool BellX11(SDL_Window *window) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XBell(info.info.x11.display, 0);
    FlushX11(info.info.x11.display);
    return true;
}

void SendX11(::Display *display) {
    if (display && display->bufptr != display->buffer) _XSend(display, nullptr, 0);
}

}  // namespace platform::backend

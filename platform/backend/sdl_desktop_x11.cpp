// See sdl_desktop_x11.h.
#include "platform/backend/sdl_desktop_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>

namespace platform::backend::x11 {
namespace {

// The window drawn into and what became of it. Xlib's error handler is one
// for the whole process, so it only notes what it sees.
unsigned long watched = 0;
bool gone = false;

// Our own connection for RandR.
::Display *desktop = nullptr;
int randrEvent = 0;

int NoteError(::Display *, XErrorEvent *e) {
    if (watched && e->resourceid == watched) gone = true;
    // Errors about windows of other programs that went away are expected
    // here; none of them may end the process, as Xlib's default would.
    return 0;
}

int IgnoreError(::Display *, XErrorEvent *) { return 0; }

::Display *SdlDisplay(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

bool ForeignWindowSize(unsigned long *id, int *width, int *height, std::string *why) {
    ::Display *d = XOpenDisplay(nullptr);
    if (!d) {
        if (why) *why = "cannot open the display " + std::string(XDisplayName(nullptr));
        return false;
    }
    if (!*id) *id = DefaultRootWindow(d);
    XErrorHandler old = XSetErrorHandler(IgnoreError);
    XWindowAttributes a;
    Status ok = XGetWindowAttributes(d, ::Window(*id), &a);
    XSync(d, False);
    XSetErrorHandler(old);
    XCloseDisplay(d);
    if (!ok) {
        if (why) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", *id);
            *why = std::string("window ") + hex + " is not there";
        }
        return false;
    }
    *width = a.width;
    *height = a.height;
    return true;
}

void WatchForeignWindow(SDL_Window *window, unsigned long id) {
    watched = id;
    gone = false;
    KeepErrorHandler();
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (::Display *d = SdlDisplay(window)) {
        XSelectInput(d, ::Window(id), StructureNotifyMask | ExposureMask);
        XFlush(d);
    }
}

// Once a window of another program was drawn into, requests about it may
// fail until the process ends (SDL's own clean-up included), so the
// handler stays; SDL may have put one of its own in between.
void KeepErrorHandler() {
    XSetErrorHandler(NoteError);
}

void StopWatching() {
    watched = 0;
    gone = false;
}

bool ForeignWindowGone(const SDL_Event *event) {
    KeepErrorHandler();
    if (event && event->type == SDL_SYSWMEVENT && event->syswm.msg &&
        event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == ::Window(watched)) gone = true;
    }
    return gone;
}

std::vector<Box> Monitors() {
    std::vector<Box> out;
    if (!desktop) {
        desktop = XOpenDisplay(nullptr);
        if (!desktop) return out;
        int error = 0, major = 1, minor = 5;
        if (!XRRQueryExtension(desktop, &randrEvent, &error) || !XRRQueryVersion(desktop, &major, &minor) ||
            major < 1 || (major == 1 && minor < 5)) {
            XCloseDisplay(desktop);
            desktop = nullptr;
            return out;
        }
        XRRSelectInput(desktop, DefaultRootWindow(desktop),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    int n = 0;
    // Asking for the resources makes the server look at its outputs again;
    // some drivers report a new layout only after such a full query.
    XRRScreenResources *res = XRRGetScreenResources(desktop, DefaultRootWindow(desktop));
    if (res) XRRFreeScreenResources(res);
    XRRMonitorInfo *m = XRRGetMonitors(desktop, DefaultRootWindow(desktop), True, &n);
    for (int i = 0; m && i < n; ++i)
        if (m[i].width > 0 && m[i].height > 0) out.push_back(Box{m[i].x, m[i].y, m[i].width, m[i].height});
    if (m) XRRFreeMonitors(m);
    return out;
}

bool LayoutChanged(bool readable) {
    if (!desktop || (!readable && XEventsQueued(desktop, QueuedAlready) == 0)) return false;
    bool changed = false;
    while (XPending(desktop)) {
        XEvent e;
        XNextEvent(desktop, &e);
        if (e.type >= randrEvent && e.type <= randrEvent + RRNotify) changed = true;
        XRRUpdateConfiguration(&e);
    }
    return changed;
}

int DesktopFd() { return desktop ? ConnectionNumber(desktop) : -1; }

void CloseDesktop() {
    if (desktop) XCloseDisplay(desktop);
    desktop = nullptr;
}

bool PointerOnRoot(int *x, int *y) {
    ::Display *d = desktop ? desktop : XOpenDisplay(nullptr);
    if (!d) return false;
    ::Window root, child;
    int rootX, rootY, winX, winY;
    unsigned int mask;
    bool ok = XQueryPointer(d, DefaultRootWindow(d), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    if (d != desktop) XCloseDisplay(d);
    if (!ok) return false;
    *x = rootX;
    *y = rootY;
    return true;
}

double XftDpi() {
    // The layout's connection, when it is open, has the resources already.
    ::Display *d = desktop ? desktop : XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    if (const char *resources = XResourceManagerString(d)) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(resources);
        char *type = nullptr;
        XrmValue value;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
            dpi = std::atof(value.addr);
        if (db) XrmDestroyDatabase(db);
    }
    if (d != desktop) XCloseDisplay(d);
    return dpi;
}

}  // namespace platform::backend::x11

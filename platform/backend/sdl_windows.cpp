// The SDL host's native windows: one borderless window per top-level
// window of the platform, placed on the display by the scale.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/backend/display.h"
#include "platform/backend/sdl_host.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/x11_input.h"
#include "platform/backend/x11_present.h"

namespace platform::backend::sdl {

// At (0, 0) with exactly the screen's size: its surface can be the screen.
bool IsScreenSized(const Native &n) {
    return n.x == 0 && n.y == 0 && n.width == host.width && n.height == host.height;
}

bool CoversScreen(const Native &n) {
    return n.x <= 0 && n.y <= 0 && n.x + n.width >= host.width && n.y + n.height >= host.height;
}

// Where a window of the platform is on the display. One that covers the
// whole screen covers the whole bounding box, also the few pixels that a
// scale leaves over at its right and bottom.
SDL_Rect DisplayBounds(const Native &n) {
    if (CoversScreen(n)) return SDL_Rect{host.originX, host.originY, host.boxWidth, host.boxHeight};
    const int s = host.scale;
    return SDL_Rect{n.x * s + host.originX, n.y * s + host.originY, std::max(n.width, 1) * s, std::max(n.height, 1) * s};
}

namespace {

// A window that covers the whole screen is painted whole before it first
// shows, into its window surface: that surface is made now, and its pages
// are found while the program sets itself up.
void PrefaultSurface(Native &n) {
    if (!IsScreenSized(n) || present::IsOpen()) return;
    SDL_Surface *s = SDL_GetWindowSurface(n.window);
    if (!s || !s->pixels) return;
    n.prefault = kernel::PrefaultJob(s->pixels, size_t(s->h) * size_t(s->pitch));
}

bool IsLock(const Native &n) { return IsLockWindow(n.topmost, n.x, n.y, n.width, n.height, host.width, host.height); }

// Positions that SDL has not reported back yet are remembered up to this
// many (a window the display never reports leaves none for long).
constexpr size_t kAskedPositions = 32;

void Unlock(int id) {
    if (id != host.lockId) return;
    host.lockId = 0;
    x11::Unlock();
}

}  // namespace

// Before SDL may free the surface.
void EndPrefault(Native &n) { n.prefault.Wait(); }

unsigned long XWindowOf(SDL_Window *win, int *fd) { return WindowOfX11(win, fd, &host.sdlDisplay); }

// A screen saver's window is override-redirect: no window manager
// decorates, moves or stacks it, so it stays on top with one as without.
int CreateWindow(const WindowSpec &desc) {
    if (int id = AdoptForeignWindow(desc)) return id;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    std::string title = Cp1252ToUtf8(desc.title);
    int w = std::max(desc.width, 1), h = std::max(desc.height, 1);
    bool lock = IsLockWindow(desc.topmost, desc.x, desc.y, desc.width, desc.height, host.width, host.height);
    Native n{nullptr, desc.x, desc.y, desc.width, desc.height};
    n.topmost = desc.topmost;
    SDL_Rect b = DisplayBounds(n);
    n.clear = b.w != w * host.scale || b.h != h * host.scale;
    if (lock) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    SDL_Window *win = SDL_CreateWindow(title.c_str(), b.x, b.y, b.w, b.h, flags);
    if (lock) SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
    if (!win) return 0;
    n.window = win;
    int id = int(SDL_GetWindowID(win));
    n.xid = XWindowOf(win, &host.sdlFd);
    host.windows[id] = std::move(n);
    if (n.xid) x11::AddWindow(n.xid, id);
    // A window manager keeps it above the window it belongs to.
    if (auto owner = host.windows.find(desc.owner); owner != host.windows.end() && !owner->second.foreign)
        SDL_SetWindowModalFor(win, owner->second.window);
    PrefaultSurface(host.windows[id]);
    return id;
}

void DestroyWindow(int id) {
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return;
    if (id == host.lentId) EndLoan();
    if (it->second.window == host.foreignWindow) host.foreignWindow = nullptr;
    Unlock(id);
    if (it->second.xid) x11::RemoveWindow(it->second.xid);
    EndPrefault(it->second);
    if (it->second.fillGc) FreeGcX11(host.sdlDisplay, it->second.fillGc);
    SDL_DestroyWindow(it->second.window);
    host.windows.erase(it);
}

void SetWindowBounds(int id, int x, int y, int width, int height) {
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return;
    if (id == host.lentId) EndLoan();
    Native &n = it->second;
    EndPrefault(n);
    n.x = x;
    n.y = y;
    n.width = width;
    n.height = height;
    if (n.foreign) return;  // its owner places it
    SDL_Rect b = DisplayBounds(n);
    n.clear = b.w != std::max(width, 1) * host.scale || b.h != std::max(height, 1) * host.scale;
    if (n.asked.size() >= kAskedPositions) n.asked.erase(n.asked.begin());
    n.asked.push_back(SDL_Point{b.x, b.y});
    SDL_SetWindowPosition(n.window, b.x, b.y);
    SDL_SetWindowSize(n.window, b.w, b.h);
    if (!IsLock(n)) Unlock(id);
}

void ShowWindow(int id, bool show) {
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return;
    Native &n = it->second;
    if (n.foreign) return;  // mapped by its owner, never raised by us
    if (show) {
        SDL_ShowWindow(n.window);
        SDL_RaiseWindow(n.window);
        if (IsLock(n) && host.lockId != id) {
            host.lockId = id;
            if (n.xid && x11::IsOpen()) {
                x11::Lock(n.xid, id);
            } else {
                Event e = Of(EventType::LockFailed, id);
                e.why = "cannot lock the screen: no X11 connection of our own";
                Push(e);
            }
        }
    } else {
        if (id == host.lentId) EndLoan();
        Unlock(id);
        SDL_HideWindow(n.window);
    }
}

// The lock's window has the keys through its grab; another program's
// window is its owner's to focus.
void Activate(int id) {
    auto it = host.windows.find(id);
    if (it == host.windows.end() || it->second.foreign || !it->second.xid || IsLock(it->second)) return;
    x11::Focus(it->second.xid);
}

// The display says that native window id is at (x, y) of SDL's
// coordinates. A position the platform asked for is its own move coming
// back, maybe late; any other is someone else's (a window manager's), and
// e says where the platform's window now is. The lock's window and another
// program's are never moved by anyone else for the platform.
bool MovedByDisplay(int id, int x, int y, Event *e) {
    auto it = host.windows.find(id);
    if (it == host.windows.end() || it->second.foreign || IsLock(it->second)) return false;
    Native &n = it->second;
    auto echo = std::find_if(n.asked.begin(), n.asked.end(), [&](SDL_Point p) { return p.x == x && p.y == y; });
    if (echo != n.asked.end()) {
        n.asked.erase(n.asked.begin(), echo + 1);
        return false;
    }
    n.asked.clear();
    SDL_Rect b = DisplayBounds(n);
    if (b.x == x && b.y == y) return false;
    if (id == host.lentId) EndLoan();
    // Floor division: a window may be moved partly off the left or the top.
    auto toScreen = [](int v, int origin) {
        int d = v - origin, s = host.scale;
        return d >= 0 ? d / s : -((-d + s - 1) / s);
    };
    n.x = toScreen(x, host.originX);
    n.y = toScreen(y, host.originY);
    *e = Of(EventType::Moved, id);
    e->x = n.x;
    e->y = n.y;
    return true;
}

void SetTitle(int id, const char *title) {
    auto it = host.windows.find(id);
    if (it != host.windows.end()) SDL_SetWindowTitle(it->second.window, Cp1252ToUtf8(title).c_str());
}

}  // namespace platform::backend::sdl

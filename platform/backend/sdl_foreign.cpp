// The SDL host's desktop: the pixel scale, the monitors and their changes,
// and a window of another program to draw into.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl_desktop_x11.h"
#include "platform/backend/sdl_host.h"
#include "platform/backend/x11_input.h"

namespace platform::backend::sdl {

namespace {

int ChooseScale() {
    int choice = host.choices.scale;
    const char *own = std::getenv("SOLVANE_SCALE"), *gdk = std::getenv("GDK_SCALE");
    // The resource costs a round trip to the server; it is asked only
    // when nothing else decides.
    int chosen = ScaleFactor(choice, own, gdk, 0);
    if (chosen > 1 || choice > 0 || (own && *own) || (gdk && *gdk)) return chosen;
    return ScaleFactor(0, nullptr, nullptr, x11::XftDpi());
}

// The monitors in the display's pixels: RandR's, else SDL's displays.
std::vector<SDL_Rect> MonitorRects() {
    std::vector<SDL_Rect> out;
    for (const x11::Box &b : x11::Monitors()) out.push_back(SDL_Rect{b.x, b.y, b.width, b.height});
    if (!out.empty()) return out;
    int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && b.w > 0 && b.h > 0) out.push_back(b);
    }
    return out;
}

SDL_Rect BoundingBox(const std::vector<SDL_Rect> &rects) {
    SDL_Rect box{0, 0, 0, 0};
    for (const SDL_Rect &r : rects) {
        if (box.w == 0) box = r;
        else SDL_UnionRect(&box, &r, &box);
    }
    return box;
}

// Tells the platform where the monitors are, in its own coordinates.
void ReportMonitors(const std::vector<SDL_Rect> &rects) {
    std::vector<RECT> monitors;
    const int s = host.scale;
    for (const SDL_Rect &r : rects) {
        int l = (r.x - host.originX) / s, t = (r.y - host.originY) / s;
        int w = std::max(r.w / s, 1), h = std::max(r.h / s, 1);
        monitors.push_back(RECT{int16_t(std::clamp(l, -32768, 32767)), int16_t(std::clamp(t, -32768, 32767)),
                                int16_t(std::clamp(l + w, -32768, 32767)), int16_t(std::clamp(t + h, -32768, 32767))});
    }
    SetMonitors(monitors);
}

}  // namespace

// The window of another program: the platform's screen is its size.
bool OpenForeign(std::string *why) {
    unsigned long id = host.choices.window;
    if (!x11::ForeignWindowSize(&id, &host.foreignWidth, &host.foreignHeight, why)) return false;
    host.foreign = true;
    host.foreignId = id;
    host.foreignWindow = SDL_CreateWindowFrom(reinterpret_cast<const void *>(uintptr_t(id)));
    if (!host.foreignWindow) {
        if (why) *why = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    x11::WatchForeignWindow(host.foreignWindow, id);
    host.width = std::clamp(host.foreignWidth / host.scale, 1, 32767);
    host.height = std::clamp(host.foreignHeight / host.scale, 1, 32767);
    SetMonitors({RECT{0, 0, int16_t(host.width), int16_t(host.height)}});
    // A supervisor's cover is the root window's size: its monitors are
    // the display's.
    if (host.choices.supervisor >= 0) {
        std::vector<SDL_Rect> monitors = MonitorRects();
        if (!monitors.empty()) ReportMonitors(monitors);
    }
    return true;
}

bool OpenDesktop(std::string *why) {
    if (host.choices.foreign) {
        host.scale = ChooseScale();
        return OpenForeign(why);
    }
    // The monitors first: their connection answers the scale's question too.
    std::vector<SDL_Rect> monitors = MonitorRects();
    host.scale = ChooseScale();
    SDL_Rect box = BoundingBox(monitors);
    if (box.w <= 0 || box.h <= 0) {
        if (why) *why = std::string("cannot open the display: no screen (") + SDL_GetError() + ")";
        return false;
    }
    host.originX = box.x;
    host.originY = box.y;
    host.boxWidth = box.w;
    host.boxHeight = box.h;
    host.width = std::clamp(box.w / host.scale, 1, 32767);
    host.height = std::clamp(box.h / host.scale, 1, 32767);
    ReportMonitors(monitors);
    return true;
}

void CloseDesktop() {
    x11::StopWatching();
    x11::CloseDesktop();
    SetMonitors({});
}

// The first window the platform makes in a foreign run is the saver's, of
// the screen's size: it is the other program's window.
int AdoptForeignWindow(const WindowSpec &desc) {
    if (!host.foreignWindow) return 0;
    for (const auto &[id, n] : host.windows)
        if (n.window == host.foreignWindow) return 0;
    int id = int(SDL_GetWindowID(host.foreignWindow));
    Native n{host.foreignWindow, desc.x, desc.y, desc.width, desc.height};
    n.foreign = true;
    unsigned long xid = XWindowOf(host.foreignWindow, &host.sdlFd);  // to wait on SDL's connection
    // A supervisor's cover is ours to draw into as our own window: mapped
    // before we start, black where nothing is drawn, never resized under
    // the saver's screen by anyone but the supervisor. A daemon's window is
    // only drawn into through SDL's surface.
    if (host.choices.supervisor >= 0) n.xid = xid;
    x11::FeedTo(id);  // a supervisor's grabbed input is this window's
    host.windows[id] = std::move(n);
    return id;
}

void EndForeignRun(ForeignEnd end, const std::string &why) {
    if (host.foreignEnded) return;
    host.foreignEnded = true;
    host.end = HostEnd{end, why};
    Push(Of(EventType::Terminate));
}

// A new size means new sprite bands and a new canvas: the run ends, and
// the start-up begins it anew in the same window.
void ForeignWindowResized(int id, int width, int height) {
    auto it = host.windows.find(id);
    if (it == host.windows.end() || !it->second.foreign) return;
    // A supervisor's cover follows the monitors; the saver keeps its
    // screen, and the cover is black beyond it, as the saver's own window.
    if (host.choices.supervisor >= 0) return;
    if (width != host.foreignWidth || height != host.foreignHeight) EndForeignRun(ForeignEnd::Resized, "");
}

// A daemon ending the saver sends SIGTERM and destroys its window, and the
// window's end may be seen first: wait a moment for the signal, so that
// such an end counts as the ordinary one.
constexpr int kSignalGraceMs = 250;

void ForeignWindowEvent(const SDL_Event *se) {
    if (host.foreign && !host.foreignEnded && x11::ForeignWindowGone(se)) {
        for (int waited = 0; waited < kSignalGraceMs; waited += 10) {
            if (TakeTerminateSignal()) {
                host.foreignEnded = true;
                Push(Of(EventType::Terminate));
                return;
            }
            SDL_Delay(10);
        }
        char why[64];
        std::snprintf(why, sizeof why, "the window 0x%lx went away", host.foreignId);
        EndForeignRun(ForeignEnd::Gone, why);
    }
}

// The monitors changed: a window that covered the whole screen covers the
// new bounding box at once (what it does not draw is black), so nothing
// behind the saver ever shows; the others keep their place on the screen.
void FollowDesktop(bool readable) {
    if (host.foreign) {
        ForeignWindowEvent(nullptr);  // a request on it failed
        return;
    }
    if (!x11::LayoutChanged(readable)) return;
    std::vector<SDL_Rect> monitors = MonitorRects();
    SDL_Rect box = BoundingBox(monitors);
    if (box.w <= 0 || box.h <= 0) return;
    host.originX = box.x;
    host.originY = box.y;
    host.boxWidth = box.w;
    host.boxHeight = box.h;
    if (x11::IsOpen()) x11::SetOrigin(host.originX, host.originY, host.scale);
    ReportMonitors(monitors);
    Push(Of(EventType::MonitorsChanged));
    for (auto &[id, n] : host.windows) {
        if (id == host.lentId) EndLoan();
        SDL_Rect b = DisplayBounds(n);
        SDL_SetWindowPosition(n.window, b.x, b.y);
        if (CoversScreen(n)) {
            SDL_SetWindowSize(n.window, b.w, b.h);
            n.clear = true;
            Push(Of(EventType::Exposed, id));
        }
    }
}

}  // namespace platform::backend::sdl

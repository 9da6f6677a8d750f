// The SDL2 host: one borderless native window per top-level window of the
// platform, each showing its part of the one screen surface through its
// window surface (no OpenGL), and SDL's events as the platform's. Keys,
// and while a screen saver's window is locked all input, come through a
// connection of the host's own (x11_input.h); SDL's events and those are
// merged in the order of the X server's times.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl_desktop_x11.h"
#include "platform/backend/sdl_keys.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/x11_input.h"
#include "platform/backend/x11_present.h"
#include "platform/kernel/prefault.h"

namespace platform::backend {
namespace {

// A wait looks at the signal flag at least this often.
constexpr int kSignalPollMs = 100;

struct Native {
    SDL_Window *window;
    int x, y, width, height;  // where the platform put it, screen coordinates
    unsigned long xid = 0;    // its X window, 0 when not on X11
    bool topmost = false;
    bool foreign = false;     // another program's window that we draw into
    bool clear = false;       // covers more than the platform's screen: blacken it first
    kernel::PrefaultJob prefault;  // its window surface's pixels, being made present in the background
    GC fillGc = nullptr;         // for filling it on SDL's X connection, made when first needed
};

struct Host {
    bool open = false;
    int originX = 0, originY = 0;  // the bounding box of the displays, in SDL's coordinates
    int width = 0, height = 0;
    std::map<int, Native> windows;  // by SDL window id
    std::deque<Event> pending;      // events ready for WaitEvent
    std::deque<Event> sdlBatch, xBatch;  // read from each connection, to be merged
    uint32_t sdlTime = 0;           // the X time of the event SDL translates now
    // Where on the root the pointer event SDL translates now happened: its
    // window-relative point is of the window's place then, which may have
    // changed since (a window dragged by its caption moves under it).
    bool sdlRoot = false;
    int sdlRootX = 0, sdlRootY = 0;
    int sdlFd = -1;                 // SDL's X connection, to wait on
    ::Display *sdlDisplay = nullptr; // ... and its Xlib display
    uint32_t lastGather = 0;        // SDL_GetTicks of the last Gather
    bool retrying = false;          // the lock wants another try ...
    uint32_t retryAt = 0;           // ... at these ticks
    int lockId = 0;                 // the window whose lock is held or being taken
    bool focusLost = false;         // FocusLost was reported and not yet undone
    int lastX = 0, lastY = 0;       // the pointer as the last motion event left it
    // The window whose surface pixels are lent as the screen surface
    // (LendPixels), 0 if none; its surface is never asked of SDL again
    // during the loan, since SDL frees a surface it finds out of date there.
    int lentId = 0;
    SDL_Surface *lent = nullptr;
    void (*giveBack)() = nullptr;

    // The desktop. Every screen coordinate of the platform is scale
    // pixels of the display; windows, rectangles and the pointer are
    // converted on the way in and out.
    int scale = 1;
    bool foreign = false;                  // drawing into another program's window
    unsigned long foreignId = 0;
    SDL_Window *foreignWindow = nullptr;   // made from it at Open, handed out by CreateWindow
    int foreignWidth = 0, foreignHeight = 0;  // its size at Open, in display pixels
    int boxWidth = 0, boxHeight = 0;       // the bounding box of the monitors, in display pixels
    bool foreignEnded = false;             // its end was reported
    HostEnd end;                           // ... and what it was, for Close

    HostChoices choices;                   // what Open was given
};

Host host;

void Push(Event e) { host.pending.push_back(e); }
void PushSdl(Event e) {
    e.time = host.sdlTime;
    host.sdlBatch.push_back(e);
}

Event Of(EventType type, int window = 0) {
    Event e;
    e.type = type;
    e.window = window;
    return e;
}

// Ends the loan while the pixels are still there.
void EndLoan() {
    if (!host.lentId) return;
    void (*giveBack)() = host.giveBack;
    host.lentId = 0;
    host.lent = nullptr;
    host.giveBack = nullptr;
    if (giveBack) giveBack();
}

const char *EnvOrEmpty(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

// ---------------------------------------------------------------------------
// The desktop: the pixel scale, the monitors and their changes, and a
// window of another program to draw into.

unsigned long XWindowOf(SDL_Window *win, int *fd);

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

// Enlarges the platform's rectangle [l, r) x [t, b) by the scale into the
// surface at platform offset (x, y), each pixel a square, row by row.
void CopyEnlarged(const uint32_t *screen, int stride, int l, int t, int r, int b, SDL_Surface *dst, int x, int y) {
    const int s = host.scale, w = (r - l) * s;
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int sy = t; sy < b; ++sy) {
        const uint32_t *src = screen + size_t(sy) * size_t(stride) + size_t(l);
        for (int i = 0; i < w; ++i) row[size_t(i)] = src[i / s];
        for (int k = 0; k < s; ++k) {
            auto *to = static_cast<uint8_t *>(dst->pixels) + size_t((y + sy - t) * s + k) * size_t(dst->pitch) +
                       size_t(x * s) * dst->format->BytesPerPixel;
            SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, row.data(), w * 4, dst->format->format, to, dst->pitch);
        }
    }
}

// A window that covers more than the platform's screen shows black there.
void Blacken(Native &n, SDL_Surface *dst) {
    n.clear = false;
    SDL_FillRect(dst, nullptr, 0);
    SDL_UpdateWindowSurface(n.window);
}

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

// Environment variables set for what SDL does while it opens, and put back
// as they were afterwards.
class EnvironmentWhileOpening {
public:
    EnvironmentWhileOpening() {
        // With no session bus named, the D-Bus library that SDL loads would
        // start one (it runs dbus-launch): tens of milliseconds at every
        // start, for a bus that a machine without a session does not have.
        // A bus named in the environment, or the per-user one a session
        // manager keeps in XDG_RUNTIME_DIR, is left to SDL as it is.
        if (!*EnvOrEmpty("DBUS_SESSION_BUS_ADDRESS") && !UserBusExists()) Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // SDL opens an X input method, and Xlib's built-in one reads the
        // locale's whole compose table (thousands of lines, several
        // milliseconds). Keys are read raw on a connection of our own and
        // composed there, so SDL's method is never used: it gets an empty
        // table. Our own reading of the table comes after this is undone.
        Set("XCOMPOSEFILE", "/dev/null");
    }
    ~EnvironmentWhileOpening() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }
    EnvironmentWhileOpening(const EnvironmentWhileOpening &) = delete;
    EnvironmentWhileOpening &operator=(const EnvironmentWhileOpening &) = delete;

private:
    struct Saved {
        const char *name;
        bool wasSet;
        std::string value;
    };
    void Set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        Saved s{name, old != nullptr, old ? old : ""};
        if (setenv(name, value, 1) == 0) saved.push_back(std::move(s));
    }
    static bool UserBusExists() {
        const char *dir = EnvOrEmpty("XDG_RUNTIME_DIR");
        struct stat st;
        return *dir && stat((std::string(dir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
    std::vector<Saved> saved;
};

bool Open(const HostChoices &choices, std::string *why) {
    // Set before SDL_Init: the platform owns SIGTERM and SIGINT; the
    // display's own screen saver and power saving must still start; and the
    // window surface must stay a plain shared-memory image, not OpenGL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that brings a window to the front is a click, as the
    // platform's WM_MOUSEACTIVATE decides (a caption dragged at once).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // With no display named at all, say so before SDL tries every driver:
    // the Wayland client library would print lines of its own on the way.
    if (!std::getenv("SDL_VIDEODRIVER") && !*EnvOrEmpty("DISPLAY") && !*EnvOrEmpty("WAYLAND_DISPLAY")) {
        if (why) *why = "cannot open the display: no X11 or Wayland display (is DISPLAY set?)";
        return false;
    }
    // An X11 display alone is asked for what it is; a failure then is not
    // followed by a try of Wayland.
    if (!std::getenv("SDL_VIDEODRIVER") && !*EnvOrEmpty("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Before SDL keeps the error handler it finds, to call it on errors
    // and to put it back when it quits: a request on another program's
    // window may fail even then.
    if (choices.foreign) x11::KeepErrorHandler();
    bool opened;
    {
        EnvironmentWhileOpening environment;
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!opened) {
        if (why) {
            const char *name = *EnvOrEmpty("WAYLAND_DISPLAY") ? EnvOrEmpty("WAYLAND_DISPLAY") : EnvOrEmpty("DISPLAY");
            *why = std::string("cannot open the display ") + name + ": " + SDL_GetError();
        }
        SDL_Quit();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a
    // screen saver nobody can see must not pretend to run.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        if (why) *why = "cannot open the display: no X11 or Wayland display (is DISPLAY set?)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    host = Host{};
    host.choices = choices;
    if (!OpenDesktop(why)) {
        CloseDesktop();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    host.open = true;
    // Keys are read raw from a connection of our own; SDL's text input and
    // its input method are never used.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        std::string xwhy;
        if (x11::Open(std::getenv("DISPLAY"), host.choices.supervisor, &xwhy)) x11::SetOrigin(host.originX, host.originY, host.scale);
        else fprintf(stderr, "%s: %s; keys type no characters and the screen cannot be locked\n",
                        program_invocation_short_name, xwhy.c_str());
        // A window covering the screen is presented from shared memory on a
        // connection of our own, when the display is local and unscaled;
        // else through SDL's window surface.
        if (host.scale == 1 && (!host.foreign || host.choices.supervisor >= 0) && host.choices.sharedMemory)
            present::Open(std::getenv("DISPLAY"));
    }
    return true;
}

// A window that covers the whole screen is painted whole before it first
// shows, into its window surface: that surface is made now, and its pages
// are found while the program sets itself up.
void PrefaultSurface(Native &n) {
    if (!IsScreenSized(n) || present::IsOpen()) return;
    SDL_Surface *s = SDL_GetWindowSurface(n.window);
    if (!s || !s->pixels) return;
    n.prefault = kernel::PrefaultJob(s->pixels, size_t(s->h) * size_t(s->pitch));
}

// Before SDL may free the surface.
void EndPrefault(Native &n) { n.prefault.Wait(); }

HostEnd Close() {
    if (!host.open) return {};
    EndLoan();
    present::Close();
    x11::Close();
    bool adopted = false;  // the other program's window, made into one of the platform's
    for (auto &[id, n] : host.windows) {
        adopted = adopted || n.window == host.foreignWindow;
        EndPrefault(n);
        if (n.fillGc) XFreeGC(host.sdlDisplay, n.fillGc);
        SDL_DestroyWindow(n.window);
    }
    if (host.foreignWindow && !adopted) SDL_DestroyWindow(host.foreignWindow);
    CloseDesktop();
    HostEnd end = std::move(host.end);
    host = Host{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return end;
}

void ScreenSize(int *width, int *height) {
    *width = host.width;
    *height = host.height;
}

bool IsLock(const Native &n) { return IsLockWindow(n.topmost, n.x, n.y, n.width, n.height, host.width, host.height); }

unsigned long XWindowOf(SDL_Window *win, int *fd) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    *fd = ConnectionNumber(info.info.x11.display);
    host.sdlDisplay = info.info.x11.display;
    return info.info.x11.window;
}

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

void Unlock(int id) {
    if (id != host.lockId) return;
    host.lockId = 0;
    x11::Unlock();
}

void DestroyWindow(int id) {
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return;
    if (id == host.lentId) EndLoan();
    if (it->second.window == host.foreignWindow) host.foreignWindow = nullptr;
    Unlock(id);
    if (it->second.xid) x11::RemoveWindow(it->second.xid);
    EndPrefault(it->second);
    if (it->second.fillGc) XFreeGC(host.sdlDisplay, it->second.fillGc);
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

void SetTitle(int id, const char *title) {
    auto it = host.windows.find(id);
    if (it != host.windows.end()) SDL_SetWindowTitle(it->second.window, Cp1252ToUtf8(title).c_str());
}

// Rectangles all of one colour are filled by the X server: nothing is
// read from the window surface, whose pages the server would otherwise
// first have to map (a whole screen of them costs it several
// milliseconds, the first picture included). False when it cannot.
bool FillOnServer(Native &n, const std::vector<SDL_Rect> &rects, uint32_t pixel) {
    // The window's pixels are 0x00RRGGBB exactly as the server's then.
    if (!host.sdlDisplay || !n.xid || SDL_GetWindowPixelFormat(n.window) != SDL_PIXELFORMAT_RGB888) return false;
    std::vector<XRectangle> x;
    x.reserve(rects.size());
    for (const SDL_Rect &r : rects) {
        if (r.x < 0 || r.y < 0 || r.x + r.w > 32767 || r.y + r.h > 32767) return false;
        x.push_back(XRectangle{short(r.x), short(r.y), static_cast<unsigned short>(r.w), static_cast<unsigned short>(r.h)});
    }
    if (!n.fillGc) n.fillGc = XCreateGC(host.sdlDisplay, n.xid, 0, nullptr);
    if (!n.fillGc) return false;
    XSetForeground(host.sdlDisplay, n.fillGc, pixel);
    XFillRectangles(host.sdlDisplay, n.xid, n.fillGc, x.data(), int(x.size()));
    return true;
}

// Sends the parts of the rectangles inside one native window to the
// display in one update, copied into its window surface first unless that
// surface is the screen surface itself. False when SDL refused the update.
bool PresentIn(Native &n, SDL_Surface *dst, bool copy, const uint32_t *screen, int stride, const RECT *rects,
               size_t count, std::vector<SDL_Rect> &out, const uint32_t *solid) {
    const int s = host.scale;
    int right = n.x + std::min(n.width, dst->w / s), bottom = n.y + std::min(n.height, dst->h / s);
    out.clear();
    for (size_t i = 0; i < count; ++i) {
        int l = std::max<int>(rects[i].left, n.x), t = std::max<int>(rects[i].top, n.y);
        int r = std::min<int>(rects[i].right, right), b = std::min<int>(rects[i].bottom, bottom);
        if (l >= r || t >= b) continue;
        if (copy && s > 1) {
            CopyEnlarged(screen, stride, l, t, r, b, dst, l - n.x, t - n.y);
        } else if (copy) {
            const uint32_t *src = screen + size_t(t) * size_t(stride) + size_t(l);
            auto *to = static_cast<uint8_t *>(dst->pixels) + size_t(t - n.y) * size_t(dst->pitch) +
                       size_t(l - n.x) * dst->format->BytesPerPixel;
            SDL_ConvertPixels(r - l, b - t, SDL_PIXELFORMAT_RGB888, src, stride * 4, dst->format->format, to,
                              dst->pitch);
        }
        out.push_back(SDL_Rect{(l - n.x) * s, (t - n.y) * s, (r - l) * s, (b - t) * s});
    }
    if (out.empty()) return true;
    // An update of no rectangles still says whether SDL has found the
    // surface out of date, and sends what was asked.
    if (solid && FillOnServer(n, out, *solid)) return SDL_UpdateWindowSurfaceRects(n.window, nullptr, 0) == 0;
    return SDL_UpdateWindowSurfaceRects(n.window, out.data(), int(out.size())) == 0;
}

// Shown on our own connection, from shared memory (x11_present.h): a
// window at (0, 0) with the screen's size, unscaled, and shown (a
// supervisor's cover, adopted with an X window, shows as long as it lives).
bool Direct(const Native &n) {
    return present::IsOpen() && n.xid && IsScreenSized(n) && host.scale == 1 &&
           (n.foreign || (SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN));
}

void PresentDirect(Native &n, const uint32_t *screen, int stride, const RECT *rects, size_t count,
                   const uint32_t *solid) {
    if (n.clear) {
        n.clear = false;
        present::Fill(n.xid, 0, 0, host.boxWidth, host.boxHeight, 0);
    }
    for (size_t i = 0; i < count; ++i) {
        int l = std::max<int>(rects[i].left, 0), t = std::max<int>(rects[i].top, 0);
        int r = std::min<int>(rects[i].right, host.width), b = std::min<int>(rects[i].bottom, host.height);
        if (l >= r || t >= b) continue;
        if (solid)
            present::Fill(n.xid, l, t, r - l, b - t, *solid);
        else
            present::PutPixels(n.xid, screen, stride, host.width, host.height, l, t, r - l, b - t);
    }
    // Sent now, as SDL's update would have been: the program may go on
    // working for a while before it next waits.
    present::Flush();
}

void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid) {
    if (!screen || !count) return;
    std::vector<SDL_Rect> out;
    out.reserve(count);
    for (auto &[id, n] : host.windows) {
        if (Direct(n)) {
            PresentDirect(n, screen, stride, rects, count, solid);
            continue;
        }
        if (id == host.lentId && screen == host.lent->pixels) {
            // SDL refuses the update once it has found the surface out of
            // date (a resize from outside, its event not read yet): the
            // loan ends, and the whole window is shown again from the
            // caller's own pixels.
            if (!PresentIn(n, host.lent, false, screen, stride, rects, count, out, solid)) {
                EndLoan();
                Push(Of(EventType::Exposed, id));
            }
            continue;
        }
        if (id == host.lentId) EndLoan();  // the caller shows pixels of its own
        if (!n.foreign && !(SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN)) continue;
        if (SDL_Surface *dst = SDL_GetWindowSurface(n.window)) {
            if (n.clear) Blacken(n, dst);
            PresentIn(n, dst, true, screen, stride, rects, count, out, solid);
        }
    }
}

// Images the X server reads itself: GDI draws the picture of the whole
// screen into one, and a copy of it to the screen is the server's put.
void *CreateImage(int width, int height, uint32_t **pixels) {
    return present::CreateImage(width, height, pixels);
}
void DestroyImage(void *image) { present::DestroyImage(static_cast<present::Image *>(image)); }

bool ShowImage(void *image, const RECT &box, int dx, int dy) {
    bool shown = false;
    for (auto &[id, n] : host.windows) {
        if (!Direct(n)) continue;
        if (n.clear) PresentDirect(n, nullptr, 0, nullptr, 0, nullptr);
        present::PutImage(n.xid, static_cast<present::Image *>(image), box.left - dx, box.top - dy, box.left,
                          box.top, box.right - box.left, box.bottom - box.top);
        shown = true;
    }
    return shown;
}

void AwaitImage(void *image) { present::AwaitImage(static_cast<present::Image *>(image)); }

bool ReadScreen(const RECT &box, uint32_t *pixels, int stride) {
    for (auto &[id, n] : host.windows)
        if (Direct(n)) return present::Read(n.xid, box.left, box.top, box.right - box.left, box.bottom - box.top, pixels, stride);
    return false;
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    EndLoan();
    // Presented from shared memory: the screen surface stays GDI's own.
    if (present::IsOpen()) return nullptr;
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return nullptr;
    Native &n = it->second;
    if (!(SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN)) return nullptr;
    if (!IsScreenSized(n)) return nullptr;
    // Pages found by two threads at once cost more than by one.
    EndPrefault(n);
    SDL_Surface *s = SDL_GetWindowSurface(n.window);
    if (!s || s->format->format != SDL_PIXELFORMAT_XRGB8888 || s->w != host.width || s->h != host.height ||
        s->pitch % 4 != 0 || SDL_MUSTLOCK(s))
        return nullptr;
    host.lentId = id;
    host.lent = s;
    host.giveBack = giveBack;
    *stride = s->pitch / 4;
    return static_cast<uint32_t *>(s->pixels);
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
    if (!m || m->subsystem != SDL_SYSWM_X11) return;
    const XEvent &x = m->msg.x11.event;
    host.sdlRoot = false;
    switch (x.type) {
    case ButtonPress: case ButtonRelease:
        host.sdlTime = uint32_t(x.xbutton.time);
        host.sdlRoot = true;
        host.sdlRootX = x.xbutton.x_root;
        host.sdlRootY = x.xbutton.y_root;
        break;
    case MotionNotify:
        host.sdlTime = uint32_t(x.xmotion.time);
        host.sdlRoot = true;
        host.sdlRootX = x.xmotion.x_root;
        host.sdlRootY = x.xmotion.y_root;
        break;
    case EnterNotify: case LeaveNotify: host.sdlTime = uint32_t(x.xcrossing.time); break;
    default: break;
    }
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

// Moves the events of both connections to pending, in the order of their
// X times (events without one keep their place). Returns the
// milliseconds until the lock wants another try, -1 if never.
int Gather() {
    SDL_PumpEvents();
    SDL_Event se;
    while (SDL_PeepEvents(&se, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) Translate(se);
    int retry = x11::Service(host.xBatch, SDL_GetTicks());
    auto &a = host.sdlBatch, &b = host.xBatch;
    while (!a.empty() || !b.empty()) {
        bool fromX = a.empty() || (!b.empty() && a.front().time && b.front().time &&
                                   int32_t(a.front().time - b.front().time) > 0);
        auto &from = fromX ? b : a;
        host.pending.push_back(from.front());
        from.pop_front();
    }
    return retry;
}

// Which of the three connections have data waiting to be read.
struct Readable {
    bool sdl = false, input = false, desktop = false;
};

// One poll over all three connections, waiting at most waitMs: asking each
// library instead costs a read of its own, which mostly finds nothing, and
// the loop looks several times a frame. What waits to be sent goes first,
// so that nothing sits unsent while the program sleeps or loops.
Readable Look(int waitMs) {
    FlushX11(host.sdlDisplay);
    x11::Flush();
    present::Flush();
    // poll passes over a connection that is not open (-1).
    pollfd fds[4] = {{host.sdlFd, POLLIN, 0}, {x11::Fd(), POLLIN, 0}, {x11::DesktopFd(), POLLIN, 0},
                     {x11::FeedFd(), POLLIN, 0}};
    if (poll(fds, 4, waitMs) <= 0) return Readable{};
    // A closed or broken connection counts as readable: reading it is
    // how its library finds out. A supervisor's input is read with ours.
    return Readable{fds[0].revents != 0, fds[1].revents != 0 || fds[3].revents != 0, fds[2].revents != 0};
}

// SDL keeps a few events back for a while (focus changes it waits to see
// settle), so it is pumped now and then whatever the connections say.
constexpr uint32_t kGatherEveryMs = 50;

// A Gather that must happen whatever the connections say: without SDL's
// display to ask, SDL's own delays, or a retry of the lock.
bool GatherDue(uint32_t now) {
    return !host.sdlDisplay || now - host.lastGather >= kGatherEveryMs ||
           (host.retrying && int32_t(now - host.retryAt) >= 0);
}

// Whether a Gather could bring anything: pumping SDL's events costs a
// dozen system calls. Events the libraries have already read (while
// waiting for a reply) no longer show on the descriptors.
bool MayHaveEvents(uint32_t now, const Readable &ready) {
    if (ready.sdl || ready.input || GatherDue(now) || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    return XEventsQueued(host.sdlDisplay, QueuedAlready) > 0 || x11::Queued();
}

// Gathers if anything may have come; returns the milliseconds until the
// lock wants another try, -1 if never.
int GatherIfAny(const Readable &ready) {
    uint32_t now = SDL_GetTicks();
    if (!MayHaveEvents(now, ready))
        return host.retrying ? std::max(0, int32_t(host.retryAt - now)) : -1;
    int retry = Gather();
    host.lastGather = now;
    host.retrying = retry >= 0;
    host.retryAt = now + uint32_t(std::max(retry, 0));
    return retry;
}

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
        int retry = GatherIfAny(ready);
        ready = Readable{};  // read now
        if (!host.pending.empty()) continue;
        if (timeoutMs == 0) return false;
        int wait = kSignalPollMs;
        if (timeoutMs > 0) {
            int left = timeoutMs - int(SDL_GetTicks() - start);
            if (left <= 0) return false;
            wait = std::min(left, wait);
        }
        if (retry >= 0) wait = std::min(retry, wait);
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

bool SetClipboardText(const char *utf8) { return SDL_SetClipboardText(utf8 ? utf8 : "") == 0; }

std::string GetClipboardText() {
    char *text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

// Through the connection of any window of ours: the bell is the display's.
void Beep() {
    for (auto &[id, n] : host.windows)
        if (BellX11(n.window)) return;
}

const Display kSdl = {
    "sdl", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow, SetTitle,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, LendPixels,
    SetClipboardText, GetClipboardText, Activate, Beep,
    CreateImage, DestroyImage, ShowImage, AwaitImage, ReadScreen, HostMonitors,
    nullptr,
};

}  // namespace

const Display *Sdl() { return &kSdl; }

}  // namespace platform::backend

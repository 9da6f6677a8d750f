// The Wayland host: a screen saver's full-screen window shown on every
// output through the compositor's session lock (ext-session-lock-v1), and
// any other window as a top-level of the compositor's (wayland_window.cpp).
//
// While the session is locked the compositor itself keeps every other
// client from the screen and the input, also when this process dies. The
// platform's screen is the bounding box of the outputs at Open, in logical
// pixels; each output shows its part of it through a lock surface of its
// own, enlarged by the output's integer scale. Nothing is drawn before the
// compositor says the session is locked.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/keyboard/keyboard.h"
#include "platform/backend/wayland_host.h"

namespace platform::backend {
namespace wayland {

Host host;

uint32_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

bool NotAfter(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

Event Of(EventType type, int window) {
    Event e;
    e.type = type;
    e.window = window;
    return e;
}

void Push(const Event &e) { host.events.push_back(e); }

void EndLoan() {
    if (!host.lentId) return;
    void (*giveBack)() = host.giveBack;
    host.lentId = 0;
    host.giveBack = nullptr;
    if (giveBack) giveBack();
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A part of a logical pixel left over at an output's right or bottom edge
// when the program's pixels are larger stays black.
RECT OutputRect(const Output &o) {
    const int s = host.scale;
    int w = (o.configured ? o.surfaceWidth : o.width) / s, h = (o.configured ? o.surfaceHeight : o.height) / s;
    int l = FloorDiv(o.x - host.originX, s), t = FloorDiv(o.y - host.originY, s);
    return RECT{int16_t(std::clamp(l, -32768, 32767)), int16_t(std::clamp(t, -32768, 32767)),
                int16_t(std::clamp(l + w, -32768, 32767)), int16_t(std::clamp(t + h, -32768, 32767))};
}

bool Intersect(const RECT &a, const RECT &b, RECT *out) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return false;
    *out = r;
    return true;
}

void ReportMonitors() {
    std::vector<RECT> monitors;
    for (const auto &o : host.outputs)
        if (o->width > 0 && o->height > 0) monitors.push_back(OutputRect(*o));
    const std::vector<RECT> &old = Monitors();
    auto same = [](const RECT &a, const RECT &b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (monitors.size() == old.size() && std::equal(monitors.begin(), monitors.end(), old.begin(), same)) return;
    SetMonitors(monitors);
    Push(Of(EventType::MonitorsChanged));
}

// ---------------------------------------------------------------------------
// Outputs.

Output *OutputOfName(uint32_t name) {
    for (auto &o : host.outputs)
        if (o->name == name) return o.get();
    return nullptr;
}

void OutputGeometry(void *, wl_output *, int32_t, int32_t, int32_t, int32_t, int32_t, const char *, const char *,
                    int32_t) {}
void OutputMode(void *data, wl_output *, uint32_t flags, int32_t width, int32_t height, int32_t) {
    Output &o = *static_cast<Output *>(data);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        o.modeWidth = width;
        o.modeHeight = height;
    }
}
void OutputDone(void *data, wl_output *) {
    Output &o = *static_cast<Output *>(data);
    if (!o.logical && o.modeWidth > 0) {
        o.width = o.modeWidth / std::max(o.scale, 1);
        o.height = o.modeHeight / std::max(o.scale, 1);
    }
    if (host.width) ReportMonitors();
    for (auto &w : host.windows) UpdateWindowScale(*w);
}
void OutputScale(void *data, wl_output *, int32_t factor) { static_cast<Output *>(data)->scale = std::max(factor, 1); }
// Events of later versions than the one bound are never sent.
const wl_output_listener kOutputListener = [] {
    wl_output_listener l{};
    l.geometry = OutputGeometry;
    l.mode = OutputMode;
    l.done = OutputDone;
    l.scale = OutputScale;
    return l;
}();

void LogicalPosition(void *data, zxdg_output_v1 *, int32_t x, int32_t y) {
    Output &o = *static_cast<Output *>(data);
    o.x = x;
    o.y = y;
    o.logical = true;
}
void LogicalSize(void *data, zxdg_output_v1 *, int32_t width, int32_t height) {
    Output &o = *static_cast<Output *>(data);
    o.width = width;
    o.height = height;
    o.logical = true;
}
void XdgDone(void *, zxdg_output_v1 *) {}
void XdgName(void *, zxdg_output_v1 *, const char *) {}
void XdgDescription(void *, zxdg_output_v1 *, const char *) {}
const zxdg_output_v1_listener kXdgOutputListener = {.logical_position = LogicalPosition,
                                                     .logical_size = LogicalSize,
                                                     .done = XdgDone,
                                                     .name = XdgName,
                                                     .description = XdgDescription};

void WatchOutput(Output &o) {
    if (host.xdgOutputs && !o.xdg) {
        o.xdg = zxdg_output_manager_v1_get_xdg_output(host.xdgOutputs, o.output);
        zxdg_output_v1_add_listener(o.xdg, &kXdgOutputListener, &o);
    }
}

// ---------------------------------------------------------------------------
// The registry: globals as they come and go.

void Global(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
    if (host.probing) {
        if (std::strcmp(interface, ext_session_lock_manager_v1_interface.name) == 0) host.lockOffered = true;
        return;
    }
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
        host.compositor = static_cast<wl_compositor *>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        host.shm = static_cast<wl_shm *>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !host.seat && version >= 5) {
        host.seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(host.seat, &kSeatListener, nullptr);
        MakeDataDevice();
    } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0 && !host.dataManager) {
        host.dataManager = static_cast<wl_data_device_manager *>(
            wl_registry_bind(registry, name, &wl_data_device_manager_interface, std::min(version, 3u)));
        MakeDataDevice();
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        host.xdgOutputs = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
        for (auto &o : host.outputs) WatchOutput(*o);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !host.wmBase) {
        host.wmBase = static_cast<xdg_wm_base *>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(host.wmBase, &kWmBaseListener, nullptr);
    } else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && !host.decorations) {
        host.decorations = static_cast<zxdg_decoration_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(interface, ext_session_lock_manager_v1_interface.name) == 0) {
        host.lockManager = static_cast<ext_session_lock_manager_v1 *>(
            wl_registry_bind(registry, name, &ext_session_lock_manager_v1_interface, 1));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        auto o = std::make_unique<Output>();
        o->name = name;
        o->output = static_cast<wl_output *>(wl_registry_bind(registry, name, &wl_output_interface, 2));
        wl_output_add_listener(o->output, &kOutputListener, o.get());
        WatchOutput(*o);
        // The lock needs a surface on a new output at once.
        MakeLockSurface(*o);
        host.outputs.push_back(std::move(o));
    }
}

void GlobalRemove(void *, wl_registry *, uint32_t name) {
    Output *o = OutputOfName(name);
    if (!o) return;
    if (host.pointerOutput == o) host.pointerOutput = nullptr;
    o->gone = true;
    auto &all = host.outputs;
    for (auto &w : host.windows) {
        auto &e = w->entered;
        e.erase(std::remove(e.begin(), e.end(), o->output), e.end());
    }
    auto it = std::find_if(all.begin(), all.end(), [&](const auto &p) { return p.get() == o; });
    host.goneOutputs.push_back(std::move(*it));
    all.erase(it);
    ReportMonitors();
    for (auto &w : host.windows) UpdateWindowScale(*w);
}

void DropGoneOutputs() {
    for (auto &o : host.goneOutputs) {
        DropLockSurface(*o);
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    host.goneOutputs.clear();
}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

// ---------------------------------------------------------------------------
// The connection.

// Reads and dispatches what the compositor sent, waiting up to timeoutMs
// (-1: no limit) for something. False when the connection broke.
bool Pump(int timeoutMs) {
    if (host.lost) return false;
    wl_display *d = host.display;
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    if (wl_display_flush(d) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(d);
        host.lost = true;
        return false;
    }
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    int n = poll(&p, 1, timeoutMs);
    if (n > 0 && (p.revents & POLLIN)) {
        if (wl_display_read_events(d) < 0) host.lost = true;
    } else {
        wl_display_cancel_read(d);
        if (n > 0 && (p.revents & (POLLERR | POLLHUP))) host.lost = true;
    }
    if (!host.lost && wl_display_dispatch_pending(d) < 0) host.lost = true;
    DropGoneOutputs();
    return !host.lost;
}

// A lock kept past the end of the program: its objects go on this side
// only, so that the compositor keeps the session locked, showing the last
// picture, until the next saver takes the lock over.
void ForgetLock() {
    for (auto &o : host.outputs) {
        if (o->frame) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(o->frame));
        if (o->lockSurface) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(o->lockSurface));
        if (o->surface) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(o->surface));
        o->frame = nullptr;
        o->lockSurface = nullptr;
        o->surface = nullptr;
        for (Buffer &b : o->buffers) {
            if (b.buffer) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(b.buffer));
            b.buffer = nullptr;
            wayland::FreeBuffer(&b);
        }
    }
    if (host.lock) wl_proxy_destroy(reinterpret_cast<wl_proxy *>(host.lock));
    host.lock = nullptr;
}

void Disconnect() {
    DropGoneOutputs();
    if (host.lock) ForgetLock();
    for (auto &w : host.windows) HideToplevel(*w);
    host.windows.clear();
    for (auto &o : host.outputs) {
        DropLockSurface(*o);
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    host.outputs.clear();
    if (host.cursorSurface) wl_surface_destroy(host.cursorSurface);
    if (host.cursorTheme) wl_cursor_theme_destroy(host.cursorTheme);
    DropClipboard();
    if (host.keyboard) wl_keyboard_destroy(host.keyboard);
    if (host.pointer) wl_pointer_destroy(host.pointer);
    if (host.seat) wl_seat_destroy(host.seat);
    if (host.lockManager) ext_session_lock_manager_v1_destroy(host.lockManager);
    if (host.decorations) zxdg_decoration_manager_v1_destroy(host.decorations);
    if (host.wmBase) xdg_wm_base_destroy(host.wmBase);
    if (host.xdgOutputs) zxdg_output_manager_v1_destroy(host.xdgOutputs);
    if (host.shm) wl_shm_destroy(host.shm);
    if (host.compositor) wl_compositor_destroy(host.compositor);
    if (host.registry) wl_registry_destroy(host.registry);
    if (host.display) wl_display_disconnect(host.display);
    host = Host{};
}

// full: also the outputs, the seat and the keyboard's layout, as a run
// needs them; otherwise only which globals there are.
bool Connect(std::string *why, bool full) {
    host = Host{};
    host.probing = !full;
    host.display = wl_display_connect(nullptr);
    if (!host.display) {
        if (why) *why = "cannot reach the Wayland compositor";
        return false;
    }
    host.registry = wl_display_get_registry(host.display);
    wl_registry_add_listener(host.registry, &kRegistryListener, nullptr);
    // Globals, then what the outputs and the seat say about themselves,
    // then the keyboard's layout.
    for (int i = 0; i < (full ? 3 : 1); ++i)
        if (wl_display_roundtrip(host.display) < 0) {
            if (why) *why = "the Wayland compositor closed the connection";
            Disconnect();
            return false;
        }
    return true;
}

namespace {

// ---------------------------------------------------------------------------
// The host table.

bool Open(const HostChoices &choices, std::string *why) {
    if (!Connect(why, true)) return false;
    host.protect = choices.protect;
    host.saver = choices.saver;
    // The lock is asked of the compositor when a saver shows its window.
    const char *missing = !host.compositor ? "wl_compositor 4" : !host.shm ? "wl_shm"
                        : !host.lockManager && !host.wmBase ? "both ext-session-lock-v1 and xdg-shell" : nullptr;
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (const auto &o : host.outputs)
        if (o->width > 0 && o->height > 0) {
            l = std::min(l, o->x);
            t = std::min(t, o->y);
            r = std::max(r, o->x + o->width);
            b = std::max(b, o->y + o->height);
        }
    if (missing || l >= r || t >= b) {
        if (why) *why = missing ? std::string("the Wayland compositor lacks ") + missing : "the Wayland compositor shows no output";
        Disconnect();
        return false;
    }
    // The compositor's outputs give HiDPI by their own scale: only the
    // program's own choice enlarges its pixels further.
    host.scale = ScaleFactor(choices.scale, std::getenv("SOLVANE_SCALE"), nullptr, 0);
    host.originX = l;
    host.originY = t;
    host.width = std::clamp((r - l) / host.scale, 1, 32767);
    host.height = std::clamp((b - t) / host.scale, 1, 32767);
    // Only a saver's outputs and windows are drawn from the screen: the
    // others show their own pixels.
    if (host.saver) host.mirror.assign(size_t(host.width) * size_t(host.height), 0);
    if (!keyboard::Loaded() && !keyboard::LoadFromNames("us", "", "", why)) {
        Disconnect();
        return false;
    }
    host.pointerX = host.width / 2;
    host.pointerY = host.height / 2;
    ReportMonitors();
    return true;
}

HostEnd Close() {
    EndLoan();
    if (host.lockedId) EndLockOf(host.lockedId);
    Disconnect();
    keyboard::Unload();
    SetMonitors({});
    return {};
}

void ScreenSize(int *width, int *height) {
    *width = host.width;
    *height = host.height;
}

int CreateWindow(const WindowSpec &desc) {
    auto w = std::make_unique<NativeWindow>();
    w->id = host.nextId++;
    w->x = desc.x;
    w->y = desc.y;
    w->width = desc.width;
    w->height = desc.height;
    w->topmost = desc.topmost;
    w->owner = desc.owner;
    w->popup = desc.popup;
    w->title = Cp1252ToUtf8(desc.title ? desc.title : "");
    host.windows.push_back(std::move(w));
    return host.windows.back()->id;
}

void DestroyWindow(int id) {
    if (id == host.lentId) EndLoan();
    EndLockOf(id);
    if (NativeWindow *w = FindWindow(id)) HideToplevel(*w);
    auto &ws = host.windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const auto &w) { return w->id == id; }), ws.end());
}

void SetWindowBounds(int id, int x, int y, int width, int height) {
    if (id == host.lentId) EndLoan();
    NativeWindow *w = FindWindow(id);
    if (!w) return;
    bool resized = width != w->width || height != w->height, moved = x != w->x || y != w->y;
    if (w->own && resized) {
        // Resized, it keeps what still fits until the platform presents it.
        std::vector<uint32_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
        for (int y = 0; y < std::min(height, w->height); ++y)
            std::copy_n(w->pixels.begin() + ptrdiff_t(y) * w->width, std::min(width, w->width),
                        pixels.begin() + ptrdiff_t(y) * width);
        w->pixels.swap(pixels);
    }
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    if (w->xdgPopup && (resized || moved)) {
        // A pop-up is placed once, when it is shown.
        HideToplevel(*w);
        ShowToplevel(*w);
    } else if (resized) {
        ResizeToplevel(*w);
    }
    // Moved, it shows another part of the screen.
    w->damageAll = true;
    DrawWindow(*w);
}

// A saver's window covering the screen is the lock's, shown on every
// output while the compositor keeps the session locked; any other window
// is a top-level of its own.
void ShowWindow(int id, bool show) {
    NativeWindow *w = FindWindow(id);
    if (!w) return;
    w->shown = show;
    if (!show && id == host.lentId) EndLoan();
    if (!show) {
        EndLockOf(id);
        HideToplevel(*w);
    } else if (host.saver && IsLockWindow(w->topmost, w->x, w->y, w->width, w->height, host.width, host.height)) {
        if (!host.lockedId) TakeLock(id);
    } else {
        ShowToplevel(*w);
    }
}

void SetTitle(int id, const char *title) {
    if (NativeWindow *w = FindWindow(id)) {
        w->title = Cp1252ToUtf8(title ? title : "");
        SetToplevelTitle(*w);
    }
}

void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid) {
    const RECT all{0, 0, int16_t(host.width), int16_t(host.height)};
    std::vector<RECT> drawn;
    for (size_t i = 0; i < count && !host.mirror.empty(); ++i) {
        RECT r;
        if (!Intersect(rects[i], all, &r)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t *to = host.mirror.data() + size_t(y) * size_t(host.width);
            if (solid) std::fill(to + r.left, to + r.right, *solid);
            else if (screen && screen != host.mirror.data()) std::copy(screen + size_t(y) * size_t(stride) + r.left, screen + size_t(y) * size_t(stride) + r.right, to + r.left);
        }
        drawn.push_back(r);
    }
    for (auto &o : host.outputs) {
        const RECT out = OutputRect(*o);
        for (const RECT &d : drawn) {
            RECT r;
            if (Intersect(d, out, &r)) o->damage.push_back(r);
        }
        if (o->damage.size() > wayland::kMaxRects) {
            o->damage.clear();
            o->damageAll = true;
        }
        Draw(*o);
    }
    for (auto &w : host.windows) {
        if (!w->xdgSurface || w->own) continue;
        const RECT out{int16_t(std::clamp(w->x, -32768, 32767)), int16_t(std::clamp(w->y, -32768, 32767)),
                       int16_t(std::clamp(w->x + w->width, -32768, 32767)),
                       int16_t(std::clamp(w->y + w->height, -32768, 32767))};
        for (const RECT &d : drawn) {
            RECT r;
            if (Intersect(d, out, &r)) w->damage.push_back(r);
        }
        if (w->damage.size() > wayland::kMaxRects) {
            w->damage.clear();
            w->damageAll = true;
        }
        DrawWindow(*w);
    }
}

// Any run but a saver's: the compositor places the top-levels.
bool PlacesWindows() { return !host.saver; }

void PresentWindow(int id, const uint32_t *pixels, int width, int height, int stride, const RECT *rects, size_t count,
                   const uint32_t *solid) {
    NativeWindow *w = FindWindow(id);
    if (!w || !pixels || w->width <= 0 || w->height <= 0) return;
    if (!w->own || w->pixels.size() != size_t(w->width) * size_t(w->height)) {
        // From now on it shows nothing but its own pixels.
        w->own = true;
        w->pixels.assign(size_t(w->width) * size_t(w->height), 0);
        w->damage.clear();
        w->damageAll = true;
    }
    const RECT all{0, 0, int16_t(std::min(w->width, width)), int16_t(std::min(w->height, height))};
    for (size_t i = 0; i < count; ++i) {
        RECT r;
        if (!Intersect(rects[i], all, &r)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t *to = w->pixels.data() + size_t(y) * size_t(w->width);
            if (solid) std::fill(to + r.left, to + r.right, *solid);
            else std::copy(pixels + size_t(y) * size_t(stride) + r.left, pixels + size_t(y) * size_t(stride) + r.right, to + r.left);
        }
        if (!w->damageAll) w->damage.push_back(r);
    }
    if (w->damage.size() > wayland::kMaxRects) {
        w->damage.clear();
        w->damageAll = true;
    }
    DrawWindow(*w);
}

bool WaitEvent(Event *event, int timeoutMs) {
    const uint32_t deadline = Now() + uint32_t(std::max(timeoutMs, 0));
    for (bool pumped = false;; pumped = true) {
        if (TakeTerminateSignal()) {
            host.terminated = true;
            *event = Of(EventType::Terminate);
            return true;
        }
        if (!host.events.empty()) {
            *event = host.events.front();
            host.events.pop_front();
            return true;
        }
        const uint32_t now = Now();
        if (host.repeatKey && NotAfter(host.repeatAt, now)) {
            KeyEvent(host.repeatKey, true, 0);
            host.repeatAt = now + uint32_t(std::max(1000 / std::max(host.repeatRate, 1), 1));
            continue;
        }
        if (host.lost) {
            // The compositor went away: nothing more comes, and the program
            // is asked to end once.
            if (!host.terminated) {
                host.terminated = true;
                *event = Of(EventType::Terminate);
                return true;
            }
            if (timeoutMs != 0) usleep(useconds_t(timeoutMs < 0 || timeoutMs > 100 ? 100 : timeoutMs) * 1000);
            return false;
        }
        // A signal that comes just before the wait is seen within a second.
        int wait = 1000;
        if (timeoutMs >= 0) {
            int32_t left = int32_t(deadline - now);
            if (pumped && left <= 0) return false;
            wait = std::max<int32_t>(left, 0);
        }
        if (host.repeatKey) wait = std::min<int>(wait, std::max<int32_t>(int32_t(host.repeatAt - now), 0));
        Pump(wait);
    }
}

uint32_t Ticks() { return Now(); }

void GetPointer(int *x, int *y) {
    *x = host.pointerX;
    *y = host.pointerY;
}

// Wayland lets no client move the pointer: only the program's idea of it
// moves, and the move comes back as an event as elsewhere.
void WarpPointer(int x, int y) {
    if (x == host.pointerX && y == host.pointerY) return;
    host.pointerX = x;
    host.pointerY = y;
    Event e = Of(EventType::MouseMove, WindowOfInput());
    e.x = x;
    e.y = y;
    Push(e);
}

void ShowCursor(bool show) {
    host.cursorShown = show;
    ApplyCursor();
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    EndLoan();
    const NativeWindow *w = FindWindow(id);
    if (!w || !w->shown || w->xdgSurface || w->x != 0 || w->y != 0 || w->width != host.width || w->height != host.height ||
        host.mirror.empty())
        return nullptr;
    host.lentId = id;
    host.giveBack = giveBack;
    *stride = host.width;
    return host.mirror.data();
}

// Where a top-level goes is the compositor's: a drag of the caption is its
// interactive move, started with the serial of the press that began it.
bool MoveByPointer(int id) {
    NativeWindow *w = FindWindow(id);
    if (!w || !w->toplevel || !host.seat || !host.leftHeld || host.pointerWindow != id) return false;
    xdg_toplevel_move(w->toplevel, host.seat, host.buttonSerial);
    host.leftHeld = false;
    Event e = Of(EventType::ButtonUp, id);
    e.button = 1;
    e.x = host.pointerX;
    e.y = host.pointerY;
    Push(e);
    return true;
}

const Display kWayland = {
    "wayland", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow, SetTitle,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, LendPixels,
    wayland::SetClipboardText, wayland::GetClipboardText, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, HostMonitors,
    MoveByPointer, PlacesWindows, PresentWindow,
};

}  // namespace

}  // namespace wayland

using wayland::host;

const Display *Wayland() { return &wayland::kWayland; }

bool WaylandOffersLock() {
    if (host.display) return host.lockManager != nullptr;
    if (!wayland::Connect(nullptr, false)) return false;
    bool offered = host.lockOffered;
    wayland::Disconnect();
    return offered;
}

}  // namespace platform::backend

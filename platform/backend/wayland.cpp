// The Wayland host: a screen saver's full-screen window shown on every
// output through the compositor's session lock (ext-session-lock-v1).
//
// While the session is locked the compositor itself keeps every other
// client from the screen and the input, also when this process dies. The
// platform's screen is the bounding box of the outputs at Open, in logical
// pixels; each output shows its part of it through a lock surface of its
// own, enlarged by the output's integer scale. Nothing is drawn before the
// compositor says the session is locked.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>

#include "ext-session-lock-v1-client.h"
#include "platform/backend/display.h"
#include "platform/backend/keyboard.h"
#include "platform/backend/wayland_buffer.h"
#include "xdg-output-unstable-v1-client.h"

namespace platform::backend {
namespace {

using wayland::Buffer;

constexpr const char *kLockRefused =
    "cannot lock the screen: the compositor refused the session lock (another locker holds it)";
constexpr const char *kLockEnded = "the compositor ended the session lock";
constexpr const char *kLockSilent = "cannot lock the screen: the compositor did not answer the session lock";
// How long the compositor may take to answer a lock.
constexpr int kLockAnswerMs = 10000;

struct Output {
    uint32_t name = 0;  // the registry's
    wl_output *output = nullptr;
    zxdg_output_v1 *xdg = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // logical, in the compositor's space
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
    bool logical = false;                    // xdg-output gave the rectangle

    wl_surface *surface = nullptr;
    ext_session_lock_surface_v1 *lockSurface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;  // as configured, logical
    int bufferScale = 1;
    bool configured = false;
    Buffer buffers[2];
    wl_callback *frame = nullptr;
    std::vector<RECT> damage;  // screen rectangles not yet committed
    bool damageAll = false;
};

struct NativeWindow {
    int id;
    int x, y, width, height;
    bool topmost, shown;
};

enum class LockState { None, Asked, Locked, Finished };

struct Host {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    zxdg_output_manager_v1 *xdgOutputs = nullptr;
    ext_session_lock_manager_v1 *lockManager = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    bool lost = false;  // the connection broke
    bool probing = false;  // asked only which globals there are
    bool lockOffered = false;

    // The screen: its origin in the compositor's space, fixed at Open, and
    // a copy of what was presented, from which outputs are drawn.
    int originX = 0, originY = 0, width = 0, height = 0;
    std::vector<uint32_t> mirror;
    // The mirror lent to the platform as the screen surface itself, for the
    // lock's window (LendPixels): it then draws there and nothing is copied.
    int lentId = 0;
    void (*giveBack)() = nullptr;

    ext_session_lock_v1 *lock = nullptr;
    LockState lockState = LockState::None;
    int lockedId = 0;
    bool terminated = false;  // a signal asked the program to end

    std::vector<NativeWindow> windows;
    int nextId = 1;

    wl_keyboard *keyboard = nullptr;
    uint32_t mods = 0, group = 0;
    int repeatRate = 25, repeatDelay = 600;  // per second, milliseconds
    uint32_t repeatKey = 0, repeatAt = 0;    // the key held, and when it repeats next

    wl_pointer *pointer = nullptr;
    Output *pointerOutput = nullptr;
    uint32_t pointerSerial = 0;
    int pointerX = 0, pointerY = 0;
    bool cursorShown = true;

    std::deque<Event> events;
};

Host host;

uint32_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

bool NotAfter(uint32_t a, uint32_t b) { return int32_t(a - b) <= 0; }

Event Of(EventType type, int window = 0) {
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

RECT OutputRect(const Output &o) {
    int w = o.configured ? o.surfaceWidth : o.width, h = o.configured ? o.surfaceHeight : o.height;
    int l = o.x - host.originX, t = o.y - host.originY;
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
// Drawing: a buffer that the compositor no longer reads is brought up to
// date from the mirror, and only the changed rectangles are damaged.

void CopyRect(const Output &o, Buffer &b, const RECT &r) {
    wayland::CopyScaled(host.mirror.data(), host.width, host.height, OutputRect(o), o.bufferScale, &b, r);
}

void FrameDone(void *data, wl_callback *callback, uint32_t);
const wl_callback_listener kFrameListener = {FrameDone};

void Draw(Output &o) {
    if (host.lockState != LockState::Locked || !o.configured || o.frame || host.lost) return;
    if (o.damage.empty() && !o.damageAll) return;
    Buffer *b = nullptr;
    for (Buffer &c : o.buffers)
        if (!c.busy) {
            b = &c;
            break;
        }
    if (!b) return;  // both read by the compositor: drawn at the next release
    const int bw = o.surfaceWidth * o.bufferScale, bh = o.surfaceHeight * o.bufferScale;
    if (!b->buffer || b->width != bw || b->height != bh) {
        if (!wayland::MakeBuffer(host.shm, bw, bh, b)) return;
    }
    const RECT out = OutputRect(o);
    std::vector<RECT> changed;
    if (o.damageAll) changed.push_back(out);
    else changed = o.damage;
    for (Buffer &c : o.buffers)
        if (&c != b) wayland::MarkStale(&c, changed);
    // Rectangles that overlap may add up to more than the output: it is
    // then copied once, whole.
    long area = 0;
    for (const std::vector<RECT> *list : {&b->stale, &changed})
        for (const RECT &r : *list) area += long(r.right - r.left) * long(r.bottom - r.top);
    if (b->allStale || area >= long(out.right - out.left) * long(out.bottom - out.top)) {
        CopyRect(o, *b, out);
    } else {
        for (const RECT &r : b->stale) CopyRect(o, *b, r);
        for (const RECT &r : changed) CopyRect(o, *b, r);
    }
    b->allStale = false;
    b->stale.clear();
    wl_surface_attach(o.surface, b->buffer, 0, 0);
    for (const RECT &r : changed)
        wl_surface_damage_buffer(o.surface, (r.left - out.left) * o.bufferScale, (r.top - out.top) * o.bufferScale,
                                 (r.right - r.left) * o.bufferScale, (r.bottom - r.top) * o.bufferScale);
    o.frame = wl_surface_frame(o.surface);
    wl_callback_add_listener(o.frame, &kFrameListener, &o);
    wl_surface_commit(o.surface);
    b->busy = true;
    o.damage.clear();
    o.damageAll = false;
}

void FrameDone(void *data, wl_callback *callback, uint32_t) {
    Output &o = *static_cast<Output *>(data);
    wl_callback_destroy(callback);
    o.frame = nullptr;
    Draw(o);
}

void DrawAll() {
    for (auto &o : host.outputs) Draw(*o);
}

// ---------------------------------------------------------------------------
// The lock and its surfaces.

void LockSurfaceConfigure(void *data, ext_session_lock_surface_v1 *surface, uint32_t serial, uint32_t width,
                          uint32_t height) {
    Output &o = *static_cast<Output *>(data);
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    o.surfaceWidth = int(std::min<uint32_t>(width, 32767));
    o.surfaceHeight = int(std::min<uint32_t>(height, 32767));
    o.bufferScale = std::clamp(o.scale, 1, 4);
    o.configured = o.surfaceWidth > 0 && o.surfaceHeight > 0;
    wl_surface_set_buffer_scale(o.surface, o.bufferScale);
    o.damageAll = true;
    Draw(o);
}
const ext_session_lock_surface_v1_listener kLockSurfaceListener = {LockSurfaceConfigure};

void MakeLockSurface(Output &o) {
    if (!host.lock || o.lockSurface) return;
    o.surface = wl_compositor_create_surface(host.compositor);
    o.lockSurface = ext_session_lock_v1_get_lock_surface(host.lock, o.surface, o.output);
    ext_session_lock_surface_v1_add_listener(o.lockSurface, &kLockSurfaceListener, &o);
}

void DropLockSurface(Output &o) {
    if (host.pointerOutput == &o) host.pointerOutput = nullptr;
    if (o.frame) wl_callback_destroy(o.frame);
    o.frame = nullptr;
    if (o.lockSurface) ext_session_lock_surface_v1_destroy(o.lockSurface);
    if (o.surface) wl_surface_destroy(o.surface);
    o.lockSurface = nullptr;
    o.surface = nullptr;
    o.configured = false;
    for (Buffer &b : o.buffers) wayland::FreeBuffer(&b);
    o.damage.clear();
    o.damageAll = false;
}

void Locked(void *, ext_session_lock_v1 *) {
    host.lockState = LockState::Locked;
    for (auto &o : host.outputs) o->damageAll = true;
    DrawAll();
}

void Finished(void *, ext_session_lock_v1 *) {
    bool wasLocked = host.lockState == LockState::Locked;
    host.lockState = LockState::Finished;
    // After locked the lock can only go by unlocking; before, by destroying.
    if (wasLocked) ext_session_lock_v1_unlock_and_destroy(host.lock);
    else ext_session_lock_v1_destroy(host.lock);
    host.lock = nullptr;
    for (auto &o : host.outputs) DropLockSurface(*o);
    if (host.lockedId || wasLocked) {
        Event e = Of(EventType::LockFailed, host.lockedId);
        e.why = wasLocked ? kLockEnded : kLockRefused;
        Push(e);
    }
}
const ext_session_lock_v1_listener kLockListener = {Locked, Finished};

void ReleaseLock() {
    if (host.lock) {
        if (host.lockState == LockState::Locked) ext_session_lock_v1_unlock_and_destroy(host.lock);
        else ext_session_lock_v1_destroy(host.lock);
        host.lock = nullptr;
    }
    for (auto &o : host.outputs) DropLockSurface(*o);
    host.lockState = LockState::None;
    host.lockedId = 0;
    // The compositor has the unlock before anything else of this process
    // happens.
    if (!host.lost) wl_display_roundtrip(host.display);
}

// A window that is no longer the lock gives the session back, except when
// a signal ends a saver that may only end with its password: the session
// then stays locked, for the next saver to take over.
void EndLockOf(int id) {
    if (!host.lockedId || id != host.lockedId) return;
    if (host.terminated && Choices().protect) {
        host.lockedId = 0;
        return;
    }
    ReleaseLock();
}

bool Pump(int timeoutMs);

void TakeLock(int id) {
    if (host.lockState != LockState::None) return;
    host.lock = ext_session_lock_manager_v1_lock(host.lockManager);
    ext_session_lock_v1_add_listener(host.lock, &kLockListener, nullptr);
    host.lockState = LockState::Asked;
    for (auto &o : host.outputs) MakeLockSurface(*o);
    host.lockedId = id;
    uint32_t deadline = Now() + kLockAnswerMs;
    while (host.lockState == LockState::Asked && !host.lost && NotAfter(Now(), deadline))
        Pump(int(std::max<int32_t>(int32_t(deadline - Now()), 0)));
    if (host.lockState == LockState::Locked) return;
    if (host.lockState == LockState::Asked) {
        Event e = Of(EventType::LockFailed, id);
        e.why = kLockSilent;
        Push(e);
        ext_session_lock_v1_destroy(host.lock);
        host.lock = nullptr;
        for (auto &o : host.outputs) DropLockSurface(*o);
    }
    // A lock refused is not asked for again: the program is told once.
    host.lockState = LockState::Finished;
    host.lockedId = 0;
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
// Input.

int WindowOfInput() { return host.lockedId; }

void MovePointer(Output *o, wl_fixed_t sx, wl_fixed_t sy) {
    if (!o) return;
    const RECT r = OutputRect(*o);
    host.pointerX = r.left + int(std::floor(wl_fixed_to_double(sx)));
    host.pointerY = r.top + int(std::floor(wl_fixed_to_double(sy)));
}

Output *OutputOfSurface(wl_surface *surface) {
    for (auto &o : host.outputs)
        if (surface && o->surface == surface) return o.get();
    return nullptr;
}

void PointerEnter(void *, wl_pointer *pointer, uint32_t serial, wl_surface *surface, wl_fixed_t sx, wl_fixed_t sy) {
    host.pointerSerial = serial;
    host.pointerOutput = OutputOfSurface(surface);
    if (!host.cursorShown) wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
    int oldX = host.pointerX, oldY = host.pointerY;
    MovePointer(host.pointerOutput, sx, sy);
    if (host.pointerX != oldX || host.pointerY != oldY) {
        Event e = Of(EventType::MouseMove, WindowOfInput());
        e.x = host.pointerX;
        e.y = host.pointerY;
        Push(e);
    }
}
void PointerLeave(void *, wl_pointer *, uint32_t, wl_surface *) { host.pointerOutput = nullptr; }
void PointerMotion(void *, wl_pointer *, uint32_t time, wl_fixed_t sx, wl_fixed_t sy) {
    MovePointer(host.pointerOutput, sx, sy);
    Event e = Of(EventType::MouseMove, WindowOfInput());
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
void PointerButton(void *, wl_pointer *, uint32_t, uint32_t time, uint32_t button, uint32_t state) {
    // Linux input's BTN_LEFT, BTN_RIGHT and BTN_MIDDLE.
    int which = button == 0x110 ? 1 : button == 0x112 ? 2 : button == 0x111 ? 3 : 0;
    if (!which) return;
    Event e = Of(state == WL_POINTER_BUTTON_STATE_PRESSED ? EventType::ButtonDown : EventType::ButtonUp, WindowOfInput());
    e.button = which;
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
void PointerAxis(void *, wl_pointer *, uint32_t time, uint32_t, wl_fixed_t) {
    Event e = Of(EventType::Wheel, WindowOfInput());
    e.x = host.pointerX;
    e.y = host.pointerY;
    e.time = time;
    Push(e);
}
void PointerFrame(void *, wl_pointer *) {}
void PointerAxisSource(void *, wl_pointer *, uint32_t) {}
void PointerAxisStop(void *, wl_pointer *, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void *, wl_pointer *, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = [] {
    wl_pointer_listener l{};
    l.enter = PointerEnter;
    l.leave = PointerLeave;
    l.motion = PointerMotion;
    l.button = PointerButton;
    l.axis = PointerAxis;
    l.frame = PointerFrame;
    l.axis_source = PointerAxisSource;
    l.axis_stop = PointerAxisStop;
    l.axis_discrete = PointerAxisDiscrete;
    return l;
}();

void KeyEvent(uint32_t keycode, bool down, uint32_t time) {
    Event e = Of(down ? EventType::KeyDown : EventType::KeyUp, WindowOfInput());
    e.keycode = keycode;
    e.mods = host.mods;
    e.group = host.group;
    e.vk = keyboard::VirtualKey(keycode, e.mods, e.group);
    e.keymap = keyboard::CurrentKeymap();
    e.time = time;
    Push(e);
}

void KeyboardKeymap(void *, wl_keyboard *, uint32_t format, int32_t fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void *text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            keyboard::LoadFromText(static_cast<const char *>(text), size, nullptr);
            munmap(text, size);
        }
    }
    close(fd);
}
void KeyboardEnter(void *, wl_keyboard *, uint32_t, wl_surface *, wl_array *) {}
void KeyboardLeave(void *, wl_keyboard *, uint32_t, wl_surface *) { host.repeatKey = 0; }
void KeyboardKey(void *, wl_keyboard *, uint32_t, uint32_t time, uint32_t key, uint32_t state) {
    uint32_t keycode = key + 8;  // evdev to XKB, as on X
    bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    KeyEvent(keycode, down, time);
    if (down && host.repeatRate > 0 && keyboard::KeyRepeats(keycode)) {
        host.repeatKey = keycode;
        host.repeatAt = Now() + uint32_t(std::max(host.repeatDelay, 1));
    } else if (!down && keycode == host.repeatKey) {
        host.repeatKey = 0;
    }
}
void KeyboardModifiers(void *, wl_keyboard *, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                       uint32_t group) {
    host.mods = keyboard::RealModifiers(depressed | latched | locked);
    host.group = group;
}
void KeyboardRepeatInfo(void *, wl_keyboard *, int32_t rate, int32_t delay) {
    host.repeatRate = std::max(rate, 0);
    host.repeatDelay = std::max(delay, 0);
    if (!host.repeatRate) host.repeatKey = 0;
}
const wl_keyboard_listener kKeyboardListener = {
    .keymap = KeyboardKeymap, .enter = KeyboardEnter, .leave = KeyboardLeave, .key = KeyboardKey,
    .modifiers = KeyboardModifiers, .repeat_info = KeyboardRepeatInfo};

void SeatCapabilities(void *, wl_seat *seat, uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !host.keyboard) {
        host.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(host.keyboard, &kKeyboardListener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD) && host.keyboard) {
        wl_keyboard_release(host.keyboard);
        host.keyboard = nullptr;
        host.repeatKey = 0;
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !host.pointer) {
        host.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(host.pointer, &kPointerListener, nullptr);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && host.pointer) {
        wl_pointer_release(host.pointer);
        host.pointer = nullptr;
        host.pointerOutput = nullptr;
    }
}
void SeatName(void *, wl_seat *, const char *) {}
const wl_seat_listener kSeatListener = {.capabilities = SeatCapabilities, .name = SeatName};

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
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
        host.xdgOutputs = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 2u)));
        for (auto &o : host.outputs) WatchOutput(*o);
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
    DropLockSurface(*o);
    if (o->xdg) zxdg_output_v1_destroy(o->xdg);
    wl_output_destroy(o->output);
    auto &all = host.outputs;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto &p) { return p.get() == o; }), all.end());
    ReportMonitors();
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
    if (host.lock) ForgetLock();
    for (auto &o : host.outputs) {
        DropLockSurface(*o);
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    host.outputs.clear();
    if (host.keyboard) wl_keyboard_destroy(host.keyboard);
    if (host.pointer) wl_pointer_destroy(host.pointer);
    if (host.seat) wl_seat_destroy(host.seat);
    if (host.lockManager) ext_session_lock_manager_v1_destroy(host.lockManager);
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

// ---------------------------------------------------------------------------
// The host table.

bool Open(std::string *why) {
    if (!Connect(why, true)) return false;
    const char *missing = !host.compositor ? "wl_compositor 4" : !host.shm ? "wl_shm"
                        : !host.lockManager ? "ext-session-lock-v1" : nullptr;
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
    host.originX = l;
    host.originY = t;
    host.width = std::min(r - l, 32767);
    host.height = std::min(b - t, 32767);
    host.mirror.assign(size_t(host.width) * size_t(host.height), 0);
    if (!keyboard::Loaded() && !keyboard::LoadFromNames("us", "", "", why)) {
        Disconnect();
        return false;
    }
    host.pointerX = host.width / 2;
    host.pointerY = host.height / 2;
    ReportMonitors();
    return true;
}

void Close() {
    EndLoan();
    if (host.lockedId) EndLockOf(host.lockedId);
    Disconnect();
    keyboard::Unload();
    SetMonitors({});
}

void ScreenSize(int *width, int *height) {
    *width = host.width;
    *height = host.height;
}

NativeWindow *FindWindow(int id) {
    for (NativeWindow &w : host.windows)
        if (w.id == id) return &w;
    return nullptr;
}

int CreateWindow(const WindowSpec &desc) {
    host.windows.push_back(NativeWindow{host.nextId, desc.x, desc.y, desc.width, desc.height, desc.topmost, false});
    return host.nextId++;
}

void DestroyWindow(int id) {
    if (id == host.lentId) EndLoan();
    EndLockOf(id);
    auto &ws = host.windows;
    ws.erase(std::remove_if(ws.begin(), ws.end(), [&](const NativeWindow &w) { return w.id == id; }), ws.end());
}

void SetWindowBounds(int id, int x, int y, int width, int height) {
    if (id == host.lentId) EndLoan();
    if (NativeWindow *w = FindWindow(id)) *w = NativeWindow{id, x, y, width, height, w->topmost, w->shown};
}

// The screen is the saver's alone: every window the platform shows is
// drawn into it, and the outputs show the screen.
void ShowWindow(int id, bool show) {
    NativeWindow *w = FindWindow(id);
    if (!w) return;
    w->shown = show;
    if (!show && id == host.lentId) EndLoan();
    if (!show) EndLockOf(id);
    else if (!host.lockedId && IsLockWindow(w->topmost, w->x, w->y, w->width, w->height, host.width, host.height))
        TakeLock(id);
}

void SetTitle(int, const char *) {}

void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid) {
    const RECT all{0, 0, int16_t(host.width), int16_t(host.height)};
    std::vector<RECT> drawn;
    for (size_t i = 0; i < count; ++i) {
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
    if (!show && host.pointer && host.pointerOutput) wl_pointer_set_cursor(host.pointer, host.pointerSerial, nullptr, 0, 0);
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    EndLoan();
    const NativeWindow *w = FindWindow(id);
    if (!w || !w->shown || w->x != 0 || w->y != 0 || w->width != host.width || w->height != host.height ||
        host.mirror.empty())
        return nullptr;
    host.lentId = id;
    host.giveBack = giveBack;
    *stride = host.width;
    return host.mirror.data();
}

const Display kWayland = {
    "wayland", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow, SetTitle,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, LendPixels,
    nullptr, nullptr, nullptr, HostMonitors,
};

}  // namespace

const Display *Wayland() { return &kWayland; }

bool WaylandOffersLock() {
    if (host.display) return host.lockManager != nullptr;
    if (!Connect(nullptr, false)) return false;
    bool offered = host.lockOffered;
    Disconnect();
    return offered;
}

}  // namespace platform::backend

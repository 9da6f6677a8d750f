// The Wayland host's session lock, and the drawing of its surfaces from
// the screen's copy. See wayland_host.h.
#include <algorithm>

#include "platform/backend/wayland_host.h"

namespace platform::backend::wayland {

// ---------------------------------------------------------------------------
// Drawing: a buffer that the compositor no longer reads is brought up to
// date from the mirror, and only the changed rectangles are damaged.

// Buffer pixels a side of one of the program's.
int PixelScale(const Output &o) { return o.bufferScale * host.scale; }

void CopyRect(const Output &o, Buffer &b, const RECT &r) {
    wayland::CopyScaled(host.mirror.data(), host.width, host.height, OutputRect(o), PixelScale(o), &b, r);
}

void FrameDone(void *data, wl_callback *callback, uint32_t);
const wl_callback_listener kFrameListener = {FrameDone};

void Draw(Output &o) {
    if (host.lockState != LockState::Locked || !o.configured || o.gone || o.frame || host.lost) return;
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
    const int f = PixelScale(o);
    for (const RECT &r : changed)
        wl_surface_damage_buffer(o.surface, (r.left - out.left) * f, (r.top - out.top) * f, (r.right - r.left) * f,
                                 (r.bottom - r.top) * f);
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
    if (host.terminated && host.protect) {
        host.lockedId = 0;
        return;
    }
    ReleaseLock();
}

void TakeLock(int id) {
    if (host.lockState != LockState::None) return;
    if (!host.lockManager) {
        Event e = Of(EventType::LockFailed, id);
        e.why = kNoLockOffered;
        Push(e);
        host.lockState = LockState::Finished;
        return;
    }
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

}  // namespace platform::backend::wayland

// The Wayland host's top-level windows: each an xdg_toplevel of a fixed
// size, drawn from the screen's copy like the lock's surfaces, wearing only
// the frame and caption the platform draws into it. See wayland_host.h.
#include <algorithm>

#include "platform/backend/wayland_host.h"

namespace platform::backend::wayland {

NativeWindow *FindWindow(int id) {
    for (auto &w : host.windows)
        if (w->id == id) return w.get();
    return nullptr;
}

NativeWindow *WindowOfSurface(wl_surface *surface) {
    for (auto &w : host.windows)
        if (surface && w->surface == surface) return w.get();
    return nullptr;
}

namespace {

RECT WindowRect(const NativeWindow &w) {
    auto c = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    return RECT{c(w.x), c(w.y), c(w.x + w.width), c(w.y + w.height)};
}

void FrameDone(void *data, wl_callback *callback, uint32_t) {
    wl_callback_destroy(callback);
    if (NativeWindow *w = FindWindow(int(reinterpret_cast<intptr_t>(data)))) {
        w->frame = nullptr;
        DrawWindow(*w);
    }
}
const wl_callback_listener kFrameListener = {FrameDone};

void Configure(void *data, xdg_surface *surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    NativeWindow *w = FindWindow(int(reinterpret_cast<intptr_t>(data)));
    if (!w) return;
    // The platform's windows keep the size it gives them: what the
    // compositor suggests is not taken.
    bool first = !w->configured;
    w->configured = true;
    w->damageAll = true;
    DrawWindow(*w);
    if (first) Push(Of(EventType::Exposed, w->id));
}
const xdg_surface_listener kXdgSurfaceListener = {Configure};

void ToplevelConfigure(void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {}
// The compositor's close is the system menu's Close, refused there when
// the program has greyed it.
void ToplevelClose(void *data, xdg_toplevel *) {
    Push(Of(EventType::CloseRequest, int(reinterpret_cast<intptr_t>(data))));
}
const xdg_toplevel_listener kToplevelListener = [] {
    xdg_toplevel_listener l{};
    l.configure = ToplevelConfigure;
    l.close = ToplevelClose;
    return l;
}();

void PopupConfigure(void *, xdg_popup *, int32_t, int32_t, int32_t, int32_t) {}
// The compositor took the pop-up away (a click outside the program's
// windows ended its grab): the window is asked to close, as a top-level is
// by the compositor's close, and a menu then closes without a command.
void PopupDone(void *data, xdg_popup *) {
    const int id = int(reinterpret_cast<intptr_t>(data));
    if (NativeWindow *w = FindWindow(id)) w->grabbed = false;
    Push(Of(EventType::CloseRequest, id));
}
const xdg_popup_listener kPopupListener = [] {
    xdg_popup_listener l{};
    l.configure = PopupConfigure;
    l.popup_done = PopupDone;
    return l;
}();

void SurfaceEnter(void *data, wl_surface *, wl_output *output) {
    if (NativeWindow *w = FindWindow(int(reinterpret_cast<intptr_t>(data)))) {
        if (std::find(w->entered.begin(), w->entered.end(), output) == w->entered.end()) w->entered.push_back(output);
        UpdateWindowScale(*w);
    }
}
void SurfaceLeave(void *data, wl_surface *, wl_output *output) {
    if (NativeWindow *w = FindWindow(int(reinterpret_cast<intptr_t>(data)))) {
        w->entered.erase(std::remove(w->entered.begin(), w->entered.end(), output), w->entered.end());
        UpdateWindowScale(*w);
    }
}
const wl_surface_listener kSurfaceListener = [] {
    wl_surface_listener l{};
    l.enter = SurfaceEnter;
    l.leave = SurfaceLeave;
    return l;
}();

void DecorationConfigure(void *, zxdg_toplevel_decoration_v1 *, uint32_t) {}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {DecorationConfigure};

void Ping(void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

}  // namespace

const xdg_wm_base_listener kWmBaseListener = {Ping};

void UpdateWindowScale(NativeWindow &w) {
    int scale = 1;
    for (const auto &o : host.outputs)
        if (w.entered.empty() || std::find(w.entered.begin(), w.entered.end(), o->output) != w.entered.end())
            scale = std::max(scale, o->scale);
    scale = std::clamp(scale, 1, 4);
    if (scale == w.bufferScale) return;
    w.bufferScale = scale;
    w.damage.clear();
    w.damageAll = true;
    DrawWindow(w);
}

void SetToplevelTitle(NativeWindow &w) {
    if (w.toplevel) xdg_toplevel_set_title(w.toplevel, w.title.c_str());
}

void ResizeToplevel(NativeWindow &w) {
    if (!w.toplevel) return;
    // Equal bounds: a dialog of a fixed size, which a tiling compositor
    // floats rather than stretches.
    const int width = std::max(w.width, 1) * host.scale, height = std::max(w.height, 1) * host.scale;
    xdg_toplevel_set_min_size(w.toplevel, width, height);
    xdg_toplevel_set_max_size(w.toplevel, width, height);
    xdg_surface_set_window_geometry(w.xdgSurface, 0, 0, width, height);
    w.damageAll = true;
}

void ShowToplevel(NativeWindow &w) {
    if (w.xdgSurface || !host.wmBase) return;
    void *data = reinterpret_cast<void *>(intptr_t(w.id));
    w.surface = wl_compositor_create_surface(host.compositor);
    wl_surface_add_listener(w.surface, &kSurfaceListener, data);
    w.entered.clear();
    w.bufferScale = 0;
    UpdateWindowScale(w);
    w.xdgSurface = xdg_wm_base_get_xdg_surface(host.wmBase, w.surface);
    xdg_surface_add_listener(w.xdgSurface, &kXdgSurfaceListener, data);
    const NativeWindow *owner = FindWindow(w.owner);
    if (w.popup && owner && owner->xdgSurface) {
        // Where the platform put it beside its owner; the compositor keeps
        // it on the output if it must.
        xdg_positioner *p = xdg_wm_base_create_positioner(host.wmBase);
        const int s = host.scale;
        xdg_positioner_set_size(p, std::max(w.width, 1) * s, std::max(w.height, 1) * s);
        xdg_positioner_set_anchor_rect(p, (w.x - owner->x) * s, (w.y - owner->y) * s, 1, 1);
        xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_constraint_adjustment(p, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
        w.xdgPopup = xdg_surface_get_popup(w.xdgSurface, owner->xdgSurface, p);
        xdg_positioner_destroy(p);
        xdg_popup_add_listener(w.xdgPopup, &kPopupListener, data);
        // Grabbed with the input that opened it, before its first commit:
        // the compositor then tells of a click outside the program's
        // windows, which a pop-up could not see otherwise, and keeps that
        // click from the window under it.
        if (host.seat && host.inputSerial) {
            xdg_popup_grab(w.xdgPopup, host.seat, host.inputSerial);
            w.grabbed = true;
        }
        xdg_surface_set_window_geometry(w.xdgSurface, 0, 0, std::max(w.width, 1) * s, std::max(w.height, 1) * s);
        wl_surface_commit(w.surface);
        return;
    }
    w.toplevel = xdg_surface_get_toplevel(w.xdgSurface);
    xdg_toplevel_add_listener(w.toplevel, &kToplevelListener, data);
    if (host.decorations) {
        w.decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(host.decorations, w.toplevel);
        zxdg_toplevel_decoration_v1_add_listener(w.decoration, &kDecorationListener, nullptr);
        zxdg_toplevel_decoration_v1_set_mode(w.decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
    }
    if (owner && owner->toplevel) xdg_toplevel_set_parent(w.toplevel, owner->toplevel);
    xdg_toplevel_set_app_id(w.toplevel, "solvane");
    SetToplevelTitle(w);
    ResizeToplevel(w);
    wl_surface_commit(w.surface);  // no buffer before the first configure
}

void HideToplevel(NativeWindow &w) {
    if (host.pointerWindow == w.id) host.pointerWindow = 0;
    if (host.keyWindow == w.id) host.keyWindow = 0;
    // Owned windows lose their parent with it; its pop-ups go first.
    for (auto &o : host.windows) {
        if (o->owner != w.id || !w.xdgSurface) continue;
        if (o->xdgPopup) HideToplevel(*o);
        else if (o->toplevel && w.toplevel) xdg_toplevel_set_parent(o->toplevel, nullptr);
    }
    if (w.frame) wl_callback_destroy(w.frame);
    if (w.decoration) zxdg_toplevel_decoration_v1_destroy(w.decoration);
    if (w.xdgPopup) xdg_popup_destroy(w.xdgPopup);
    if (w.toplevel) xdg_toplevel_destroy(w.toplevel);
    if (w.xdgSurface) xdg_surface_destroy(w.xdgSurface);
    if (w.surface) wl_surface_destroy(w.surface);
    w.frame = nullptr;
    w.decoration = nullptr;
    w.toplevel = nullptr;
    w.xdgPopup = nullptr;
    w.xdgSurface = nullptr;
    w.surface = nullptr;
    w.configured = false;
    w.grabbed = false;
    for (Buffer &b : w.buffers) FreeBuffer(&b);
    w.damage.clear();
    w.damageAll = false;
}

// As for an output: a buffer the compositor no longer reads is brought up
// to date from the mirror (or the window's own pixels), and only the
// changed rectangles are damaged.
void DrawWindow(NativeWindow &w) {
    if (!w.configured || w.frame || host.lost || w.width <= 0 || w.height <= 0) return;
    // Where the compositor places the windows, one is first shown with
    // the first picture the platform gives it.
    if (!host.saver && !w.own) return;
    if (w.damage.empty() && !w.damageAll) return;
    Buffer *b = nullptr;
    for (Buffer &c : w.buffers)
        if (!c.busy) {
            b = &c;
            break;
        }
    if (!b) return;
    // The program's pixels are host.scale logical pixels wide, each drawn
    // at the buffer scale of the outputs the window is on.
    const int bufferScale = std::max(w.bufferScale, 1), scale = host.scale * bufferScale;
    const int bw = w.width * scale, bh = w.height * scale;
    if (!b->buffer || b->width != bw || b->height != bh) {
        if (!MakeBuffer(host.shm, bw, bh, b)) return;
    }
    const RECT out = w.own ? RECT{0, 0, int16_t(w.width), int16_t(w.height)} : WindowRect(w);
    std::vector<RECT> changed;
    if (w.damageAll) changed.push_back(out);
    else changed = w.damage;
    for (Buffer &c : w.buffers)
        if (&c != b) MarkStale(&c, changed);
    auto copy = [&](const RECT &r) {
        if (w.own) CopyScaled(w.pixels.data(), w.width, w.height, out, scale, b, r);
        else CopyScaled(host.mirror.data(), host.width, host.height, out, scale, b, r);
    };
    if (b->allStale || b->stale.size() + changed.size() > kMaxRects) {
        copy(out);
    } else {
        for (const RECT &r : b->stale) copy(r);
        for (const RECT &r : changed) copy(r);
    }
    b->allStale = false;
    b->stale.clear();
    wl_surface_set_buffer_scale(w.surface, bufferScale);
    wl_surface_attach(w.surface, b->buffer, 0, 0);
    for (const RECT &r : changed)
        wl_surface_damage_buffer(w.surface, (r.left - out.left) * scale, (r.top - out.top) * scale,
                                 (r.right - r.left) * scale, (r.bottom - r.top) * scale);
    w.frame = wl_surface_frame(w.surface);
    wl_callback_add_listener(w.frame, &kFrameListener, reinterpret_cast<void *>(intptr_t(w.id)));
    wl_surface_commit(w.surface);
    b->busy = true;
    w.damage.clear();
    w.damageAll = false;
}

}  // namespace platform::backend::wayland

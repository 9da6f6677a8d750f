// Invalid areas, WM_PAINT, and the DCs that windows draw with.
//
// A window's invalid area is kept as one bounding rectangle; WM_PAINT is
// made from it whenever nothing else is queued, until it is validated.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

RECT ClientRectOf(const Window &w) {
    return RECT{0, 0, int16_t(w.client.right - w.client.left), int16_t(w.client.bottom - w.client.top)};
}

bool Contains(const RECT &outer, const RECT &r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// a minus b, when the rest is one rectangle; otherwise a as it is (the
// bounding rectangle cannot shrink).
RECT SubtractWhole(const RECT &a, const RECT &b) {
    RECT i;
    if (!IntersectRect(&i, &a, &b)) return a;
    if (Contains(b, a)) return RECT{};
    RECT r = a;
    bool spansX = b.left <= a.left && b.right >= a.right;
    bool spansY = b.top <= a.top && b.bottom >= a.bottom;
    if (spansX && b.top <= a.top) r.top = b.bottom;
    else if (spansX && b.bottom >= a.bottom) r.bottom = b.top;
    else if (spansY && b.left <= a.left) r.left = b.right;
    else if (spansY && b.right >= a.right) r.right = b.left;
    return r;
}

HDC NewScreenDc(HWND h, bool paint, const RECT &paintRect, bool whole = false) {
    HDC dc = gdi::CreateScreenDC(0, 0, nullptr, 0);
    if (!dc) return 0;
    UserState().dcs.push_back(ScreenDc{dc, h, paint, paintRect, whole});
    UpdateScreenDc(UserState().dcs.back());
    return dc;
}

HWND PaintableIn(HWND h, HWND filter) {
    const Window *w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    bool wants = !IsRectEmpty(&w->update) || (w->ncDirty && HasFrame(*w));
    if (wants && (!filter || filter == h)) return h;
    for (HWND c : w->children)
        if (HWND found = PaintableIn(c, filter)) return found;
    return 0;
}

HWND WindowToPaintOnce(HWND filter) {
    for (HWND t : UserState().topLevel)
        if (HWND found = PaintableIn(t, filter)) return found;
    return 0;
}

// A parent that does not clip its children paints over them: the children
// under part (client coordinates of h) are invalid with it.
void InvalidateChildrenUnder(HWND h, const RECT &part, bool erase) {
    Window *w = Get(h);
    if (!w || (w->style & WS_CLIPCHILDREN)) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        Window *cw = Get(c);
        RECT cr;
        if (!cw || !IntersectRect(&cr, &part, &cw->rect)) continue;
        OffsetRect(&cr, int16_t(-cw->rect.left), int16_t(-cw->rect.top));
        RECT inner;
        if (!IntersectRect(&inner, &cr, &cw->client) || !EqualRect(&inner, &cr)) cw->ncDirty = true;
        OffsetRect(&cr, int16_t(-cw->client.left), int16_t(-cw->client.top));
        InvalidateClient(c, &cr, erase);
    }
}

}  // namespace

void InvalidateClient(HWND h, const RECT *r, bool erase) {
    Window *w = Get(h);
    if (!w) return;
    RECT client = ClientRectOf(*w), part = client;
    if (r && !IntersectRect(&part, r, &client)) return;
    if (IsRectEmpty(&part)) return;
    UnionRect(&w->update, &w->update, &part);
    if (erase) w->erase = true;
    InvalidateChildrenUnder(h, part, erase);
}

// Top-level windows top to bottom, each before its children (which a
// parent's painting may cover); a window whose client area is valid but
// whose frame is not gets its WM_NCPAINT here and the search goes on.
HWND WindowToPaint(HWND filter) {
    for (;;) {
        HWND h = WindowToPaintOnce(filter);
        Window *w = Get(h);
        if (!w || !IsRectEmpty(&w->update)) return h;
        w->ncDirty = false;
        SendMessage(h, WM_NCPAINT, 0, 0);
    }
}

void ReleaseWindowDCs(HWND h) {
    auto &dcs = UserState().dcs;
    for (const ScreenDc &d : dcs)
        if (d.hwnd == h) DeleteDC(d.dc);
    dcs.erase(std::remove_if(dcs.begin(), dcs.end(), [&](const ScreenDc &d) { return d.hwnd == h; }), dcs.end());
}

}  // namespace platform::user

using namespace platform::user;

// A null window stands for the whole screen: every top-level window.
void InvalidateRect(HWND h, LPCRECT r, BOOL erase) {
    if (h) {
        InvalidateClient(h, r, erase != 0);
        return;
    }
    std::vector<HWND> all = UserState().topLevel;
    for (HWND t : all) {
        const Window *w = Get(t);
        if (!w) continue;
        RECT local;
        if (r) {
            local = *r;
            POINT o = ClientOrigin(*w);
            OffsetRect(&local, int16_t(-o.x), int16_t(-o.y));
        }
        InvalidateClient(t, r ? &local : nullptr, erase != 0);
    }
}

void ValidateRect(HWND h, LPCRECT r) {
    Window *w = Get(h);
    if (!w) return;
    w->update = r ? SubtractWhole(w->update, *r) : RECT{};
    if (IsRectEmpty(&w->update)) {
        w->update = RECT{};
        w->erase = false;
    }
}

void UpdateWindow(HWND h) {
    Window *w = Get(h);
    if (!w || !IsWindowVisible(h)) return;
    if (IsRectEmpty(&w->update)) {
        if (w->ncDirty) {
            w->ncDirty = false;
            SendMessage(h, WM_NCPAINT, 0, 0);
        }
        return;
    }
    SendMessage(h, WM_PAINT, 0, 0);
}

// Validates first, so that what the window invalidates while it paints
// comes back in another WM_PAINT; then lets the window erase its
// background through the DC, which only draws where the window was invalid.
HDC BeginPaint(HWND h, PAINTSTRUCT *ps) {
    Window *w = Get(h);
    if (!w || !ps) return 0;
    if (w->ncDirty && IsWindowVisible(h)) {
        w->ncDirty = false;
        SendMessage(h, WM_NCPAINT, 0, 0);
        if (!(w = Get(h))) return 0;
    }
    *ps = PAINTSTRUCT{};
    RECT paint = w->update;
    bool erase = w->erase;
    w->update = RECT{};
    w->erase = false;
    // What this paint covers of its children must be painted again after
    // it, also where a child was painted since it was invalidated with its
    // parent (UpdateWindow of the child alone).
    InvalidateChildrenUnder(h, paint, erase);
    if (!(w = Get(h))) return 0;
    HDC dc = NewScreenDc(h, true, paint);
    ps->hdc = dc;
    ps->rcPaint = paint;
    if (dc) ps->fRestore = HideCaretForPaint(h);  // painting must not cover a drawn caret, nor undo it
    if (erase && dc) ps->fErase = SendMessage(h, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

void EndPaint(HWND h, const PAINTSTRUCT *ps) {
    if (!ps) return;
    ReleaseDC(h, ps->hdc);
    if (ps->fRestore) ShowCaret(h);
}

// A DC of the window's client area, clipped to the part of the screen
// where the window is visible, and kept so while windows change.
HDC GetDC(HWND h) {
    if (!UserState().host || (h && !IsWindow(h))) return 0;
    return NewScreenDc(h, false, RECT{});
}

// A DC of the whole window, frame included, with its origin at the
// window's top left corner: what WM_NCPAINT draws with.
HDC GetWindowDC(HWND h) {
    if (!UserState().host || !IsWindow(h)) return 0;
    return NewScreenDc(h, false, RECT{}, true);
}

int16_t ReleaseDC(HWND h, HDC dc) {
    auto &dcs = UserState().dcs;
    auto it = std::find_if(dcs.begin(), dcs.end(), [&](const ScreenDc &d) { return d.dc == dc && d.hwnd == h; });
    if (it == dcs.end()) return 0;
    dcs.erase(it);
    DeleteDC(dc);
    return 1;
}

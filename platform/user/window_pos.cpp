// Where windows are: geometry, z-order, showing and moving, what part of a
// window is visible, and keeping the screen DCs clipped to it.
//
// A window has two rectangles: the window rectangle, with the frame and
// caption (nonclient.cpp), and the client area inside it. Children live in
// their parent's client area. Among top-level windows, those of the
// topmost band (WS_EX_TOPMOST, or owned by such a window) stay above the
// others, and owned windows stay above their owner.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

RECT MakeRect(int l, int t, int r, int b) {
    auto c = [](int v) { return int16_t(std::clamp(v, -32768, 32767)); };
    return RECT{c(l), c(t), c(r), c(b)};
}

RECT ScreenBounds() { return MakeRect(0, 0, UserState().screenWidth, UserState().screenHeight); }

// Cuts r out of every rectangle of the list; what is left stays a list of
// disjoint rectangles.
void Subtract(std::vector<RECT> &list, const RECT &r) {
    std::vector<RECT> out;
    for (const RECT &a : list) {
        RECT i;
        if (!IntersectRect(&i, &a, &r)) {
            out.push_back(a);
            continue;
        }
        if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
        if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
        if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
        if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
    }
    list.swap(out);
}

// Whether a and b share pixels, so that one may cover the other.
bool SameSurface(HWND a, HWND b) { return !UserState().placed || ShownIn(a) == ShownIn(b); }

// Whether another visible top-level window shares t's pixels.
bool SharesSurface(HWND t) {
    for (HWND o : UserState().topLevel)
        if (const Window *w = Get(o); o != t && w && (w->style & WS_VISIBLE) && SameSurface(o, t)) return true;
    return false;
}

bool OwnedBy(HWND t, HWND owner) {
    for (const Window *w = Get(t); w && w->owner; w = Get(w->owner))
        if (w->owner == owner) return true;
    return false;
}

size_t BandTop(bool topmost) {
    if (topmost) return 0;
    const auto &z = UserState().topLevel;
    size_t i = 0;
    while (i < z.size() && IsTopmostBand(*Get(z[i]))) ++i;
    return i;
}

// Invalidates the part r (screen coordinates) of a window and all its
// children, whatever their clipping styles: nothing has painted there.
void InvalidateTreeAt(HWND h, const RECT &r) {
    Window *w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    RECT part, area = ScreenRect(*w), inner = ClientScreenRect(*w), inside;
    if (!IntersectRect(&part, &r, &area)) return;
    if (!IntersectRect(&inside, &part, &inner) || !EqualRect(&inside, &part)) w->ncDirty = true;
    POINT o = ClientOrigin(*w);
    RECT client = part;
    OffsetRect(&client, int16_t(-o.x), int16_t(-o.y));
    InvalidateClient(h, &client, true);
    if (!(w = Get(h))) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) InvalidateTreeAt(c, part);
}

}  // namespace

HWND TopLevelOf(HWND h) {
    const Window *w = Get(h);
    while (w && IsChild(*w)) {
        h = w->parent;
        w = Get(h);
    }
    return w ? h : 0;
}

POINT WindowOrigin(const Window &w) {
    int x = w.rect.left, y = w.rect.top;
    for (const Window *p = IsChild(w) ? Get(w.parent) : nullptr; p; p = IsChild(*p) ? Get(p->parent) : nullptr) {
        x += p->rect.left + p->client.left;
        y += p->rect.top + p->client.top;
    }
    RECT r = MakeRect(x, y, 0, 0);
    return POINT{r.left, r.top};
}

POINT ClientOrigin(const Window &w) {
    POINT o = WindowOrigin(w);
    RECT r = MakeRect(o.x + w.client.left, o.y + w.client.top, 0, 0);
    return POINT{r.left, r.top};
}

RECT ScreenRect(const Window &w) {
    POINT o = WindowOrigin(w);
    return MakeRect(o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top));
}

RECT ClientScreenRect(const Window &w) {
    POINT o = WindowOrigin(w);
    return MakeRect(o.x + w.client.left, o.y + w.client.top, o.x + w.client.right, o.y + w.client.bottom);
}

// A window owned (directly or through owners without a native window of
// their own) by a window whose native window covers the whole screen is
// drawn inside that native window instead of getting one: so a prompt
// over a full-screen saver stays on the saver's display, above it, where
// no other program's window can come between them.
HWND FullScreenHostFor(HWND owner) {
    const RECT all = ScreenBounds();
    for (const Window *o = Get(owner); o; o = Get(o->owner)) {
        if (IsChild(*o)) return 0;
        if (o->native) return EqualRect(&o->rect, &all) ? o->hwnd : 0;
    }
    return 0;
}

// A top-level window is shown in its own native window, or in that of the
// owner it is drawn in (FullScreenHostFor).
HWND ShownIn(HWND h) {
    for (const Window *w = Get(TopLevelOf(h)); w; w = Get(w->owner))
        if (w->native) return w->hwnd;
    return 0;
}

// Where the host places the windows, each native window has pixels of its
// own; elsewhere they all share the screen.
int SurfaceOf(HWND h) {
    if (!UserState().placed) return 0;
    const Window *s = Get(ShownIn(h));
    return s ? s->surface : 0;
}

void PresentWindowSurfaces() {
    State &s = UserState();
    if (!s.host || !s.host->PresentWindow) return;
    for (HWND t : s.topLevel) {
        const Window *w = Get(t);
        if (!w || !w->surface || !w->native) continue;
        bool solid = false;
        uint32_t pixel = 0;
        std::vector<RECT> drawn = gdi::TakeWindowSurfaceDamage(w->surface, &solid, &pixel);
        const gdi::Surface *own = gdi::WindowSurface(w->surface);
        if (drawn.empty() || !own || !own->pixels) continue;
        s.host->PresentWindow(w->native, own->pixels, own->width, own->height, own->stride, drawn.data(), drawn.size(),
                              solid ? &pixel : nullptr);
    }
}

bool IsTopmostBand(const Window &w) {
    if (w.exStyle & WS_EX_TOPMOST) return true;
    const Window *o = Get(w.owner);
    return o && IsTopmostBand(*o);
}

void InsertTopLevel(HWND h) {
    auto &z = UserState().topLevel;
    z.insert(z.begin() + long(BandTop(IsTopmostBand(*Get(h)))), h);
}

void BringToTop(HWND h) {
    State &s = UserState();
    auto &z = s.topLevel;
    if (!Get(h) || std::find(z.begin(), z.end(), h) == z.end()) return;
    std::vector<HWND> group;  // the owned windows in their order, then h
    for (HWND t : z)
        if (OwnedBy(t, h)) group.push_back(t);
    group.push_back(h);
    std::vector<HWND> before = z;
    z.erase(std::remove_if(z.begin(), z.end(), [&](HWND t) { return std::find(group.begin(), group.end(), t) != group.end(); }),
            z.end());
    for (auto it = group.rbegin(); it != group.rend(); ++it) {
        z.insert(z.begin() + long(BandTop(IsTopmostBand(*Get(*it)))), *it);
        const Window *w = Get(*it);
        if (w->native && (w->style & WS_VISIBLE)) s.host->ShowWindow(w->native, true);
    }
    RefreshScreenDCs();
    // What was covered of the raised windows shows now.
    if (z != before)
        for (HWND t : group)
            if (const Window *w = Get(t); w && (!s.placed || SharesSurface(t))) InvalidateTreeAt(t, ScreenRect(*w));
}

// Alt+Esc's way: the window, with its owners and all they own (owned
// windows stay above their owner), goes below the rest of its band; the
// windows it covered paint what it uncovered.
void SendToBottom(HWND h) {
    State &s = UserState();
    auto &z = s.topLevel;
    const Window *hw = Get(h);
    if (!hw || std::find(z.begin(), z.end(), h) == z.end()) return;
    while (const Window *o = Get(hw->owner)) hw = o;
    h = hw->hwnd;
    bool topmost = IsTopmostBand(*hw);
    std::vector<HWND> group;
    for (HWND t : z)
        if (t == h || OwnedBy(t, h)) group.push_back(t);
    z.erase(std::remove_if(z.begin(), z.end(), [&](HWND t) { return std::find(group.begin(), group.end(), t) != group.end(); }),
            z.end());
    size_t end = topmost ? BandTop(false) : z.size();
    z.insert(z.begin() + long(end), group.begin(), group.end());
    // The host's stacking follows: the others are raised, from the bottom up.
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if (std::find(group.begin(), group.end(), *it) == group.end())
            if (const Window *w = Get(*it); w && w->native && (w->style & WS_VISIBLE)) s.host->ShowWindow(w->native, true);
    RefreshScreenDCs();
    std::vector<HWND> all = z;
    for (HWND t : all)
        if (std::find(group.begin(), group.end(), t) == group.end())
            for (HWND g : group)
                if (const Window *gw = Get(g); gw && (gw->style & WS_VISIBLE) && SameSurface(t, g))
                    InvalidateTreeAt(t, ScreenRect(*gw));
}

std::vector<RECT> VisibleRects(HWND h, bool whole) {
    const Window *w = Get(h);
    if (!w || !IsWindowVisible(h)) return {};
    // A window of its own pixels is seen whole, wherever the platform has it.
    const Window *shown = SurfaceOf(h) ? Get(ShownIn(h)) : nullptr;
    RECT r = whole ? ScreenRect(*w) : ClientScreenRect(*w), clip = shown ? ScreenRect(*shown) : ScreenBounds();
    if (!IntersectRect(&r, &r, &clip)) return {};
    for (const Window *p = IsChild(*w) ? Get(w->parent) : nullptr; p; p = IsChild(*p) ? Get(p->parent) : nullptr) {
        RECT parent = ClientScreenRect(*p);
        if (!IntersectRect(&r, &r, &parent)) return {};
    }
    std::vector<RECT> out{r};
    // Whatever is above the window, or above one of its ancestors, covers
    // it (but a top-level window of other pixels); a child's siblings cover
    // it only when it has WS_CLIPSIBLINGS, as in Windows, so that what a
    // dialog lists after a group box or a frame shows inside it.
    for (const Window *c = w; c; c = IsChild(*c) ? Get(c->parent) : nullptr) {
        if (IsChild(*c) && !(c->style & WS_CLIPSIBLINGS)) continue;
        const std::vector<HWND> &siblings = IsChild(*c) ? Get(c->parent)->children : UserState().topLevel;
        for (HWND sib : siblings) {
            if (sib == c->hwnd) break;
            const Window *sw = Get(sib);
            if (sw && (sw->style & WS_VISIBLE) && (IsChild(*c) || SameSurface(sib, c->hwnd))) Subtract(out, ScreenRect(*sw));
        }
    }
    if (w->style & WS_CLIPCHILDREN)
        for (HWND k : w->children)
            if (const Window *kw = Get(k); kw && (kw->style & WS_VISIBLE)) Subtract(out, ScreenRect(*kw));
    return out;
}

HWND WindowFromScreenPoint(POINT p, int native) {
    const bool placed = UserState().placed && native;
    for (HWND t : UserState().topLevel) {
        const Window *w = Get(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        // Where the host places the windows, the others may lie anywhere.
        if (const Window *shown = placed ? Get(ShownIn(t)) : nullptr; placed && (!shown || shown->native != native))
            continue;
        RECT area = ScreenRect(*w);
        if (!PtInRect(&area, p)) continue;
        // Disabled children take no mouse input; their parent gets it.
        // Children are only inside their parent's client area.
        HWND found = t;
        for (bool deeper = true; deeper;) {
            deeper = false;
            RECT inner = ClientScreenRect(*Get(found));
            if (!PtInRect(&inner, p)) break;
            for (HWND c : Get(found)->children) {
                const Window *cw = Get(c);
                if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
                RECT childArea = ScreenRect(*cw);
                if (PtInRect(&childArea, p)) {
                    found = c;
                    deeper = true;
                    break;
                }
            }
        }
        return found;
    }
    return 0;
}

void UpdateScreenDc(const ScreenDc &d) {
    if (!d.hwnd) {
        RECT all = ScreenBounds();
        gdi::SetScreenDCGeometry(d.dc, 0, 0, &all, 1);
        return;
    }
    const Window *w = Get(d.hwnd);
    if (!w) return;
    POINT o = d.whole ? WindowOrigin(*w) : ClientOrigin(*w);
    std::vector<RECT> vis = VisibleRects(d.hwnd, d.whole);
    if (d.paint) {
        RECT p = d.paintRect;
        OffsetRect(&p, o.x, o.y);
        std::vector<RECT> clipped;
        for (const RECT &v : vis)
            if (RECT i; IntersectRect(&i, &v, &p)) clipped.push_back(i);
        vis.swap(clipped);
    }
    // On pixels of its own, the window shown there has them from its top
    // left corner.
    int surface = SurfaceOf(d.hwnd);
    if (surface) {
        POINT at = WindowOrigin(*Get(ShownIn(d.hwnd)));
        o.x = int16_t(o.x - at.x);
        o.y = int16_t(o.y - at.y);
        for (RECT &v : vis) OffsetRect(&v, int16_t(-at.x), int16_t(-at.y));
    }
    gdi::SetScreenDCGeometry(d.dc, o.x, o.y, vis.data(), vis.size(), surface);
}

void RefreshScreenDCs() {
    for (const ScreenDc &d : UserState().dcs) UpdateScreenDc(d);
}

// What a window leaves uncovered (it hid, moved or went away) belongs to
// the windows below it, which must paint it again.
void ExposeBelow(HWND h, const RECT &r) {
    const Window *w = Get(h);
    if (!w) return;
    if (IsChild(*w)) {
        HWND parent = w->parent;
        const std::vector<HWND> &sib = Get(parent)->children;
        auto it = std::find(sib.begin(), sib.end(), h);
        std::vector<HWND> below(it == sib.end() ? it : it + 1, sib.end());
        for (HWND b : below) InvalidateTreeAt(b, r);
        if (const Window *p = Get(parent)) {
            POINT o = ClientOrigin(*p);
            RECT client = r;
            OffsetRect(&client, int16_t(-o.x), int16_t(-o.y));
            InvalidateClient(parent, &client, true);
        }
        return;
    }
    const auto &z = UserState().topLevel;
    auto it = std::find(z.begin(), z.end(), h);
    std::vector<HWND> below(it == z.end() ? it : it + 1, z.end());
    for (HWND b : below)
        if (SameSurface(b, h)) InvalidateTreeAt(b, r);
}

void HideWindow(HWND h) {
    Window *w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    bool wasVisible = IsWindowVisible(h);
    RECT r = ScreenRect(*w);
    w->style &= ~DWORD(WS_VISIBLE);
    if (w->native) UserState().host->ShowWindow(w->native, false);
    RefreshScreenDCs();
    if (wasVisible) ExposeBelow(h, r);
    if (!IsChild(*w) && UserState().active == h) ActivateOtherThan(h);
    FocusLeaving(h);
    if (wasVisible) SetCursorForPointer();
}

// Moving a visible window repaints it and what it uncovered, whatever
// repaint says: without a copy of the old pixels there is nothing else to
// show in either place. A native window the host moved itself is already
// there (tellHost false): the host is not asked to move it again.
bool Reposition(HWND h, int16_t x, int16_t y, int16_t width, int16_t height, bool tellHost) {
    Window *w = Get(h);
    if (!w) return false;
    width = std::max<int16_t>(width, 0);
    height = std::max<int16_t>(height, 0);
    RECT old = ScreenRect(*w);
    bool moved = x != w->rect.left || y != w->rect.top;
    bool sized = width != w->rect.right - w->rect.left || height != w->rect.bottom - w->rect.top;
    if (!moved && !sized) return true;
    w->rect = RECT{x, y, int16_t(std::min(x + width, 32767)), int16_t(std::min(y + height, 32767))};
    if (sized) {
        UpdateClientRect(h);
        if (!(w = Get(h))) return true;
    }
    if (w->native && tellHost) UserState().host->SetWindowBounds(w->native, x, y, width, height);
    if (sized && w->surface) platform::gdi::ResizeWindowSurface(w->surface, width, height);
    RefreshScreenDCs();
    if (IsWindowVisible(h)) {
        ExposeBelow(h, old);
        w->ncDirty = true;
        InvalidateClient(h, nullptr, true);
    }
    RECT c = w->client;
    if (moved) SendMessage(h, WM_MOVE, 0, MAKELONG(x + c.left, y + c.top));
    if (sized && IsWindow(h)) SendMessage(h, WM_SIZE, 0, MAKELONG(c.right - c.left, c.bottom - c.top));
    return true;
}

}  // namespace platform::user

using namespace platform::user;

BOOL ShowWindow(HWND h, int16_t cmdShow) {
    Window *w = Get(h);
    if (!w) return FALSE;
    BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = cmdShow != SW_HIDE;
    if (show != bool(was)) {
        SendMessage(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = Get(h))) return was;
        if (!show) {
            HideWindow(h);
            return was;
        }
        PlaceOnOneMonitor(h);
        if (!(w = Get(h))) return was;
        w->style |= WS_VISIBLE;
        w->ncDirty = true;
        if (w->native) UserState().host->ShowWindow(w->native, true);
        RefreshScreenDCs();
        AdoptCoveringWindow();
        InvalidateClient(h, nullptr, true);
    }
    bool activate = show && cmdShow != SW_SHOWNOACTIVATE && cmdShow != SW_SHOWNA;
    if (activate && IsWindow(h) && !IsChild(*Get(h))) {
        ActivateWindow(h, false);
    } else if (show && !was && IsWindow(h) && Get(h)->native) {
        // A host may give the keyboard focus to a window it shows (SDL does
        // without a window manager): it goes back to the active window, or
        // the keys would follow a pop-up that was never activated, and go
        // nowhere once it is gone.
        const Window *a = Get(UserState().active);
        if (a && a->native && UserState().host->Activate) UserState().host->Activate(a->native);
    }
    if (show != bool(was) && IsWindow(h)) SetCursorForPointer();
    return was;
}

BOOL MoveWindow(HWND h, int16_t x, int16_t y, int16_t width, int16_t height, BOOL) {
    return Reposition(h, x, y, width, height, true) ? TRUE : FALSE;
}

void GetClientRect(HWND h, LPRECT r) {
    if (!r) return;
    const Window *w = Get(h);
    if (!w) {
        SetRectEmpty(r);
        return;
    }
    *r = RECT{0, 0, int16_t(w->client.right - w->client.left), int16_t(w->client.bottom - w->client.top)};
}

void GetWindowRect(HWND h, LPRECT r) {
    if (!r) return;
    const Window *w = Get(h);
    if (!w) {
        SetRectEmpty(r);
        return;
    }
    *r = ScreenRect(*w);
}

void ClientToScreen(HWND h, LPPOINT p) {
    const Window *w = Get(h);
    if (!w || !p) return;
    POINT o = ClientOrigin(*w);
    p->x = int16_t(p->x + o.x);
    p->y = int16_t(p->y + o.y);
}

void ScreenToClient(HWND h, LPPOINT p) {
    const Window *w = Get(h);
    if (!w || !p) return;
    POINT o = ClientOrigin(*w);
    p->x = int16_t(p->x - o.x);
    p->y = int16_t(p->y - o.y);
}

// A null window stands for the screen.
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    if (!points || (from && !IsWindow(from)) || (to && !IsWindow(to))) return;
    POINT a = from ? ClientOrigin(*Get(from)) : POINT{0, 0};
    POINT b = to ? ClientOrigin(*Get(to)) : POINT{0, 0};
    for (UINT i = 0; i < count; ++i) {
        points[i].x = int16_t(points[i].x + a.x - b.x);
        points[i].y = int16_t(points[i].y + a.y - b.y);
    }
}

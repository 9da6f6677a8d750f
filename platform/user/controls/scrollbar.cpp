// The horizontal scroll bar control, and SetScrollRange/SetScrollPos and
// their readers for it (SB_CTL).
//
// The bar never moves itself: it tells its parent what the user asks for
// with WM_HSCROLL(code, MAKELONG(position, bar)) and shows the position
// the parent sets. The position is given for SB_THUMBTRACK and
// SB_THUMBPOSITION only, 0 otherwise. Each action ends with SB_ENDSCROLL:
// a mouse action when the button is let go of, a key when it comes up.
// Held on an arrow or in the shaft, it repeats on a timer.
#include <algorithm>

#include "platform/user/controls/control.h"

namespace platform::user::controls {
namespace {

enum class Part { None, LeftArrow, RightArrow, PageLeft, PageRight, Thumb };

struct ScrollBar : ControlState {
    int16_t minPos = 0, maxPos = 0, pos = 0;  // a control's range starts empty
    Part track = Part::None;  // what the left button went down on
    bool hot = false;         // the pointer is still over it
    int dragOffset = 0;       // pointer minus thumb left, while dragging
    int dragLeft = 0;         // where the dragged thumb is drawn
    int16_t trackPos = 0;     // the position the dragged thumb stands for
    bool focus = false;
};

constexpr UINT kRepeatTimer = 1;
constexpr int kFocusInset = 2;  // the focus caret leaves the thumb's outline and bevel alone
constexpr UINT kFirstRepeatMs = 350, kRepeatMs = 50;

int16_t Low(const ScrollBar &s) { return std::min(s.minPos, s.maxPos); }
int16_t High(const ScrollBar &s) { return std::max(s.minPos, s.maxPos); }
int16_t Clamped(const ScrollBar &s, int pos) { return int16_t(std::clamp<int>(pos, Low(s), High(s))); }

// Square arrows at the ends and a square thumb between them; a bar too
// short for both arrows and a thumb shows the arrows only.
struct Geometry {
    int width = 0, height = 0;
    int arrow = 0;                 // width of each arrow
    int shaftLeft = 0, shaftRight = 0;
    int thumb = 0;                 // thumb width, 0: no thumb
    int thumbLeft = 0;
};

Geometry Measure(HWND h, const ScrollBar &s, int pos) {
    RECT r = ClientOf(h);
    Geometry g;
    g.width = r.right;
    g.height = r.bottom;
    g.arrow = std::min(g.height, g.width / 2);
    g.shaftLeft = g.arrow;
    g.shaftRight = g.width - g.arrow;
    int shaft = g.shaftRight - g.shaftLeft;
    int range = High(s) - Low(s);
    if (range > 0 && shaft >= g.height && IsWindowEnabled(h)) {
        g.thumb = g.height;
        int travel = shaft - g.thumb;
        g.thumbLeft = g.shaftLeft + ((pos - Low(s)) * 2 * travel + range) / (2 * range);
    }
    return g;
}

// The position a thumb whose left edge is at x stands for, rounded.
int16_t PosAt(const Geometry &g, const ScrollBar &s, int x) {
    int travel = g.shaftRight - g.shaftLeft - g.thumb;
    int range = High(s) - Low(s);
    if (travel <= 0 || range <= 0) return s.pos;
    x = std::clamp(x, g.shaftLeft, g.shaftLeft + travel);
    return Clamped(s, Low(s) + ((x - g.shaftLeft) * 2 * range + travel) / (2 * travel));
}

Part HitTest(const Geometry &g, POINT p) {
    if (p.y < 0 || p.y >= g.height || p.x < 0 || p.x >= g.width) return Part::None;
    if (p.x < g.shaftLeft) return Part::LeftArrow;
    if (p.x >= g.shaftRight) return Part::RightArrow;
    if (!g.thumb) return Part::None;
    if (p.x < g.thumbLeft) return Part::PageLeft;
    if (p.x >= g.thumbLeft + g.thumb) return Part::PageRight;
    return Part::Thumb;
}

// WM_HSCROLL to the parent; false when the bar did not survive it.
bool Tell(HWND h, WORD code, int16_t pos = 0) {
    bool withPos = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
    return SendToParent(h, WM_HSCROLL, code, MAKELONG(withPos ? pos : 0, h));
}

WORD CodeOf(Part p) {
    switch (p) {
    case Part::LeftArrow: return SB_LINEUP;
    case Part::RightArrow: return SB_LINEDOWN;
    case Part::PageLeft: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
    }
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

// ---------------------------------------------------------------------------
// Painting: Windows 3.1's bar, a black outline around raised arrow buttons
// and thumb over the shaft.

void PaintButtonFace(HDC dc, RECT r, bool pressed) {
    FrameSolid(dc, r, Sys(COLOR_WINDOWFRAME));
    RECT in{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1), int16_t(r.bottom - 1)};
    FillSolid(dc, in, Sys(COLOR_BTNFACE));
    if (pressed) FrameSolid(dc, in, Sys(COLOR_BTNSHADOW));
    else Bevel(dc, in, Sys(COLOR_BTNHIGHLIGHT), Sys(COLOR_BTNSHADOW), 1);
}

// A solid triangle pointing left or right, in the middle of r.
void PaintArrow(HDC dc, RECT r, bool left, bool enabled, bool pressed) {
    int w = r.right - r.left, hgt = r.bottom - r.top;
    int half = std::max(1, std::min(w, hgt) / 4);  // rows above and below the tip
    int cx = r.left + (w - half) / 2 + (pressed ? 1 : 0), cy = r.top + hgt / 2 + (pressed ? 1 : 0);
    COLORREF c = Sys(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int i = 0; i <= half; ++i) {
        int x = left ? cx + i : cx + half - i;
        FillSolid(dc, RECT{int16_t(x), int16_t(cy - i), int16_t(x + 1), int16_t(cy + i + 1)}, c);
    }
}

void Paint(HWND h) {
    Painting paint(h);
    HDC dc = paint.dc();
    const ScrollBar *st = StateOf<ScrollBar>(h);
    if (!dc || !st) return;
    ScrollBar s = *st;
    bool enabled = IsWindowEnabled(h);
    Geometry g = Measure(h, s, s.pos);
    if (s.track == Part::Thumb) g.thumbLeft = s.dragLeft;
    RECT all = ClientOf(h);
    {
        PaintBrush pb(h, dc, CTLCOLOR_SCROLLBAR);
        if (!IsWindow(h)) return;
        RECT shaft{int16_t(g.shaftLeft), 0, int16_t(g.shaftRight), int16_t(g.height)};
        FillRect(dc, &shaft, pb.brush());
    }
    FrameSolid(dc, all, Sys(COLOR_WINDOWFRAME));
    RECT left{0, 0, int16_t(g.arrow), int16_t(g.height)};
    RECT right{int16_t(g.width - g.arrow), 0, int16_t(g.width), int16_t(g.height)};
    bool leftDown = s.track == Part::LeftArrow && s.hot, rightDown = s.track == Part::RightArrow && s.hot;
    PaintButtonFace(dc, left, leftDown);
    PaintArrow(dc, left, true, enabled, leftDown);
    PaintButtonFace(dc, right, rightDown);
    PaintArrow(dc, right, false, enabled, rightDown);
    int focusLeft = g.shaftLeft;
    if (g.thumb) {
        RECT thumb{int16_t(g.thumbLeft), 0, int16_t(g.thumbLeft + g.thumb), int16_t(g.height)};
        PaintButtonFace(dc, thumb, false);
        focusLeft = thumb.left;
    }
    // The focus blinks in the thumb, as the caret: the end of the paint
    // shows it again at the place the thumb was just drawn.
    if (s.focus && GetFocus() == h) SetCaretPos(int16_t(focusLeft + kFocusInset), kFocusInset);
}

// ---------------------------------------------------------------------------
// Input.

POINT PointOf(LPARAM lParam) { return POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))}; }

// Whether the pointer is still over the part the press began on. A page
// part ends where the thumb has come to meet the pointer.
bool StillOver(HWND h, const ScrollBar &s, POINT p) {
    return HitTest(Measure(h, s, s.pos), p) == s.track;
}

void ButtonDown(HWND h, LPARAM lParam) {
    if ((StyleOf(h) & WS_TABSTOP) && !TakeFocus(h)) return;
    ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s || s->track != Part::None) return;
    POINT p = PointOf(lParam);
    Geometry g = Measure(h, *s, s->pos);
    Part part = HitTest(g, p);
    if (part == Part::None) return;
    s->track = part;
    s->hot = true;
    SetCapture(h);
    Redraw(h);
    if (part == Part::Thumb) {
        s->dragOffset = p.x - g.thumbLeft;
        s->dragLeft = g.thumbLeft;
        s->trackPos = s->pos;
        return;
    }
    if (!Tell(h, CodeOf(part))) return;
    SetTimer(h, kRepeatTimer, kFirstRepeatMs, nullptr);
}

void MouseMove(HWND h, LPARAM lParam) {
    ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s || s->track == Part::None) return;
    POINT p = PointOf(lParam);
    if (s->track != Part::Thumb) {
        bool hot = StillOver(h, *s, p);
        if (hot != s->hot) {
            s->hot = hot;
            Redraw(h);
        }
        return;
    }
    Geometry g = Measure(h, *s, s->pos);
    int travel = g.shaftRight - g.shaftLeft - g.thumb;
    s->dragLeft = std::clamp(p.x - s->dragOffset, g.shaftLeft, g.shaftLeft + std::max(travel, 0));
    Redraw(h);
    int16_t at = PosAt(g, *s, s->dragLeft);
    if (at == s->trackPos) return;
    s->trackPos = at;
    Tell(h, SB_THUMBTRACK, at);
}

// While held on an arrow or in the shaft, the press repeats as long as
// the pointer stays over that part.
void Repeat(HWND h) {
    ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s || s->track == Part::None || s->track == Part::Thumb) {
        KillTimer(h, kRepeatTimer);
        return;
    }
    SetTimer(h, kRepeatTimer, kRepeatMs, nullptr);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(h, &p);
    s->hot = StillOver(h, *s, p);
    if (s->hot) Tell(h, CodeOf(s->track));
}

// Lets go of a press without telling the parent: no part held, no repeat,
// the capture released.
void CancelTracking(HWND h) {
    ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s || s->track == Part::None) return;
    s->track = Part::None;
    s->hot = false;
    KillTimer(h, kRepeatTimer);
    if (GetCapture() == h) ReleaseCapture();
    Redraw(h);
}

// Lets go of the press, then tells where a dragged thumb was let go of.
void ButtonUp(HWND h) {
    const ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s || s->track == Part::None) return;
    Part was = s->track;
    int16_t at = s->trackPos;
    CancelTracking(h);
    if (was == Part::Thumb && !Tell(h, SB_THUMBPOSITION, at)) return;
    Tell(h, SB_ENDSCROLL);
}

// The keys of a focused bar, by the code each asks for; -1: not ours.
int KeyCode(WPARAM vk) {
    switch (vk) {
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    case VK_LEFT:
    case VK_UP: return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    default: return -1;
    }
}

// A focused bar shows a caret the size of the thumb's face, which blinks
// there (Paint places it).
void SetFocusShown(HWND h, bool focus) {
    ScrollBar *s = StateOf<ScrollBar>(h);
    if (!s) return;
    s->focus = focus;
    if (focus) {
        int16_t side = int16_t(std::max(0, Measure(h, *s, s->pos).height - 2 * kFocusInset));
        CreateCaret(h, 0, side, side);
        SetCaretPos(-side, -side);  // off the bar until the next paint places it
        ShowCaret(h);
    } else {
        DestroyCaret();
    }
    Redraw(h);
}

ScrollBar *BarOf(HWND h, int16_t bar) { return bar == SB_CTL ? StateOf<ScrollBar>(h) : nullptr; }

}  // namespace

LRESULT ScrollBarProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        Attach<ScrollBar>(h);
        return DefWindowProc(h, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_SETFOCUS:
        SetFocusShown(h, true);
        return 0;
    case WM_KILLFOCUS:
        SetFocusShown(h, false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(h, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(h, lParam);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(h);
        return 0;
    case WM_TIMER:
        if (wParam == kRepeatTimer) Repeat(h);
        return 0;
    case WM_CANCELMODE:
        CancelTracking(h);
        return 0;
    case WM_ENABLE:
        if (!wParam) CancelTracking(h);
        Redraw(h);
        return 0;
    case WM_KEYDOWN:
        if (int code = KeyCode(wParam); code >= 0) Tell(h, WORD(code));
        return 0;
    case WM_KEYUP:
        if (KeyCode(wParam) >= 0) Tell(h, SB_ENDSCROLL);
        return 0;
    default:
        return ControlDefProc(h, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls

using namespace platform::user::controls;

void SetScrollRange(HWND h, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw) {
    ScrollBar *s = BarOf(h, bar);
    if (!s) return;
    s->minPos = minPos;
    s->maxPos = maxPos;
    s->pos = Clamped(*s, s->pos);
    if (redraw) Redraw(h);
}

int16_t SetScrollPos(HWND h, int16_t bar, int16_t pos, BOOL redraw) {
    ScrollBar *s = BarOf(h, bar);
    if (!s) return 0;
    int16_t old = s->pos;
    s->pos = Clamped(*s, pos);
    if (redraw && s->pos != old) Redraw(h);
    return old;
}

int16_t GetScrollPos(HWND h, int16_t bar) {
    const ScrollBar *s = BarOf(h, bar);
    return s ? s->pos : 0;
}

void GetScrollRange(HWND h, int16_t bar, int16_t *minPos, int16_t *maxPos) {
    const ScrollBar *s = BarOf(h, bar);
    if (minPos) *minPos = s ? s->minPos : 0;
    if (maxPos) *maxPos = s ? s->maxPos : 0;
}

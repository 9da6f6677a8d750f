// The static control: text (left, centred or right, word-wrapped, with
// '&' underlining the next letter unless SS_NOPREFIX), an icon that sizes
// the control, and black, grey or white rectangles and frames.
#include <cstdlib>

#include "platform/user/controls/control.h"

namespace platform::user::controls {
namespace {

struct Static : ControlState {
    HICON icon = 0;
};

constexpr DWORD kTypeMask = 0x0F;
constexpr int16_t kIconSize = 32;

DWORD TypeOf(HWND h) { return StyleOf(h) & kTypeMask; }

bool IsText(DWORD type) {
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// The icon's size, where the control stands.
void SizeToIcon(HWND h) {
    const Window *w = Get(h);
    if (!w) return;
    MoveWindow(h, w->rect.left, w->rect.top, kIconSize, kIconSize, TRUE);
}

// An icon named by the window text: a name, or "#n" for a number.
HICON IconOfText(HWND h) {
    const Window *w = Get(h);
    if (!w || w->text.empty()) return 0;
    if (w->text[0] == '#') return LoadIcon(w->instance, MAKEINTRESOURCE(std::atoi(w->text.c_str() + 1)));
    return LoadIcon(w->instance, w->text.c_str());
}

LRESULT SetIcon(HWND h, HICON icon) {
    Static *s = StateOf<Static>(h);
    if (!s) return 0;
    HICON old = s->icon;
    s->icon = icon;
    if (icon) SizeToIcon(h);
    InvalidateRect(h, nullptr, TRUE);
    return old;
}

UINT LabelFlagsOf(DWORD style) {
    UINT f = (style & SS_NOPREFIX) ? kNoPrefix : 0;
    switch (style & kTypeMask) {
    case SS_CENTER: return f | kCenter | kWordBreak;
    case SS_RIGHT: return f | kRight | kWordBreak;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return f | kLeft;
    default: return f | kLeft | kWordBreak;
    }
}

void PaintText(HWND h, HDC dc) {
    RECT r = ClientOf(h);
    if (!FillBackground(h, dc, CTLCOLOR_STATIC)) return;
    if (!IsWindowEnabled(h)) SetTextColor(dc, Sys(COLOR_GRAYTEXT));
    TransparentText(dc);
    UseFont font(h, dc);
    const Window *w = Get(h);
    std::string text = w ? w->text : "";
    DrawLabel(dc, text, &r, LabelFlagsOf(StyleOf(h)));
}

void PaintIcon(HWND h, HDC dc) {
    if (!FillBackground(h, dc, CTLCOLOR_STATIC)) return;
    if (const Static *s = StateOf<Static>(h); s && s->icon) DrawIconAt(dc, 0, 0, s->icon);
}

// Windows 3.1's colours: black is the window frame, grey the desktop,
// white the window background.
void PaintShape(HWND h, HDC dc, DWORD type) {
    RECT r = ClientOf(h);
    int16_t color;
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: color = COLOR_WINDOWFRAME; break;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: color = COLOR_BACKGROUND; break;
    default: color = COLOR_WINDOW; break;
    }
    bool frame = type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
    if (frame) FrameSolid(dc, r, Sys(color));
    else FillSolid(dc, r, Sys(color));
}

void Paint(HWND h) {
    Painting paint(h);
    HDC dc = paint.dc();
    if (!dc) return;
    DWORD type = TypeOf(h);
    if (IsText(type)) PaintText(h, dc);
    else if (type == SS_ICON) PaintIcon(h, dc);
    else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) PaintShape(h, dc, type);
}

}  // namespace

LRESULT StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        Attach<Static>(h);
        return DefWindowProc(h, message, wParam, lParam);
    case WM_CREATE:
        if (TypeOf(h) == SS_ICON)
            if (HICON icon = IconOfText(h)) SetIcon(h, icon);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // frames leave their inside to the parent; the others fill themselves
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON:
        return SetIcon(h, HICON(wParam));
    case STM_GETICON:
        if (const Static *s = StateOf<Static>(h)) return s->icon;
        return 0;
    case WM_ENABLE:
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
        return SetShownText(h, wParam, lParam);
    default:
        return ControlDefProc(h, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls

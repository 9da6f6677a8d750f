// The frame around the client area: a thin border, a dialog frame, and the
// caption bar with its system-menu box, measured and drawn as Windows 3.1
// does, and the default answers to WM_NCCALCSIZE, WM_NCHITTEST,
// WM_NCPAINT, WM_NCACTIVATE and the caption's mouse messages. The host
// never decorates our windows: this is all the frame there is.
//
// Which frame a style gets:
//   WS_EX_DLGMODALFRAME, or WS_DLGFRAME without WS_BORDER: the dialog frame,
//     SM_CXDLGFRAME x SM_CYDLGFRAME on each side;
//   otherwise WS_BORDER (and so WS_CAPTION): a line of SM_CXBORDER x SM_CYBORDER.
// WS_CAPTION (both bits) adds the caption below the top edge:
// SM_CYCAPTION - SM_CYBORDER rows, the last one a line above the client
// area (so with a thin border the client area starts SM_CYCAPTION below the
// window's top). WS_SYSMENU puts the system-menu box, SM_CXSIZE wide, at
// the caption's left. A dialog frame is an outer line, a band in the
// caption's colour and an inner line.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

enum class Edge { None, Border, DialogFrame };

Edge EdgeOf(DWORD style, DWORD exStyle) {
    if (exStyle & WS_EX_DLGMODALFRAME) return Edge::DialogFrame;
    if ((style & WS_CAPTION) == WS_DLGFRAME) return Edge::DialogFrame;
    if (style & WS_BORDER) return Edge::Border;
    return Edge::None;
}

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

struct Insets {
    int cx = 0, cy = 0;  // each side
    int caption = 0;     // below the top edge
};

Insets InsetsOf(DWORD style, DWORD exStyle) {
    Insets i;
    switch (EdgeOf(style, exStyle)) {
    case Edge::Border:
        i.cx = GetSystemMetrics(SM_CXBORDER);
        i.cy = GetSystemMetrics(SM_CYBORDER);
        break;
    case Edge::DialogFrame:
        i.cx = GetSystemMetrics(SM_CXDLGFRAME);
        i.cy = GetSystemMetrics(SM_CYDLGFRAME);
        break;
    case Edge::None: break;
    }
    // The caption's own top line is the border's.
    if (HasCaption(style)) i.caption = GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
    return i;
}

// The parts of a window's frame, in window coordinates.
struct Layout {
    Insets in;
    RECT window{};   // 0, 0, width, height
    RECT caption{};  // the caption with its bottom line; empty without caption
    RECT bar{};      // the coloured part of the caption
    RECT sysBox{};   // the system-menu box with its right line; empty without WS_SYSMENU
};

Layout LayoutOf(const Window &w) {
    Layout l;
    l.in = InsetsOf(w.style, w.exStyle);
    l.window = RECT{0, 0, int16_t(w.rect.right - w.rect.left), int16_t(w.rect.bottom - w.rect.top)};
    if (l.in.caption > 0) {
        l.caption = RECT{int16_t(l.in.cx), int16_t(l.in.cy), int16_t(l.window.right - l.in.cx), int16_t(l.in.cy + l.in.caption)};
        l.bar = l.caption;
        l.bar.bottom = int16_t(l.bar.bottom - GetSystemMetrics(SM_CYBORDER));
        if (w.style & WS_SYSMENU)
            l.sysBox = RECT{l.bar.left, l.bar.top, int16_t(std::min<int>(l.bar.left + GetSystemMetrics(SM_CXSIZE), l.bar.right)),
                            l.bar.bottom};
    }
    return l;
}

void Fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
    if (r <= l || b <= t) return;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rc{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// A frame of width cx, cy just inside r.
void Outline(HDC dc, const RECT &r, int cx, int cy, COLORREF colour) {
    Fill(dc, r.left, r.top, r.right, r.top + cy, colour);
    Fill(dc, r.left, r.bottom - cy, r.right, r.bottom, colour);
    Fill(dc, r.left, r.top + cy, r.left + cx, r.bottom - cy, colour);
    Fill(dc, r.right - cx, r.top + cy, r.right, r.bottom - cy, colour);
}

// The system-menu box: a grey box with a bar across its middle, like the
// space bar that opens the menu, and a line on its right.
void DrawSysBox(HDC dc, const RECT &box) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    int line = GetSystemMetrics(SM_CXBORDER);
    Fill(dc, box.left, box.top, box.right - line, box.bottom, GetSysColor(COLOR_BTNFACE));
    Fill(dc, box.right - line, box.top, box.right, box.bottom, frame);
    int w = box.right - line - box.left, h = box.bottom - box.top;
    int barW = std::max(w * 2 / 3, 3), barH = 3;
    int x = box.left + (w - barW) / 2, y = box.top + (h - barH) / 2;
    Fill(dc, x + 1, y + 1, x + barW + 1, y + barH + 1, GetSysColor(COLOR_BTNSHADOW));
    Fill(dc, x, y, x + barW, y + barH, GetSysColor(COLOR_BTNHIGHLIGHT));
    Outline(dc, RECT{int16_t(x), int16_t(y), int16_t(x + barW), int16_t(y + barH)}, 1, 1, frame);
}

// The caption's text in the system font, centred in the bar right of the
// system-menu box, cut where the bar ends.
void DrawCaptionText(HDC dc, const Window &w, const RECT &bar, bool active) {
    if (w.text.empty() || IsRectEmpty(&bar)) return;
    int16_t saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT r = bar;
    DrawText(dc, w.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
}

void DrawFrame(HWND h, HDC dc) {
    const Window *w = Get(h);
    if (!w) return;
    Layout l = LayoutOf(*w);
    bool active = w->ncActive;
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    COLORREF caption = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    switch (EdgeOf(w->style, w->exStyle)) {
    case Edge::Border: Outline(dc, l.window, l.in.cx, l.in.cy, frame); break;
    case Edge::DialogFrame: {
        // An outer line, a band in the caption's colour, an inner line.
        Outline(dc, l.window, 1, 1, frame);
        RECT band{1, 1, int16_t(l.window.right - 1), int16_t(l.window.bottom - 1)};
        Outline(dc, band, std::max(l.in.cx - 2, 0), std::max(l.in.cy - 2, 0), caption);
        RECT inner{int16_t(l.in.cx - 1), int16_t(l.in.cy - 1), int16_t(l.window.right - l.in.cx + 1),
                   int16_t(l.window.bottom - l.in.cy + 1)};
        if (l.in.cx >= 2 && l.in.cy >= 2) Outline(dc, inner, 1, 1, frame);
        break;
    }
    case Edge::None: break;
    }
    if (IsRectEmpty(&l.caption)) return;
    Fill(dc, l.bar.left, l.bar.top, l.bar.right, l.bar.bottom, caption);
    Fill(dc, l.caption.left, l.bar.bottom, l.caption.right, l.caption.bottom, frame);
    RECT text = l.bar;
    if (!IsRectEmpty(&l.sysBox)) {
        DrawSysBox(dc, l.sysBox);
        // Inverted while its menu is down, as a pressed button.
        if (SystemMenuOwner() == h) {
            RECT face = l.sysBox;
            face.right = int16_t(face.right - GetSystemMetrics(SM_CXBORDER));
            InvertRect(dc, &face);
        }
        text.left = l.sysBox.right;
    }
    DrawCaptionText(dc, *w, text, active);
}

void PaintFrame(HWND h) {
    const Window *w = Get(h);
    if (!w || !HasFrame(*w) || !IsWindowVisible(h)) return;
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    DrawFrame(h, dc);
    ReleaseDC(h, dc);
}

// Moving. Dragged by the caption (the left button down), the window
// follows the pointer until the button goes up. Chosen from the system
// menu, the arrow keys move it kKeyStep pixels at a time until Enter or a
// click; it keeps a part of its caption on the screen, so that it can be
// moved back. (The pointer does not move it then: a window moving under a
// still pointer reports the pointer moving over it.) Esc puts it
// back where it was in both. Keys and other mouse input are the move's;
// everything else is dispatched as usual, so that other windows keep
// painting and animating meanwhile.
constexpr int kKeyStep = 8;
constexpr int kKeptOnScreen = 24;  // pixels of the caption, across and down

void MoveLoop(HWND h, LPARAM start) {
    const Window *w = Get(h);
    if (!w) return;
    const bool byMouse = GetKeyState(VK_LBUTTON) < 0;
    // A host whose window manager places the windows moves them itself.
    const backend::Display *host = UserState().host;
    if (byMouse && w->native && host && host->MoveByPointer && host->MoveByPointer(w->native)) return;
    const RECT orig = w->rect;
    const int width = orig.right - orig.left, height = orig.bottom - orig.top;
    const POINT from{int16_t(LOWORD(start)), int16_t(HIWORD(start))};
    int x = orig.left, y = orig.top;
    auto moveTo = [&](int nx, int ny) {
        if (!byMouse) {
            nx = std::clamp(nx, kKeptOnScreen - width, std::max(0, UserState().screenWidth - kKeptOnScreen));
            ny = std::clamp(ny, 0, std::max(0, UserState().screenHeight - kKeptOnScreen));
        }
        x = nx;
        y = ny;
        MoveWindow(h, int16_t(x), int16_t(y), int16_t(width), int16_t(height), TRUE);
    };
    SetCapture(h);
    MSG msg;
    while (GetCapture() == h && IsWindow(h)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int16_t(msg.wParam));  // the quit message belongs to the loop outside
            break;
        }
        bool mouse = (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK) ||
                     (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
        bool key = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR;
        if (mouse) {
            if (byMouse && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
                moveTo(orig.left + msg.pt.x - from.x, orig.top + msg.pt.y - from.y);
                if (msg.message == WM_LBUTTONUP) break;
            } else if (!byMouse && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)) {
                break;
            }
            continue;
        }
        if (key) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                MoveWindow(h, orig.left, orig.top, int16_t(width), int16_t(height), TRUE);
                break;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) break;
            if (!byMouse && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
                switch (msg.wParam) {
                case VK_LEFT: moveTo(x - kKeyStep, y); break;
                case VK_RIGHT: moveTo(x + kKeyStep, y); break;
                case VK_UP: moveTo(x, y - kKeyStep); break;
                case VK_DOWN: moveTo(x, y + kKeyStep); break;
                }
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (GetCapture() == h) ReleaseCapture();
}

}  // namespace

void RedrawFrame(HWND h) { PaintFrame(h); }

bool HasFrame(const Window &w) {
    Insets i = InsetsOf(w.style, w.exStyle);
    return i.cx > 0 || i.cy > 0 || i.caption > 0;
}

void UpdateClientRect(HWND h) {
    Window *w = Get(h);
    if (!w) return;
    RECT r = w->rect;
    {
        platform::farptr::CallScope call;
        SendMessage(h, WM_NCCALCSIZE, FALSE, PtrToLParam(&r));
    }
    if (!(w = Get(h))) return;
    // Whatever the answer, the client area lies inside the window.
    const RECT &o = w->rect;
    r.left = std::clamp(r.left, o.left, o.right);
    r.right = std::clamp(r.right, r.left, o.right);
    r.top = std::clamp(r.top, o.top, o.bottom);
    r.bottom = std::clamp(r.bottom, r.top, o.bottom);
    w->client = RECT{int16_t(r.left - o.left), int16_t(r.top - o.top), int16_t(r.right - o.left), int16_t(r.bottom - o.top)};
}

LRESULT DefNcCalcSize(HWND h, LPARAM lParam) {
    const Window *w = Get(h);
    RECT *r = static_cast<RECT *>(LParamToPtr(lParam));
    if (!w || !r) return 0;
    Insets i = InsetsOf(w->style, w->exStyle);
    r->left = int16_t(r->left + i.cx);
    r->right = int16_t(std::max<int>(r->right - i.cx, r->left));
    r->top = int16_t(r->top + i.cy + i.caption);
    r->bottom = int16_t(std::max<int>(r->bottom - i.cy, r->top));
    return 0;
}

LRESULT DefNcHitTest(HWND h, LPARAM lParam) {
    const Window *w = Get(h);
    if (!w) return HTNOWHERE;
    POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    RECT area = ScreenRect(*w), inner = ClientScreenRect(*w);
    if (!PtInRect(&area, p)) return HTNOWHERE;
    if (PtInRect(&inner, p)) return HTCLIENT;
    Layout l = LayoutOf(*w);
    POINT o = WindowOrigin(*w);
    POINT local{int16_t(p.x - o.x), int16_t(p.y - o.y)};
    if (PtInRect(&l.sysBox, local)) return HTSYSMENU;
    if (PtInRect(&l.caption, local)) return HTCAPTION;
    return HTBORDER;
}

LRESULT DefNcPaint(HWND h) {
    PaintFrame(h);
    return 0;
}

// The frame shows the new state at once. TRUE lets the change happen.
LRESULT DefNcActivate(HWND h, WPARAM active) {
    Window *w = Get(h);
    if (!w) return TRUE;
    w->ncActive = active != 0;
    PaintFrame(h);
    return TRUE;
}

LRESULT DefNcButtonDown(HWND h, WPARAM hit, LPARAM lParam) {
    if (hit == HTCAPTION) SendMessage(h, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
    else if (hit == HTSYSMENU) SendMessage(h, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
    return 0;
}

bool SystemMenuBox(HWND h, RECT *screen) {
    const Window *w = Get(h);
    if (!w || !screen) return false;
    Layout l = LayoutOf(*w);
    if (IsRectEmpty(&l.sysBox)) return false;
    POINT o = WindowOrigin(*w);
    *screen = l.sysBox;
    OffsetRect(screen, o.x, o.y);
    return true;
}

// A double click on the system-menu box chooses Close, unless it is greyed.
LRESULT DefNcDoubleClick(HWND h, WPARAM hit, LPARAM lParam) {
    if (hit == HTSYSMENU && !IsCloseGrayed(h)) SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, lParam);
    return 0;
}

void DefMove(HWND h, LPARAM start) { MoveLoop(h, start); }

}  // namespace platform::user

using namespace platform::user;

void AdjustWindowRectEx(LPRECT r, DWORD style, BOOL, DWORD exStyle) {
    if (!r) return;
    Insets i = InsetsOf(style, exStyle);
    r->left = int16_t(r->left - i.cx);
    r->right = int16_t(r->right + i.cx);
    r->top = int16_t(r->top - i.cy - i.caption);
    r->bottom = int16_t(r->bottom + i.cy);
}

void AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }

// The system's control classes, and what their procedures share.
#include "platform/user/controls/control.h"

namespace platform::user {

// Registers the system's control classes and gives their window procedures shared code for
// messaging the parent, drawing and keeping a font. A background is filled by asking the parent
// for a brush through PaintBrush, then painting the client area only if the control still exists.
// Sending a message can destroy the control, so the helpers that report survival test the handle
// afterwards, and a caller must stop on false. State is found from the window handle at each use.
void RegisterControlClasses() {
    struct Entry {
        const char *name;
        WNDPROC proc;
        UINT style;
    };
    // Double clicks come to buttons and scroll bars as presses of their
    // own, and select the whole text of an edit field.
    const Entry kClasses[] = {
        {"STATIC", controls::StaticProc, 0},
        {"BUTTON", controls::ButtonProc, CS_DBLCLKS},
        {"EDIT", controls::EditProc, CS_DBLCLKS},
        {"SCROLLBAR", controls::ScrollBarProc, CS_DBLCLKS},
    };
    for (const Entry &e : kClasses) {
        // Zeroed afresh for each entry, so fields not set below stay zero.
        WNDCLASS wc{};
        wc.style = e.style;
        wc.lpfnWndProc = e.proc;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = e.name;
        RegisterSystemClass(&wc);
    }
    RegisterMenuClass();
}

}  // namespace platform::user

namespace platform::user::controls {

bool SendToParent(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    // Without a parent nothing is sent, and the result still tells whether h exists.
    if (HWND parent = GetParent(h)) SendMessage(parent, message, wParam, lParam);
    return IsWindow(h);
}

bool Notify(HWND h, WORD code) {
    const Window *w = Get(h);
    if (!w) return false;
    // The id is read before the message goes out; w must not be used afterwards, as the window may
    // be gone.
    return SendToParent(h, WM_COMMAND, w->id, MAKELONG(h, code));
}

bool TakeFocus(HWND h) {
    // A control that already has the focus is left alone, so it gets no second round of focus
    // messages.
    if (GetFocus() != h) SetFocus(h);
    return IsWindow(h);
}

namespace {

COLORREF DefaultBackground(WORD kind) {
    return Sys(kind == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

}  // namespace

PaintBrush::PaintBrush(HWND h, HDC dc, WORD kind) {
    SetTextColor(dc, Sys(COLOR_WINDOWTEXT));
    SetBkColor(dc, DefaultBackground(kind));
    if (HWND parent = GetParent(h)) brush_ = HBRUSH(SendMessage(parent, WM_CTLCOLOR, dc, MAKELONG(h, kind)));
    // made_ is set only for a brush created here, so the destructor never deletes one the parent
    // supplied.
    if (!brush_) brush_ = made_ = CreateSolidBrush(DefaultBackground(kind));
}

PaintBrush::~PaintBrush() {
    if (made_) DeleteObject(made_);
}

bool FillBackground(HWND h, HDC dc, WORD kind) {
    RECT r = ClientOf(h);
    PaintBrush pb(h, dc, kind);
    if (!IsWindow(h)) return false;
    FillRect(dc, &r, pb.brush());
    return true;
}

void FillSolid(HDC dc, RECT r, COLORREF color) {
    if (IsRectEmpty(&r)) return;
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void FrameSolid(HDC dc, RECT r, COLORREF color, int t) {
    if (IsRectEmpty(&r)) return;
    HBRUSH b = CreateSolidBrush(color);
    RECT edges[4] = {
        {r.left, r.top, r.right, int16_t(r.top + t)},
        {r.left, int16_t(r.bottom - t), r.right, r.bottom},
        {r.left, r.top, int16_t(r.left + t), r.bottom},
        {int16_t(r.right - t), r.top, r.right, r.bottom},
    };
    // Clipping keeps thick edges inside a small rectangle: with t = 2 and a height of 1, the top
    // edge is cut back to one row.
    for (RECT &e : edges)
        if (IntersectRect(&e, &e, &r)) FillRect(dc, &e, b);
    DeleteObject(b);
}

void Bevel(HDC dc, RECT r, COLORREF light, COLORREF dark, int width) {
    HBRUSH lb = CreateSolidBrush(light), db = CreateSolidBrush(dark);
    // Each pass draws a one-pixel ring and shrinks r by one on every side. For 0,0,10,10 the light
    // top edge stops before x = 9, so the top-right and bottom-left corners come out dark.
    for (int i = 0; i < width && !IsRectEmpty(&r); ++i) {
        RECT top{r.left, r.top, int16_t(r.right - 1), int16_t(r.top + 1)};
        RECT left{r.left, r.top, int16_t(r.left + 1), int16_t(r.bottom - 1)};
        RECT bottom{r.left, int16_t(r.bottom - 1), r.right, r.bottom};
        RECT right{int16_t(r.right - 1), r.top, r.right, r.bottom};
        FillRect(dc, &top, lb);
        FillRect(dc, &left, lb);
        FillRect(dc, &bottom, db);
        FillRect(dc, &right, db);
        r = RECT{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1), int16_t(r.bottom - 1)};
    }
    DeleteObject(lb);
    DeleteObject(db);
}

RECT ClientOf(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return r;
}

LRESULT SetFont(HWND h, WPARAM font, LPARAM redraw) {
    // The cast to the base type finds the font of any control derived from ControlState.
    if (auto *s = StateOf<ControlState>(h)) s->font = HFONT(font);
    if (LOWORD(redraw)) InvalidateRect(h, nullptr, TRUE);
    return 0;
}

LRESULT GetFont(HWND h) {
    const auto *s = StateOf<ControlState>(h);
    return s ? s->font : 0;
}

LRESULT ControlDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT:
        return SetFont(h, wParam, lParam);
    case WM_GETFONT:
        return GetFont(h);
    default:
        return DefWindowProc(h, message, wParam, lParam);
    }
}

LRESULT SetShownText(HWND h, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(h, WM_SETTEXT, wParam, lParam);
    InvalidateRect(h, nullptr, TRUE);
    return r;
}

}  // namespace platform::user::controls

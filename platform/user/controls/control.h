// What the system's controls share: their state attached to the window,
// notifying the parent, the parent's colours, and drawing helpers.
//
// Every notification and WM_CTLCOLOR may destroy the control (a dialog
// procedure may end its dialog there), so callers look their state up
// again after each, by handle, and stop when it is gone.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user::controls {

// The procedures of the four classes.
LRESULT StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);

// The control's state, or null when h is gone or is not such a control.
template <class T>
T *StateOf(HWND h) {
    Window *w = Get(h);
    return w ? dynamic_cast<T *>(w->control.get()) : nullptr;
}

template <class T>
T *Attach(HWND h) {
    Window *w = Get(h);
    if (!w) return nullptr;
    w->control = std::make_unique<T>();
    return static_cast<T *>(w->control.get());
}

inline DWORD StyleOf(HWND h) {
    const Window *w = Get(h);
    return w ? w->style : 0;
}

// Sends a message to the parent, if there is one. False when the control
// did not survive it.
bool SendToParent(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND(id, MAKELONG(h, code)) to the parent. False when the control
// did not survive it.
bool Notify(HWND h, WORD code);
// A click gives the control the focus first. False when the control did
// not survive the change of focus.
bool TakeFocus(HWND h);

// The brush to fill a control with while it paints: the parent's answer to
// WM_CTLCOLOR, used for this paint only, or the system's colours. The
// parent may set the DC's text and background colours; the defaults are
// set before it is asked.
class PaintBrush {
public:
    PaintBrush(HWND h, HDC dc, WORD kind);
    ~PaintBrush();
    PaintBrush(const PaintBrush &) = delete;
    PaintBrush &operator=(const PaintBrush &) = delete;
    HBRUSH brush() const { return brush_; }

private:
    HBRUSH brush_ = 0, made_ = 0;
};

// Fills the client area with a PaintBrush of that kind. False when the
// control did not survive WM_CTLCOLOR.
bool FillBackground(HWND h, HDC dc, WORD kind);

// BeginPaint for as long as it lives, then EndPaint, unless the control
// went while it painted (its DC went with it). dc() is 0 when there is
// nothing to paint.
class Painting {
public:
    explicit Painting(HWND h) : h_(h), dc_(BeginPaint(h, &ps_)) {}
    ~Painting() {
        if (dc_ && IsWindow(h_)) EndPaint(h_, &ps_);
    }
    Painting(const Painting &) = delete;
    Painting &operator=(const Painting &) = delete;
    HDC dc() const { return dc_; }

private:
    HWND h_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

// Drawing with brushes only, so that frames and bevels need no pens.
void FillSolid(HDC dc, RECT r, COLORREF color);
void FrameSolid(HDC dc, RECT r, COLORREF color, int thickness = 1);
// Lighter top and left edges, darker bottom and right ones, width pixels each.
void Bevel(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight, int width);
inline COLORREF Sys(int16_t index) { return GetSysColor(index); }
RECT ClientOf(HWND h);

// State every control keeps: the font WM_SETFONT gave (0: the DC's own).
struct ControlState : ControlData {
    HFONT font = 0;
};
LRESULT SetFont(HWND h, WPARAM font, LPARAM redraw);
LRESULT GetFont(HWND h);

// Where the procedures end: WM_SETFONT and WM_GETFONT keep the control's
// font, everything else goes to DefWindowProc.
LRESULT ControlDefProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam);
// WM_SETTEXT of a control that shows its window text: paints it again.
LRESULT SetShownText(HWND h, WPARAM wParam, LPARAM lParam);

// Text (draw.cpp), in the control's font, selected into the DC by
// UseFont for as long as it lives.
class UseFont {
public:
    UseFont(HWND h, HDC dc);
    ~UseFont();
    UseFont(const UseFont &) = delete;
    UseFont &operator=(const UseFont &) = delete;

private:
    HDC dc_;
    HGDIOBJ old_ = 0;
};

enum LabelFlags : UINT {
    kLeft = 0,
    kCenter = 1,
    kRight = 2,
    kVCenter = 4,
    kWordBreak = 8,
    kSingleLine = 16,
    kNoPrefix = 32,
    kMeasure = 64,   // only sets r to what the text needs
};
int TextWidth(HDC dc, const char *text, int count);
int LineHeight(HDC dc);
// Draws text in r with the DC's colours; '&' underlines the next letter
// unless kNoPrefix. Returns the height drawn.
int DrawLabel(HDC dc, const std::string &text, RECT *r, UINT flags);
void TransparentText(HDC dc);
// One line at (x, y), on whatever is there.
void DrawTextRun(HDC dc, int x, int y, const char *text, int count);
void InvertArea(HDC dc, RECT r);
void DottedFocus(HDC dc, RECT r);
void DrawIconAt(HDC dc, int x, int y, HICON icon);

}  // namespace platform::user::controls

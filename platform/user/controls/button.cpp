// The button control: push buttons (plain and default), check boxes, group
// boxes and owner-drawn buttons, in Windows 3.1's look.
//
// A button is pressed while the left button is held on it (it keeps the
// mouse captured and shows itself pressed only while the pointer is over
// it) or while Space is held with the focus on it. It is clicked when it
// is let go of while pressed: an automatic check box toggles, then the
// parent gets WM_COMMAND with BN_CLICKED.
#include <algorithm>

#include "platform/user/controls/control.h"

namespace platform::user::controls {
namespace {

struct Button : ControlState {
    WORD check = 0;         // 0 or 1
    bool pushed = false;    // drawn pressed
    bool focus = false;
    bool tracking = false;  // the left button went down on it and is still held
    bool spaceDown = false; // Space went down with the focus on it
};

constexpr DWORD kTypeMask = 0x0F;

DWORD TypeOf(HWND h) { return StyleOf(h) & kTypeMask; }
bool IsCheckBox(DWORD type) { return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX; }

void Redraw(HWND h) { InvalidateRect(h, nullptr, FALSE); }

void DrawItem(HWND h, HDC dc, UINT action) {
    const Button *b = StateOf<Button>(h);
    HWND parent = GetParent(h);
    const Window *w = Get(h);
    if (!b || !parent || !w) return;
    UINT state = (b->pushed ? ODS_SELECTED : 0) | (b->focus ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    DRAWITEMSTRUCT dis{ODT_BUTTON, w->id, 0, action, state, h, dc, ClientOf(h), 0};
    SendMessage(parent, WM_DRAWITEM, w->id, PtrToLParam(&dis));
}

// A change of state: an owner-drawn button has its parent draw just that
// (ODA_SELECT or ODA_FOCUS) at once; the others paint again.
void StateChanged(HWND h, UINT action) {
    if (TypeOf(h) != BS_OWNERDRAW || !IsWindowVisible(h)) {
        Redraw(h);
        return;
    }
    HDC dc = GetDC(h);
    if (!dc) return;
    DrawItem(h, dc, action);
    if (IsWindow(h)) ReleaseDC(h, dc);  // else it went with the window
}

void SetPushed(HWND h, bool pushed) {
    Button *b = StateOf<Button>(h);
    if (!b || b->pushed == pushed) return;
    b->pushed = pushed;
    StateChanged(h, ODA_SELECT);
}

void Click(HWND h) {
    if (TypeOf(h) == BS_AUTOCHECKBOX)
        if (Button *b = StateOf<Button>(h)) {
            b->check ^= 1;
            Redraw(h);
        }
    Notify(h, BN_CLICKED);
}

// Lets go of a press without clicking: focus lost, disabled, or the mode
// cancelled.
void CancelPress(HWND h) {
    Button *b = StateOf<Button>(h);
    if (!b) return;
    bool tracking = b->tracking;
    b->tracking = b->spaceDown = false;
    if (tracking && GetCapture() == h) ReleaseCapture();
    SetPushed(h, false);
}

LRESULT DlgCode(HWND h) {
    switch (TypeOf(h)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

// ---------------------------------------------------------------------------
// Painting.

COLORREF LabelColor(HWND h, HDC dc) { return IsWindowEnabled(h) ? GetTextColor(dc) : Sys(COLOR_GRAYTEXT); }

// The label in r, with the focus rectangle around the text itself: a
// pixel of the face between the letters (the tails below the line and the
// underline of the mnemonic too) and the dots, kept inside clip. The
// letters, not their cell, are centred: the rows of leading above them
// would put them a row low, and leave the frame no room in a default
// push button.
void DrawCaption(HWND h, HDC dc, RECT r, UINT align, bool focus, RECT clip) {
    const Window *w = Get(h);
    if (!w) return;
    std::string text = w->text;
    TransparentText(dc);
    SetTextColor(dc, LabelColor(h, dc));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int lead = std::clamp<int>(tm.tmInternalLeading, 0, tm.tmHeight);
    int letters = tm.tmHeight - lead;
    int top = r.top + (r.bottom - r.top - letters) / 2 - lead;
    RECT t{r.left, int16_t(top), r.right, int16_t(top + tm.tmHeight)};
    DrawLabel(dc, text, &t, align | kSingleLine);
    if (!focus) return;
    RECT m = r;
    DrawLabel(dc, text, &m, align | kSingleLine | kMeasure);
    int width = m.right - m.left;
    int left = align == kCenter ? r.left + (r.right - r.left - width) / 2 : align == kRight ? r.right - width : r.left;
    RECT f{int16_t(left - 2), int16_t(top + lead - 2), int16_t(left + width + 2), int16_t(top + tm.tmHeight + 2)};
    IntersectRect(&f, &f, &clip);
    DottedFocus(dc, f);
}

// A black outline with its corner pixels left out (two pixels wide for
// the default button), the face, and the bevel: light above and left, two
// pixels of shadow below and right; pressed, one pixel of shadow above
// and left and the label a pixel down and right.
void PaintPush(HWND h, HDC dc, const Button &b) {
    RECT r = ClientOf(h);
    bool isDefault = TypeOf(h) == BS_DEFPUSHBUTTON;
    bool pushed = b.pushed, focus = b.focus;
    if (!FillBackground(h, dc, CTLCOLOR_BTN)) return;
    COLORREF frame = Sys(COLOR_WINDOWFRAME);
    int16_t l = r.left, t = r.top, rt = r.right, bt = r.bottom;
    FillSolid(dc, RECT{int16_t(l + 1), t, int16_t(rt - 1), int16_t(t + 1)}, frame);
    FillSolid(dc, RECT{int16_t(l + 1), int16_t(bt - 1), int16_t(rt - 1), bt}, frame);
    FillSolid(dc, RECT{l, int16_t(t + 1), int16_t(l + 1), int16_t(bt - 1)}, frame);
    FillSolid(dc, RECT{int16_t(rt - 1), int16_t(t + 1), rt, int16_t(bt - 1)}, frame);
    RECT in{int16_t(l + 1), int16_t(t + 1), int16_t(rt - 1), int16_t(bt - 1)};
    if (isDefault) {
        FrameSolid(dc, in, frame);
        in = RECT{int16_t(in.left + 1), int16_t(in.top + 1), int16_t(in.right - 1), int16_t(in.bottom - 1)};
    }
    FillSolid(dc, in, Sys(COLOR_BTNFACE));
    COLORREF shadow = Sys(COLOR_BTNSHADOW);
    RECT label = in;
    if (pushed) {
        FillSolid(dc, RECT{in.left, in.top, in.right, int16_t(in.top + 1)}, shadow);
        FillSolid(dc, RECT{in.left, in.top, int16_t(in.left + 1), in.bottom}, shadow);
        OffsetRect(&label, 1, 1);
    } else {
        Bevel(dc, in, Sys(COLOR_BTNHIGHLIGHT), shadow, 1);
        FillSolid(dc, RECT{int16_t(in.left + 1), int16_t(in.bottom - 2), int16_t(in.right - 1), int16_t(in.bottom - 1)}, shadow);
        FillSolid(dc, RECT{int16_t(in.right - 2), int16_t(in.top + 1), int16_t(in.right - 1), int16_t(in.bottom - 1)}, shadow);
    }
    label = RECT{int16_t(label.left + 2), int16_t(label.top + 1), int16_t(label.right - 2), int16_t(label.bottom - 1)};
    SetTextColor(dc, Sys(COLOR_BTNTEXT));
    // The focus dots stay off the bevel.
    RECT face{int16_t(in.left + 1), int16_t(in.top + 1), int16_t(in.right - 2), int16_t(in.bottom - 2)};
    DrawCaption(h, dc, label, kCenter, focus, face);
}

constexpr int kBoxSize = 12, kBoxGap = 4;

// A framed white box, with a cross when checked and a heavier frame while
// pressed, and the label beside it.
void PaintCheckBox(HWND h, HDC dc, const Button &b) {
    RECT r = ClientOf(h);
    WORD check = b.check;
    bool pushed = b.pushed, focus = b.focus;
    bool leftText = (StyleOf(h) & BS_LEFTTEXT) != 0;
    if (!FillBackground(h, dc, CTLCOLOR_BTN)) return;
    int top = r.top + (r.bottom - r.top - kBoxSize) / 2;
    int left = leftText ? r.right - kBoxSize : r.left;
    RECT box{int16_t(left), int16_t(top), int16_t(left + kBoxSize), int16_t(top + kBoxSize)};
    FillSolid(dc, box, Sys(COLOR_WINDOW));
    FrameSolid(dc, box, Sys(COLOR_WINDOWFRAME), pushed ? 2 : 1);
    if (check) {
        COLORREF mark = Sys(COLOR_WINDOWTEXT);
        for (int i = 2; i < kBoxSize - 2; ++i) {
            FillSolid(dc, RECT{int16_t(left + i), int16_t(top + i), int16_t(left + i + 1), int16_t(top + i + 1)}, mark);
            int x = left + kBoxSize - 1 - i;
            FillSolid(dc, RECT{int16_t(x), int16_t(top + i), int16_t(x + 1), int16_t(top + i + 1)}, mark);
        }
    }
    RECT label = r;
    if (leftText) label.right = int16_t(box.left - kBoxGap);
    else label.left = int16_t(box.right + kBoxGap);
    // The focus dots may reach into the gap beside the box, not onto it.
    RECT clip = r;
    if (leftText) clip.right = int16_t(box.left - 1);
    else clip.left = int16_t(box.right + 1);
    DrawCaption(h, dc, label, leftText ? kRight : kLeft, focus, clip);
}

// A frame with the text over its top edge; the inside is the parent's.
void PaintGroupBox(HWND h, HDC dc) {
    RECT r = ClientOf(h);
    PaintBrush pb(h, dc, CTLCOLOR_BTN);
    if (!IsWindow(h)) return;
    const Window *w = Get(h);
    std::string text = w ? w->text : "";
    int lineHeight = LineHeight(dc);
    RECT frame{r.left, int16_t(r.top + lineHeight / 2), r.right, r.bottom};
    FrameSolid(dc, frame, Sys(COLOR_WINDOWFRAME));
    if (text.empty()) return;
    RECT t{int16_t(r.left + 8), r.top, int16_t(r.right - 8), int16_t(r.top + lineHeight)};
    RECT m = t;
    DrawLabel(dc, text, &m, kLeft | kSingleLine | kMeasure);
    RECT back{int16_t(t.left - 1), t.top, int16_t(std::min<int>(m.right + 1, t.right)), t.bottom};
    FillRect(dc, &back, pb.brush());
    TransparentText(dc);
    SetTextColor(dc, LabelColor(h, dc));
    DrawLabel(dc, text, &t, kLeft | kSingleLine);
}

// The parent draws: first WM_CTLCOLOR, whose brush fills the control for
// this paint only (the parent may delete it afterwards), then WM_DRAWITEM.
void PaintOwnerDraw(HWND h, HDC dc) {
    if (FillBackground(h, dc, CTLCOLOR_BTN)) DrawItem(h, dc, ODA_DRAWENTIRE);
}

void Paint(HWND h) {
    Painting paint(h);
    HDC dc = paint.dc();
    const Button *b = StateOf<Button>(h);
    if (!dc || !b) return;
    Button copy = *b;  // painting sends messages: the state may go
    UseFont font(h, dc);
    switch (TypeOf(h)) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: PaintPush(h, dc, copy); break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: PaintCheckBox(h, dc, copy); break;
    case BS_GROUPBOX: PaintGroupBox(h, dc); break;
    case BS_OWNERDRAW: PaintOwnerDraw(h, dc); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Input.

void ButtonDown(HWND h) {
    if (TypeOf(h) == BS_GROUPBOX) return;
    if (!TakeFocus(h)) return;
    Button *b = StateOf<Button>(h);
    if (!b) return;
    b->tracking = true;
    SetCapture(h);
    SetPushed(h, true);
}

void MouseMove(HWND h, LPARAM lParam) {
    const Button *b = StateOf<Button>(h);
    if (!b || !b->tracking) return;
    RECT r = ClientOf(h);
    POINT p{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    SetPushed(h, PtInRect(&r, p));
}

void ButtonUp(HWND h) {
    Button *b = StateOf<Button>(h);
    if (!b || !b->tracking) return;
    b->tracking = false;
    bool clicked = b->pushed;
    if (GetCapture() == h) ReleaseCapture();
    SetPushed(h, false);
    if (clicked && IsWindow(h)) Click(h);
}

void KeyDown(HWND h, WPARAM vk, LPARAM lParam) {
    Button *b = StateOf<Button>(h);
    if (!b || vk != VK_SPACE || b->tracking || (lParam & (1L << 30))) return;
    if (TypeOf(h) == BS_GROUPBOX) return;
    b->spaceDown = true;
    SetPushed(h, true);
}

void KeyUp(HWND h, WPARAM vk) {
    Button *b = StateOf<Button>(h);
    if (!b || vk != VK_SPACE || !b->spaceDown) return;
    b->spaceDown = false;
    bool clicked = b->pushed;
    SetPushed(h, false);
    if (clicked && IsWindow(h)) Click(h);
}

LRESULT SetCheck(HWND h, WPARAM value) {
    Button *b = StateOf<Button>(h);
    if (!b || !IsCheckBox(TypeOf(h))) return 0;
    WORD check = value ? 1 : 0;  // any non-zero value checks
    if (b->check != check) {
        b->check = check;
        Redraw(h);
    }
    return 0;
}

LRESULT SetStyle(HWND h, WPARAM style, LPARAM redraw) {
    Window *w = Get(h);
    if (!w) return 0;
    w->style = (w->style & ~kTypeMask) | (style & kTypeMask);
    if (LOWORD(redraw)) InvalidateRect(h, nullptr, TRUE);
    return 0;
}

LRESULT GetState(HWND h) {
    const Button *b = StateOf<Button>(h);
    if (!b) return 0;
    return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focus ? BST_FOCUS : 0);
}

void SetFocusShown(HWND h, bool focus) {
    Button *b = StateOf<Button>(h);
    if (!b || b->focus == focus) return;
    b->focus = focus;
    StateChanged(h, ODA_FOCUS);
}

}  // namespace

LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        Attach<Button>(h);
        return DefWindowProc(h, message, wParam, lParam);
    case WM_ERASEBKGND:
        return 1;  // painting covers what it must; a group box leaves its inside to the parent
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_GETDLGCODE:
        return DlgCode(h);
    case WM_SETFOCUS:
        SetFocusShown(h, true);
        return 0;
    case WM_KILLFOCUS:
        CancelPress(h);
        SetFocusShown(h, false);
        return 0;
    case WM_ENABLE:
        if (!wParam) CancelPress(h);
        Redraw(h);
        return 0;
    case WM_CANCELMODE:
        CancelPress(h);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(h);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(h, lParam);
        return 0;
    case WM_LBUTTONUP:
        ButtonUp(h);
        return 0;
    case WM_KEYDOWN:
        KeyDown(h, wParam, lParam);
        return 0;
    case WM_KEYUP:
        KeyUp(h, wParam);
        return 0;
    case BM_GETCHECK:
        if (const Button *b = StateOf<Button>(h)) return b->check;
        return 0;
    case BM_SETCHECK:
        return SetCheck(h, wParam);
    case BM_GETSTATE:
        return GetState(h);
    case BM_SETSTATE:
        SetPushed(h, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        return SetStyle(h, wParam, lParam);
    case WM_SETTEXT:
        return SetShownText(h, wParam, lParam);
    default:
        return ControlDefProc(h, message, wParam, lParam);
    }
}

}  // namespace platform::user::controls

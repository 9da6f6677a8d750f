// DefDlgProc: the window procedure of the dialog class. It offers each
// message to the dialog procedure first and does the default processing
// when that returns FALSE: the background and control colours, the focus
// given back on activation, Close as IDCANCEL, WM_NEXTDLGCTL and the
// default push button.
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

// Messages whose answer is what the dialog procedure returns; for the
// others a procedure that handles one leaves its answer in DWL_MSGRESULT.
bool AnswersDirectly(UINT message) { return message == WM_CTLCOLOR || message == WM_INITDIALOG; }

HBRUSH SystemBrush(int16_t index) {
    HBRUSH &b = UserState().sysBrushes[index];
    if (!b) b = CreateSolidBrush(GetSysColor(index));
    return b;
}

// The system's colours: window text on the window colour, and the
// scroll bar colour for scroll bars.
LRESULT DefaultColors(HDC dc, WORD kind) {
    if (kind == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, RGB(255, 255, 255));
        SetTextColor(dc, RGB(0, 0, 0));
        return SystemBrush(COLOR_SCROLLBAR);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return SystemBrush(COLOR_WINDOW);
}

LRESULT EraseDialog(HWND dlg, HDC dc) {
    const DialogData *d = DialogOf(dlg);
    WORD kind = d && d->messageBox ? CTLCOLOR_MSGBOX : CTLCOLOR_DLG;
    HBRUSH brush = HBRUSH(SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(dlg, kind)));
    if (!IsWindow(dlg) || !brush) return 0;
    RECT r;
    GetClientRect(dlg, &r);
    FillRect(dc, &r, brush);
    return 1;
}

bool IsPushButton(HWND h) { return h && (DialogCode(h, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)); }

void SetButtonStyle(HWND h, bool heavy) {
    if (!IsPushButton(h)) return;
    bool now = (DialogCode(h, nullptr) & DLGC_DEFPUSHBUTTON) != 0;
    if (now != heavy) SendMessage(h, BM_SETSTYLE, heavy ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Gives the focus back to the control that had it when the dialog was
// last deactivated, else to the first tab stop.
void RestoreFocus(HWND dlg) {
    DialogData *d = DialogOf(dlg);
    if (!d) return;
    HWND saved = d->focusSave;
    const Window *w = Get(saved);
    if (w && ControlOf(dlg, saved) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) {
        HWND old = ControlOf(dlg, GetFocus());
        SetFocus(saved);
        if (IsWindow(dlg)) CheckDefaultButton(dlg, old, ControlOf(dlg, GetFocus()));
        return;
    }
    if (HWND first = GetNextDlgTabItem(dlg, 0, FALSE)) DialogSetFocus(dlg, first);
}

// Close (the system menu's, Alt+F4, the window manager's) is Cancel,
// unless the Cancel button is there and disabled.
LRESULT Close(HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
    }
    PostMessage(dlg, WM_COMMAND, IDCANCEL, MAKELONG(cancel, BN_CLICKED));
    return 0;
}

// WM_NEXTDLGCTL: a control's handle when the low word of lParam is not 0,
// else the next (wParam 0) or previous tab stop after the focus.
LRESULT NextControl(HWND dlg, WPARAM wParam, LPARAM lParam) {
    HWND target;
    if (LOWORD(lParam)) target = ControlOf(dlg, HWND(wParam)) ? HWND(wParam) : 0;
    else target = GetNextDlgTabItem(dlg, ControlOf(dlg, GetFocus()), wParam != 0);
    if (target) DialogSetFocus(dlg, target);
    return 0;
}

// DM_SETDEFID moves the heavy frame from the old default button to the
// new one, unless another push button has the focus and wears it.
LRESULT SetDefaultId(HWND dlg, WORD id) {
    DialogData *d = DialogOf(dlg);
    if (!d) return FALSE;
    HWND old = d->defId ? GetDlgItem(dlg, int16_t(d->defId)) : 0;
    d->defId = id;
    HWND now = id ? GetDlgItem(dlg, int16_t(id)) : 0;
    HWND focus = ControlOf(dlg, GetFocus());
    bool focusedPush = IsPushButton(focus);
    if (old && old != now && old != focus) SetButtonStyle(old, false);
    if (now && (!focusedPush || focus == now)) SetButtonStyle(now, true);
    return TRUE;
}

LRESULT DialogDefault(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogData *d = DialogOf(dlg);
    switch (message) {
    case WM_ERASEBKGND:
        return EraseDialog(dlg, HDC(wParam));
    case WM_CTLCOLOR:
        return DefaultColors(HDC(wParam), HIWORD(lParam));
    case WM_ACTIVATE:
        if (!d) break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && f != dlg && FocusWithin(dlg)) d->focusSave = f;
        } else {
            RestoreFocus(dlg);
        }
        return 0;
    case WM_SETFOCUS:
        if (d) RestoreFocus(dlg);
        return 0;
    case WM_SYSCOMMAND:
        // A greyed Close refuses SC_CLOSE from anywhere, a posted one too.
        if ((wParam & 0xFFF0) == SC_CLOSE && IsCloseGrayed(dlg)) return 0;
        break;
    case WM_CLOSE:
        return Close(dlg);
    case WM_NEXTDLGCTL:
        return NextControl(dlg, wParam, lParam);
    case DM_GETDEFID:
        return d && d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        return SetDefaultId(dlg, wParam);
    case WM_SETFONT:
        if (d) d->font = HFONT(wParam);
        return 0;
    case WM_GETFONT:
        return d ? d->font : 0;
    case WM_NCDESTROY: {
        auto &all = UserState().dialogs;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->dlg == dlg) {
                if (all[i]->madeFont) DeleteObject(all[i]->madeFont);
                all.erase(all.begin() + long(i));
                break;
            }
        break;
    }
    default:
        break;
    }
    return DefWindowProc(dlg, message, wParam, lParam);
}

}  // namespace

UINT DialogCode(HWND control, const MSG *msg) {
    if (!IsWindow(control)) return 0;
    return UINT(SendMessage(control, WM_GETDLGCODE, 0, msg ? PtrToLParam(msg) : 0));
}

HWND ControlOf(HWND dlg, HWND h) {
    const Window *w = Get(h);
    while (w && IsChild(*w)) {
        if (w->parent == dlg) return h;
        h = w->parent;
        w = Get(h);
    }
    return 0;
}

void CheckDefaultButton(HWND dlg, HWND oldFocus, HWND newFocus) {
    DialogData *d = DialogOf(dlg);
    if (!d) return;
    d->lastFocus = newFocus;
    HWND def = d->defId ? GetDlgItem(dlg, int16_t(d->defId)) : 0;
    if (IsPushButton(newFocus)) {
        if (oldFocus && oldFocus != newFocus) SetButtonStyle(oldFocus, false);
        if (def && def != newFocus) SetButtonStyle(def, false);
        SetButtonStyle(newFocus, true);
    } else {
        if (oldFocus && oldFocus != def) SetButtonStyle(oldFocus, false);
        if (def) SetButtonStyle(def, true);
    }
}

void DialogSetFocus(HWND dlg, HWND control) {
    if (!IsWindow(control)) return;
    if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, -1));
    HWND old = ControlOf(dlg, GetFocus());
    SetFocus(control);
    if (IsWindow(dlg)) CheckDefaultButton(dlg, old, ControlOf(dlg, GetFocus()));
}

}  // namespace platform::user

using namespace platform::user;

LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(dlg)) return 0;
    DialogData *d = DialogOf(dlg);
    if (d && d->proc) {
        DLGPROC proc = d->proc;
        if (message != WM_NCDESTROY) SetWindowLong(dlg, DWL_MSGRESULT, 0);
        BOOL handled = proc(dlg, message, wParam, lParam);
        if (message == WM_NCDESTROY) return DialogDefault(dlg, message, wParam, lParam);  // the data goes in any case
        if (AnswersDirectly(message) && (handled || message == WM_INITDIALOG)) return LRESULT(WORD(handled));
        if (handled) return IsWindow(dlg) ? GetWindowLong(dlg, DWL_MSGRESULT) : 0;
        if (!IsWindow(dlg)) return 0;
    }
    return DialogDefault(dlg, message, wParam, lParam);
}

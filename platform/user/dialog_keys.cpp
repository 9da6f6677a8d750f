// The keyboard of dialogs: IsDialogMessage and the orders it walks.
//
// Tab and Shift+Tab go round the enabled, visible WS_TABSTOP controls in
// template order; the arrows go round a group (from a WS_GROUP control to
// the next one); Enter presses the default button, Esc Cancel; Alt and a
// letter (or the letter alone, where the focus takes no characters) acts
// on the control whose text underlines it. A control that wants a key
// says so in its answer to WM_GETDLGCODE, and then gets it.
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

std::vector<HWND> ControlsOf(HWND dlg) {
    const Window *w = Get(dlg);
    return w ? w->children : std::vector<HWND>{};
}

// The control's own style decides, not whether the dialog shows yet:
// WM_INITDIALOG looks for the first tab stop of a hidden dialog.
bool Usable(HWND c) {
    const Window *w = Get(c);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

DWORD StyleOf(HWND c) {
    const Window *w = Get(c);
    return w ? w->style : 0;
}

int IndexOf(const std::vector<HWND> &kids, HWND c) {
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == c) return int(i);
    return -1;
}

bool IsPush(UINT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

char Upper(char c) {
    char s[2] = {c, 0};
    AnsiUpper(s);
    return s[0];
}

}  // namespace

// "&x" marks x, "&&" is an ampersand.
bool Underlines(const std::string &text, char letter) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return Upper(text[i + 1]) == Upper(letter);
    }
    return false;
}

namespace {


std::string TextOf(HWND c) {
    char buffer[256];
    GetWindowText(c, buffer, int16_t(sizeof buffer));
    return buffer;
}

void Command(HWND dlg, WORD id, HWND control) {
    SendMessage(dlg, WM_COMMAND, id, MAKELONG(control, BN_CLICKED));
}

// Enter: a focused push button is pressed, else the default button; a
// disabled one is not.
void PressDefault(HWND dlg, HWND focus) {
    WORD id;
    HWND button;
    if (focus && IsPush(DialogCode(focus, nullptr))) {
        button = focus;
        id = WORD(GetDlgCtrlID(focus));
    } else {
        LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
        if (!IsWindow(dlg)) return;
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
        button = GetDlgItem(dlg, int16_t(id));
    }
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    Command(dlg, id, button);
}

void PressCancel(HWND dlg) {
    HWND cancel = GetDlgItem(dlg, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    Command(dlg, IDCANCEL, cancel);
}

// Acts on the control whose text underlines the letter, looking from the
// control after the focus on, so that a second press finds the next one.
// A label passes the focus to the tab stop after it; a push
// button is pressed; a check box is focused and clicked; anything else is
// focused.
bool Mnemonic(HWND dlg, HWND focus, char letter) {
    std::vector<HWND> kids = ControlsOf(dlg);
    int n = int(kids.size()), from = IndexOf(kids, focus);
    for (int k = 1; k <= n; ++k) {
        int i = ((from < 0 ? -1 : from) + k + n) % n;
        HWND c = kids[size_t(i)];
        if (!Usable(c)) continue;
        UINT code = DialogCode(c, nullptr);
        if ((code & DLGC_STATIC) && (StyleOf(c) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) continue;
        if (!Underlines(TextOf(c), letter)) continue;
        if (code & DLGC_STATIC) {
            // A label names the tab stop after it (going round the end): a
            // control without a tab stop, such as a picture between them,
            // does not take its focus.
            if (HWND next = GetNextDlgTabItem(dlg, c, FALSE)) DialogSetFocus(dlg, next);
            return true;
        }
        WORD id = WORD(GetDlgCtrlID(c));
        if (IsPush(code)) {
            Command(dlg, id, c);
        } else if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
            DialogSetFocus(dlg, c);
            if (!IsWindow(c)) return true;
            if ((StyleOf(c) & 0x0F) == BS_AUTOCHECKBOX) SendMessage(c, BM_SETCHECK, SendMessage(c, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
            if (IsWindow(c)) Command(dlg, id, c);
        } else {
            DialogSetFocus(dlg, c);
        }
        return true;
    }
    return false;
}

bool IsInside(HWND dlg, HWND h) { return h == dlg || ControlOf(dlg, h); }

// What a dialog key does; false leaves the message to the control.
bool DialogKey(HWND dlg, const MSG &msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
    HWND focus = ControlOf(dlg, msg.hwnd);
    UINT code = DialogCode(msg.hwnd, &msg);
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg.message) {
    case WM_KEYDOWN:
        switch (msg.wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) return false;
            if (HWND next = GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0)) DialogSetFocus(dlg, next);
            return true;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            if (HWND next = GetNextDlgGroupItem(dlg, focus, msg.wParam == VK_LEFT || msg.wParam == VK_UP))
                DialogSetFocus(dlg, next);
            return true;
        case VK_RETURN:
            PressDefault(dlg, focus);
            return true;
        case VK_ESCAPE:
            PressCancel(dlg);
            return true;
        default:
            return false;
        }
    case WM_CHAR:
        // The characters of the keys above never reach a control that did
        // not ask for them.
        if (msg.wParam == '\t' && (code & DLGC_WANTTAB)) return false;
        if (msg.wParam == '\t' || msg.wParam == '\r' || msg.wParam == 0x1B) return true;
        if (code & DLGC_WANTCHARS) return false;
        return Mnemonic(dlg, focus, char(msg.wParam));
    case WM_SYSCHAR:
        return Mnemonic(dlg, focus, char(msg.wParam));
    default:
        return false;
    }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
    std::vector<HWND> kids = ControlsOf(dlg);
    int n = int(kids.size());
    if (!n) return 0;
    int from = IndexOf(kids, control);
    if (from < 0) from = previous ? 0 : n - 1;  // so the walk starts at the last or the first
    for (int k = 1; k <= n; ++k) {
        int i = ((from + (previous ? -k : k)) % n + n) % n;
        HWND c = kids[size_t(i)];
        if (Usable(c) && (StyleOf(c) & WS_TABSTOP)) return c;
    }
    return 0;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
    std::vector<HWND> kids = ControlsOf(dlg);
    int at = IndexOf(kids, control);
    if (at < 0) return GetNextDlgTabItem(dlg, 0, FALSE);
    int n = int(kids.size()), first = at, end = at + 1;
    while (first > 0 && !(StyleOf(kids[size_t(first)]) & WS_GROUP)) --first;
    while (end < n && !(StyleOf(kids[size_t(end)]) & WS_GROUP)) ++end;
    int size = end - first;
    for (int k = 1; k <= size; ++k) {
        int i = first + (((at - first) + (previous ? -k : k)) % size + size) % size;
        if (Usable(kids[size_t(i)])) return kids[size_t(i)];
    }
    return control;
}

// Takes the messages of the dialog and its controls: gives the keys their
// dialog meaning and dispatches the rest. The modal loop has offered the
// message to the hooks already, so this does not.
BOOL IsDialogMessage(HWND dlg, LPMSG msg) {
    if (!msg || !IsWindow(dlg) || !IsInside(dlg, msg->hwnd)) return FALSE;
    if (!DialogKey(dlg, *msg)) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    // A click or a control may have moved the focus: the heavy frame
    // follows it.
    if (DialogData *d = DialogOf(dlg)) {
        HWND f = ControlOf(dlg, GetFocus());
        if (f && f != d->lastFocus) CheckDefaultButton(dlg, d->lastFocus, f);
    }
    return TRUE;
}

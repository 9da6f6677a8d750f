// The controls of a dialog by their ids: finding them, their texts, their
// numbers and their check marks.
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number with blanks around it and, when signed, a minus sign;
// within 16 bits, signed or not. Anything else is not a number.
bool ParseInt(const std::string &s, bool isSigned, int32_t &out) {
    size_t i = 0, n = s.size();
    while (i < n && IsBlank(s[i])) ++i;
    bool negative = false;
    if (isSigned && i < n && s[i] == '-') {
        negative = true;
        ++i;
    }
    size_t digits = 0;
    int32_t v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
        v = v * 10 + (s[i] - '0');
        if (v > 65535) return false;
    }
    while (i < n && IsBlank(s[i])) ++i;
    if (!digits || i != n) return false;
    if (negative) v = -v;
    if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return false;
    out = v;
    return true;
}

std::string TextOf(HWND h) {
    int16_t length = int16_t(SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0) return std::string();
    std::string text(size_t(length) + 1, '\0');
    int16_t got = GetWindowText(h, text.data(), int16_t(text.size()));
    text.resize(got > 0 ? size_t(got) : 0);
    return text;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

HWND GetDlgItem(HWND dlg, int16_t id) {
    const Window *w = Get(dlg);
    if (!w) return 0;
    for (HWND c : w->children)
        if (const Window *cw = Get(c); cw && cw->id == WORD(id)) return c;
    return 0;
}

int16_t GetDlgCtrlID(HWND control) {
    const Window *w = Get(control);
    return w && IsChild(*w) ? int16_t(w->id) : 0;
}

LRESULT SendDlgItemMessage(HWND dlg, int16_t id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dlg, int16_t id, LPCSTR text) {
    if (HWND c = GetDlgItem(dlg, id)) SetWindowText(c, text);
}

int16_t GetDlgItemText(HWND dlg, int16_t id, LPSTR buffer, int16_t max) {
    if (buffer && max > 0) buffer[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    return c ? GetWindowText(c, buffer, max) : 0;
}

void SetDlgItemInt(HWND dlg, int16_t id, UINT value, BOOL isSigned) {
    char text[8];
    wsprintf(text, isSigned ? "%d" : "%u", value);
    SetDlgItemText(dlg, id, text);
}

// 0 with *translated FALSE when the text is not a number or is out of the
// 16-bit range; a signed value comes back as its 16 bits.
UINT GetDlgItemInt(HWND dlg, int16_t id, BOOL *translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    int32_t v = 0;
    if (!c || !ParseInt(TextOf(c), isSigned != FALSE, v)) return 0;
    if (translated) *translated = TRUE;
    return UINT(uint16_t(v));
}

void CheckDlgButton(HWND dlg, int16_t id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, WPARAM(check), 0); }

UINT IsDlgButtonChecked(HWND dlg, int16_t id) { return UINT(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0)); }

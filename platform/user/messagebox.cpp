// MessageBox: a modal dialog made for its text. The box is as wide as the
// text needs (up to five eighths of the screen, then the text wraps), with
// the system icon of its style at the left, its buttons centred below, and
// the whole centred on its owner or on the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/dialog_internal.h"

namespace platform::user {
namespace {

constexpr WORD kIconId = 20;
constexpr WORD kTextId = 21;
constexpr int kMargin = 12;      // pixels around and between the parts
constexpr int kIconSize = 32;
constexpr int kButtonHeight = 23;
constexpr int kButtonMinWidth = 60;

struct Button {
    WORD id;
    const char *label;
};

struct MessageBoxState {
    UINT type;
    HWND owner;
    WORD defaultId;
    std::vector<Button> buttons;
    HWND box = 0;
};

// The boxes open now, innermost last; each state lives in its MessageBox
// call for as long as the box runs.
std::vector<MessageBoxState *> open;

MessageBoxState *StateOf(HWND box) {
    for (MessageBoxState *s : open)
        if (s->box == box) return s;
    return nullptr;
}

std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    default: return {};
    }
}

LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

bool HasButton(const MessageBoxState &s, WORD id) {
    for (const Button &b : s.buttons)
        if (b.id == id) return true;
    return false;
}

DialogItem Item(const char *cls, WORD id, DWORD style, const std::string &text, int x, int y, int cx, int cy) {
    DialogItem it;
    it.className = cls;
    it.id = id;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.text = text;
    it.x = UnitsX(x);
    it.y = UnitsY(y);
    it.cx = UnitsX(cx);
    it.cy = UnitsY(cy);
    return it;
}

struct Extent {
    int cx, cy;
};

// The size a text takes in the system font, wrapped at maxWidth.
Extent Measure(const char *text, int maxWidth, UINT format) {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT r{0, 0, int16_t(maxWidth), 0};
    DrawText(dc, text, -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return Extent{r.right - r.left, r.bottom - r.top};
}

DialogTemplate Layout(const MessageBoxState &s, const char *text, const char *caption) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.caption = caption;
    bool icon = IconOf(s.type) != nullptr;
    int maxText = std::max(UserState().screenWidth * 5 / 8 - 2 * kMargin - (icon ? kIconSize + kMargin : 0), 40);
    Extent size = Measure(text, maxText, DT_WORDBREAK | DT_NOPREFIX);
    int textX = kMargin + (icon ? kIconSize + kMargin : 0);
    int block = std::max(size.cy, icon ? kIconSize : 0);
    int textY = kMargin + (block - size.cy) / 2;

    int buttonWidth = kButtonMinWidth;
    for (const Button &b : s.buttons) buttonWidth = std::max(buttonWidth, Measure(b.label, 1000, DT_SINGLELINE).cx + 16);
    int n = int(s.buttons.size());
    int row = n * buttonWidth + (n - 1) * kMargin;
    int width = std::max(textX + size.cx + kMargin, row + 2 * kMargin);
    int buttonY = kMargin + block + kMargin;
    int height = buttonY + kButtonHeight + kMargin;
    t.cx = UnitsX(width);
    t.cy = UnitsY(height);

    if (icon) t.items.push_back(Item("Static", kIconId, SS_ICON, "", kMargin, kMargin, kIconSize, kIconSize));
    t.items.push_back(Item("Static", kTextId, SS_LEFT | SS_NOPREFIX, text, textX, textY, size.cx + 1, size.cy));
    int x = (DialogX(t.cx) - row) / 2;
    for (int i = 0; i < n; ++i) {
        const Button &b = s.buttons[size_t(i)];
        DWORD style = (b.id == s.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        t.items.push_back(Item("Button", b.id, style, b.label, x, buttonY, buttonWidth, kButtonHeight));
        x += buttonWidth + kMargin;
    }
    return t;
}

// Centred on the owner's window, or on the screen; kept on the screen.
void Centre(HWND box, HWND owner) {
    RECT r, around{0, 0, int16_t(UserState().screenWidth), int16_t(UserState().screenHeight)};
    GetWindowRect(box, &r);
    if (owner && IsWindow(owner)) GetWindowRect(owner, &around);
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = (around.left + around.right - w) / 2, y = (around.top + around.bottom - h) / 2;
    x = std::max(0, std::min(x, UserState().screenWidth - w));
    y = std::max(0, std::min(y, UserState().screenHeight - h));
    MoveWindow(box, int16_t(x), int16_t(y), int16_t(w), int16_t(h), FALSE);
}

BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto *s = static_cast<MessageBoxState *>(LParamToPtr(lParam));
        if (!s) return TRUE;
        s->box = box;
        if (DialogData *d = DialogOf(box)) d->messageBox = true;
        if (LPCSTR icon = IconOf(s->type)) SendDlgItemMessage(box, kIconId, STM_SETICON, LoadIcon(0, icon), 0);
        // Without a Cancel or a lone OK, Esc and Close have nothing to do.
        if (!HasButton(*s, IDCANCEL) && (s->type & MB_TYPEMASK) != MB_OK)
            EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        Centre(box, s->owner);
        SendMessage(box, DM_SETDEFID, s->defaultId, 0);
        DialogSetFocus(box, GetDlgItem(box, int16_t(s->defaultId)));
        return FALSE;
    }
    case WM_COMMAND: {
        MessageBoxState *s = StateOf(box);
        if (!s) return FALSE;
        if (HasButton(*s, wParam)) EndDialog(box, int16_t(wParam));
        else if (wParam == IDCANCEL && (s->type & MB_TYPEMASK) == MB_OK) EndDialog(box, IDOK);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

// The button pressed (IDOK, IDCANCEL, IDYES, IDNO), or 0 when the box
// cannot be made or its style is not one this platform has.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    if (owner && !IsWindow(owner)) owner = 0;
    MessageBoxState s{type, owner, 0, ButtonsOf(type)};
    if (s.buttons.empty()) return 0;
    size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, s.buttons.size() - 1);
    s.defaultId = s.buttons[def].id;
    DialogTemplate t = Layout(s, text ? text : "", caption ? caption : "Error");
    open.push_back(&s);
    HWND box = CreateDialogFrom(0, t, owner, MessageBoxProc, PtrToLParam(&s));
    int16_t result = box ? RunModalDialog(box, owner) : 0;
    open.erase(std::find(open.begin(), open.end(), &s));
    return result < 0 ? 0 : result;
}

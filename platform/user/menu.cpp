// The pop-up menu: a window of its own below a window's system-menu box,
// with the system menu's commands, run in a loop of its own until one is
// chosen or it is dismissed, as TrackPopupMenu runs a menu.
//
// With the menu open, the keys are the menu's: Up and Down move the
// highlight, Enter chooses it, a command's underlined letter chooses that
// command, Esc and Alt close the menu. The mouse highlights the item under
// it, and letting go of the button on an item chooses it; a click anywhere
// else closes the menu, and a second click on the system-menu box soon
// after the one that opened it chooses Close, as a double click on the box
// does. A greyed command can be highlighted, never chosen. Every other
// message is dispatched as usual meanwhile, so other windows paint and
// animate behind the menu.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

constexpr char kMenuClass[] = "SolvaneMenu";

// The commands, in the order shown; the text after a tab is the key that
// does the same, drawn at the right.
struct Item {
    UINT command;
    const char *text;
};
constexpr Item kItems[] = {
    {SC_MOVE, "&Move"},
    {SC_CLOSE, "&Close\tAlt+F4"},
};
constexpr int kCount = int(sizeof kItems / sizeof kItems[0]);

// Pixels around the texts: the left margin leaves room for a check mark, as
// in every menu of Windows 3.1.
constexpr int kLeft = 16, kRight = 8, kGap = 16, kRowExtra = 3;

// The menu shown now (one at a time: its loop holds the input).
struct Open {
    HWND owner = 0, menu = 0;
    int selected = -1;
    int rowHeight = 0;
};
Open shown;

bool CommandEnabled(UINT command) { return !(SystemMenuState(shown.owner, command) & (MF_GRAYED | MF_DISABLED)); }
bool Enabled(int i) { return CommandEnabled(kItems[i].command); }

// The item text before the tab, and the key after it.
void Split(const char *text, std::string *label, std::string *key) {
    const char *tab = std::strchr(text, '\t');
    *label = tab ? std::string(text, size_t(tab - text)) : std::string(text);
    *key = tab ? std::string(tab + 1) : std::string();
}

void PaintMenu(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(h, &client);
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_MENU));
    FillRect(dc, &client, back);
    DeleteObject(back);
    int16_t saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < kCount; ++i) {
        RECT row{client.left, int16_t(i * shown.rowHeight), client.right, int16_t((i + 1) * shown.rowHeight)};
        bool lit = i == shown.selected;
        if (lit) {
            HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &row, b);
            DeleteObject(b);
        }
        SetTextColor(dc, GetSysColor(!Enabled(i) ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        std::string label, key;
        Split(kItems[i].text, &label, &key);
        RECT text{int16_t(row.left + kLeft), row.top, int16_t(row.right - kRight), row.bottom};
        DrawText(dc, label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!key.empty()) DrawText(dc, key.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
    EndPaint(h, &ps);
}

LRESULT MenuProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintMenu(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the owner stays the active window
    }
    return DefWindowProc(h, message, wParam, lParam);
}

// The menu's size for its texts in the system font.
POINT MenuSize() {
    HDC dc = GetDC(0);
    int16_t saved = SaveDC(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int widest = 0;
    for (const Item &it : kItems) {
        std::string label, key;
        Split(it.text, &label, &key);
        RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
        DrawText(dc, label.c_str(), -1, &a, DT_SINGLELINE | DT_CALCRECT);
        if (!key.empty()) DrawText(dc, key.c_str(), -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        widest = std::max(widest, a.right + (key.empty() ? 0 : kGap + b.right));
    }
    RestoreDC(dc, saved);
    ReleaseDC(0, dc);
    shown.rowHeight = tm.tmHeight + kRowExtra;
    int border = 2 * GetSystemMetrics(SM_CXBORDER);
    return POINT{int16_t(kLeft + widest + kRight + border), int16_t(kCount * shown.rowHeight + border)};
}

// The item at a point of the screen, -1 outside the items.
int ItemAt(POINT p) {
    if (!IsWindow(shown.menu)) return -1;
    ScreenToClient(shown.menu, &p);
    RECT client;
    GetClientRect(shown.menu, &client);
    if (!PtInRect(&client, p) || shown.rowHeight <= 0) return -1;
    return std::min(kCount - 1, p.y / shown.rowHeight);
}

void Select(int i) {
    if (i == shown.selected) return;
    shown.selected = i;
    InvalidateRect(shown.menu, NULL, FALSE);
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsButtonDown(UINT m) {
    switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
        return true;
    }
    return false;
}

// What one message does to the menu: 0 to go on, else the command chosen,
// or kDismiss.
constexpr UINT kDismiss = 1;

UINT MenuKey(const MSG &msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        switch (msg.wParam) {
        case VK_UP: Select(shown.selected <= 0 ? kCount - 1 : shown.selected - 1); return 0;
        case VK_DOWN: Select(shown.selected < 0 || shown.selected >= kCount - 1 ? 0 : shown.selected + 1); return 0;
        case VK_RETURN: return shown.selected >= 0 && Enabled(shown.selected) ? kItems[shown.selected].command : 0;
        case VK_ESCAPE:
        case VK_F10: return kDismiss;
        case VK_MENU: return msg.lParam & (1L << 30) ? 0 : kDismiss;  // pressed again, not held
        }
        TranslateMessage(&msg);  // the letters come back as characters
        return 0;
    }
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        char letter = char(msg.wParam);
        for (int i = 0; i < kCount; ++i)
            if (letter && Underlines(kItems[i].text, letter)) {
                Select(i);
                return Enabled(i) ? kItems[i].command : 0;
            }
    }
    return 0;
}

UINT MenuMouse(const MSG &msg, const RECT &box, bool byMouse, DWORD openedAt) {
    int i = ItemAt(msg.pt);
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        if (i >= 0) Select(i);
        return 0;
    }
    if (IsButtonDown(msg.message)) {
        if (i >= 0) {
            Select(i);
            return 0;
        }
        if (PtInRect(&box, msg.pt) && byMouse && msg.time - openedAt <= GetDoubleClickTime())
            return CommandEnabled(SC_CLOSE) ? SC_CLOSE : kDismiss;
        return kDismiss;  // elsewhere, the box included: the menu closes
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
        return i >= 0 && Enabled(i) ? kItems[i].command : 0;
    return 0;
}

}  // namespace

void RegisterMenuClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterSystemClass(&wc);
}

void TrackSystemMenu(HWND h, bool byMouse) {
    h = TopLevelOf(h);
    RECT box;
    if (shown.menu || !SystemMenuBox(h, &box)) return;
    DWORD openedAt = GetTickCount();
    shown = Open{h, 0, byMouse ? -1 : 0, 0};
    POINT size = MenuSize();
    // Below the box, kept on the screen.
    int x = std::clamp<int>(box.left, 0, std::max(0, UserState().screenWidth - size.x));
    int y = box.bottom;
    if (y + size.y > UserState().screenHeight) y = std::max(0, box.top - size.y);
    HWND menu = CreateWindow(kMenuClass, "", WS_POPUP | WS_BORDER, int16_t(x), int16_t(y), size.x, size.y, h, 0, 0,
                             nullptr);
    if (!menu) {
        shown = Open{};
        return;
    }
    shown.menu = menu;
    RedrawFrame(h);  // the box shows the menu down
    ShowWindow(menu, SW_SHOWNA);
    UpdateWindow(menu);
    SetCapture(menu);
    UINT chosen = 0;
    MSG msg;
    while (!chosen && IsWindow(menu) && IsWindow(h) && GetCapture() == menu) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(int16_t(msg.wParam));  // the quit message belongs to the loop outside
            break;
        }
        if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSDEADCHAR) chosen = MenuKey(msg);
        else if (IsMouseMessage(msg.message)) chosen = MenuMouse(msg, box, byMouse, openedAt);
        else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (GetCapture() == menu) ReleaseCapture();
    shown = Open{};
    if (IsWindow(menu)) DestroyWindow(menu);
    if (IsWindow(h)) RedrawFrame(h);
    if (chosen > kDismiss && IsWindow(h)) SendMessage(h, WM_SYSCOMMAND, chosen, 0);
}

bool SystemMenuOpen() { return shown.menu != 0; }
HWND SystemMenuOwner() { return shown.menu ? shown.owner : 0; }

}  // namespace platform::user

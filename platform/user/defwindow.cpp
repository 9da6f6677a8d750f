// The default processing of window messages.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {

LRESULT AnswerGetText(const std::string &text, WPARAM max, LPARAM buffer) {
    char *out = static_cast<char *>(LParamToPtr(buffer));
    if (!out || max == 0) return 0;
    size_t n = std::min(text.size(), size_t(max) - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return LRESULT(n);
}

namespace {

// Fills the client area with the class brush. A class brush may also be a
// system colour number plus one, as Win16 allows.
LRESULT EraseBackground(HWND h, HDC dc) {
    const Window *w = Get(h);
    if (!w || !w->cls->wc.hbrBackground || !dc) return 0;
    HBRUSH brush = w->cls->wc.hbrBackground, made = 0;
    if (brush <= COLOR_BTNHIGHLIGHT + 1) brush = made = CreateSolidBrush(GetSysColor(int16_t(brush - 1)));
    RECT client;
    GetClientRect(h, &client);
    FillRect(dc, &client, brush);
    if (made) DeleteObject(made);
    return 1;
}

LRESULT Paint(HWND h) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
}

// A child asks its parent first; the window under the pointer that sets
// no cursor of its own gets its class's (which may be none: a hidden
// cursor). A parent asked on a child's behalf sets nothing itself.
LRESULT SetClassCursor(HWND h, WPARAM wParam, LPARAM lParam) {
    const Window *w = Get(h);
    if (!w) return FALSE;
    if (IsChild(*w) && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (!(w = Get(h))) return FALSE;
    if (wParam != h) return FALSE;
    if (LOWORD(lParam) == HTCLIENT) SetCursor(w->cls->wc.hCursor);
    else SetCursor(LoadCursor(0, IDC_ARROW));  // the frame shows the arrow
    return FALSE;
}

// A child lets its parent decide first, as for the cursor.
LRESULT MouseActivate(HWND h, WPARAM wParam, LPARAM lParam) {
    const Window *w = Get(h);
    if (w && IsChild(*w))
        if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
    return MA_ACTIVATE;
}

LRESULT GetText(HWND h, WPARAM max, LPARAM lParam) {
    const Window *w = Get(h);
    return w ? AnswerGetText(w->text, max, lParam) : 0;
}

LRESULT SetText(HWND h, LPARAM lParam) {
    Window *w = Get(h);
    if (!w) return FALSE;
    const char *text = static_cast<const char *>(LParamToPtr(lParam));
    w->text = text ? text : "";
    if ((w->style & WS_CAPTION) == WS_CAPTION) RedrawFrame(h);  // the caption shows it
    return TRUE;
}

// The system commands that have a default: Close asks the window to close,
// Move follows the pointer or the arrow keys, the system menu drops down
// (from a click on its box, Alt+Space or Alt+minus), the next and previous
// window cycle through our own top-level windows; the task list and hot
// keys do nothing here.
LRESULT SysCommand(HWND h, WPARAM command, LPARAM lParam) {
    switch (command & 0xFFF0) {
    case SC_CLOSE: SendMessage(h, WM_CLOSE, 0, 0); break;
    case SC_MOVE:
        if (!(SystemMenuState(h, SC_MOVE) & (MF_GRAYED | MF_DISABLED))) DefMove(h, lParam);
        break;
    case SC_MOUSEMENU: TrackSystemMenu(h, true); break;
    case SC_KEYMENU:
        if (lParam == ' ' || lParam == '-') TrackSystemMenu(h, false);
        break;
    case SC_NEXTWINDOW: CycleWindows(h, true); break;
    case SC_PREVWINDOW: CycleWindows(h, false); break;
    default: break;
    }
    return 0;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

LRESULT DefWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(h)) return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_PAINT:
        return Paint(h);
    case WM_ERASEBKGND:
        return EraseBackground(h, HDC(wParam));
    case WM_SYSCOMMAND:
        return SysCommand(h, wParam, lParam);
    case WM_SYSCHAR:
        // Alt+Space and Alt+minus open the top-level window's system menu.
        if (wParam == ' ' || wParam == '-') SendMessage(TopLevelOf(h), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close, unless its Close is greyed.
        if (wParam == VK_F4 && (lParam & (1L << 29)))
            if (HWND top = TopLevelOf(h); !IsCloseGrayed(top)) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCCALCSIZE:
        return DefNcCalcSize(h, lParam);
    case WM_NCPAINT:
        return DefNcPaint(h);
    case WM_NCACTIVATE:
        return DefNcActivate(h, wParam);
    case WM_NCLBUTTONDOWN:
        return DefNcButtonDown(h, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        return DefNcDoubleClick(h, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(h);
        return 0;
    case WM_SETCURSOR:
        return SetClassCursor(h, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MouseActivate(h, wParam, lParam);
    case WM_NCHITTEST:
        return DefNcHitTest(h, lParam);
    case WM_GETTEXT:
        return GetText(h, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return LRESULT(Get(h)->text.size());
    case WM_SETTEXT:
        return SetText(h, lParam);
    default:
        return 0;
    }
}

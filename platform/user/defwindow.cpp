// The default processing of window messages.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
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
    char *out = static_cast<char *>(LParamToPtr(lParam));
    if (!w || !out || max == 0) return 0;
    size_t n = std::min(w->text.size(), size_t(max) - 1);
    std::memcpy(out, w->text.data(), n);
    out[n] = 0;
    return LRESULT(n);
}

LRESULT SetText(HWND h, LPARAM lParam) {
    Window *w = Get(h);
    if (!w) return FALSE;
    const char *text = static_cast<const char *>(LParamToPtr(lParam));
    w->text = text ? text : "";
    return TRUE;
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
        if (wParam == SC_CLOSE) SendMessage(h, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the top-level window to close.
        if (wParam == VK_F4 && (lParam & (1L << 29))) PostMessage(TopLevelOf(h), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(h);
        return 0;
    case WM_SETCURSOR:
        return SetClassCursor(h, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MouseActivate(h, wParam, lParam);
    case WM_NCHITTEST:
        return HTCLIENT;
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

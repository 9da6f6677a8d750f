// USER of our Windows 3.1 stand-in: rectangles, windows, messages, timers,
// hooks, focus and the cursor.
#pragma once

#include "platform/win16_types.h"

// ---------------------------------------------------------------------------
// Rectangles (rect.cpp; emptiness, intersection and union inline below).
// An empty rectangle (right <= left or bottom <= top) intersects nothing.
void SetRect(LPRECT r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void SetRectEmpty(LPRECT r);

// Inline, because the update list tests every pair of a frame's rectangles.
inline BOOL IsRectEmpty(LPCRECT r) { return !r || r->right <= r->left || r->bottom <= r->top; }

// FALSE and empty when they do not overlap.
inline BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
    if (!out) return FALSE;
    if (!IsRectEmpty(a) && !IsRectEmpty(b)) {
        RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
               a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
        if (!IsRectEmpty(&r)) {
            *out = r;
            return TRUE;
        }
    }
    *out = RECT{0, 0, 0, 0};
    return FALSE;
}

// An empty input is ignored.
inline BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
    if (!out) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *out = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) { *out = *b; return TRUE; }
    if (eb) { *out = *a; return TRUE; }
    *out = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    return TRUE;
}

BOOL PtInRect(LPCRECT r, POINT p);
void OffsetRect(LPRECT r, int16_t dx, int16_t dy);
BOOL EqualRect(LPCRECT a, LPCRECT b);

// ---------------------------------------------------------------------------
// Window classes and windows.
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

BOOL RegisterClass(const WNDCLASS *wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    int16_t x, int16_t y, int16_t width, int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style,
                  int16_t x, int16_t y, int16_t width, int16_t height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int16_t cmdShow);
// The window rectangle; WM_MOVE and WM_SIZE then give the client area's
// position and size. A new size asks WM_NCCALCSIZE for the client area.
BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
// The window rectangle holds the frame (border, dialog frame, caption) and
// the client area inside it. WS_EX_DLGMODALFRAME gives the dialog frame;
// the dialog manager turns a template's DS_MODALFRAME into it.
void GetClientRect(HWND hwnd, LPRECT r);
void GetWindowRect(HWND hwnd, LPRECT r);   // screen coordinates
void ClientToScreen(HWND hwnd, LPPOINT p);
void ScreenToClient(HWND hwnd, LPPOINT p);
void MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);  // a null window is the screen
// The window rectangle for a client rectangle. There are no menu bars:
// the menu flag adds nothing.
void AdjustWindowRect(LPRECT r, DWORD style, BOOL menu);
void AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exStyle);
// GWW_HWNDPARENT is a child's parent and a popup's owner. GWL_WNDPROC is a
// number that stands for the procedure for the whole run (a native address
// does not fit in a LONG); WndProcFromLong turns it back.
WORD GetWindowWord(HWND hwnd, int16_t index);
LONG GetWindowLong(HWND hwnd, int16_t index);
WORD SetWindowWord(HWND hwnd, int16_t index, WORD value);
LONG SetWindowLong(HWND hwnd, int16_t index, LONG value);
HWND GetParent(HWND hwnd);
void SetWindowText(HWND hwnd, LPCSTR text);
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t max);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC WndProcFromLong(LONG value);       // null for anything GWL_WNDPROC did not give

// ---------------------------------------------------------------------------
// Painting.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
void InvalidateRect(HWND hwnd, LPCRECT r, BOOL erase);  // r null: the whole client area
void ValidateRect(HWND hwnd, LPCRECT r);
void UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT *ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);                // the whole window, origin at its top left corner
int16_t ReleaseDC(HWND hwnd, HDC dc);

// ---------------------------------------------------------------------------
// Messages. GetMessage takes posted messages first, then input (keys and
// the mouse), then WM_QUIT, then WM_PAINT, then WM_TIMER; when there is
// nothing it shows what was drawn and waits in the host. Input is given
// its window when it is taken, so it follows what earlier input did to the
// focus; the key state (GetKeyState) changes as each key is taken. Keys
// come with Win16 virtual keys (modifiers alone too) and lParam = repeat
// count 1, scan code in bits 16..23, Alt in bit 29, previous state in bit
// 30, key up in bit 31; with Alt (not with Ctrl) and for F10 they are
// system keys. Alt+Tab (Alt+Shift+Tab) and Alt+Shift+Esc (Alt+Esc) become
// WM_SYSCOMMAND SC_NEXTWINDOW (SC_PREVWINDOW), Ctrl+Esc SC_TASKLIST, posted
// to the active window; the program sees neither their press nor its
// release. The mouse goes to the capture window, or to the window under the
// pointer as its WM_NCHITTEST says: client messages with client
// coordinates and MK_ flags, or WM_NC* messages with the hit code and
// screen coordinates, each after a WM_SETCURSOR(window, MAKELONG(hit,
// message)) (none while captured). A press on an inactive top-level
// window first asks WM_MOUSEACTIVATE. A second press within
// GetDoubleClickTime() and SM_CXDOUBLECLK x SM_CYDOUBLECLK on the same
// window is WM_xBUTTONDBLCLK (in the client area for CS_DBLCLKS classes).
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG *msg);    // Enter, Esc, Backspace, Tab -> WM_CHAR; text comes typed
LONG DispatchMessage(const MSG *msg);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int16_t exitCode);
UINT RegisterWindowMessage(LPCSTR name);   // 0xC000..0xFFFF, 0 on failure
DWORD GetTickCount();

// ---------------------------------------------------------------------------
// Timers. Ticks arrive as WM_TIMER when the queue has nothing else; at most
// one is pending per timer. The elapse counts on the host's clock (1 ms
// steps; 0 counts as 1). Without a window, SetTimer picks the id.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---------------------------------------------------------------------------
// Hooks: WH_MSGFILTER only. CallMsgFilter hands the hooks the MSG through
// PtrToLParam (a far pointer that ends when CallMsgFilter returns) and
// says whether one of them took it.
FARPROC SetWindowsHook(int16_t kind, FARPROC hook);        // returns the previous hook
BOOL UnhookWindowsHook(int16_t kind, FARPROC hook);
LRESULT DefHookProc(int16_t code, WPARAM wParam, LPARAM lParam, FARPROC *next);
BOOL CallMsgFilter(LPMSG msg, int16_t code);               // what dialog loops call

// ---------------------------------------------------------------------------
// Dialogs (dialog*.cpp). Templates are RT_DIALOG resources in the binary
// layout of Windows 3.x, or the same bytes in memory (the Indirect forms).
// Dialog units are pixels at base units 6 x 13 (x * 6 / 4, y * 13 / 8);
// the template's size is the client area. DialogBox returns what
// EndDialog gave, or -1 when the dialog cannot be made; CreateDialog 0.
int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc);
int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM param);
int16_t DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, FARPROC dialogProc);
int16_t DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, FARPROC dialogProc,
                               LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc, LPARAM param);
HWND CreateDialogIndirect(HINSTANCE instance, const void *dialogTemplate, HWND owner, FARPROC dialogProc);
HWND CreateDialogIndirectParam(HINSTANCE instance, const void *dialogTemplate, HWND owner, FARPROC dialogProc,
                               LPARAM param);
void EndDialog(HWND dlg, int16_t result);
LRESULT DefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);  // the dialog class's procedure
BOOL IsDialogMessage(HWND dlg, LPMSG msg);  // does not call the message-filter hooks
HWND GetDlgItem(HWND dlg, int16_t id);
int16_t GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessage(HWND dlg, int16_t id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dlg, int16_t id, LPCSTR text);
int16_t GetDlgItemText(HWND dlg, int16_t id, LPSTR buffer, int16_t max);
void SetDlgItemInt(HWND dlg, int16_t id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dlg, int16_t id, BOOL *translated, BOOL isSigned);
void CheckDlgButton(HWND dlg, int16_t id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int16_t id);
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous);
// MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL with an MB_ICON* and an
// MB_DEFBUTTON*; modal like DialogBox. The button's id, 0 on failure.
int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------
// The system menu: nothing shows it, but its Close can be greyed, which
// refuses Alt+F4, the double click on the system-menu box and the host's
// close request. EnableMenuItem knows SC_CLOSE by command and returns the
// previous state, or -1.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);  // revert: back to the default, returns 0
BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags);

// ---------------------------------------------------------------------------
// Focus, activation, the cursor and the system.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
void GetCursorPos(LPPOINT p);
void SetCursorPos(int16_t x, int16_t y);
HCURSOR SetCursor(HCURSOR cursor);         // null hides the cursor over our windows
int16_t GetKeyState(int16_t vk);            // 0x8000 while down, 0x0001 toggled
HWND SetCapture(HWND hwnd);                 // returns the window that had it
void ReleaseCapture();
HWND GetCapture();
UINT GetDoubleClickTime();                  // 500 ms
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
int16_t GetSystemMetrics(int16_t index);    // SM_CXSCREEN, SM_CYSCREEN: the bounding box of all displays
DWORD GetSysColor(int16_t index);
BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);  // the program's icons and the system's (32 x 32)
void MessageBeep(UINT type);

// ---------------------------------------------------------------------------
// The system's controls: the classes "STATIC", "BUTTON", "EDIT" and
// "SCROLLBAR", registered when the platform starts (platform/user/controls).
// A program may register a class of the same name; its own class then wins.
// Scroll bar controls (SB_CTL only): the bar never moves itself, its parent
// sets the position from WM_HSCROLL.
void SetScrollRange(HWND hwnd, int16_t bar, int16_t minPos, int16_t maxPos, BOOL redraw);
int16_t SetScrollPos(HWND hwnd, int16_t bar, int16_t pos, BOOL redraw);  // the old position
int16_t GetScrollPos(HWND hwnd, int16_t bar);
void GetScrollRange(HWND hwnd, int16_t bar, int16_t *minPos, int16_t *maxPos);

// The caret (caret.cpp): one for the whole system, drawn by inverting the
// owner's pixels, blinking on a timer. It is hidden after CreateCaret until
// ShowCaret; hides nest.
void CreateCaret(HWND hwnd, HBITMAP bitmap, int16_t width, int16_t height);
void DestroyCaret();
void ShowCaret(HWND hwnd);
void HideCaret(HWND hwnd);
void SetCaretPos(int16_t x, int16_t y);
void GetCaretPos(LPPOINT p);

// The clipboard (clipboard.cpp), the host's when it has one. Data handed
// to SetClipboardData belongs to the clipboard from then on.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);  // the clipboard's block: read it, never free it
BOOL IsClipboardFormatAvailable(UINT format);

// The input watch of the saver window. Any key, any mouse button (the side
// buttons of later mice too), a turn of the wheel, a mouse movement of more
// than 3 pixels from where the cursor first was, or losing the activation
// is a close attempt; the password check decides whether the close goes
// ahead.
#include "shell/input_watch.h"

#include <cstdlib>

#include "password/may_close.h"
#include "platform/win16.h"
#include "shell/state.h"

// A drift of up to this many pixels (|dx| + |dy|) from the reference position
// is a shaky hand or a table knock, not a user.
#define MOUSE_SLACK 3

// ---------------------------------------------------------------------------
// Process-wide state of the input watch.
static BOOL fTracking;      // a reference cursor position has been taken
static POINT ptReference;   // screen cursor position at the first mouse message
static BOOL fClosing;       // a close attempt is under way (the prompt is up) or the close was posted

// ---------------------------------------------------------------------------

static LRESULT CloseAttempt(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Input while the password prompt is up, or after the close was posted,
    // must not open a second prompt.
    if (fClosing)
        return 0;
    fClosing = TRUE;

    if (MayCloseSaver(hwndSaver)) {
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    fClosing = FALSE;
    SetFocus(hwnd);
    // A refused move starts over from wherever the cursor is now; a refused
    // key press keeps the old reference, so the mouse still has to travel.
    if (message == WM_MOUSEMOVE)
        fTracking = FALSE;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

static LRESULT MouseTest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT ptNow;
    int16_t distance;

    // The first mouse message only says where the cursor is: a window that
    // appears under a still cursor gets one.
    if (!fTracking) {
        GetCursorPos(&ptReference);
        fTracking = TRUE;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    // The reference stays put, so slow drifting adds up.
    GetCursorPos(&ptNow);
    distance = (int16_t)(abs(ptNow.x - ptReference.x) + abs(ptNow.y - ptReference.y));
    if (distance > MOUSE_SLACK)
        return CloseAttempt(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Moves the cursor by one pixel and back up, so that a click is felt even
// with the cursor hidden; at a corner where the first move is refused it
// goes the other way.
static void NudgeCursor() {
    POINT p;
    POINT q;

    GetCursorPos(&p);
    p.x = (int16_t)(p.x + 1);
    p.y = (int16_t)(p.y + 1);
    SetCursorPos(p.x, p.y);

    GetCursorPos(&q);
    if (q.x != p.x && q.y != p.y)
        p.x = (int16_t)(p.x - 2);
    p.y = (int16_t)(p.y - 2);
    SetCursorPos(p.x, p.y);
}

LRESULT SaverDefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        break;

    case WM_SETCURSOR:
        SetCursor(0);
        break;

    case WM_CLOSE:
        // A close from outside (the session asking the program to end) is
        // a close under way too: the deactivation that destroying the
        // window brings must not open the password prompt.
        fClosing = TRUE;
        break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        // Losing the activation (another task came up) counts as a movement.
        if (wParam == 0)
            return MouseTest(hwnd, message, wParam, lParam);
        break;

    case WM_MOUSEMOVE:
        return MouseTest(hwnd, message, wParam, lParam);

    case WM_NCACTIVATE:
        // The saver never shows itself inactive, unless it is on its way out.
        if (wParam == 0 && !fClosing)
            return 0;
        break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return CloseAttempt(hwnd, message, wParam, lParam);

    case WM_SYSCOMMAND:
        // Neither a second screen saver nor Alt+F4 may replace the password check.
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)
            return 0;
        break;

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        NudgeCursor();
        return CloseAttempt(hwnd, message, wParam, lParam);

    // A wheel turned is a user at the mouse as much as a click.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return CloseAttempt(hwnd, message, wParam, lParam);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace shell::testing {
void ResetInputWatch() {
    fTracking = FALSE;
    ptReference.x = 0;
    ptReference.y = 0;
    fClosing = FALSE;
}
}  // namespace shell::testing

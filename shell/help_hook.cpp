// Dialog boxes keep F1 from their dialog procedures. This hook sees the key
// in the dialog loop and posts the help message to the dialog instead.
#include "shell/help_hook.h"

#include "platform/win16.h"
#include "shell/state.h"

// ---------------------------------------------------------------------------
// Process-wide state of the help hook.
FARPROC lpfnPreviousHook;   // the hook before ours; DefHookProc passes on to it

// ---------------------------------------------------------------------------

// The dialog that F1 was pressed in: the key arrives at whichever control
// has the focus, so walk up the child windows to the first that is not one.
static HWND TopLevelOf(HWND hwnd) {
    while (HIWORD(GetWindowLong(hwnd, GWL_STYLE)) & HIWORD(WS_CHILD)) {
        HWND hwndParent = (HWND)GetWindowWord(hwnd, GWW_HWNDPARENT);
        if (!hwndParent)
            break;
        hwnd = hwndParent;
    }
    return hwnd;
}

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int16_t code, WPARAM wParam, LPARAM lParam) {
    const MSG *msg;

    if (code < 0)
        return DefHookProc(code, wParam, lParam, &lpfnPreviousHook);
    // Menus and scroll bars have no help of ours, and nobody after us gets them.
    if (code > 0)
        return 0;

    msg = (const MSG *)LParamToPtr(lParam);
    if (!msg || msg->message != WM_KEYDOWN || msg->wParam != VK_F1)
        return DefHookProc(code, wParam, lParam, &lpfnPreviousHook);

    // An F1 that belongs to no window has nobody to ask for help; it is still
    // swallowed, as every F1 in a dialog is.
    if (msg->hwnd)
        PostMessage(TopLevelOf(msg->hwnd), wHelpMessage, 0, 0);
    return 1;
}

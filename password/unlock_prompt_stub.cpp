// Awaiting the unlock prompt's procedure (dialog 2001): until it comes, the
// prompt ends before it is shown, so the close check answers FALSE and a
// protected saver keeps running. Replaced when the prompt comes.
#include "password/may_close.h"
#include "platform/win16.h"

BOOL DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(hDlg, 0);
    return FALSE;
}

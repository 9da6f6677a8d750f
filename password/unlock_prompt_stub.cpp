// Awaiting the unlock prompt (dialog 2001): a dialog procedure that handles
// nothing. The template does not exist yet, so DialogBox fails, the close
// check answers FALSE and a protected saver keeps running. Replaced when the
// prompt comes.
#include "password/may_close.h"

BOOL DLGGETPASSWORD(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

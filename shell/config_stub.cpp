// Awaiting the configuration dialog (dialog 2003): a dialog procedure that
// handles nothing. The template does not exist yet either, so DialogBox
// fails and configuration mode ends at once. Replaced when the dialog comes.
#include "shell/config_stub.h"

BOOL SCREENSAVERCONFIGUREDIALOG(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Whether the running saver may close: at once when password protection is
// off, otherwise only after the unlock prompt accepted the password.
#pragma once

#include "platform/win16_types.h"

#define IDD_GET_PASSWORD 2001       // the unlock prompt
#define IDD_INVALID_PASSWORD 2002   // its wrong-password notice

#define IDC_PASSWORD_LABEL 103  // the prompt's "Password:"
#define IDC_PASSWORD_EDIT 107   // the prompt's password field
#define IDC_ICON 108            // the icon of both dialogs

BOOL MayCloseSaver(HWND hwnd);

// Dialog procedures of the unlock prompt and of its wrong-password notice.
BOOL DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the running saver may close: at once when password protection is
// off, otherwise only after the unlock prompt accepted the password.
#pragma once

#include "platform/win16_types.h"

#define IDD_GET_PASSWORD 2001   // the unlock prompt

BOOL MayCloseSaver(HWND hwnd);

// Dialog procedures of the unlock prompt and of its wrong-password notice.
BOOL DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The change-password dialog (dialog 2000): sets the screen-saver password
// when none is stored and changes it when one is.
#pragma once

#include "platform/win16_types.h"

#define IDD_CHANGE_PASSWORD 2000

#define IDC_OLD_LABEL 100
#define IDC_NEW_LABEL 101
#define IDC_RETYPE_LABEL 102
#define IDC_OLD_EDIT 104
#define IDC_NEW_EDIT 105
#define IDC_RETYPE_EDIT 106
#define IDC_PASSWORD_HELP 109

#define PASSWORD_HELP_CONTEXT 9000

BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

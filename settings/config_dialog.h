// The configuration dialog (dialog 2003): refresh interval, sprite count,
// background colour and password protection.
#pragma once

#include "platform/win16_types.h"

#define IDD_CONFIGURE 2003

#define IDC_REFRESH_EDIT 101
#define IDC_PROTECTED 108
#define IDC_SET_PASSWORD 109
#define IDC_HELP_COMMAND 110     // no control of the template sends it
#define IDC_COUNT_SCROLL 300
#define IDC_COLOR_SWATCH 302
#define IDC_CHANGE_COLOR 303

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void InitCountScrollBar(HWND hDlg);
void SaveCountSetting(HWND hDlg);

// Awaiting the configuration dialog: until it exists, this stand-in for its
// dialog procedure lets the launcher build and run.
#pragma once

#include "platform/win16_types.h"

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

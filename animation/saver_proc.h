// The window procedure of the full-screen saver window.
#pragma once

#include "platform/win16_types.h"

#define ID_SAVER_TIMER 200

LRESULT SCREENSAVERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The message-filter hook that gives the saver's dialogs a help key.
#pragma once

#include "platform/win16_types.h"

// The hook that was installed before ours, as SetWindowsHook returned it;
// WinMain sets it, the hook passes on to it.
extern FARPROC lpfnPreviousHook;

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int16_t code, WPARAM wParam, LPARAM lParam);

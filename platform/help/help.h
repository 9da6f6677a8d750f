// The help engine of our Windows 3.1 stand-in.
#pragma once

#include "platform/win16_types.h"

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003

// HELP_CONTEXT shows the topic of that context number of the help file in
// the help window, HELP_CONTENTS its first topic, HELP_QUIT closes a help
// window this process opened. 0 when the file cannot be found or read.
BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data);

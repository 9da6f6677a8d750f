// The program's entry point, the full-screen saver window and the launcher
// of the configuration dialog.
#pragma once

#include "platform/win16_types.h"

#define SAVER_CLASS_NAME "WindowsScreenSaverClass"
#define SAVER_CLASS_STYLE (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS)
#define IDI_SAVER 100           // the program's icon

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow);
BOOL IsSaverCommandLine(LPCSTR lpCmdLine);   // "/s", "-s" or "s" in any case, alone
BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance);
int16_t RunConfigureDialog(HINSTANCE hInstance, BOOL useActiveOwner);
BOOL RegisterSaverDialogClasses(HINSTANCE hInstance);

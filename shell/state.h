// Process-wide values that WinMain sets and every module reads.
#pragma once

#include "platform/win16_types.h"

#define SECTION_BUFFER_LEN 40

extern HINSTANCE hMainInstance;                 // the program's instance: resources, procedure instances
extern char szSectionBuffer[SECTION_BUFFER_LEN]; // "ScreenSaver.Solvane": the saver's profile section
extern UINT wHelpMessage;                       // registered under the section name; 0 if none
extern HWND hwndSaver;                          // the full-screen saver window; null in configuration mode
extern HBRUSH hbrBackground;                   // the background colour; the configuration dialog
                                                // replaces it for its colour swatch

/*
 * Defines the shared globals once; all are zero until first assigned.
 */
#include "shell/state.h"

HINSTANCE hMainInstance;
char szSectionBuffer[SECTION_BUFFER_LEN];
UINT wHelpMessage;
HWND hwndSaver;
HBRUSH hbrBackground;

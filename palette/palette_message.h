// The palette notifications of the saver window.
#pragma once

#include "platform/win16_types.h"

// The saver's logical palette, made from the reference sheet when the saver
// window is created and owned by it; 0 when there is none.
extern HPALETTE hSaverPalette;

// For WM_QUERYNEWPALETTE and WM_PALETTECHANGED: realizes the palette again
// and, when that mapped any entry anew, repaints the whole window. 1 then,
// else 0.
LRESULT HandlePaletteMessage(HWND hwnd, UINT message, WPARAM wParam);

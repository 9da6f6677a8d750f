// Realizing the saver's palette when the system palette changes.
#include "palette/palette_message.h"

#include "platform/win16.h"

// ---------------------------------------------------------------------------
// Process-wide state of the palette.
HPALETTE hSaverPalette;   // the saver window's logical palette, 0 if none

// ---------------------------------------------------------------------------

LRESULT HandlePaletteMessage(HWND hwnd, UINT message, WPARAM wParam) {
    HDC hdc;
    UINT mapped;

    // A change we caused ourselves needs nothing: our palette is the one
    // that was just realized.
    if (message != WM_QUERYNEWPALETTE && !(message == WM_PALETTECHANGED && (HWND)wParam != hwnd))
        return 0;
    if (!hSaverPalette)
        return 0;

    hdc = GetDC(hwnd);
    SelectPalette(hdc, hSaverPalette, FALSE);
    mapped = RealizePalette(hdc);
    ReleaseDC(hwnd, hdc);

    // Entries mapped anew change what the canvas's indices show: repaint all
    // of it, through WM_ERASEBKGND.
    if (mapped > 0) {
        InvalidateRect(hwnd, NULL, TRUE);
        return 1;
    }
    return 0;
}

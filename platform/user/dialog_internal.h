// What the files of the dialog manager share: a dialog template read into
// plain values, the dialog data kept for each dialog window, and the
// helpers of focus and the default button.
#pragma once

#include <string>
#include <vector>

#include "platform/user/user_internal.h"

namespace platform::user {

// One control of a template. A resource name as text (an icon control's)
// may also be an ordinal, written 0xFF and a word in the template.
struct DialogItem {
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    WORD id = 0;
    DWORD style = 0;
    std::string className;
    std::string text;
    bool textIsOrdinal = false;
    WORD textOrdinal = 0;
    std::vector<BYTE> data;                // creation data, for lpCreateParams
};

struct DialogTemplate {
    DWORD style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    std::string menu, className, caption;
    WORD pointSize = 0;                    // with DS_SETFONT
    std::string face;
    std::vector<DialogItem> items;
};

// Reads the binary template of Windows 3.x. False when the bytes end
// before the template does.
bool ReadDialogTemplate(const BYTE *bytes, size_t size, DialogTemplate &out);

// The dialog base units: the average width and the height of the dialog
// font's cell in pixels. Four x units are one base unit, eight y units one.
constexpr int kBaseUnitX = 6, kBaseUnitY = 13;

// Dialog units to pixels.
inline int DialogX(int units) { return units * kBaseUnitX / 4; }
inline int DialogY(int units) { return units * kBaseUnitY / 8; }

// Pixels to dialog units, rounded up so that the pixels come back whole.
inline int16_t UnitsX(int px) { return int16_t((px * 4 + kBaseUnitX - 1) / kBaseUnitX); }
inline int16_t UnitsY(int px) { return int16_t((px * 8 + kBaseUnitY - 1) / kBaseUnitY); }

// Creates the dialog window, its controls and its font, and runs its
// WM_INITDIALOG; shows it when the template asks for WS_VISIBLE. 0 when
// a part cannot be made.
HWND CreateDialogFrom(HINSTANCE instance, const DialogTemplate &t, HWND owner, DLGPROC proc, LPARAM param);

// The dialog data of a dialog window, or null when it is not one.
DialogData *DialogOf(HWND dlg);

// Puts the focus into a control as the dialog manager does: an edit gets
// its whole text selected, and the heavy frame follows the focus.
void DialogSetFocus(HWND dlg, HWND control);

// Moves the heavy frame after the focus moved from one control to
// another: a focused push button wears it, otherwise the default button.
void CheckDefaultButton(HWND dlg, HWND oldFocus, HWND newFocus);

// The control of the dialog that holds the window (itself or an ancestor
// that is a direct child of the dialog); 0 when it is not inside.
HWND ControlOf(HWND dlg, HWND h);

// WM_GETDLGCODE of a control, for the message msg (may be null).
UINT DialogCode(HWND control, const MSG *msg);

}  // namespace platform::user

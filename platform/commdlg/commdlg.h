// The common dialogs of our Windows 3.1 stand-in: the colour chooser.
#pragma once

#include "platform/win16_types.h"

// The record of ChooseColor. Its fields are those of the 16-bit record,
// with native pointers; lStructSize must still say 32, the record's size
// on the 16-bit system.
struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF *lpCustColors;    // 16 custom colours, written back by "Add to Custom Colors"
    DWORD Flags;
    LPARAM lCustData;
    UINT (*lpfnHook)(HWND, UINT, WPARAM, LPARAM);
    LPCSTR lpTemplateName;
};
typedef CHOOSECOLOR *LPCHOOSECOLOR;

#define CHOOSECOLOR_SIZE 32

#define CC_RGBINIT 0x00000001L
#define CC_FULLOPEN 0x00000002L

// Non-zero with rgbResult set when the user chose a colour; 0 after
// Cancel, Esc or Close, and for a record that is not valid.
BOOL ChooseColor(LPCHOOSECOLOR cc);

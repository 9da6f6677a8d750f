// Colour tables of packed DIB headers and the logical palette made from one.
#pragma once

#include "platform/win16_types.h"

#define INFO_HEADER_SIZE 40   // BITMAPINFOHEADER; the other form is the 12-byte BITMAPCOREHEADER
#define PALETTE_VERSION 0x300

BOOL IsInfoHeader(const void *header);
WORD DibColorCount(const void *header);
HPALETTE PaletteFromDib(const void *header);

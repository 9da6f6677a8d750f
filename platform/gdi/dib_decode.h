// Reading device-independent bitmaps: header checks, colour tables, and
// expansion of the pixel rows into 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win16_types.h"

namespace platform::gdi {

struct Palette;

// An uncompressed bottom-up DIB of 1, 4, 8 or 24 bits per pixel, as
// checked by ReadDibHeader or ReadPackedDib.
struct DibLayout {
    int width = 0;
    int height = 0;               // rows, stored bottom row first
    int bitCount = 0;
    int colorCount = 0;           // colour-table entries; 0 for 24 bits
    const uint8_t *colorTable = nullptr;  // right after the header (biSize bytes on)
    const uint8_t *bits = nullptr;
    size_t rowBytes = 0;          // rows are padded to 4 bytes
};

// Checks a BITMAPINFO; the bits are the caller's. False for anything this
// layer does not draw (compressed, top-down, other depths, absurd sizes).
bool ReadDibHeader(const BITMAPINFO *info, DibLayout *out);

// Checks a packed DIB (header, RGBQUAD colour table, rows) of size bytes,
// including that its rows fit.
bool ReadPackedDib(const uint8_t *bytes, size_t size, DibLayout *out);

// The 32-bit pixel of each possible pixel value; values past the colour
// table are black.
void RgbColorTable(const DibLayout &dib, uint32_t colors[256]);
// DIB_PAL_COLORS: the table holds 16-bit indices into a logical palette;
// an index past the palette's end is black.
void PalColorTable(const DibLayout &dib, const Palette &palette, uint32_t colors[256]);

// Expands the rows [top, bottom) as the picture is seen (row 0 at the top)
// into out, whose row 0 receives row top.
void DecodeDibRows(const DibLayout &dib, const uint32_t colors[256], int top, int bottom,
                   uint32_t *out, size_t outStride);
inline void DecodeDib(const DibLayout &dib, const uint32_t colors[256], uint32_t *out, size_t outStride) {
    DecodeDibRows(dib, colors, 0, dib.height, out, outStride);
}

}  // namespace platform::gdi

// DIB colour tables and the logical palette.
#include "palette/dib_palette.h"

#include "platform/win16.h"

// A null header (the reference sheet was not found) is no info header, so
// that no palette is made from it.
BOOL IsInfoHeader(const void *header) {
    return header != NULL && ((const BITMAPINFOHEADER *)header)->biSize == INFO_HEADER_SIZE;
}

WORD DibColorCount(const void *header) {
    WORD bits;
    WORD count;

    if (header == NULL)
        return 0;
    if (IsInfoHeader(header))
        bits = ((const BITMAPINFOHEADER *)header)->biBitCount;
    else
        bits = ((const BITMAPCOREHEADER *)header)->bcBitCount;

    switch (bits) {
    case 1: count = 2; break;
    case 4: count = 16; break;
    case 8: count = 256; break;
    default: count = 0; break;   // true colour or a depth DIBs do not have
    }

    if (IsInfoHeader(header) && ((const BITMAPINFOHEADER *)header)->biClrUsed != 0)
        count = LOWORD(((const BITMAPINFOHEADER *)header)->biClrUsed);
    return count;
}

HPALETTE PaletteFromDib(const void *header) {
    const BITMAPINFOHEADER *bih = (const BITMAPINFOHEADER *)header;
    const RGBQUAD *colors;
    PALETTEENTRY *entries;
    HLOCAL hMem;
    LOGPALETTE *lp;
    HPALETTE hPal;
    WORD n;
    WORD k;

    if (!IsInfoHeader(header))
        return 0;
    n = DibColorCount(header);
    if (n == 0)
        return 0;
    // A local block is at most 64 KB: a colour count this large would wrap
    // the block size and the entries would be written past its end.
    if ((DWORD)(n + 2) * sizeof(PALETTEENTRY) > 0xFFFF)
        return 0;

    hMem = LocalAlloc(LMEM_MOVEABLE, (UINT)((n + 2) * sizeof(PALETTEENTRY)));
    if (!hMem)
        return 0;
    lp = (LOGPALETTE *)LocalLock(hMem);
    if (!lp) {
        LocalFree(hMem);
        return 0;
    }

    lp->palVersion = PALETTE_VERSION;
    lp->palNumEntries = n;
    colors = (const RGBQUAD *)((const BYTE *)header + bih->biSize);
    entries = lp->palPalEntry;
    for (k = 0; k < n; k++) {
        entries[k].peRed = colors[k].rgbRed;
        entries[k].peGreen = colors[k].rgbGreen;
        entries[k].peBlue = colors[k].rgbBlue;
        entries[k].peFlags = 0;
    }

    hPal = CreatePalette(lp);
    LocalUnlock(hMem);
    LocalFree(hMem);
    return hPal;
}

// GDI of our Windows 3.1 stand-in: device contexts, bitmaps, brushes,
// raster operations, DIBs and palettes, over 32-bit colour surfaces.
#pragma once

#include "platform/win16_types.h"

// Objects.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int16_t GetObject(HGDIOBJ object, int16_t size, void *out);
HGDIOBJ GetStockObject(int16_t index);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE *lp);
UINT GetPaletteEntries(HPALETTE pal, UINT first, UINT count, PALETTEENTRY *out);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL background);
UINT RealizePalette(HDC dc);

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int16_t SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int16_t saved);   // negative: relative to the latest save
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

// Bitmaps and brushes.
HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
HBRUSH CreateSolidBrush(COLORREF color);
int16_t FillRect(HDC dc, LPCRECT r, HBRUSH brush);

// Blits.
BOOL BitBlt(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height,
            HDC src, int16_t srcX, int16_t srcY, DWORD rop);
int16_t StretchDIBits(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height,
                      int16_t srcX, int16_t srcY, int16_t srcWidth, int16_t srcHeight,
                      const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop);
COLORREF GetPixel(HDC dc, int16_t x, int16_t y);
// The DC's brush and the destination (PATCOPY, PATINVERT, DSTINVERT,
// BLACKNESS, WHITENESS); BitBlt takes these too, without a source.
BOOL PatBlt(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop);

// Fonts and text. Text is Windows-1252; a string's count is in bytes, and
// DrawText takes -1 for a zero-terminated one.
HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation, int16_t weight,
                 BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT *lf);
int16_t SetBkMode(HDC dc, int16_t mode);  // OPAQUE or TRANSPARENT; 0 on failure
int16_t GetBkMode(HDC dc);
BOOL TextOut(HDC dc, int16_t x, int16_t y, LPCSTR text, int16_t count);
BOOL ExtTextOut(HDC dc, int16_t x, int16_t y, UINT options, LPCRECT r, LPCSTR text, UINT count,
                const int16_t *dx);  // ETO_OPAQUE, ETO_CLIPPED; dx must be null
int16_t DrawText(HDC dc, LPCSTR text, int16_t count, LPRECT r, UINT format);
DWORD GetTextExtent(HDC dc, LPCSTR text, int16_t count);  // MAKELONG(width, height)
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm);

// Pens, lines and rectangles. Pens are one pixel wide. Lines leave their
// end point out; MoveTo answers the old position as MAKELONG(x, y).
HPEN CreatePen(int16_t style, int16_t width, COLORREF color);  // PS_SOLID, PS_DOT, PS_NULL; width 0 or 1
DWORD MoveTo(HDC dc, int16_t x, int16_t y);
BOOL LineTo(HDC dc, int16_t x, int16_t y);
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom);
int16_t FrameRect(HDC dc, LPCRECT r, HBRUSH brush);
void InvertRect(HDC dc, LPCRECT r);
void DrawFocusRect(HDC dc, LPCRECT r);

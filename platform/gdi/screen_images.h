// Bitmaps that the display reads itself, and the parts of the screen whose
// pixels only the display holds (see DisplayImages in gdi_internal.h).
//
// A copy of such a bitmap to the screen is the display's put of that
// rectangle; GDI's own screen pixels there are not written and are marked
// held. Held is kept per tile of the screen, so it never grows with the
// frames; a tile is held when any of its pixels may be. Before GDI's own
// pixels of a held tile are read, or drawn on by a call that may read
// them, the tile is read back from the display (after the damage waiting
// to be shown has been shown, so what comes back is what GDI drew). A call
// that overwrites whole tiles needs nothing read back.
#pragma once

#include "platform/gdi/raster.h"

namespace platform::gdi {

struct Bitmap;

const DisplayImages *Images();

// Before b's pixels are written: the display has done reading them.
inline void BeforePixelsChange(Bitmap &b);

// BitBlt SRCCOPY of box to (screen coordinates, clipped to the source)
// from src, whose pixel for screen pixel (x, y) is (x - dx, y - dy), as the
// display's own put. False when src is no display image or the display
// did not show it: then it is copied as usual.
bool ShowOnScreen(const Target &screen, Bitmap &src, const Box &to, int dx, int dy);

// Before GDI's own pixels of box of the screen are read or written;
// overwrite: every pixel of box is written without being read.
void BringBack(const Box &box, bool overwrite);
// Before the whole screen is read.
void BringBackAll();
bool ScreenHeld();

// The screen is made anew or goes away.
void ForgetHeld();
// b is about to go: the display can no longer be shown from it.
void ForgetShownBitmap(const Bitmap &b);

// The screen damage minus box, which the display shows from elsewhere now
// (screen.cpp).
void CutScreenDamage(const Box &box);

}  // namespace platform::gdi

#include "platform/gdi/objects.h"

namespace platform::gdi {

void AwaitImage(Bitmap &b);

inline void BeforePixelsChange(Bitmap &b) {
    if (b.shown) AwaitImage(b);
}

}  // namespace platform::gdi

// What the screen still holds of a bitmap copied onto it.
//
// A program that keeps its picture in a memory bitmap copies the changed
// parts to the screen after each frame, as rectangles of its own choosing
// that are often much larger than what changed. After a copy of a bitmap
// to the screen at some offset, the screen pixels there equal the bitmap's
// until either side is written; the next copy of that bitmap at that offset
// then only needs the pixels written since (on either side). The screen
// is damaged for the whole rectangle asked for, as before: only the memory
// traffic shrinks.
//
// One bitmap and offset is followed at a time. Every write of the screen
// (AddScreenDamage notes it) and every write of the followed bitmap
// (NoteBitmapWrite, from the deferred-drawing entry points) marks pixels
// stale; copying marks them fresh.
#pragma once

#include "platform/gdi/raster.h"

namespace platform::gdi {

struct Bitmap;

// Box (bitmap coordinates) of b is written, or is about to be.
void NoteBitmapWrite(const Bitmap &b, const Box &box);
// Box (screen coordinates) of the screen is written.
void NoteScreenWrite(const Box &box);
// The screen is made anew or goes away: nothing is known of it.
void ForgetScreenMirror();

// BitBlt SRCCOPY of box to (screen coordinates, clipped to the bitmap)
// from src, whose pixel for screen pixel (x, y) is (x - dx, y - dy).
// pixels are src's as Read gives them; unused (and not to be asked for)
// while src is uniform.
void CopyBitmapToScreen(const Target &screen, const Bitmap &src, const ReadRows &pixels, const Box &to, int dx,
                        int dy);

}  // namespace platform::gdi

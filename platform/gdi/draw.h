// The one way in for every GDI call that reads or writes a DC's pixels.
//
// Copies between memory bitmaps may be deferred (deferred.h), and the
// screen records what was drawn on it. A call that draws does not keep
// those rules itself: it says which box it writes and draws the pieces
// that Write hands it, and a call that reads says so with BeforeRead.
#pragma once

#include "platform/gdi/deferred.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {

// Before the call writes box (surface coordinates) of t: clips it to the
// surface, brings the deferred pixels it overlaps up to date, then calls
// draw(piece) for every piece that may be drawn (on the screen, the visible
// parts, each noted as damage). The pixels of a piece are real, so a call
// may read what it writes (inversions, blending).
template <typename F>
void Write(const Target &t, const Box &box, F draw) {
    Box inside = Intersect(box, t.Bounds());
    if (inside.Empty()) return;
    if (t.bitmap) BeforeWrite(*t.bitmap, inside);
    ForEachClip(t, inside, draw);
}

// Before the call reads pixels of t (the source of a blit, GetPixel).
inline void BeforeRead(const Target &t) {
    if (t.bitmap) Settle(*t.bitmap);
}

}  // namespace platform::gdi

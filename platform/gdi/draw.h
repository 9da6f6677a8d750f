// The one way in for every GDI call that reads or writes a DC's pixels.
//
// Copies between memory bitmaps may be deferred (deferred.h), and the
// screen records what was drawn on it. A call that draws does not keep
// those rules itself: a Target hands out its pixels only through Write,
// for the box the call says it writes, and through Read.
#pragma once

#include "platform/gdi/deferred.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/screen_images.h"

namespace platform::gdi {

// Before the call writes box (surface coordinates) of t: clips it to the
// surface, brings the deferred pixels it overlaps up to date, then calls
// draw(piece, rows) for every piece that may be drawn (on the screen the
// visible parts, each noted as damage). The pixels of a piece are real, so
// a call may read what it writes (inversions, blending). solidPixel: the
// call fills every pixel it is given with that colour.
template <typename F>
void Write(const Target &t, const Box &box, F draw, const uint32_t *solidPixel) {
    Box inside = Intersect(box, t.Bounds());
    if (inside.Empty()) return;
    Rows rows{t.pixels_, size_t(t.stride_)};
    if (!t.screen) {
        if (t.bitmap) BeforeWrite(*t.bitmap, inside);
        draw(inside, rows);
        return;
    }
    for (size_t i = 0; i < t.visibleCount; ++i) {
        Box piece = Intersect(inside, BoxOf(t.visible[i]));
        if (piece.Empty()) continue;
        if (!t.surface) BringBack(piece, solidPixel != nullptr);
        draw(piece, rows);
        RECT r{int16_t(piece.left), int16_t(piece.top), int16_t(piece.right), int16_t(piece.bottom)};
        if (t.surface) AddWindowSurfaceDamage(t.surface, r, solidPixel);
        else AddScreenDamage(r, solidPixel);
    }
}

// The pixels of t to read, all of them real (the source of a blit,
// GetPixel). Reading notes no damage.
inline ReadRows Read(const Target &t) {
    if (t.bitmap) Settle(*t.bitmap);
    if (t.screen && !t.surface) BringBackAll();
    return ReadRows{t.pixels_, size_t(t.stride_)};
}

// Whether a surface pixel is one that t may draw: inside the surface and,
// on the screen, in a visible part.
inline bool MayDraw(const Target &t, int x, int y) {
    Box at{x, y, x + 1, y + 1};
    if (Intersect(at, t.Bounds()).Empty()) return false;
    if (!t.screen) return true;
    for (size_t i = 0; i < t.visibleCount; ++i)
        if (Overlap(at, BoxOf(t.visible[i]))) return true;
    return false;
}

}  // namespace platform::gdi

// Deferred drawing between memory bitmaps.
//
// A sprite is drawn as: copy the canvas under it into a work bitmap, AND a
// mask in, OR the colours in, copy the work bitmap back to the same place.
// Done literally that is five passes over the cell; the first and last are
// pure copies. So a copy between memory bitmaps is not made at once: the
// destination remembers where its pixels come from (and the DIB operations
// drawn on them since), and when it is copied back onto that very place the
// operations are applied to the canvas in place, in one pass. Anything else
// that reads or overwrites the pixels involved first writes them out
// ("settles" them), so every call still sees exactly what the literal
// order of operations would have given.
//
// A bitmap filled whole with one colour is not written either: it only
// remembers the colour ("uniform") until something reads it or draws on a
// part of it. A screen-sized canvas filled at start-up and copied to the
// screen at once then costs one pass over the screen, not three.
//
// A DIB operation over more than the deferred box (a sprite clipped at the
// canvas's edge copies less than its cell) waits as well where it covers
// the bitmap's own pixels around the box: the box's reach grows to the
// operation's box. When the next copy into the bitmap covers the reach,
// those pixels are never drawn.
//
// Rules that keep this sound:
// - A bitmap has at most one deferred box; its pixels outside the box's
//   reach are real, and those of the reach outside the box are its own
//   pixels with the waiting operations still to be applied.
// - The source region of a deferred box never lies under the reach of a
//   deferred box of the source bitmap, so settling reads only real pixels
//   and never recurses.
// - Before any pixels of a bitmap are read, its deferred box is settled;
//   before a box of it is written, its own deferred box if the reach
//   overlaps and every bitmap that reads from that box are settled.
// - A uniform bitmap has no deferred box and no readers; Settle and
//   BeforeWrite write its colour out first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {

struct Bitmap;

constexpr int kMaxDeferredOps = 4;

struct DeferredOp {
    Rop rop = Rop::Copy;
    std::shared_ptr<const std::vector<uint32_t>> keep;  // the DIB expansion the rows live in
    const uint32_t *first = nullptr;                    // the source pixel for the box's top-left
    size_t stride = 0;
};

struct Deferred {
    Bitmap *source = nullptr;
    Box from;  // in the source
    Box box;   // in this bitmap: the pixels of from, then ops in order
    int opCount = 0;
    DeferredOp ops[kMaxDeferredOps];
    // The reach (box when nothing waits around it): around box, the
    // bitmap's own pixels, then aroundOps in order. Their first pixels are
    // the source pixels for the reach's top-left.
    Box reach;
    int aroundCount = 0;
    DeferredOp aroundOps[kMaxDeferredOps];
};

// Whether copies may be deferred now (SetDeferredDrawing).
bool DeferredDrawing();

// Writes out a bitmap's deferred pixels; before anything reads it.
void Settle(Bitmap &b);
// Before an ordinary operation writes box of b.
void BeforeWrite(Bitmap &b, const Box &box);
// A solid fill of the whole of b; false when it must be drawn as usual.
bool FillWhole(Bitmap &b, uint32_t pixel);
// Before b is destroyed: whoever reads it takes its pixels now.
void BeforeDelete(Bitmap &b);

// BitBlt SRCCOPY from memory bitmap src (box from) to memory bitmap dst
// (box to, same size, both clipped). True when recorded instead of drawn.
bool DeferCopy(Bitmap &dst, const Box &to, Bitmap &src, const Box &from);
// The same call when src holds a deferred copy of exactly dst's box to:
// its operations are applied to dst in place. True when done so.
bool ComposeBack(Bitmap &dst, const Box &to, Bitmap &src, const Box &from);
// A DIB operation on box to of dst, whose source pixel for (x, y) is
// pixels[(y - dy) * stride + (x - dx)]. True when recorded on dst's
// deferred box (the parts of to outside it are drawn at once).
bool DeferDibOp(Bitmap &dst, const Box &to, Rop rop, const std::shared_ptr<const std::vector<uint32_t>> &pixels,
                size_t stride, int dx, int dy);

}  // namespace platform::gdi

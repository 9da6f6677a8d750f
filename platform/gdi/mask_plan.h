// A sprite drawn as "AND the mask, OR the colours" changes only the pixels
// under it: where the mask is white and the colour black nothing happens,
// and where the mask is black the result is just the colour. A mask plan
// lists, per row of a DIB expansion, the runs that need drawing and whether
// a plain copy does, so a sprite costs a copy of its opaque pixels rather
// than three reads and a write over its whole cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gdi {

struct DeferredOp;

// dst = (dst & mask) | paint over a w x h block; mask and paint are AND and
// OR operations of DIB expansions with the same stride. Plans are made once
// per pair of expansions and offset, and kept.
void MaskPaint(uint32_t *dst, size_t dstStride, const DeferredOp &mask, const DeferredOp &paint, int w, int h);

}  // namespace platform::gdi

// Where a DC's drawing lands, how it is clipped, and the raster operations.
// Shared by GDI's drawing files only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi_internal.h"
#include "platform/win16_types.h"

namespace platform::gdi {

struct Bitmap;

// A rectangle in 32-bit coordinates, so that 16-bit coordinates plus an
// origin never overflow. Right and bottom are exclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

inline Box Intersect(const Box &a, const Box &b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}
inline Box BoxOf(const RECT &r) { return {r.left, r.top, r.right, r.bottom}; }
inline Box Offset(Box b, int dx, int dy) { return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}; }
inline bool Overlap(const Box &a, const Box &b) { return !Intersect(a, b).Empty(); }
inline bool Contains(const Box &outer, const Box &b) {
    return b.left >= outer.left && b.top >= outer.top && b.right <= outer.right && b.bottom <= outer.bottom;
}
inline bool Same(const Box &a, const Box &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rows of a surface, as a drawing call may touch them: Write hands out
// rows to write, Read rows to read (draw.h).
template <typename P>
struct RowsOf {
    P *pixels = nullptr;
    size_t stride = 0;  // pixels per row
    P *Row(int y) const { return pixels + size_t(y) * stride; }
};
using Rows = RowsOf<uint32_t>;
using ReadRows = RowsOf<const uint32_t>;

class Target;
template <typename F>
void Write(const Target &t, const Box &box, F draw, const uint32_t *solidPixel = nullptr);
ReadRows Read(const Target &t);

// The surface a DC draws into, with its origin and clip, looked up afresh for
// every operation (a window's visible part or the selected bitmap may have
// changed since the last one). Its pixels are reached only through Write
// and Read, which keep the rules of deferred drawing and screen damage.
class Target {
public:
    int width = 0, height = 0;
    int originX = 0, originY = 0;       // where logical (0, 0) lies on the surface
    bool screen = false;                // draws on the screen: clipped to visible, adds damage
    int surface = 0;                    // screen only: a window surface's, 0 for the screen itself
    bool mono = false;
    Bitmap *bitmap = nullptr;           // memory DCs: the selected bitmap
    const RECT *visible = nullptr;      // screen only: screen (or the window surface's) coordinates
    size_t visibleCount = 0;

    Box Bounds() const { return {0, 0, width, height}; }
    bool SameSurface(const Target &o) const { return pixels_ == o.pixels_; }

private:
    friend bool TargetOf(HDC dc, Target *out);
    template <typename F>
    friend void Write(const Target &t, const Box &box, F draw, const uint32_t *solidPixel);
    friend ReadRows Read(const Target &t);

    uint32_t *pixels_ = nullptr;
    int stride_ = 0;
};

// False for a DC that is not live, or a screen DC while there is no screen
// (or no window surface of its id).
bool TargetOf(HDC dc, Target *out);

// As AddScreenDamage, for window surface id (screen.cpp).
void AddWindowSurfaceDamage(int id, const RECT &r, const uint32_t *solidPixel);

// The raster operations this layer has: four with a source (SRCCOPY,
// SRCAND, SRCPAINT, SRCINVERT), five with only the DC's brush (the
// pattern) and the destination (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS,
// WHITENESS).
enum class Rop { Copy, And, Paint, Invert, PatCopy, PatInvert, DstInvert, Black, White };
inline bool UsesSource(Rop r) { return r <= Rop::Invert; }
inline bool UsesPattern(Rop r) { return r == Rop::PatCopy || r == Rop::PatInvert; }

// Which operations a caller takes: StretchDIBits needs a source, PatBlt has none.
enum class RopSource { Any, Needed, None };

// Rows of a large surface lie a page or more apart, and after a pause
// between frames each is cold: a block of rows asks for the rows a few
// ahead of the one it works on, so that their misses overlap instead of
// coming one after another.
constexpr int kRowsAhead = 4;
inline void PrefetchRow(const uint32_t *row, int width, bool forWrite) {
    constexpr int kLine = 64 / sizeof(uint32_t);
    for (int x = 0; x < width; x += kLine) {
        if (forWrite)
            __builtin_prefetch(row + x, 1);
        else
            __builtin_prefetch(row + x, 0);
    }
    // The access kind must be a constant even where nothing is inlined (-O0).
    if (forWrite)
        __builtin_prefetch(row + width - 1, 1);
    else
        __builtin_prefetch(row + width - 1, 0);
}

// Decodes a raster operation code. One that the layer lacks, or one of a
// kind the caller does not take, gives false, and one line on stderr the
// first time each caller meets it, so that a missing operation is seen
// rather than silently drawn as a copy.
bool DecodeRop(DWORD code, Rop *out, const char *caller, RopSource allowed = RopSource::Any);

// dst = dst ROP src (ROP pattern) along one row: the one switch over the
// operations. src is read only by the operations with a source, pattern
// only by those with a pattern. The rows must not overlap.
void RopRow(Rop rop, uint32_t *dst, const uint32_t *src, uint32_t pattern, int width);
inline void ApplyRopRow(Rop rop, uint32_t *dst, const uint32_t *src, int width) { RopRow(rop, dst, src, 0, width); }
// Every pixel of box p of rows set to pixel.
void FillRows(const Rows &rows, const Box &p, uint32_t pixel);
// dst = (dst & mask) | paint: a mask ANDed in and colours ORed over it.
void MaskPaintRow(uint32_t *__restrict dst, const uint32_t *__restrict mask, const uint32_t *__restrict paint,
                  int n);
// Several operations in turn along one row: dst = ((dst rops[0] srcs[0]) rops[1] srcs[1]) ...
void ApplyRopsRow(const Rop *rops, const uint32_t *const *srcs, int count, uint32_t *dst, int width);
void ApplyRop(Rop rop, uint32_t *dst, size_t dstStride, const uint32_t *src, size_t srcStride,
              int width, int height);

// A monochrome surface keeps pixels that are black or white; a colour
// becomes white when it is at least as light as mid-grey.
inline uint32_t MonoPixel(uint32_t p) {
    int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
    return sum >= 384 ? 0xFFFFFFu : 0u;
}

}  // namespace platform::gdi

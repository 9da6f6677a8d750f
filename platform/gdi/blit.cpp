// Raster operations and the calls that draw between device bitmaps:
// FillRect, BitBlt, GetPixel.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

// Row kernels, eight pixels a step. They are written with the compiler's
// vector types rather than left to auto-vectorisation: GCC 12 at -O2 keeps
// loops with a run-time count scalar, and these rows are where a frame's
// time goes. Lanes are 16 bytes, which every x86-64 and ARM64 has; loads
// and stores go through memcpy, so rows need no alignment.
typedef uint32_t Lanes __attribute__((vector_size(16)));
constexpr int kLanes = int(sizeof(Lanes) / sizeof(uint32_t));

inline Lanes Load(const uint32_t *p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(uint32_t *p, Lanes v) { std::memcpy(p, &v, sizeof v); }

void AndRow(uint32_t *__restrict dst, const uint32_t *__restrict src, int n) {
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Store(dst + i, Load(dst + i) & Load(src + i));
        Store(dst + i + kLanes, Load(dst + i + kLanes) & Load(src + i + kLanes));
    }
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, Load(dst + i) & Load(src + i));
    for (; i < n; ++i) dst[i] &= src[i];
}

void OrRow(uint32_t *__restrict dst, const uint32_t *__restrict src, int n) {
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Store(dst + i, Load(dst + i) | Load(src + i));
        Store(dst + i + kLanes, Load(dst + i + kLanes) | Load(src + i + kLanes));
    }
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, Load(dst + i) | Load(src + i));
    for (; i < n; ++i) dst[i] |= src[i];
}

void FillRow(uint32_t *dst, uint32_t pixel, int n) {
    Lanes v = Lanes{} + pixel;  // pixel in every lane
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Store(dst + i, v);
        Store(dst + i + kLanes, v);
    }
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, v);
    for (; i < n; ++i) dst[i] = pixel;
}

// The reasons already reported, so that a program calling an unsupported
// operation every frame prints it once.
std::vector<DWORD> &Reported() {
    static std::vector<DWORD> codes;
    return codes;
}

}  // namespace

bool DecodeRop(DWORD code, Rop *out, const char *caller) {
    switch (code) {
    case SRCCOPY: *out = Rop::Copy; return true;
    case SRCAND: *out = Rop::And; return true;
    case SRCPAINT: *out = Rop::Paint; return true;
    default: break;
    }
    std::vector<DWORD> &seen = Reported();
    if (std::find(seen.begin(), seen.end(), code) == seen.end()) {
        seen.push_back(code);
        std::fprintf(stderr, "solvane: %s: raster operation 0x%08X is not supported\n", caller,
                     unsigned(code));
    }
    return false;
}

void MaskPaintRow(uint32_t *__restrict dst, const uint32_t *__restrict mask, const uint32_t *__restrict paint,
                  int n) {
    int i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        Store(dst + i, (Load(dst + i) & Load(mask + i)) | Load(paint + i));
        Store(dst + i + kLanes, (Load(dst + i + kLanes) & Load(mask + i + kLanes)) | Load(paint + i + kLanes));
    }
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, (Load(dst + i) & Load(mask + i)) | Load(paint + i));
    for (; i < n; ++i) dst[i] = (dst[i] & mask[i]) | paint[i];
}

void ApplyRopRow(Rop rop, uint32_t *dst, const uint32_t *src, int width) {
    switch (rop) {
    case Rop::Copy: std::memcpy(dst, src, size_t(width) * sizeof *dst); break;
    case Rop::And: AndRow(dst, src, width); break;
    case Rop::Paint: OrRow(dst, src, width); break;
    }
}

void ApplyRopsRow(const Rop *rops, const uint32_t *const *srcs, int count, uint32_t *dst, int width) {
    // A mask ANDed in and colours ORed over it is how every sprite is
    // drawn: one pass instead of two.
    if (count == 2 && rops[0] == Rop::And && rops[1] == Rop::Paint) {
        MaskPaintRow(dst, srcs[0], srcs[1], width);
        return;
    }
    for (int i = 0; i < count; ++i) ApplyRopRow(rops[i], dst, srcs[i], width);
}

void ApplyRop(Rop rop, uint32_t *dst, size_t dstStride, const uint32_t *src, size_t srcStride,
              int width, int height) {
    for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) ApplyRopRow(rop, dst, src, width);
}

}  // namespace platform::gdi

using namespace platform::gdi;

int16_t FillRect(HDC dc, LPCRECT r, HBRUSH brush) {
    Target t;
    const Brush *b = Get<Brush>(brush);
    if (!r || !b || !TargetOf(dc, &t)) return 0;
    if (b->hollow) return 1;
    uint32_t pixel = PixelFromColorref(b->color);
    if (t.mono) pixel = MonoPixel(pixel);
    Write(t, Offset(BoxOf(*r), t.originX, t.originY), [&](const Box &p, const Rows &rows) {
        for (int y = p.top; y < p.bottom; ++y) FillRow(rows.Row(y) + p.left, pixel, p.Width());
    });
    return 1;
}

BOOL BitBlt(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height,
            HDC src, int16_t srcX, int16_t srcY, DWORD rop) {
    Rop op;
    if (!DecodeRop(rop, &op, "BitBlt")) return FALSE;
    Target d, s;
    if (!TargetOf(dst, &d) || !TargetOf(src, &s)) return FALSE;
    if (d.mono != s.mono) return FALSE;  // no colour conversion between depths
    if (width <= 0 || height <= 0) return TRUE;

    // Only pixels that exist in the source are drawn.
    Box from = {srcX + s.originX, srcY + s.originY, srcX + s.originX + width, srcY + s.originY + height};
    int dx = x + d.originX - from.left, dy = y + d.originY - from.top;
    from = Intersect(from, s.Bounds());
    if (from.Empty()) return TRUE;
    Box to = Offset(from, dx, dy);

    if (d.bitmap) {
        // Between memory bitmaps a copy may be deferred (deferred.h); that
        // needs the boxes as finally drawn.
        to = Intersect(to, d.Bounds());
        if (to.Empty()) return TRUE;
        from = Offset(to, -dx, -dy);
        if (op == Rop::Copy && s.bitmap &&
            (ComposeBack(*d.bitmap, to, *s.bitmap, from) || DeferCopy(*d.bitmap, to, *s.bitmap, from)))
            return TRUE;
    }

    // Source pixels as they were before the call: when source and
    // destination share a surface and overlap, read from a copy.
    ReadRows source = Read(s);
    int baseX = 0, baseY = 0;
    if (s.SameSurface(d) && !Intersect(from, to).Empty()) {
        static std::vector<uint32_t> copy;
        copy.resize(size_t(from.Width()) * size_t(from.Height()));
        ApplyRop(Rop::Copy, copy.data(), size_t(from.Width()), source.Row(from.top) + from.left, source.stride,
                 from.Width(), from.Height());
        source = ReadRows{copy.data(), size_t(from.Width())};
        baseX = from.left;
        baseY = from.top;
    }
    Write(d, to, [&](const Box &p, const Rows &rows) {
        const uint32_t *row = source.Row(p.top - dy - baseY) + (p.left - dx - baseX);
        ApplyRop(op, rows.Row(p.top) + p.left, rows.stride, row, source.stride, p.Width(), p.Height());
    });
    return TRUE;
}

COLORREF GetPixel(HDC dc, int16_t x, int16_t y) {
    Target t;
    if (!TargetOf(dc, &t)) return CLR_INVALID;
    int px = x + t.originX, py = y + t.originY;
    if (!MayDraw(t, px, py)) return CLR_INVALID;
    return ColorrefFromPixel(Read(t).Row(py)[px]);
}

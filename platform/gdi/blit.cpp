// Raster operations and the calls that draw between device bitmaps:
// FillRect, BitBlt, GetPixel.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/screen_images.h"
#include "platform/gdi/screen_mirror.h"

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

void XorRow(uint32_t *__restrict dst, const uint32_t *__restrict src, int n) {
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, Load(dst + i) ^ Load(src + i));
    for (; i < n; ++i) dst[i] ^= src[i];
}

void XorPixelRow(uint32_t *dst, uint32_t pixel, int n) {
    Lanes v = Lanes{} + pixel;
    int i = 0;
    for (; i + kLanes <= n; i += kLanes) Store(dst + i, Load(dst + i) ^ v);
    for (; i < n; ++i) dst[i] ^= pixel;
}

// The operations already reported, by caller, so that a program calling an
// unsupported operation every frame prints it once.
std::vector<std::pair<const char *, DWORD>> &Reported() {
    static std::vector<std::pair<const char *, DWORD>> seen;
    return seen;
}

}  // namespace

bool DecodeRop(DWORD code, Rop *out, const char *caller, RopSource allowed) {
    bool known = true;
    switch (code) {
    case SRCCOPY: *out = Rop::Copy; break;
    case SRCAND: *out = Rop::And; break;
    case SRCPAINT: *out = Rop::Paint; break;
    case SRCINVERT: *out = Rop::Invert; break;
    case PATCOPY: *out = Rop::PatCopy; break;
    case PATINVERT: *out = Rop::PatInvert; break;
    case DSTINVERT: *out = Rop::DstInvert; break;
    case BLACKNESS: *out = Rop::Black; break;
    case WHITENESS: *out = Rop::White; break;
    default: known = false; break;
    }
    if (known && (allowed == RopSource::Any || (allowed == RopSource::Needed) == UsesSource(*out))) return true;
    auto &seen = Reported();
    auto key = std::make_pair(caller, code);
    if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
        seen.push_back(key);
        std::fprintf(stderr, "solvane: %s: raster operation 0x%08X is not supported\n", caller, unsigned(code));
    }
    return false;
}

void RopRow(Rop rop, uint32_t *dst, const uint32_t *src, uint32_t pattern, int width) {
    switch (rop) {
    case Rop::Copy: std::memcpy(dst, src, size_t(width) * sizeof *dst); break;
    case Rop::And: AndRow(dst, src, width); break;
    case Rop::Paint: OrRow(dst, src, width); break;
    case Rop::Invert: XorRow(dst, src, width); break;
    case Rop::PatCopy: FillRow(dst, pattern, width); break;
    case Rop::PatInvert: XorPixelRow(dst, pattern, width); break;
    case Rop::DstInvert: XorPixelRow(dst, 0xFFFFFF, width); break;
    case Rop::Black: FillRow(dst, 0, width); break;
    case Rop::White: FillRow(dst, 0xFFFFFF, width); break;
    }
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
    for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
        if (y + kRowsAhead < height) {
            PrefetchRow(dst + kRowsAhead * dstStride, width, true);
            PrefetchRow(src + kRowsAhead * srcStride, width, false);
        }
        ApplyRopRow(rop, dst, src, width);
    }
}

void FillRows(const Rows &rows, const Box &p, uint32_t pixel) {
    for (int y = p.top; y < p.bottom; ++y) {
        if (y + kRowsAhead < p.bottom) PrefetchRow(rows.Row(y + kRowsAhead) + p.left, p.Width(), true);
        FillRow(rows.Row(y) + p.left, pixel, p.Width());
    }
}

// A solid fill of box (surface coordinates). A memory bitmap filled whole
// only remembers the colour (deferred.h).
void FillBox(const Target &t, const Box &box, uint32_t pixel) {
    if (t.bitmap && Contains(box, t.Bounds()) && FillWhole(*t.bitmap, pixel)) return;
    Write(t, box, [&](const Box &p, const Rows &rows) { FillRows(rows, p, pixel); }, &pixel);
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
    FillBox(t, Offset(BoxOf(*r), t.originX, t.originY), pixel);
    return 1;
}

// PatBlt, and BitBlt with an operation that reads no source: the DC's
// brush and the destination. A null brush paints nothing.
static BOOL PatternBlt(HDC dc, int x, int y, int width, int height, Rop op) {
    Target t;
    const Dc *d = GetDc(dc);
    if (!d || !TargetOf(dc, &t)) return FALSE;
    uint32_t pattern = 0;
    if (UsesPattern(op)) {
        const Object *o = Resolve(d->state.brush);
        if (!o || o->kind != Kind::Brush || static_cast<const Brush *>(o)->hollow) return TRUE;
        pattern = PixelFromColorref(static_cast<const Brush *>(o)->color);
        if (t.mono) pattern = MonoPixel(pattern);
    }
    // A negative size reaches to the left of or above the point.
    Box box{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height)};
    box = Offset(box, t.originX, t.originY);
    if (op == Rop::PatCopy || op == Rop::Black || op == Rop::White) {
        FillBox(t, box, op == Rop::PatCopy ? pattern : op == Rop::Black ? 0 : 0xFFFFFF);
        return TRUE;
    }
    Write(t, box, [&](const Box &p, const Rows &rows) {
        for (int row = p.top; row < p.bottom; ++row) RopRow(op, rows.Row(row) + p.left, nullptr, pattern, p.Width());
    });
    return TRUE;
}

BOOL PatBlt(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height, DWORD rop) {
    Rop op;
    if (!DecodeRop(rop, &op, "PatBlt", RopSource::None)) return FALSE;
    return PatternBlt(dc, x, y, width, height, op);
}

BOOL BitBlt(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height,
            HDC src, int16_t srcX, int16_t srcY, DWORD rop) {
    Rop op;
    if (!DecodeRop(rop, &op, "BitBlt")) return FALSE;
    if (!UsesSource(op)) return width > 0 && height > 0 ? PatternBlt(dst, x, y, width, height, op) : GetDc(dst) != nullptr;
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

    // A uniform bitmap copies as a fill of its colour (onto the screen
    // below, where what the screen holds of it is followed).
    if (op == Rop::Copy && s.bitmap && s.bitmap->uniform && d.bitmap && !s.SameSurface(d)) {
        FillBox(d, to, s.bitmap->uniformPixel);
        return TRUE;
    }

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

    // A bitmap copied to the screen: only what changed since it was last.
    if (d.screen && s.bitmap && op == Rop::Copy) {
        if (ShowOnScreen(d, *s.bitmap, to, dx, dy)) return TRUE;
        CopyBitmapToScreen(d, *s.bitmap, s.bitmap->uniform ? ReadRows{} : Read(s), to, dx, dy);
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

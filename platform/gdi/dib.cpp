// StretchDIBits: 8-bit (and 1-, 4-, 24-bit) DIBs drawn onto device bitmaps.
//
// A program draws the same few sprite sheets every frame, so each DIB is
// expanded into 32-bit pixels once and kept; a blit is then the same row
// loop as BitBlt. An expansion belongs to the bits it came from, the colour
// table and, for DIB_PAL_COLORS, the very palette object it went through:
// selecting another palette makes another expansion.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/draw.h"
#include "platform/gdi/dib_decode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

struct Expansion {
    const uint8_t *bits = nullptr;
    int width = 0, height = 0, bitCount = 0;
    UINT usage = 0;
    uint64_t paletteSerial = 0;     // DIB_PAL_COLORS only
    std::vector<uint8_t> table;     // the colour table as given
    std::vector<uint8_t> raw;       // the bits as they were expanded
    // width * height, rows as seen; shared with deferred operations that
    // still read it after a re-expansion or eviction
    std::shared_ptr<const std::vector<uint32_t>> pixels;
    uint64_t lastUse = 0;
};

// Enough for every sheet of a program under a couple of palettes.
constexpr size_t kMaxExpansions = 16;

struct Cache {
    std::vector<Expansion> entries;
    uint64_t clock = 0;
};

Cache &TheCache() {
    static Cache cache;
    return cache;
}

size_t TableBytes(const DibLayout &dib, UINT usage) {
    return size_t(dib.colorCount) * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
}

bool Matches(const Expansion &e, const DibLayout &dib, UINT usage, uint64_t paletteSerial) {
    return e.bits == dib.bits && e.width == dib.width && e.height == dib.height &&
           e.bitCount == dib.bitCount && e.usage == usage && e.paletteSerial == paletteSerial &&
           e.table.size() == TableBytes(dib, usage) &&
           (e.table.empty() || std::memcmp(e.table.data(), dib.colorTable, e.table.size()) == 0);  // 24 bits: none
}

void Expand(Expansion &e, const DibLayout &dib, const Palette *palette) {
    uint32_t colors[256];
    if (e.usage == DIB_PAL_COLORS)
        PalColorTable(dib, *palette, colors);
    else
        RgbColorTable(dib, colors);
    size_t bytes = dib.rowBytes * size_t(dib.height);
    e.raw.assign(dib.bits, dib.bits + bytes);
    auto pixels = std::make_shared<std::vector<uint32_t>>(size_t(dib.width) * size_t(dib.height));
    DecodeDib(dib, colors, pixels->data(), size_t(dib.width));
    e.pixels = std::move(pixels);
}

// The expansion of a DIB, made now if there is none. used is the part about
// to be drawn (rows as seen): if the program has rewritten it since it was
// expanded (same buffer, new picture), the DIB is expanded anew.
const Expansion &ExpansionOf(const DibLayout &dib, UINT usage, const Palette *palette,
                             uint64_t paletteSerial, const Box &used) {
    Cache &c = TheCache();
    ++c.clock;
    for (Expansion &e : c.entries) {
        if (!Matches(e, dib, usage, paletteSerial)) continue;
        // Stored rows run bottom-up, so the rows seen are one block of
        // bytes; one memcmp over it beats a call per row.
        size_t first = size_t(dib.height - used.bottom) * dib.rowBytes;
        if (std::memcmp(e.raw.data() + first, dib.bits + first, dib.rowBytes * size_t(used.Height())) != 0)
            Expand(e, dib, palette);
        e.lastUse = c.clock;
        return e;
    }
    if (c.entries.size() >= kMaxExpansions) {
        auto oldest = std::min_element(c.entries.begin(), c.entries.end(),
                                       [](const Expansion &a, const Expansion &b) { return a.lastUse < b.lastUse; });
        c.entries.erase(oldest);
    }
    Expansion &e = c.entries.emplace_back();
    e.bits = dib.bits;
    e.width = dib.width;
    e.height = dib.height;
    e.bitCount = dib.bitCount;
    e.usage = usage;
    e.paletteSerial = paletteSerial;
    e.table.assign(dib.colorTable, dib.colorTable + TableBytes(dib, usage));
    e.lastUse = c.clock;
    Expand(e, dib, palette);
    return e;
}

// Nearest-neighbour scaling: destination column u of a span of dstLength
// takes source column srcStart + u * srcLength / dstLength.
inline int SourceAt(int u, int srcStart, int srcLength, int dstLength) {
    return srcStart + int(int64_t(u) * srcLength / dstLength);
}

}  // namespace

void ForgetPaletteInDibCache(uint64_t paletteSerial) {
    auto &entries = TheCache().entries;
    std::erase_if(entries, [&](const Expansion &e) {
        return e.usage == DIB_PAL_COLORS && e.paletteSerial == paletteSerial;
    });
}

}  // namespace platform::gdi

using namespace platform::gdi;

int16_t StretchDIBits(HDC dst, int16_t x, int16_t y, int16_t width, int16_t height,
                      int16_t srcX, int16_t srcY, int16_t srcWidth, int16_t srcHeight,
                      const void *bits, const BITMAPINFO *info, UINT usage, DWORD rop) {
    Rop op;
    if (!DecodeRop(rop, &op, "StretchDIBits", RopSource::Needed)) return 0;
    Target t;
    if (!TargetOf(dst, &t) || t.mono) return 0;
    // Mirroring through negative sizes is not supported; empty is nothing
    // to do (and the bits of an empty call may point nowhere).
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
    DibLayout dib;
    if (!bits || !ReadDibHeader(info, &dib)) return 0;
    dib.bits = static_cast<const uint8_t *>(bits);

    const Palette *palette = nullptr;
    uint64_t paletteSerial = 0;
    if (usage == DIB_PAL_COLORS) {
        const Object *o = Resolve(GetDc(dst)->state.palette);
        if (!o) return 0;
        palette = static_cast<const Palette *>(o);
        paletteSerial = o->serial;
    }

    // Source coordinates count from the bottom row of the DIB; turn them
    // into rows as the picture is seen, top row 0.
    Box dibBox{0, 0, dib.width, dib.height};
    int seenTop = dib.height - srcY - srcHeight;
    Box from{srcX, seenTop, srcX + srcWidth, seenTop + srcHeight};
    Box used = Intersect(from, dibBox);
    if (used.Empty()) return srcHeight;
    Box to{x + t.originX, y + t.originY, x + t.originX + width, y + t.originY + height};

    if (width == srcWidth && height == srcHeight) {
        const Expansion &e = ExpansionOf(dib, usage, palette, paletteSerial, used);
        int dx = to.left - from.left, dy = to.top - from.top;
        Box drawn = Offset(used, dx, dy);
        if (t.bitmap) {
            drawn = Intersect(drawn, t.Bounds());
            if (drawn.Empty()) return srcHeight;
            if (DeferDibOp(*t.bitmap, drawn, op, e.pixels, size_t(dib.width), dx, dy)) return srcHeight;
        }
        Write(t, drawn, [&](const Box &p, const Rows &rows) {
            const uint32_t *row = e.pixels->data() + size_t(p.top - dy) * size_t(dib.width) + (p.left - dx);
            ApplyRop(op, rows.Row(p.top) + p.left, rows.stride, row, size_t(dib.width), p.Width(), p.Height());
        });
        return srcHeight;
    }

    // Scaled: the destination pixels whose source pixel lies inside the DIB.
    // The mapping is monotonic, so they form one box.
    Box reach = to;
    while (reach.left < reach.right && SourceAt(reach.left - to.left, from.left, srcWidth, width) < 0) ++reach.left;
    while (reach.right > reach.left && SourceAt(reach.right - 1 - to.left, from.left, srcWidth, width) >= dib.width) --reach.right;
    while (reach.top < reach.bottom && SourceAt(reach.top - to.top, from.top, srcHeight, height) < 0) ++reach.top;
    while (reach.bottom > reach.top && SourceAt(reach.bottom - 1 - to.top, from.top, srcHeight, height) >= dib.height) --reach.bottom;
    if (reach.Empty()) return srcHeight;
    const Expansion &e = ExpansionOf(dib, usage, palette, paletteSerial, used);
    std::vector<uint32_t> line;
    Write(t, reach, [&](const Box &p, const Rows &rows) {
        line.resize(size_t(p.Width()));
        for (int py = p.top; py < p.bottom; ++py) {
            int sy = SourceAt(py - to.top, from.top, srcHeight, height);
            const uint32_t *row = e.pixels->data() + size_t(sy) * size_t(dib.width);
            for (int px = p.left; px < p.right; ++px)
                line[size_t(px - p.left)] = row[SourceAt(px - to.left, from.left, srcWidth, width)];
            ApplyRop(op, rows.Row(py) + p.left, 0, line.data(), 0, p.Width(), 1);
        }
    });
    return srcHeight;
}

// Deferred drawing between memory bitmaps; see deferred.h for the rules.
#include "platform/gdi/deferred.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/mask_plan.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/screen_images.h"
#include "platform/gdi/screen_mirror.h"

namespace platform::gdi {
namespace {

bool deferring = true;

uint32_t *RowOf(Bitmap &b, int y, int x) { return b.pixels.get() + size_t(y) * size_t(b.width) + size_t(x); }

void Unlink(Bitmap &b) {
    if (!b.deferred) return;
    auto &readers = b.deferred->source->readers;
    readers.erase(std::find(readers.begin(), readers.end(), &b));
    b.deferred.reset();
}

void Link(Bitmap &b, Bitmap &source, const Box &from, const Box &box) {
    assert(!b.deferred && from.Width() == box.Width() && from.Height() == box.Height());
    b.deferred = std::make_unique<Deferred>();
    b.deferred->source = &source;
    b.deferred->from = from;
    b.deferred->box = box;
    b.deferred->reach = box;
    source.readers.push_back(&b);
}

// Calls f(piece) for the up to four pieces of outer around inner, which
// lies inside it.
template <typename F>
void ForAround(const Box &outer, const Box &inner, F f) {
    const Box pieces[4] = {{outer.left, outer.top, outer.right, inner.top},
                           {outer.left, inner.bottom, outer.right, outer.bottom},
                           {outer.left, inner.top, inner.left, inner.bottom},
                           {inner.right, inner.top, outer.right, inner.bottom}};
    for (const Box &p : pieces)
        if (!p.Empty()) f(p);
}

// Copies part (inside the deferred box) of the source's pixels into b.
void CopyIn(Bitmap &b, const Deferred &d, const Box &part) {
    Bitmap &s = *d.source;
    int dx = d.from.left - d.box.left, dy = d.from.top - d.box.top;
    size_t w = size_t(part.Width());
    for (int y = part.top; y < part.bottom; ++y)
        std::memcpy(RowOf(b, y, part.left), RowOf(s, y + dy, part.left + dx), w * sizeof(uint32_t));
}

// Draws the operations waiting around b's deferred box; its reach is the
// box again.
void DrawAround(Bitmap &b) {
    Deferred &d = *b.deferred;
    if (d.aroundCount == 0) return;
    ForAround(d.reach, d.box, [&](const Box &p) {
        for (int i = 0; i < d.aroundCount; ++i) {
            const DeferredOp &op = d.aroundOps[i];
            ApplyRop(op.rop, RowOf(b, p.top, p.left), size_t(b.width),
                     op.first + size_t(p.top - d.reach.top) * op.stride + size_t(p.left - d.reach.left), op.stride,
                     p.Width(), p.Height());
        }
    });
    for (int i = 0; i < d.aroundCount; ++i) d.aroundOps[i] = DeferredOp{};
    d.aroundCount = 0;
    d.reach = d.box;
}

// Applies the recorded operations to rows of a box already holding the
// copied pixels; dst points at the box's top-left.
void ApplyOps(const Deferred &d, uint32_t *dst, size_t dstStride) {
    if (d.opCount == 0) return;
    if (d.opCount == 2 && d.ops[0].rop == Rop::And && d.ops[1].rop == Rop::Paint &&
        d.ops[0].stride == d.ops[1].stride) {
        MaskPaint(dst, dstStride, d.ops[0], d.ops[1], d.box.Width(), d.box.Height());
        return;
    }
    Rop rops[kMaxDeferredOps];
    const uint32_t *srcs[kMaxDeferredOps];
    for (int i = 0; i < d.opCount; ++i) {
        rops[i] = d.ops[i].rop;
        srcs[i] = d.ops[i].first;
    }
    int w = d.box.Width();
    for (int y = 0; y < d.box.Height(); ++y, dst += dstStride) {
        ApplyRopsRow(rops, srcs, d.opCount, dst, w);
        for (int i = 0; i < d.opCount; ++i) srcs[i] += d.ops[i].stride;
    }
}

// Writes out the colour of a uniform bitmap.
void FillOut(Bitmap &b) {
    if (!b.uniform) return;
    BeforePixelsChange(b);
    b.uniform = false;
    // Rows are contiguous: one row as long as the bitmap.
    RopRow(Rop::PatCopy, b.pixels.get(), nullptr, b.uniformPixel, b.width * b.height);
}

// Settles every bitmap reading a part of box of b, but except.
void SettleReaders(Bitmap &b, const Box &box, const Bitmap *except = nullptr) {
    for (size_t i = 0; i < b.readers.size();) {
        Bitmap *r = b.readers[i];
        if (r != except && Overlap(r->deferred->from, box))
            Settle(*r);  // takes it out of the list
        else
            ++i;
    }
}

}  // namespace

void SetDeferredDrawing(bool on) { deferring = on; }
bool DeferredDrawing() { return deferring; }

void Settle(Bitmap &b) {
    FillOut(b);
    if (!b.deferred) return;
    Deferred &d = *b.deferred;
    assert(!d.source->deferred || !Overlap(d.source->deferred->reach, d.from));
    BeforePixelsChange(b);
    CopyIn(b, d, d.box);
    ApplyOps(d, RowOf(b, d.box.top, d.box.left), size_t(b.width));
    DrawAround(b);
    Unlink(b);
}

void BeforeWrite(Bitmap &b, const Box &box) {
    BeforePixelsChange(b);
    NoteBitmapWrite(b, box);
    FillOut(b);
    if (b.deferred && Overlap(b.deferred->reach, box)) Settle(b);
    SettleReaders(b, box);
}

void BeforeDelete(Bitmap &b) {
    ForgetShownBitmap(b);
    if (b.shown) AwaitImage(b);
    while (!b.readers.empty()) Settle(*b.readers.back());
    Unlink(b);
}

bool FillWhole(Bitmap &b, uint32_t pixel) {
    if (!deferring) return false;
    const Box all{0, 0, b.width, b.height};
    SettleReaders(b, all);
    Unlink(b);  // its deferred box is drawn over
    NoteBitmapWrite(b, all);
    b.uniform = true;
    b.uniformPixel = pixel;
    return true;
}

bool DeferCopy(Bitmap &dst, const Box &to, Bitmap &src, const Box &from) {
    if (!deferring || &dst == &src || dst.mono || src.mono) return false;
    FillOut(src);
    FillOut(dst);
    if (src.deferred && Overlap(src.deferred->reach, from)) Settle(src);
    SettleReaders(dst, to);
    // One deferred box per bitmap: an older one goes, unwritten where the
    // new copy covers it.
    if (dst.deferred) {
        Deferred &old = *dst.deferred;
        Box kept = Intersect(old.box, to);
        if (Contains(to, old.reach)) {
            Unlink(dst);
        } else if (old.opCount == 0 && old.aroundCount == 0 && !kept.Empty()) {
            BeforePixelsChange(dst);
            ForAround(old.box, kept, [&](const Box &p) { CopyIn(dst, old, p); });
            Unlink(dst);
        } else {
            Settle(dst);
        }
    }
    NoteBitmapWrite(dst, to);
    Link(dst, src, from, to);
    return true;
}

bool ComposeBack(Bitmap &dst, const Box &to, Bitmap &src, const Box &from) {
    Deferred *d = src.deferred.get();
    if (!deferring || !d || d->source != &dst || !Same(d->box, from) || !Same(d->from, to)) return false;
    assert(!dst.uniform);  // it has a reader
    SettleReaders(dst, to, &src);
    BeforePixelsChange(dst);
    NoteBitmapWrite(dst, to);
    // dst's box still holds what src copied from it (any write there would
    // have settled src): applying src's operations here gives both.
    ApplyOps(*d, RowOf(dst, to.top, to.left), size_t(dst.width));
    for (int i = 0; i < d->opCount; ++i) d->ops[i] = DeferredOp{};
    d->opCount = 0;
    return true;
}

bool DeferDibOp(Bitmap &dst, const Box &to, Rop rop, const std::shared_ptr<const std::vector<uint32_t>> &pixels,
                size_t stride, int dx, int dy) {
    Deferred *d = dst.deferred.get();
    if (!deferring || !d || rop == Rop::Copy || d->opCount == kMaxDeferredOps || !Contains(to, d->box)) return false;
    SettleReaders(dst, to);
    BeforePixelsChange(dst);
    NoteBitmapWrite(dst, to);
    auto source = [&](int x, int y) { return pixels->data() + size_t(y - dy) * stride + size_t(x - dx); };
    // The parts of to around the deferred box hold the bitmap's own pixels:
    // the operation waits there too while every operation around the box
    // covers the same reach; otherwise what waited is drawn, then this.
    const Box &in = d->box;
    if (!Same(to, in)) {
        bool waits = d->aroundCount == 0 || (Same(to, d->reach) && d->aroundCount < kMaxDeferredOps);
        if (!waits) DrawAround(dst);
        if (waits) {
            d->reach = to;
            d->aroundOps[d->aroundCount++] = DeferredOp{rop, pixels, source(to.left, to.top), stride};
        } else {
            ForAround(to, in, [&](const Box &p) {
                ApplyRop(rop, RowOf(dst, p.top, p.left), size_t(dst.width), source(p.left, p.top), stride, p.Width(),
                         p.Height());
            });
        }
    }
    d->ops[d->opCount++] = DeferredOp{rop, pixels, source(in.left, in.top), stride};
    return true;
}

}  // namespace platform::gdi

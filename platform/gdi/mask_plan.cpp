// Mask plans: which pixels a mask-and-colour pair changes, per row.
#include "platform/gdi/mask_plan.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/deferred.h"
#include "platform/gdi/raster.h"

namespace platform::gdi {
namespace {

using Pixels = std::shared_ptr<const std::vector<uint32_t>>;

struct Run {
    int start, end;  // columns of an expansion row, end exclusive
    bool copy;       // every pixel: mask black, so the result is the colour
};

// The runs of a plan cut to the columns [col0, col1) that a sprite's cell
// spans, counted from col0: drawing then needs no clipping, and a row
// outside the cell's shape costs nothing.
struct Window {
    int col0 = 0, col1 = 0;
    std::vector<size_t> rowStart;  // as the plan's
    std::vector<Run> runs;
    uint64_t lastUse = 0;
};

// Keyed by the two expansions (held, so their addresses cannot be reused
// by another picture while the plan lives), the offset of the colour pixel
// from its mask pixel, and the row length.
struct Plan {
    Pixels mask, paint;
    ptrdiff_t delta = 0;
    size_t stride = 0;
    std::vector<size_t> rowStart;  // runs of row r: [rowStart[r], rowStart[r + 1])
    std::vector<Run> runs;
    uint64_t lastUse = 0;
    std::vector<Window> windows;
};

constexpr size_t kMaxPlans = 32;
// A sheet has a few cells; a sprite clipped at the screen's edge makes a
// window of its own for each position.
constexpr size_t kMaxWindows = 8;
// Two runs closer than this become one drawn in full: a short stretch of
// unchanged pixels costs less than another call.
constexpr int kMinGap = 8;
constexpr uint32_t kWhite = 0x00FFFFFF;

struct Plans {
    std::vector<Plan> plans;
    uint64_t clock = 0;
};

Plans &ThePlans() {
    static Plans p;
    return p;
}

void Build(Plan &p) {
    const std::vector<uint32_t> &m = *p.mask, &c = *p.paint;
    size_t rows = m.size() / p.stride;
    p.rowStart.assign(1, 0);
    std::vector<Run> raw;
    for (size_t r = 0; r < rows; ++r) {
        raw.clear();
        for (int x = 0; x < int(p.stride); ++x) {
            ptrdiff_t i = ptrdiff_t(r * p.stride) + x, j = i + p.delta;
            // Pixels whose colour lies outside the colour expansion are
            // never addressed by a valid operation.
            if (j < 0 || j >= ptrdiff_t(c.size())) continue;
            uint32_t mv = m[size_t(i)], cv = c[size_t(j)];
            if (mv == kWhite && cv == 0) continue;  // unchanged
            bool copy = mv == 0;
            if (!raw.empty() && raw.back().end == x && raw.back().copy == copy)
                raw.back().end = x + 1;
            else
                raw.push_back(Run{x, x + 1, copy});
        }
        for (const Run &run : raw) {
            if (!p.runs.empty() && p.runs.size() > p.rowStart.back() && run.start - p.runs.back().end < kMinGap) {
                Run &last = p.runs.back();
                last.copy = last.copy && run.copy && run.start == last.end;
                last.end = run.end;
            } else {
                p.runs.push_back(run);
            }
        }
        p.rowStart.push_back(p.runs.size());
    }
}

const Window &WindowOf(Plan &p, int col0, int col1, uint64_t clock) {
    for (Window &w : p.windows)
        if (w.col0 == col0 && w.col1 == col1) {
            w.lastUse = clock;
            return w;
        }
    if (p.windows.size() >= kMaxWindows)
        p.windows.erase(std::min_element(p.windows.begin(), p.windows.end(),
                                         [](const Window &a, const Window &b) { return a.lastUse < b.lastUse; }));
    Window &w = p.windows.emplace_back();
    w.col0 = col0;
    w.col1 = col1;
    w.lastUse = clock;
    w.rowStart.assign(1, 0);
    for (size_t r = 0; r + 1 < p.rowStart.size(); ++r) {
        for (size_t i = p.rowStart[r]; i < p.rowStart[r + 1]; ++i) {
            int from = std::max(p.runs[i].start, col0), to = std::min(p.runs[i].end, col1);
            if (from < to) w.runs.push_back(Run{from - col0, to - col0, p.runs[i].copy});
        }
        w.rowStart.push_back(w.runs.size());
    }
    return w;
}

Plan &PlanFor(const DeferredOp &mask, const DeferredOp &paint) {
    Plans &all = ThePlans();
    ++all.clock;
    ptrdiff_t delta = (paint.first - paint.keep->data()) - (mask.first - mask.keep->data());
    for (Plan &p : all.plans)
        if (p.mask == mask.keep && p.paint == paint.keep && p.delta == delta && p.stride == mask.stride) {
            p.lastUse = all.clock;
            return p;
        }
    if (all.plans.size() >= kMaxPlans)
        all.plans.erase(std::min_element(all.plans.begin(), all.plans.end(),
                                         [](const Plan &a, const Plan &b) { return a.lastUse < b.lastUse; }));
    Plan &p = all.plans.emplace_back();
    p.mask = mask.keep;
    p.paint = paint.keep;
    p.delta = delta;
    p.stride = mask.stride;
    p.lastUse = all.clock;
    Build(p);
    return p;
}

}  // namespace

void MaskPaint(uint32_t *dst, size_t dstStride, const DeferredOp &mask, const DeferredOp &paint, int w, int h) {
    Plan &p = PlanFor(mask, paint);
    size_t offset = size_t(mask.first - mask.keep->data());
    size_t row0 = offset / p.stride;
    int col0 = int(offset % p.stride);
    const Window &win = WindowOf(p, col0, col0 + w, ThePlans().clock);
    const size_t *start = win.rowStart.data() + row0;
    const Run *runs = win.runs.data();
    const uint32_t *m = mask.first, *c = paint.first;
    for (int y = 0; y < h; ++y, dst += dstStride, m += p.stride, c += p.stride) {
        if (y + kRowsAhead < h && start[y + kRowsAhead] != start[y + kRowsAhead + 1])
            PrefetchRow(dst + kRowsAhead * dstStride, w, true);
        for (const Run *run = runs + start[y], *end = runs + start[y + 1]; run != end; ++run) {
            int x = run->start, n = run->end - run->start;
            if (run->copy)
                std::memcpy(dst + x, c + x, size_t(n) * sizeof *dst);
            else
                MaskPaintRow(dst + x, m + x, c + x, n);
        }
    }
}

}  // namespace platform::gdi

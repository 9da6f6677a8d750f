// What the screen still holds of a bitmap copied onto it; see screen_mirror.h.
#include "platform/gdi/screen_mirror.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/deferred.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

// Past this many stale boxes they fold into their bounding box: more
// copying, never a wrong pixel.
constexpr size_t kMaxStale = 1024;

struct Mirror {
    uint64_t serial = 0;     // the bitmap followed; 0: none
    int dx = 0, dy = 0;      // screen pixel (x, y) shows bitmap pixel (x - dx, y - dy)
    std::vector<Box> stale;  // screen coordinates: where the two may differ
    int copies = 0;          // of this bitmap at this offset
};

// Scratch lists of a copy, kept between copies so that a frame allocates
// nothing.
struct Scratch {
    std::vector<Box> kept, parts, copied;
    std::vector<int> edges;
    std::vector<std::pair<int, int>> spans;
};

Scratch &Temp() {
    static Scratch s;
    return s;
}

constexpr int kCopiesBeforeHugePages = 200;

Mirror &M() {
    static Mirror m;
    return m;
}

void AddStale(const Box &b) {
    Mirror &m = M();
    if (b.Empty()) return;
    m.stale.push_back(b);
    if (m.stale.size() <= kMaxStale) return;
    Box all = m.stale.front();
    for (const Box &s : m.stale)
        all = Box{std::min(all.left, s.left), std::min(all.top, s.top), std::max(all.right, s.right),
                  std::max(all.bottom, s.bottom)};
    m.stale.assign(1, all);
}

// stale minus box: each stale box that box cuts leaves up to four pieces.
void Freshen(const Box &box) {
    std::vector<Box> &stale = M().stale;
    std::vector<Box> &kept = Temp().kept;
    kept.clear();
    for (const Box &s : stale) {
        if (!Overlap(s, box)) {
            kept.push_back(s);
            continue;
        }
        Box in = Intersect(s, box);
        const Box pieces[4] = {{s.left, s.top, s.right, in.top},
                               {s.left, in.bottom, s.right, s.bottom},
                               {s.left, in.top, in.left, in.bottom},
                               {in.right, in.top, s.right, in.bottom}};
        for (const Box &p : pieces)
            if (!p.Empty()) kept.push_back(p);
    }
    stale.swap(kept);
}

// Copies the pixels of piece that lie in a stale box, each once: the stale
// boxes overlap (a sprite's old and new place), so the piece is cut into
// bands of rows between their edges, and each band into merged spans.
void CopyStale(const Box &piece, const Rows &dst, const ReadRows &src, int dx, int dy) {
    std::vector<Box> &parts = Temp().parts;
    std::vector<int> &edges = Temp().edges;
    parts.clear();
    edges.clear();
    for (const Box &s : M().stale) {
        Box b = Intersect(s, piece);
        if (b.Empty()) continue;
        parts.push_back(b);
        edges.push_back(b.top);
        edges.push_back(b.bottom);
    }
    if (parts.empty()) return;
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> &spans = Temp().spans;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        int top = edges[e], bottom = edges[e + 1];
        spans.clear();
        for (const Box &b : parts)
            if (b.top <= top && b.bottom >= bottom) spans.emplace_back(b.left, b.right);
        std::sort(spans.begin(), spans.end());
        for (size_t i = 0; i < spans.size();) {
            int left = spans[i].first, right = spans[i].second;
            for (++i; i < spans.size() && spans[i].first <= right; ++i) right = std::max(right, spans[i].second);
            ApplyRop(Rop::Copy, dst.Row(top) + left, dst.stride, src.Row(top - dy) + (left - dx), src.stride,
                     right - left, bottom - top);
        }
    }
}

}  // namespace

void NoteBitmapWrite(const Bitmap &b, const Box &box) {
    const Mirror &m = M();
    if (b.serial == m.serial) AddStale(Offset(box, m.dx, m.dy));
}

void NoteScreenWrite(const Box &box) {
    if (M().serial) AddStale(box);
}

void ForgetScreenMirror() { M() = Mirror{}; }

void CopyBitmapToScreen(const Target &screen, const Bitmap &src, const ReadRows &pixels, const Box &to, int dx,
                        int dy) {
    Mirror &m = M();
    // A uniform bitmap has no pixels to read (deferred.h): its colour is
    // filled in, and the screen is known to hold it.
    const uint32_t *solid = src.uniform ? &src.uniformPixel : nullptr;
    // A window surface has no mirror: the screen's is followed alone.
    if (!DeferredDrawing() || screen.surface) {
        // Drawing at once: every pixel asked for is copied.
        if (!screen.surface) m = Mirror{};
        if (solid) {
            Write(screen, to, [&](const Box &p, const Rows &rows) { FillRows(rows, p, *solid); }, solid);
            return;
        }
        Write(screen, to, [&](const Box &p, const Rows &rows) {
            ApplyRop(Rop::Copy, rows.Row(p.top) + p.left, rows.stride, pixels.Row(p.top - dy) + (p.left - dx),
                     pixels.stride, p.Width(), p.Height());
        });
        return;
    }
    if (m.serial != src.serial || m.dx != dx || m.dy != dy) {
        // Another bitmap or offset: nothing of the screen is known to match.
        const Surface &s = Screen();
        m = Mirror{src.serial, dx, dy, {Box{0, 0, s.width, s.height}}};
    }
    // A bitmap that keeps being copied to the screen is a program's picture,
    // drawn every frame: past start-up it goes onto huge pages.
    if (++m.copies == kCopiesBeforeHugePages) AdviseHugePages(src.pixels);
    std::vector<Box> &copied = Temp().copied;
    copied.clear();
    Write(
        screen, to,
        [&](const Box &p, const Rows &rows) {
            if (solid)
                FillRows(rows, p, *solid);
            else
                CopyStale(p, rows, pixels, dx, dy);
            copied.push_back(p);
        },
        solid);
    // Writing noted the pieces stale; they now match.
    for (const Box &p : copied) Freshen(p);
}

}  // namespace platform::gdi

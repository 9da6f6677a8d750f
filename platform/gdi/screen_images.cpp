// Bitmaps that the display reads itself; see screen_images.h.
#include "platform/gdi/screen_images.h"

#include <vector>

#include "platform/gdi/deferred.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/screen_mirror.h"

namespace platform::gdi {
namespace {

// Big enough that a screen has a few thousand, small enough that reading
// one back (a dialog's first drawing over the picture) stays small.
constexpr int kTile = 64;

struct Held {
    int columns = 0, rows = 0;   // of the screen as it was when the first tile was held
    std::vector<uint8_t> tiles;  // 1: the display alone has (some of) its pixels
    size_t count = 0;            // tiles held
};

struct Shown {
    const Bitmap *bitmap = nullptr;  // the bitmap last shown, while it lives
    void *image = nullptr;
    int dx = 0, dy = 0;
};

const DisplayImages *images = nullptr;
Held held;
Shown last;

void *ImageOf(const Bitmap &b) { return b.pixels.get_deleter().image; }

Box ScreenBox() { return Box{0, 0, Screen().width, Screen().height}; }

// The tiles that box touches: [x0, x1) x [y0, y1); box inside the screen.
struct TileRange {
    int x0, y0, x1, y1;
};
TileRange TilesOf(const Box &b) { return {b.left / kTile, b.top / kTile, (b.right + kTile - 1) / kTile, (b.bottom + kTile - 1) / kTile}; }

uint8_t &Tile(int x, int y) { return held.tiles[size_t(y) * size_t(held.columns) + size_t(x)]; }

void Hold(const Box &box) {
    Box b = Intersect(box, ScreenBox());
    if (b.Empty()) return;
    if (held.tiles.empty()) {
        held.columns = (Screen().width + kTile - 1) / kTile;
        held.rows = (Screen().height + kTile - 1) / kTile;
        held.tiles.assign(size_t(held.columns) * size_t(held.rows), 0);
    }
    TileRange r = TilesOf(b);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (!Tile(x, y)) {
                Tile(x, y) = 1;
                ++held.count;
            }
}

void Release(int x, int y) {
    if (!Tile(x, y)) return;
    Tile(x, y) = 0;
    --held.count;
}

Box TileBox(int x0, int x1, int y) {
    return Intersect(Box{x0 * kTile, y * kTile, x1 * kTile, (y + 1) * kTile}, ScreenBox());
}

// Calls f(box, isHeld) for the runs of tiles along each tile row of r that
// are all held or all not.
template <typename F>
void ForRuns(const TileRange &r, F f) {
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1;) {
            bool h = Tile(x, y) != 0;
            int end = x + 1;
            while (end < r.x1 && (Tile(end, y) != 0) == h) ++end;
            f(TileBox(x, end, y), h, x, end, y);
            x = end;
        }
    }
}

RECT RectOf(const Box &b) { return RECT{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)}; }

// Reads the held tiles of r back from the display into GDI's own pixels.
void ReadBack(const TileRange &r) {
    bool any = false;
    for (int y = r.y0; y < r.y1 && !any; ++y)
        for (int x = r.x0; x < r.x1 && !any; ++x) any = Tile(x, y) != 0;
    if (!any) return;
    // What waits to be shown goes first: the display then has every pixel
    // that GDI drew, and what comes back around the held ones is the same.
    if (images && images->presentNow) images->presentNow();
    const Surface &s = Screen();
    ForRuns(r, [&](const Box &b, bool h, int x0, int x1, int y) {
        if (!h) return;
        // A display that cannot say leaves GDI's pixels as they are.
        if (images) images->read(RectOf(b), s.pixels + size_t(b.top) * size_t(s.stride) + size_t(b.left), s.stride);
        for (int x = x0; x < x1; ++x) Release(x, y);
    });
}

// One colour over box: the display fills it, and nothing is read from
// either side. It is filled now, alone, so that it is shown as a fill and
// never taken from GDI's own pixels, which stay as they are.
void FillHeld(const Box &box, uint32_t pixel) {
    images->presentNow();
    Hold(box);
    AddScreenDamage(RectOf(box), &pixel);
    images->presentNow();
}

}  // namespace

void SetDisplayImages(const DisplayImages *i) {
    images = i;
    last = Shown{};
}

const DisplayImages *Images() { return images; }

void AwaitImage(Bitmap &b) {
    b.shown = false;
    if (images && ImageOf(b)) images->await(ImageOf(b));
}

bool ScreenHeld() { return held.count != 0; }

void BringBack(const Box &box, bool overwrite) {
    if (!held.count || !Screen().pixels) return;
    Box b = Intersect(box, ScreenBox());
    if (b.Empty()) return;
    TileRange r = TilesOf(b);
    if (!overwrite) {
        ReadBack(r);
        return;
    }
    // Only the tiles it covers whole become GDI's own again.
    TileRange whole{(b.left + kTile - 1) / kTile, (b.top + kTile - 1) / kTile, b.right / kTile, b.bottom / kTile};
    if (b.right == Screen().width) whole.x1 = held.columns;
    if (b.bottom == Screen().height) whole.y1 = held.rows;
    for (int y = whole.y0; y < whole.y1; ++y)
        for (int x = whole.x0; x < whole.x1; ++x) Release(x, y);
}

void BringBackAll() {
    if (held.count && Screen().pixels) ReadBack(TileRange{0, 0, held.columns, held.rows});
}

void ForgetHeld() {
    held = Held{};
    last = Shown{};
}

void ForgetShownBitmap(const Bitmap &b) {
    if (last.bitmap == &b) last = Shown{};
}

bool ShowOnScreen(const Target &screen, Bitmap &src, const Box &to, int dx, int dy) {
    void *image = ImageOf(src);
    if (!images || !image || !screen.screen || screen.surface) return false;
    if (!src.uniform) Settle(src);  // a uniform one is filled, never written out for this
    bool any = false;
    for (size_t i = 0; i < screen.visibleCount; ++i) {
        Box piece = Intersect(Intersect(to, BoxOf(screen.visible[i])), ScreenBox());
        if (piece.Empty()) continue;
        if (src.uniform) {
            FillHeld(piece, src.uniformPixel);
            any = true;
            continue;
        }
        if (!images->show(image, RectOf(piece), dx, dy)) {
            if (!any) return false;
            CopyBitmapToScreen(screen, src, ReadRows{src.pixels.get(), size_t(src.width)}, piece, dx, dy);
            continue;
        }
        any = true;
        src.shown = true;
        Hold(piece);
        CutScreenDamage(piece);
        NoteScreenWrite(piece);  // GDI's own pixels there no longer match the bitmap
    }
    if (any) last = Shown{&src, image, dx, dy};
    return true;
}

void ExposeScreen(const RECT &rect) {
    Box box = Intersect(BoxOf(rect), ScreenBox());
    if (box.Empty()) return;
    if (!held.count) {
        AddScreenDamage(rect);
        return;
    }
    // Held tiles come again from the bitmap last shown there, the rest from
    // GDI's own pixels. The bitmap may have changed since it was shown; its
    // pixels now are the nearest there is to what the display lost.
    ForRuns(TilesOf(box), [&](const Box &b, bool h, int x0, int x1, int y) {
        Box part = Intersect(b, box);
        if (h && last.bitmap && last.bitmap->uniform) {
            FillHeld(part, last.bitmap->uniformPixel);  // its pixels were never written
            return;
        }
        if (h && last.image && images->show(last.image, RectOf(part), last.dx, last.dy)) return;
        if (h)
            for (int x = x0; x < x1; ++x) Release(x, y);
        AddScreenDamage(RectOf(part));
    });
}

}  // namespace platform::gdi

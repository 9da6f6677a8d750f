// The screen surface and the record of what was drawn on it.
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/screen_images.h"
#include "platform/gdi/screen_mirror.h"

namespace platform::gdi {
namespace {

// The backend presents per rectangle, so the list stays short: a rectangle
// inside the last one adds nothing, and past this many the list folds into
// its bounding box (a program drawing a lot between presentations gets one
// large update, not thousands of small ones).
constexpr size_t kMaxDamage = 512;

struct ScreenState {
    PixelBuffer pixels;                  // GDI's own buffer; empty while lent pixels are adopted
    Surface surface;
    bool adopted = false;                // surface.pixels belong to the host
    // Nothing drawn since InitScreen: the pixels are all zero, and GDI's
    // own buffer has not even been touched (its pages come zero-filled).
    bool blank = false;
    std::vector<RECT> damage;
    bool solid = false;  // every damage rectangle filled with solidPixel, nothing else
    uint32_t solidPixel = 0;
};

ScreenState &TheScreen() {
    static ScreenState s;
    return s;
}

void CopyRows(const Surface &from, uint32_t *to, int toStride) {
    for (int y = 0; y < from.height; ++y)
        std::memcpy(to + size_t(y) * size_t(toStride), from.pixels + size_t(y) * size_t(from.stride),
                    size_t(from.width) * sizeof(uint32_t));
}

bool Contains(const RECT &outer, const RECT &r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

}  // namespace

void InitScreen(int width, int height) {
    ScreenState &s = TheScreen();
    if (width < 0 || height < 0 || width > 32767 || height > 32767) width = height = 0;
    s.pixels = width && height ? AllocatePixels(size_t(width) * size_t(height)) : PixelBuffer();
    s.surface = Surface{s.pixels.get(), s.pixels ? width : 0, s.pixels ? height : 0, s.pixels ? width : 0};
    s.adopted = false;
    s.blank = true;
    s.damage.clear();
    s.solid = false;
    ForgetScreenMirror();
    ForgetHeld();
}

void ShutdownScreen() {
    ScreenState &s = TheScreen();
    s.pixels.reset();
    s.surface = Surface{};
    s.adopted = false;
    s.damage.clear();
    ForgetScreenMirror();
    ForgetHeld();
}

const Surface &Screen() { return TheScreen().surface; }

void AdoptScreenBuffer(uint32_t *pixels, int stride) {
    ScreenState &s = TheScreen();
    if (!pixels || !s.surface.pixels || stride < s.surface.width || pixels == s.surface.pixels) return;
    if (s.blank) {
        // Zeros need not be read from a buffer that was never touched.
        for (int y = 0; y < s.surface.height; ++y)
            std::memset(pixels + size_t(y) * size_t(stride), 0, size_t(s.surface.width) * sizeof(uint32_t));
    } else {
        CopyRows(s.surface, pixels, stride);
    }
    s.pixels.reset();
    s.surface.pixels = pixels;
    s.surface.stride = stride;
    s.adopted = true;
}

void ReleaseScreenBuffer() {
    ScreenState &s = TheScreen();
    if (!s.adopted) return;
    PixelBuffer own = AllocatePixels(size_t(s.surface.width) * size_t(s.surface.height), true);
    if (!own) {
        // Without memory the screen has no pixels (drawing on it fails)
        // rather than pixels that are about to go.
        s.surface.pixels = nullptr;
        s.adopted = false;
        return;
    }
    CopyRows(s.surface, own.get(), s.surface.width);
    s.pixels = std::move(own);
    s.surface.pixels = s.pixels.get();
    s.surface.stride = s.surface.width;
    s.adopted = false;
}

bool ScreenBufferAdopted() { return TheScreen().adopted; }

std::vector<RECT> TakeScreenDamage(bool *solid, uint32_t *solidPixel) {
    ScreenState &s = TheScreen();
    if (solid) *solid = s.solid && !s.damage.empty();
    if (solidPixel) *solidPixel = s.solidPixel;
    s.solid = false;
    std::vector<RECT> out;
    out.swap(s.damage);
    return out;
}

void AddScreenDamage(const RECT &r, const uint32_t *solidPixel) {
    ScreenState &s = TheScreen();
    Box b = Intersect(BoxOf(r), Box{0, 0, s.surface.width, s.surface.height});
    if (b.Empty()) return;
    s.blank = false;
    NoteScreenWrite(b);
    RECT c{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)};
    std::vector<RECT> &d = s.damage;
    // A fill over everything drawn before leaves one colour to show.
    if (solidPixel && std::all_of(d.begin(), d.end(), [&](const RECT &e) { return Contains(c, e); })) {
        d.assign(1, c);
        s.solid = true;
        s.solidPixel = *solidPixel;
        return;
    }
    if (!solidPixel || *solidPixel != s.solidPixel) s.solid = false;
    // A rectangle an earlier one already holds adds nothing to show but
    // would cost the host a copy of its own.
    if (std::any_of(d.begin(), d.end(), [&](const RECT &e) { return Contains(e, c); })) return;
    if (d.size() < kMaxDamage) {
        d.push_back(c);
        return;
    }
    // The box would hold pixels that only the display has: what was drawn
    // is shown now instead.
    if (ScreenHeld() && Images()->presentNow) {
        Images()->presentNow();
        s.damage.push_back(c);
        s.solid = solidPixel != nullptr;
        if (solidPixel) s.solidPixel = *solidPixel;
        return;
    }
    // The box holds pixels nobody drew.
    s.solid = false;
    RECT all = c;
    for (const RECT &e : d) {
        all.left = std::min(all.left, e.left);
        all.top = std::min(all.top, e.top);
        all.right = std::max(all.right, e.right);
        all.bottom = std::max(all.bottom, e.bottom);
    }
    d.assign(1, all);
}

void CutScreenDamage(const Box &box) {
    std::vector<RECT> &d = TheScreen().damage;
    for (size_t i = 0; i < d.size();) {
        Box e = BoxOf(d[i]);
        if (!Overlap(e, box)) {
            ++i;
            continue;
        }
        Box in = Intersect(e, box);
        const Box pieces[4] = {{e.left, e.top, e.right, in.top},
                               {e.left, in.bottom, e.right, e.bottom},
                               {e.left, in.top, in.left, in.bottom},
                               {in.right, in.top, e.right, in.bottom}};
        d.erase(d.begin() + ptrdiff_t(i));
        for (const Box &p : pieces)
            if (!p.Empty()) d.insert(d.begin() + ptrdiff_t(i++), RECT{int16_t(p.left), int16_t(p.top), int16_t(p.right), int16_t(p.bottom)});
    }
}

}  // namespace platform::gdi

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

// What was drawn on a surface since it was last shown.
struct Damage {
    std::vector<RECT> rects;
    bool solid = false;  // every rectangle filled with solidPixel, nothing else
    uint32_t solidPixel = 0;
};

struct ScreenState {
    PixelBuffer pixels;                  // GDI's own buffer; empty while lent pixels are adopted
    Surface surface;
    bool adopted = false;                // surface.pixels belong to the host
    // Nothing drawn since InitScreen: the pixels are all zero, and GDI's
    // own buffer has not even been touched (its pages come zero-filled).
    bool blank = false;
    Damage damage;
};

ScreenState &TheScreen() {
    static ScreenState s;
    return s;
}

struct WindowSurfaceState {
    PixelBuffer pixels;
    Surface surface;
    Damage damage;
};

// By id - 1; a slot of a destroyed surface is empty until it is reused.
std::vector<std::unique_ptr<WindowSurfaceState>> &WindowSurfaces() {
    static std::vector<std::unique_ptr<WindowSurfaceState>> s;
    return s;
}

WindowSurfaceState *FindWindowSurface(int id) {
    auto &all = WindowSurfaces();
    return id > 0 && size_t(id) <= all.size() ? all[size_t(id - 1)].get() : nullptr;
}

void CopyRows(const Surface &from, uint32_t *to, int toStride) {
    for (int y = 0; y < from.height; ++y)
        std::memcpy(to + size_t(y) * size_t(toStride), from.pixels + size_t(y) * size_t(from.stride),
                    size_t(from.width) * sizeof(uint32_t));
}

bool Contains(const RECT &outer, const RECT &r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

std::vector<RECT> Take(Damage &d, bool *solid, uint32_t *solidPixel) {
    if (solid) *solid = d.solid && !d.rects.empty();
    if (solidPixel) *solidPixel = d.solidPixel;
    d.solid = false;
    std::vector<RECT> out;
    out.swap(d.rects);
    return out;
}

// Adds c, inside the surface, to what is to be shown. presentFirst, when
// not null, shows what was drawn before when the list is full, rather than
// folding it; false when it cannot.
void Add(Damage &damage, const RECT &c, const uint32_t *solidPixel, bool (*presentFirst)()) {
    std::vector<RECT> &d = damage.rects;
    // A fill over everything drawn before leaves one colour to show.
    if (solidPixel && std::all_of(d.begin(), d.end(), [&](const RECT &e) { return Contains(c, e); })) {
        d.assign(1, c);
        damage.solid = true;
        damage.solidPixel = *solidPixel;
        return;
    }
    if (!solidPixel || *solidPixel != damage.solidPixel) damage.solid = false;
    // A rectangle an earlier one already holds adds nothing to show but
    // would cost the host a copy of its own.
    if (std::any_of(d.begin(), d.end(), [&](const RECT &e) { return Contains(e, c); })) return;
    if (d.size() < kMaxDamage) {
        d.push_back(c);
        return;
    }
    if (presentFirst && presentFirst()) {
        d.push_back(c);
        damage.solid = solidPixel != nullptr;
        if (solidPixel) damage.solidPixel = *solidPixel;
        return;
    }
    // The box holds pixels nobody drew.
    damage.solid = false;
    RECT all = c;
    for (const RECT &e : d) {
        all.left = std::min(all.left, e.left);
        all.top = std::min(all.top, e.top);
        all.right = std::max(all.right, e.right);
        all.bottom = std::max(all.bottom, e.bottom);
    }
    d.assign(1, all);
}

// The box would hold pixels that only the display has: what was drawn
// is shown now instead.
bool PresentHeldFirst() {
    if (!ScreenHeld() || !Images()->presentNow) return false;
    Images()->presentNow();
    return true;
}

void CopyOverlap(const Surface &from, const Surface &to) {
    for (int y = 0; y < std::min(from.height, to.height); ++y)
        std::memcpy(to.pixels + size_t(y) * size_t(to.stride), from.pixels + size_t(y) * size_t(from.stride),
                    size_t(std::min(from.width, to.width)) * sizeof(uint32_t));
}

}  // namespace

void InitScreen(int width, int height) {
    ScreenState &s = TheScreen();
    if (width < 0 || height < 0 || width > 32767 || height > 32767) width = height = 0;
    s.pixels = width && height ? AllocatePixels(size_t(width) * size_t(height)) : PixelBuffer();
    s.surface = Surface{s.pixels.get(), s.pixels ? width : 0, s.pixels ? height : 0, s.pixels ? width : 0};
    s.adopted = false;
    s.blank = true;
    s.damage = Damage{};
    WindowSurfaces().clear();
    ForgetScreenMirror();
    ForgetHeld();
}

void ShutdownScreen() {
    ScreenState &s = TheScreen();
    s.pixels.reset();
    s.surface = Surface{};
    s.adopted = false;
    s.damage = Damage{};
    WindowSurfaces().clear();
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

std::vector<RECT> TakeScreenDamage(bool *solid, uint32_t *solidPixel) { return Take(TheScreen().damage, solid, solidPixel); }

void AddScreenDamage(const RECT &r, const uint32_t *solidPixel) {
    ScreenState &s = TheScreen();
    Box b = Intersect(BoxOf(r), Box{0, 0, s.surface.width, s.surface.height});
    if (b.Empty()) return;
    s.blank = false;
    NoteScreenWrite(b);
    Add(s.damage, RECT{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)}, solidPixel,
        PresentHeldFirst);
}

void CutScreenDamage(const Box &box) {
    std::vector<RECT> &d = TheScreen().damage.rects;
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

int CreateWindowSurface(int width, int height) {
    auto w = std::make_unique<WindowSurfaceState>();
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    w->pixels = AllocatePixels(size_t(width) * size_t(height));
    if (!w->pixels) return 0;
    w->surface = Surface{w->pixels.get(), width, height, width};
    auto &all = WindowSurfaces();
    auto free = std::find(all.begin(), all.end(), nullptr);
    if (free == all.end()) free = all.insert(all.end(), nullptr);
    *free = std::move(w);
    return int(free - all.begin()) + 1;
}

void ResizeWindowSurface(int id, int width, int height) {
    WindowSurfaceState *w = FindWindowSurface(id);
    width = std::clamp(width, 1, 32767);
    height = std::clamp(height, 1, 32767);
    if (!w || (width == w->surface.width && height == w->surface.height)) return;
    PixelBuffer pixels = AllocatePixels(size_t(width) * size_t(height));
    Surface surface{pixels.get(), pixels ? width : 0, pixels ? height : 0, pixels ? width : 0};
    if (pixels && w->surface.pixels) CopyOverlap(w->surface, surface);
    // Without memory it has no pixels, and drawing on it fails.
    w->pixels = std::move(pixels);
    w->surface = surface;
    w->damage = Damage{};
}

void DestroyWindowSurface(int id) {
    if (FindWindowSurface(id)) WindowSurfaces()[size_t(id - 1)].reset();
}

const Surface *WindowSurface(int id) {
    const WindowSurfaceState *w = FindWindowSurface(id);
    return w ? &w->surface : nullptr;
}

std::vector<RECT> TakeWindowSurfaceDamage(int id, bool *solid, uint32_t *solidPixel) {
    WindowSurfaceState *w = FindWindowSurface(id);
    if (!w) {
        if (solid) *solid = false;
        return {};
    }
    return Take(w->damage, solid, solidPixel);
}

void AddWindowSurfaceDamage(int id, const RECT &r, const uint32_t *solidPixel) {
    WindowSurfaceState *w = FindWindowSurface(id);
    if (!w) return;
    Box b = Intersect(BoxOf(r), Box{0, 0, w->surface.width, w->surface.height});
    if (b.Empty()) return;
    Add(w->damage, RECT{int16_t(b.left), int16_t(b.top), int16_t(b.right), int16_t(b.bottom)}, solidPixel, nullptr);
}

void ExposeWindowSurface(int id) {
    if (const WindowSurfaceState *w = FindWindowSurface(id))
        AddWindowSurfaceDamage(id, RECT{0, 0, int16_t(w->surface.width), int16_t(w->surface.height)}, nullptr);
}

}  // namespace platform::gdi

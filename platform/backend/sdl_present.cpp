// The SDL host's presenting: the screen surface shown in each native
// window, through its window surface or, for a window covering the screen,
// from shared memory on a connection of our own (x11_present.h).
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl_host.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/x11_present.h"

namespace platform::backend::sdl {

// Ends the loan while the pixels are still there.
void EndLoan() {
    if (!host.lentId) return;
    void (*giveBack)() = host.giveBack;
    host.lentId = 0;
    host.lent = nullptr;
    host.giveBack = nullptr;
    if (giveBack) giveBack();
}

namespace {

// Enlarges the platform's rectangle [l, r) x [t, b) by the scale into the
// surface at platform offset (x, y), each pixel a square, row by row.
void CopyEnlarged(const uint32_t *screen, int stride, int l, int t, int r, int b, SDL_Surface *dst, int x, int y) {
    const int s = host.scale, w = (r - l) * s;
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int sy = t; sy < b; ++sy) {
        const uint32_t *src = screen + size_t(sy) * size_t(stride) + size_t(l);
        for (int i = 0; i < w; ++i) row[size_t(i)] = src[i / s];
        for (int k = 0; k < s; ++k) {
            auto *to = static_cast<uint8_t *>(dst->pixels) + size_t((y + sy - t) * s + k) * size_t(dst->pitch) +
                       size_t(x * s) * dst->format->BytesPerPixel;
            SDL_ConvertPixels(w, 1, SDL_PIXELFORMAT_RGB888, row.data(), w * 4, dst->format->format, to, dst->pitch);
        }
    }
}

// A window that covers more than the platform's screen shows black there.
void Blacken(Native &n, SDL_Surface *dst) {
    n.clear = false;
    SDL_FillRect(dst, nullptr, 0);
    SDL_UpdateWindowSurface(n.window);
}

// Rectangles all of one colour are filled by the X server: nothing is
// read from the window surface, whose pages the server would otherwise
// first have to map (a whole screen of them costs it several
// milliseconds, the first picture included). False when it cannot.
bool FillOnServer(Native &n, const std::vector<SDL_Rect> &rects, uint32_t pixel) {
    // The window's pixels are 0x00RRGGBB exactly as the server's then.
    if (!host.sdlDisplay || !n.xid || SDL_GetWindowPixelFormat(n.window) != SDL_PIXELFORMAT_RGB888) return false;
    return FillRectsX11(host.sdlDisplay, n.xid, &n.fillGc, rects.data(), int(rects.size()), pixel);
}

// Sends the parts of the rectangles inside one native window to the
// display in one update, copied into its window surface first unless that
// surface is the screen surface itself. False when SDL refused the update.
bool PresentIn(Native &n, SDL_Surface *dst, bool copy, const uint32_t *screen, int stride, const RECT *rects,
               size_t count, std::vector<SDL_Rect> &out, const uint32_t *solid) {
    const int s = host.scale;
    int right = n.x + std::min(n.width, dst->w / s), bottom = n.y + std::min(n.height, dst->h / s);
    out.clear();
    for (size_t i = 0; i < count; ++i) {
        int l = std::max<int>(rects[i].left, n.x), t = std::max<int>(rects[i].top, n.y);
        int r = std::min<int>(rects[i].right, right), b = std::min<int>(rects[i].bottom, bottom);
        if (l >= r || t >= b) continue;
        if (copy && s > 1) {
            CopyEnlarged(screen, stride, l, t, r, b, dst, l - n.x, t - n.y);
        } else if (copy) {
            const uint32_t *src = screen + size_t(t) * size_t(stride) + size_t(l);
            auto *to = static_cast<uint8_t *>(dst->pixels) + size_t(t - n.y) * size_t(dst->pitch) +
                       size_t(l - n.x) * dst->format->BytesPerPixel;
            SDL_ConvertPixels(r - l, b - t, SDL_PIXELFORMAT_RGB888, src, stride * 4, dst->format->format, to,
                              dst->pitch);
        }
        out.push_back(SDL_Rect{(l - n.x) * s, (t - n.y) * s, (r - l) * s, (b - t) * s});
    }
    if (out.empty()) return true;
    // An update of no rectangles still says whether SDL has found the
    // surface out of date, and sends what was asked.
    if (solid && FillOnServer(n, out, *solid)) return SDL_UpdateWindowSurfaceRects(n.window, nullptr, 0) == 0;
    return SDL_UpdateWindowSurfaceRects(n.window, out.data(), int(out.size())) == 0;
}

// Shown on our own connection, from shared memory (x11_present.h): a
// window at (0, 0) with the screen's size, unscaled, and shown (a
// supervisor's cover, adopted with an X window, shows as long as it lives).
bool Direct(const Native &n) {
    return present::IsOpen() && n.xid && IsScreenSized(n) && host.scale == 1 &&
           (n.foreign || (SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN));
}

void PresentDirect(Native &n, const uint32_t *screen, int stride, const RECT *rects, size_t count,
                   const uint32_t *solid) {
    if (n.clear) {
        n.clear = false;
        present::Fill(n.xid, 0, 0, host.boxWidth, host.boxHeight, 0);
    }
    for (size_t i = 0; i < count; ++i) {
        int l = std::max<int>(rects[i].left, 0), t = std::max<int>(rects[i].top, 0);
        int r = std::min<int>(rects[i].right, host.width), b = std::min<int>(rects[i].bottom, host.height);
        if (l >= r || t >= b) continue;
        if (solid)
            present::Fill(n.xid, l, t, r - l, b - t, *solid);
        else
            present::PutPixels(n.xid, screen, stride, host.width, host.height, l, t, r - l, b - t);
    }
    // Sent now, as SDL's update would have been: the program may go on
    // working for a while before it next waits.
    present::Flush();
}

}  // namespace

void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid) {
    if (!screen || !count) return;
    std::vector<SDL_Rect> out;
    out.reserve(count);
    for (auto &[id, n] : host.windows) {
        if (Direct(n)) {
            PresentDirect(n, screen, stride, rects, count, solid);
            continue;
        }
        if (id == host.lentId && screen == host.lent->pixels) {
            // SDL refuses the update once it has found the surface out of
            // date (a resize from outside, its event not read yet): the
            // loan ends, and the whole window is shown again from the
            // caller's own pixels.
            if (!PresentIn(n, host.lent, false, screen, stride, rects, count, out, solid)) {
                EndLoan();
                Push(Of(EventType::Exposed, id));
            }
            continue;
        }
        if (id == host.lentId) EndLoan();  // the caller shows pixels of its own
        if (!n.foreign && !(SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN)) continue;
        if (SDL_Surface *dst = SDL_GetWindowSurface(n.window)) {
            if (n.clear) Blacken(n, dst);
            PresentIn(n, dst, true, screen, stride, rects, count, out, solid);
        }
    }
}

// Images the X server reads itself: GDI draws the picture of the whole
// screen into one, and a copy of it to the screen is the server's put.
void *CreateImage(int width, int height, uint32_t **pixels) {
    return present::CreateImage(width, height, pixels);
}
void DestroyImage(void *image) { present::DestroyImage(static_cast<present::Image *>(image)); }

bool ShowImage(void *image, const RECT &box, int dx, int dy) {
    bool shown = false;
    for (auto &[id, n] : host.windows) {
        if (!Direct(n)) continue;
        if (n.clear) PresentDirect(n, nullptr, 0, nullptr, 0, nullptr);
        present::PutImage(n.xid, static_cast<present::Image *>(image), box.left - dx, box.top - dy, box.left,
                          box.top, box.right - box.left, box.bottom - box.top);
        shown = true;
    }
    return shown;
}

void AwaitImage(void *image) { present::AwaitImage(static_cast<present::Image *>(image)); }

bool ReadScreen(const RECT &box, uint32_t *pixels, int stride) {
    for (auto &[id, n] : host.windows)
        if (Direct(n)) return present::Read(n.xid, box.left, box.top, box.right - box.left, box.bottom - box.top, pixels, stride);
    return false;
}

uint32_t *LendPixels(int id, int *stride, void (*giveBack)()) {
    EndLoan();
    // Presented from shared memory: the screen surface stays GDI's own.
    if (present::IsOpen()) return nullptr;
    auto it = host.windows.find(id);
    if (it == host.windows.end()) return nullptr;
    Native &n = it->second;
    if (!(SDL_GetWindowFlags(n.window) & SDL_WINDOW_SHOWN)) return nullptr;
    if (!IsScreenSized(n)) return nullptr;
    // Pages found by two threads at once cost more than by one.
    EndPrefault(n);
    SDL_Surface *s = SDL_GetWindowSurface(n.window);
    if (!s || s->format->format != SDL_PIXELFORMAT_XRGB8888 || s->w != host.width || s->h != host.height ||
        s->pitch % 4 != 0 || SDL_MUSTLOCK(s))
        return nullptr;
    host.lentId = id;
    host.lent = s;
    host.giveBack = giveBack;
    *stride = s->pitch / 4;
    return static_cast<uint32_t *>(s->pixels);
}

}  // namespace platform::backend::sdl

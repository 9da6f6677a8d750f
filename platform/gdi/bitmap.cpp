// Device bitmaps: compatible bitmaps and bitmaps loaded from resources.
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/dib_decode.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/screen_images.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/prefault.h"

namespace platform::gdi {

PixelBuffer AllocatePixels(size_t count, bool filledSoon) {
    constexpr size_t kHuge = size_t(2) << 20;
    size_t bytes = std::max<size_t>(count, 1) * sizeof(uint32_t);
    if (bytes < kHuge) return PixelBuffer(static_cast<uint32_t *>(std::calloc(bytes, 1)));
    // A mapping of its own, on a huge-page boundary: zero without a pass
    // over it, and given back to the system when freed.
    size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    void *raw = mmap(nullptr, rounded + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    auto *base = static_cast<uint8_t *>(raw);
    auto *start = reinterpret_cast<uint8_t *>((reinterpret_cast<uintptr_t>(base) + kHuge - 1) / kHuge * kHuge);
    if (start > base) munmap(base, size_t(start - base));
    if (size_t tail = size_t(base + rounded + kHuge - (start + rounded))) munmap(start + rounded, tail);
    // The writer starts at the top: the two meet about halfway.
    FreePixels owner{rounded, filledSoon ? kernel::PrefaultJob(start + bytes / 2, bytes - bytes / 2) : kernel::PrefaultJob()};
    return PixelBuffer(reinterpret_cast<uint32_t *>(start), std::move(owner));
}

// A frame of a program touches a few hundred rows of a screen-sized bitmap,
// each on a page of its own with 4 KB pages: after every pause between
// frames each of them misses the TLB. Such a bitmap is moved onto huge
// pages once it is in use, in one step: asked for from the start, its
// first touch would wait while the system looks for huge pages, at
// start-up, and the system's own gathering in the background can take
// minutes. A hint only: without huge pages nothing changes.
void AdviseHugePages(const PixelBuffer &pixels) {
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif
    size_t mapped = pixels.get_deleter().mapped;
    if (!mapped) return;
    madvise(pixels.get(), mapped, MADV_HUGEPAGE);
    madvise(pixels.get(), mapped, MADV_COLLAPSE);
}

void FreePixels::operator()(uint32_t *p) {
    if (image) {
        destroy(image);
    } else if (mapped) {
        prefault.Wait();
        munmap(p, mapped);
    } else {
        std::free(p);
    }
}

namespace {

// Bitmaps are made to be drawn on: a program fills a new one at once.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, bool mono) {
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->mono = mono;
    b->pixels = AllocatePixels(size_t(width) * size_t(height), true);
    if (!b->pixels) return nullptr;
    return b;
}

std::unique_ptr<Bitmap> NewImageBitmap(int width, int height) {
    const DisplayImages *images = Images();
    if (!images) return nullptr;
    uint32_t *pixels = nullptr;
    void *image = images->create(width, height, &pixels);
    if (!image) return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = width;
    b->height = height;
    b->pixels = PixelBuffer(pixels, FreePixels{.image = image, .destroy = images->destroy});
    return b;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height) {
    const Dc *d = GetDc(dc);
    if (!d || width <= 0 || height <= 0) return 0;
    // A bitmap takes the depth of what the DC draws on now: the screen and
    // colour bitmaps are colour, the default bitmap of a fresh memory DC is
    // monochrome.
    bool mono = false;
    if (!d->screen) {
        const Object *o = Resolve(d->state.bitmap);
        mono = !o || static_cast<const Bitmap *>(o)->mono;
    }
    // The bitmap a program keeps its picture of the whole screen in lives
    // where the display reads it, when the display can.
    const Surface &screen = Screen();
    auto b = !mono && width == screen.width && height == screen.height ? NewImageBitmap(width, height) : nullptr;
    if (!b) b = NewBitmap(width, height, mono);
    return b ? AddObject(std::move(b)) : 0;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    HRSRC res = FindResource(instance, name, RT_BITMAP);
    if (!res) return 0;
    DWORD size = SizeofResource(instance, res);
    HGLOBAL mem = LoadResource(instance, res);
    if (!mem) return 0;
    HBITMAP result = 0;
    const auto *bytes = static_cast<const uint8_t *>(LockResource(mem));
    DibLayout dib;
    if (bytes && ReadPackedDib(bytes, size, &dib)) {
        uint32_t colors[256];
        RgbColorTable(dib, colors);
        if (auto b = NewBitmap(dib.width, dib.height, false)) {
            DecodeDib(dib, colors, b->pixels.get(), size_t(dib.width));
            result = AddObject(std::move(b));
        }
    }
    FreeResource(mem);
    return result;
}

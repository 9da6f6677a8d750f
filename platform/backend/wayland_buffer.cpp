// Shared-memory buffers of the Wayland host. See wayland_buffer.h.
#include "platform/backend/wayland_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <unistd.h>

#include <wayland-client.h>

namespace platform::backend::wayland {
namespace {

// Gives surfaces pixel memory shared with the compositor and tracks which parts of each buffer are
// out of date. MakeBuffer maps the memory and registers the Buffer's own address with the release
// listener, so the struct must not move before FreeBuffer. MarkStale gathers the rectangles a
// buffer missed, and CopyScaled writes such rectangles from the screen. The busy flag is only
// cleared here, by MakeBuffer, FreeBuffer and the release event.
void Released(void *data, wl_buffer *) { static_cast<Buffer *>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {Released};

}  // namespace

bool MakeBuffer(wl_shm *shm, int width, int height, Buffer *b) {
    // Freed first, so a failed call leaves an empty Buffer with null pointers, not the old
    // picture.
    FreeBuffer(b);
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
    size_t bytes = size_t(width) * size_t(height) * 4;
    int fd = memfd_create("solvane-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    // A new memfd is empty, and touching a mapping beyond the file's end raises SIGBUS, so it gets
    // its size before it is mapped.
    if (ftruncate(fd, off_t(bytes)) != 0) {
        close(fd);
        return false;
    }
    void *pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool *pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The wl_buffer keeps the pool's memory alive in the compositor, and our mapping outlasts the
    // descriptor, so both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    b->pixels = static_cast<uint32_t *>(pixels);
    b->width = width;
    b->height = height;
    b->bytes = bytes;
    b->busy = false;
    b->allStale = true;
    b->stale.clear();
    wl_buffer_add_listener(b->buffer, &kBufferListener, b);
    return true;
}

void FreeBuffer(Buffer *b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    // Needs the length mapped, so bytes must stay as MakeBuffer set it. The reset below makes a
    // second call do nothing.
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = Buffer{};
}

void MarkStale(Buffer *b, const std::vector<RECT> &rects) {
    if (b->allStale) return;
    // With 1000 rectangles held, 24 more still fit, but 25 make the whole buffer stale.
    if (b->stale.size() + rects.size() > kMaxRects) {
        b->allStale = true;
        b->stale.clear();
        return;
    }
    b->stale.insert(b->stale.end(), rects.begin(), rects.end());
}

void CopyScaled(const uint32_t *screen, int width, int height, const RECT &output, int scale, Buffer *b,
                const RECT &r) {
    // Screen columns of the rectangle inside the buffer, and the part of
    // them inside the screen; the rest is black.
    const int left = std::max<int>(r.left, output.left), right = std::min<int>(r.right, output.left + b->width / scale);
    if (left >= right) return;
    // On a screen 800 wide, columns 780 to 820 give 20 of picture and 20 of black; columns 810 to
    // 830 clamp to an empty span and are all black.
    const int inLeft = std::clamp(left, 0, width), inRight = std::clamp(right, 0, width);
    for (int y = r.top; y < r.bottom; ++y) {
        const int first = (y - output.top) * scale;
        // A screen row is drawn only if all its buffer rows fit: at scale 2 in a buffer 1081 high,
        // row 540 would need rows 1080 and 1081, so it is skipped.
        if (first < 0 || first + scale > b->height) continue;
        uint32_t *row = b->pixels + size_t(first) * size_t(b->width);
        uint32_t *to = row + (left - output.left) * scale;
        if (y < 0 || y >= height || inLeft >= inRight) {
            std::fill(to, to + (right - left) * scale, 0u);
        } else {
            const uint32_t *src = screen + size_t(y) * size_t(width);
            std::fill(to, to + (inLeft - left) * scale, 0u);
            uint32_t *at = to + (inLeft - left) * scale;
            if (scale == 1) {
                at = std::copy(src + inLeft, src + inRight, at);
            } else {
                for (int x = inLeft; x < inRight; ++x) at = std::fill_n(at, scale, src[x]);
            }
            std::fill(at, at + (right - inRight) * scale, 0u);
        }
        // The other rows of a scaled pixel are the same.
        for (int dy = 1; dy < scale; ++dy)
            std::copy(to, to + (right - left) * scale, to + size_t(dy) * size_t(b->width));
    }
}

}  // namespace platform::backend::wayland

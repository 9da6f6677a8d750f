// Shared-memory buffers of the Wayland host. See wayland_buffer.h.
#include "platform/backend/wayland_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>

namespace platform::backend::wayland {
namespace {

// Past this many rectangles a buffer is brought up to date whole: the
// list would cost more than the copy.
constexpr size_t kMaxStale = 64;

void Released(void *data, wl_buffer *) { static_cast<Buffer *>(data)->busy = false; }
const wl_buffer_listener kBufferListener = {Released};

}  // namespace

bool MakeBuffer(wl_shm *shm, int width, int height, Buffer *b) {
    FreeBuffer(b);
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return false;
    size_t bytes = size_t(width) * size_t(height) * 4;
    int fd = memfd_create("solvane-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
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
    if (b->pixels) munmap(b->pixels, b->bytes);
    *b = Buffer{};
}

void MarkStale(Buffer *b, const std::vector<RECT> &rects) {
    if (b->allStale) return;
    if (b->stale.size() + rects.size() > kMaxStale) {
        b->allStale = true;
        b->stale.clear();
        return;
    }
    b->stale.insert(b->stale.end(), rects.begin(), rects.end());
}

void CopyScaled(const uint32_t *screen, int width, int height, const RECT &output, int scale, Buffer *b,
                const RECT &r) {
    for (int y = r.top; y < r.bottom; ++y) {
        const bool inside = y >= 0 && y < height;
        const uint32_t *src = inside ? screen + size_t(y) * size_t(width) : nullptr;
        for (int dy = 0; dy < scale; ++dy) {
            const int by = (y - output.top) * scale + dy;
            if (by < 0 || by >= b->height) continue;
            uint32_t *row = b->pixels + size_t(by) * size_t(b->width);
            for (int x = r.left; x < r.right; ++x) {
                const uint32_t p = (src && x >= 0 && x < width) ? src[x] : 0;
                const int bx = (x - output.left) * scale;
                for (int dx = 0; dx < scale; ++dx)
                    if (bx + dx >= 0 && bx + dx < b->width) row[bx + dx] = p;
            }
        }
    }
}

}  // namespace platform::backend::wayland

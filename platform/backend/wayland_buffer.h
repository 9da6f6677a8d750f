// Shared-memory pixel buffers of the Wayland host: one surface's picture,
// 0x00RRGGBB as the screen surface holds it, which the compositor reads
// until it releases the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win16_types.h"

struct wl_buffer;
struct wl_shm;

namespace platform::backend::wayland {

struct Buffer {
    wl_buffer *buffer = nullptr;
    uint32_t *pixels = nullptr;
    int width = 0, height = 0;  // in buffer pixels; the stride is the width
    size_t bytes = 0;
    bool busy = false;          // attached and not yet released: the compositor may read it
    // What it lacks of the picture: screen rectangles drawn since it was
    // last brought up to date, or all of it.
    bool allStale = true;
    std::vector<RECT> stale;
};

// A buffer of this size, not busy and all stale; false when the memory
// cannot be had.
bool MakeBuffer(wl_shm *shm, int width, int height, Buffer *buffer);
void FreeBuffer(Buffer *buffer);

// Past this many rectangles a buffer is brought up to date whole, and an
// output damaged whole: a frame of 50 sprites has about a hundred, and
// copying a whole screen each frame costs many times what they do.
constexpr size_t kMaxRects = 1024;

// The buffer lacks these rectangles too (beyond kMaxRects, it lacks all).
void MarkStale(Buffer *buffer, const std::vector<RECT> &rects);

// Copies screen rectangle r (inside output, both in screen pixels) from
// the screen (width x height, stride width) into the buffer of that output,
// each screen pixel a square of scale buffer pixels; what lies outside the
// screen is black.
void CopyScaled(const uint32_t *screen, int width, int height, const RECT &output, int scale, Buffer *buffer,
                const RECT &r);

}  // namespace platform::backend::wayland

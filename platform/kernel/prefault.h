// Memory made ready in the background.
//
// The first write of each page of a fresh mapping waits while the system
// finds and clears a page: about 4 ms for the 8 MB a 1920 x 1080 screen
// takes here, 7 ms for shared memory, much more than the writing itself.
// A program that is about to fill such a buffer can have the pages found
// on a helper thread meanwhile. Only the pages are made present: what the
// memory holds is not changed, so the owner may write it at the same time.
#pragma once

#include <cstddef>

namespace platform::kernel {

// Starts making [start, start + bytes) present. A hint: nothing happens
// where the system cannot do it.
void PrefaultInBackground(void *start, size_t bytes);
// Waits for the work on any range that meets [start, start + bytes):
// before that memory is unmapped.
void WaitForPrefault(const void *start, size_t bytes);

}  // namespace platform::kernel

// Kernel-internal memory services shared by the kernel's own files.
#pragma once

#include <cstddef>

#include "platform/win16_types.h"

namespace platform {
// A new movable global block holding a copy of the bytes (resources).
HGLOBAL GlobalAllocBytes(const void *bytes, size_t n);
}  // namespace platform

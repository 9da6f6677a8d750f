// Native pointers carried in a 32-bit LPARAM as selector:offset.
#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"

namespace {

using platform::handle_range::kSelectorFirst;
using platform::handle_range::kSelectorLast;

constexpr size_t kRing = size_t(kSelectorLast - kSelectorFirst) + 1;
const void *ring[kRing];
size_t nextSlot = 0;

}  // namespace

LPARAM PtrToLParam(const void *p) {
    if (!p) return 0;
    size_t slot = nextSlot;
    nextSlot = (nextSlot + 1) % kRing;
    ring[slot] = p;
    return MAKELONG(0, kSelectorFirst + slot);
}

void *LParamToPtr(LPARAM lp) {
    WORD selector = HIWORD(lp), offset = LOWORD(lp);
    if (selector < kSelectorFirst || selector > kSelectorLast) return nullptr;
    const void *base = ring[selector - kSelectorFirst];
    if (!base) return nullptr;
    return const_cast<char *>(static_cast<const char *>(base)) + offset;
}

// Global and local memory behind 16-bit handles.
//
// Blocks never move, so a lock returns the same native pointer for the life
// of the block; the lock count is kept because Win16 code balances it and a
// test may look.
//
// Small blocks are pooled: a program that allocates a node per rectangle
// and frees it again at the end of every frame would otherwise pay for
// three native allocations and two hash-map updates each time, on memory
// that is cold after every pause. Small blocks live in slabs of slots that
// are reused last-freed first; a slab knows the handle in each slot, so
// finding a handle from a pointer needs no map.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_internal.h"
#include "platform/kernel/testing.h"

namespace platform {
namespace {

// Blocks up to this size come from the pool.
constexpr size_t kPoolBlockBytes = 32;
constexpr size_t kSlotsPerSlab = 128;
constexpr size_t kMaxSpareBlocks = 1024;

struct Slab {
    std::unique_ptr<uint8_t[]> bytes;        // kSlotsPerSlab slots of kPoolBlockBytes
    uint16_t handles[kSlotsPerSlab] = {};    // the block in each slot, 0 when free
};

struct Block {
    uint8_t *data = nullptr;             // the block's bytes: in a slab, or own
    std::unique_ptr<uint8_t[]> own;
    Slab *slab = nullptr;                // pooled: the slab and the slot
    size_t slot = 0;
    size_t size = 0;
    int locks = 0;
};

struct Heap {
    HandleTable<Block> table;
    std::unordered_map<const void *, uint16_t> byPointer;  // blocks not pooled
    std::vector<std::unique_ptr<Slab>> slabs;              // sorted by address
    std::vector<std::pair<Slab *, size_t>> freeSlots;      // the last freed at the back
    std::vector<std::unique_ptr<Block>> spareBlocks;       // Block records to reuse
    Heap(uint16_t first, uint16_t last) : table(first, last) {}
};

Heap &GlobalHeap() {
    static Heap heap(handle_range::kGlobalFirst, handle_range::kGlobalLast);
    return heap;
}
Heap &LocalHeap() {
    static Heap heap(handle_range::kLocalFirst, handle_range::kLocalLast);
    return heap;
}

int failCountdown = 0;  // > 0: the allocation that brings it to 0 fails
size_t failSize = 0;    // > 0: the next allocation of this size fails

bool ShouldFail(size_t bytes) {
    if (failSize != 0 && bytes == failSize) {
        failSize = 0;
        return true;
    }
    if (failCountdown <= 0) return false;
    return --failCountdown == 0;
}

bool AddSlab(Heap &heap) {
    auto slab = std::make_unique<Slab>();
    slab->bytes.reset(new (std::nothrow) uint8_t[kSlotsPerSlab * kPoolBlockBytes]());
    if (!slab->bytes) return false;
    for (size_t i = kSlotsPerSlab; i-- > 0;) heap.freeSlots.emplace_back(slab.get(), i);
    auto at = std::lower_bound(heap.slabs.begin(), heap.slabs.end(), slab,
                               [](const std::unique_ptr<Slab> &a, const std::unique_ptr<Slab> &b) {
                                   return std::less<const uint8_t *>()(a->bytes.get(), b->bytes.get());
                               });
    heap.slabs.insert(at, std::move(slab));
    return true;
}

uint16_t AllocateSmall(Heap &heap, UINT flags, size_t bytes) {
    if (heap.freeSlots.empty() && !AddSlab(heap)) return 0;
    auto [slab, slot] = heap.freeSlots.back();
    std::unique_ptr<Block> block;
    if (heap.spareBlocks.empty()) {
        block = std::make_unique<Block>();
    } else {
        block = std::move(heap.spareBlocks.back());
        heap.spareBlocks.pop_back();
    }
    block->data = slab->bytes.get() + slot * kPoolBlockBytes;
    block->slab = slab;
    block->slot = slot;
    block->size = bytes;
    block->locks = 0;
    if (flags & GMEM_ZEROINIT) std::memset(block->data, 0, kPoolBlockBytes);
    uint16_t h = heap.table.Add(std::move(block));
    if (!h) return 0;
    heap.freeSlots.pop_back();
    slab->handles[slot] = h;
    return h;
}

// The slab holding p, or null.
const Slab *SlabOf(const Heap &heap, const void *p) {
    auto *q = static_cast<const uint8_t *>(p);
    std::less<const uint8_t *> before;
    auto it = std::upper_bound(heap.slabs.begin(), heap.slabs.end(), q,
                               [&](const uint8_t *x, const std::unique_ptr<Slab> &s) { return before(x, s->bytes.get()); });
    if (it == heap.slabs.begin()) return nullptr;
    const Slab *s = (it - 1)->get();
    return before(q, s->bytes.get() + kSlotsPerSlab * kPoolBlockBytes) ? s : nullptr;
}

uint16_t Allocate(Heap &heap, UINT flags, size_t bytes) {
    // The failure injection comes first, pooled or not.
    if (ShouldFail(bytes)) return 0;
    if (bytes <= kPoolBlockBytes) return AllocateSmall(heap, flags, bytes);
    auto block = std::make_unique<Block>();
    size_t n = bytes;
    block->own.reset((flags & GMEM_ZEROINIT) ? new (std::nothrow) uint8_t[n]() : new (std::nothrow) uint8_t[n]);
    if (!block->own) return 0;
    block->data = block->own.get();
    block->size = bytes;
    const void *p = block->data;
    uint16_t h = heap.table.Add(std::move(block));
    if (h) heap.byPointer[p] = h;
    return h;
}

void *Lock(Heap &heap, uint16_t h) {
    Block *b = heap.table.Get(h);
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

BOOL Unlock(Heap &heap, uint16_t h) {
    Block *b = heap.table.Get(h);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks != 0;
}

uint16_t Free(Heap &heap, uint16_t h) {
    auto b = heap.table.Remove(h);
    if (!b) return h;
    if (b->slab) {
        b->slab->handles[b->slot] = 0;
        heap.freeSlots.emplace_back(b->slab, b->slot);
        if (heap.spareBlocks.size() < kMaxSpareBlocks) heap.spareBlocks.push_back(std::move(b));
        return 0;
    }
    heap.byPointer.erase(b->data);
    return 0;
}

uint16_t HandleOf(Heap &heap, const void *p) {
    if (!p) return 0;
    if (const Slab *s = SlabOf(heap, p)) {
        size_t offset = size_t(static_cast<const uint8_t *>(p) - s->bytes.get());
        return offset % kPoolBlockBytes ? 0 : s->handles[offset / kPoolBlockBytes];
    }
    auto it = heap.byPointer.find(p);
    return it == heap.byPointer.end() ? 0 : it->second;
}

}  // namespace

HGLOBAL GlobalAllocBytes(const void *bytes, size_t n) {
    HGLOBAL h = Allocate(GlobalHeap(), GMEM_MOVEABLE, n);
    if (h) std::memcpy(GlobalHeap().table.Get(h)->data, bytes, n);
    return h;
}

namespace testing {
void FailNthAllocation(int k) { failCountdown = k > 0 ? k : 0; }
int PendingAllocationFailure() { return failCountdown; }
void FailAllocationOfSize(size_t bytes) { failSize = bytes; }
size_t LiveGlobalBlocks() { return GlobalHeap().table.Live(); }
size_t LiveLocalBlocks() { return LocalHeap().table.Live(); }
}  // namespace testing

}  // namespace platform

using platform::GlobalHeap;
using platform::LocalHeap;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return platform::Allocate(GlobalHeap(), flags, bytes); }
void *GlobalLock(HGLOBAL mem) { return platform::Lock(GlobalHeap(), mem); }
BOOL GlobalUnlock(HGLOBAL mem) { return platform::Unlock(GlobalHeap(), mem); }
HGLOBAL GlobalFree(HGLOBAL mem) { return platform::Free(GlobalHeap(), mem); }
DWORD GlobalHandle(const void *p) { return platform::HandleOf(GlobalHeap(), p); }
DWORD GlobalSize(HGLOBAL mem) {
    auto *b = GlobalHeap().table.Get(mem);
    return b ? DWORD(b->size) : 0;
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return platform::Allocate(LocalHeap(), flags, bytes); }
void *LocalLock(HLOCAL mem) { return platform::Lock(LocalHeap(), mem); }
BOOL LocalUnlock(HLOCAL mem) { return platform::Unlock(LocalHeap(), mem); }
HLOCAL LocalFree(HLOCAL mem) { return platform::Free(LocalHeap(), mem); }
HLOCAL LocalHandle(const void *p) { return platform::HandleOf(LocalHeap(), p); }
UINT LocalSize(HLOCAL mem) {
    auto *b = LocalHeap().table.Get(mem);
    return b ? UINT(b->size) : 0;
}

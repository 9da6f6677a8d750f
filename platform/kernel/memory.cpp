// Global and local memory behind 16-bit handles.
//
// Blocks never move, so a lock returns the same native pointer for the life
// of the block; the lock count is kept because Win16 code balances it and a
// test may look.
//
// Small blocks are pooled: a program that allocates a node per rectangle
// and frees it again at the end of every frame would otherwise pay for
// three native allocations and a hash-map insertion each time. A freed
// small block keeps its bytes and its entry in the pointer map (naming no
// handle while spare), and the next small allocation takes it back.
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/memory_internal.h"
#include "platform/kernel/testing.h"

namespace platform {
namespace {

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    int locks = 0;
};

// Blocks up to this size come from the pool; at most kMaxSpare wait there.
constexpr size_t kPoolBlockBytes = 32;
constexpr size_t kMaxSpare = 1024;

struct Heap {
    HandleTable<Block> table;
    std::unordered_map<const void *, uint16_t> byPointer;  // 0 for a spare block's bytes
    std::vector<std::unique_ptr<Block>> spare;             // freed small blocks, kPoolBlockBytes each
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

uint16_t AllocateSmall(Heap &heap, UINT flags, size_t bytes) {
    std::unique_ptr<Block> block;
    if (!heap.spare.empty()) {
        block = std::move(heap.spare.back());
        heap.spare.pop_back();
        if (flags & GMEM_ZEROINIT) std::memset(block->bytes.get(), 0, kPoolBlockBytes);
    } else {
        block = std::make_unique<Block>();
        block->bytes.reset(new (std::nothrow) uint8_t[kPoolBlockBytes]());
        if (!block->bytes) return 0;
    }
    block->size = bytes;
    block->locks = 0;
    const void *p = block->bytes.get();
    uint16_t h = heap.table.Add(std::move(block));
    if (h) heap.byPointer[p] = h;  // a spare block's entry is already there
    return h;
}

uint16_t Allocate(Heap &heap, UINT flags, size_t bytes) {
    // The failure injection comes first, pooled or not.
    if (ShouldFail(bytes)) return 0;
    if (bytes <= kPoolBlockBytes) return AllocateSmall(heap, flags, bytes);
    auto block = std::make_unique<Block>();
    // A zero-byte block still gets a distinct address.
    size_t n = bytes ? bytes : 1;
    block->bytes.reset((flags & GMEM_ZEROINIT) ? new (std::nothrow) uint8_t[n]() : new (std::nothrow) uint8_t[n]);
    if (!block->bytes) return 0;
    block->size = bytes;
    const void *p = block->bytes.get();
    uint16_t h = heap.table.Add(std::move(block));
    if (h) heap.byPointer[p] = h;
    return h;
}

void *Lock(Heap &heap, uint16_t h) {
    Block *b = heap.table.Get(h);
    if (!b) return nullptr;
    ++b->locks;
    return b->bytes.get();
}

BOOL Unlock(Heap &heap, uint16_t h) {
    Block *b = heap.table.Get(h);
    if (!b || b->locks == 0) return FALSE;
    return --b->locks != 0;
}

uint16_t Free(Heap &heap, uint16_t h) {
    auto b = heap.table.Remove(h);
    if (!b) return h;
    if (b->size <= kPoolBlockBytes && heap.spare.size() < kMaxSpare) {
        heap.byPointer[b->bytes.get()] = 0;
        heap.spare.push_back(std::move(b));
        return 0;
    }
    heap.byPointer.erase(b->bytes.get());
    return 0;
}

uint16_t HandleOf(Heap &heap, const void *p) {
    if (!p) return 0;
    auto it = heap.byPointer.find(p);
    return it == heap.byPointer.end() ? 0 : it->second;
}

}  // namespace

HGLOBAL GlobalAllocBytes(const void *bytes, size_t n) {
    HGLOBAL h = Allocate(GlobalHeap(), GMEM_MOVEABLE, n);
    if (h) std::memcpy(GlobalHeap().table.Get(h)->bytes.get(), bytes, n);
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

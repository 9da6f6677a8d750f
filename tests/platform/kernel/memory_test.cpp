/*
 * Exercises the global and local heaps, pointers packed into an LPARAM, and procedure instances,
 * including failures injected on request. Blocks are reached through handles: allocate, lock for a
 * pointer, unlock, free. The injected failures and the live counts are shared by the whole
 * process, so a test uses up the failures it asks for and compares counts with those it found at
 * its start.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"

namespace pt = platform::testing;

TEST(Memory, GlobalBlockRoundTripsThroughItsPointer) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 552);
    ASSERT_NE(h, 0);
    auto *p = static_cast<uint8_t *>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 552; ++i) ASSERT_EQ(p[i], 0) << "zero-filled at " << i;
    // GlobalHandle returns a double word with the handle in its low half, hence the LOWORD.
    EXPECT_EQ(LOWORD(GlobalHandle(p)), h);
    EXPECT_EQ(GlobalHandle(p + 1), 0u) << "only a block's start maps to its handle";
    EXPECT_EQ(GlobalSize(h), 552u);
    GlobalUnlock(h);
    // GlobalFree returns 0 on success and the handle itself on failure, which is why the second
    // free below expects h.
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr) << "a freed handle is refused";
    EXPECT_EQ(GlobalFree(h), h) << "freeing twice fails";
}

TEST(Memory, HandlesOfOneKindAreRefusedByTheOther) {
    HLOCAL l = LocalAlloc(LMEM_FIXED, 12);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, 12);
    EXPECT_EQ(GlobalLock(l), nullptr);
    EXPECT_EQ(LocalLock(g), nullptr);
    EXPECT_EQ(LocalFree(l), 0);
    EXPECT_EQ(GlobalFree(g), 0);
}

TEST(Memory, TheKthAllocationFails) {
    // Taken as a baseline, because blocks from elsewhere in the process may already be live.
    size_t before = pt::LiveLocalBlocks() + pt::LiveGlobalBlocks();
    pt::FailNthAllocation(3);
    HLOCAL a = LocalAlloc(LPTR, 12);
    HGLOBAL b = GlobalAlloc(GHND, 12);
    HLOCAL c = LocalAlloc(LPTR, 12);
    HLOCAL d = LocalAlloc(LPTR, 12);
    EXPECT_NE(a, 0);
    EXPECT_NE(b, 0);
    EXPECT_EQ(c, 0) << "the third allocation, counting both heaps";
    EXPECT_NE(d, 0) << "only that one fails";
    // The failed c is 0 and has nothing to free; the other three go back so that the count matches
    // the baseline.
    LocalFree(a);
    GlobalFree(b);
    LocalFree(d);
    EXPECT_EQ(pt::LiveLocalBlocks() + pt::LiveGlobalBlocks(), before);
}

// Small blocks are recycled: a reused one must behave as a new one.
TEST(Memory, ARecycledSmallBlockIsLikeANewOne) {
    HLOCAL a = LocalAlloc(LPTR, 12);
    auto *p = static_cast<uint8_t *>(LocalLock(a));
    ASSERT_NE(p, nullptr);
    // The fill makes leftovers visible: if the block were reused without being cleared, the zero
    // check on the next allocation would find 0xAB.
    std::memset(p, 0xAB, 12);
    LocalUnlock(a);
    EXPECT_EQ(LocalFree(a), 0);
    EXPECT_EQ(LocalHandle(p), 0) << "a freed block's pointer names no handle";
    EXPECT_EQ(LocalLock(a), nullptr);

    HLOCAL b = LocalAlloc(LPTR, 12);
    auto *q = static_cast<uint8_t *>(LocalLock(b));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 12; ++i) ASSERT_EQ(q[i], 0) << "zero-filled again at " << i;
    EXPECT_EQ(LocalHandle(q), b);
    EXPECT_EQ(LocalHandle(q + 1), 0) << "only a block's start maps to its handle";
    EXPECT_EQ(LocalSize(b), 12u);
    // The memory may be reused but the handle moves on, so the stale a does not name the new
    // block.
    EXPECT_NE(b, a) << "handles still go round-robin";

    // With blocks waiting in the pool, injected failures still hit.
    LocalFree(b);
    // Each injected failure is used up by the allocation right after it, so the order matters: the
    // 12-byte one fails by size, the 8-byte one by count, and the zero-byte one then succeeds.
    pt::FailAllocationOfSize(12);
    EXPECT_EQ(LocalAlloc(LPTR, 12), 0);
    pt::FailNthAllocation(1);
    EXPECT_EQ(LocalAlloc(LPTR, 8), 0);
    HLOCAL c = LocalAlloc(LPTR, 0);
    EXPECT_NE(c, 0) << "failures are one-shot; a zero-byte block is a block";
    LocalFree(c);
}

TEST(FarPointers, CarryANativePointerThroughAnLParam) {
    MSG msg{};
    LPARAM lp = PtrToLParam(&msg);
    EXPECT_EQ(LParamToPtr(lp), &msg);
    EXPECT_EQ(PtrToLParam(nullptr), 0);
    EXPECT_EQ(LParamToPtr(0), nullptr);
    // The high word is 1, so the value is not a null pointer, but no pointer was registered under
    // it.
    EXPECT_EQ(LParamToPtr(0x00010000), nullptr) << "an unknown selector";
}

TEST(ProcInstances, CanBeMadeToFail) {
    // The plus sign turns the lambda into a plain function pointer, which the cast needs.
    auto proc = reinterpret_cast<FARPROC>(+[]() {});
    size_t live = pt::LiveProcInstances();
    pt::FailProcInstances(1);
    // The failed call makes no instance: after the next one succeeds, the live count is up by just
    // one.
    EXPECT_EQ(MakeProcInstance(proc, 1), nullptr);
    FARPROC thunk = MakeProcInstance(proc, 1);
    EXPECT_NE(thunk, nullptr);
    EXPECT_EQ(pt::LiveProcInstances(), live + 1);
    FreeProcInstance(thunk);
    EXPECT_EQ(pt::LiveProcInstances(), live);
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
}

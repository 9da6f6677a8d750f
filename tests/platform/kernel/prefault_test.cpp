// The kernel's background prefaulting: a job makes the pages of its range
// present without changing what they hold, its owner waits for it when it
// goes, and it belongs to the thread that made it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/prefault.h"

namespace {

using platform::kernel::PrefaultJob;

const size_t kPage = size_t(sysconf(_SC_PAGESIZE));

struct Mapping {
    explicit Mapping(size_t bytes) : size(bytes) {
        void *p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bytes_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
    }
    ~Mapping() {
        if (bytes_) munmap(bytes_, size);
    }
    uint8_t *get() const { return bytes_; }

    // Pages of [from, to) that are present now.
    size_t Resident(size_t from, size_t to) const {
        std::vector<unsigned char> in((to - from + kPage - 1) / kPage);
        if (mincore(bytes_ + from, to - from, in.data()) != 0) return 0;
        size_t n = 0;
        for (unsigned char c : in) n += c & 1;
        return n;
    }

    size_t size;

private:
    uint8_t *bytes_;
};

// Waits, a bounded while, for the helpers to make count pages of [from, to)
// present; false when they did not.
bool BecomeResident(const Mapping &m, size_t from, size_t to, size_t count) {
    for (int i = 0; i < 1000; ++i) {
        if (m.Resident(from, to) >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Whole pages inside the range are made present by the helpers, while the
// owner goes on; what was written before stays; pages outside, and a page
// the range only shares, are left alone.
TEST(Prefault, AJobMakesItsWholePagesPresentAndKeepsTheirContents) {
    constexpr size_t kPages = 2048;  // 8 MB with 4 KB pages: several parts
    Mapping m(kPages * kPage);
    ASSERT_NE(m.get(), nullptr);
    std::memset(m.get() + 10 * kPage, 0x5A, kPage);
    PrefaultJob job(m.get() + 8 * kPage + 1, (kPages - 16) * kPage);
    ASSERT_TRUE(job.Pending());
    EXPECT_TRUE(BecomeResident(m, 9 * kPage, (kPages - 8) * kPage, kPages - 17));
    job.Wait();
    EXPECT_FALSE(job.Pending());
    EXPECT_EQ(m.Resident(0, 8 * kPage), 0u) << "before the range";
    EXPECT_EQ(m.Resident(8 * kPage, 9 * kPage), 0u) << "the page the range starts inside";
    EXPECT_EQ(m.Resident((kPages - 8) * kPage, kPages * kPage), 0u) << "the page the range ends inside, and after";
    for (size_t i = 0; i < kPage; ++i) ASSERT_EQ(m.get()[10 * kPage + i], 0x5A) << i;
    EXPECT_EQ(m.get()[11 * kPage], 0) << "present, still zero";
}

TEST(Prefault, ARangeWithoutAWholePageMakesNoJob) {
    Mapping m(4 * kPage);
    ASSERT_NE(m.get(), nullptr);
    EXPECT_FALSE(PrefaultJob(m.get() + 1, kPage).Pending());
    EXPECT_FALSE(PrefaultJob(m.get(), 0).Pending());
    EXPECT_FALSE(PrefaultJob().Pending());
}

// The owner holds the work: moving it moves the wait, a job given another
// waits for its own first, and owners that go at once (their work begun or
// not, the memory unmapped right after) leave the helpers serving the next
// job: nothing of theirs is left in the queue or counted as running.
TEST(Prefault, OwnersHoldTheirJobsAndWaitWhenTheyGo) {
    constexpr size_t kPages = 1024;
    {
        std::vector<Mapping> maps;
        for (int i = 0; i < 8; ++i) maps.emplace_back(kPages * kPage);
        std::vector<PrefaultJob> jobs;
        for (Mapping &m : maps) {
            ASSERT_NE(m.get(), nullptr);
            jobs.emplace_back(m.get(), m.size);
        }
        PrefaultJob moved = std::move(jobs[0]);
        EXPECT_FALSE(jobs[0].Pending());
        EXPECT_TRUE(moved.Pending());
        moved = std::move(jobs[1]);
        EXPECT_FALSE(jobs[1].Pending());
        EXPECT_TRUE(moved.Pending());
        // The jobs go before their mappings, the last ones first.
        while (!jobs.empty()) jobs.pop_back();
    }
    Mapping after(kPages * kPage);
    ASSERT_NE(after.get(), nullptr);
    PrefaultJob job(after.get(), after.size);
    EXPECT_TRUE(BecomeResident(after, 0, after.size, kPages));
}

#ifndef NDEBUG
TEST(PrefaultDeathTest, OnlyTheThreadThatMadeAJobWaitsForIt) {
    Mapping m(1024 * kPage);
    ASSERT_NE(m.get(), nullptr);
    EXPECT_DEATH(
        {
            PrefaultJob job(m.get(), m.size);
            std::thread([&] { job.Wait(); }).join();
        },
        "thread that made it");
}
#endif

}  // namespace

#include "platform/kernel/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform::kernel {
namespace {

struct Job {
    uintptr_t begin = 0, end = 0;
    std::thread worker;
};

struct Jobs {
    std::vector<Job> list;
};

// Never destroyed: buffers are freed by other objects' destructors at exit,
// in no known order, and a thread still joinable when its object goes
// would end the process. A job left running at exit ends with it.
Jobs &TheJobs() {
    static Jobs *jobs = new Jobs;
    return *jobs;
}

void Populate(void *start, size_t bytes) {
    // Faults the pages in for writing without touching their contents.
    // Older systems refuse the advice (EINVAL): the owner's own writes
    // then fault as usual.
    madvise(start, bytes, MADV_POPULATE_WRITE);
}

}  // namespace

void PrefaultInBackground(void *start, size_t bytes) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the range only: a page shared with other data is
    // left to its owner.
    uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) / page * page;
    if (end <= begin) return;
    // The system clears pages on the thread that asks for them: a few
    // threads finish sooner (measured for 8 MB: 7 ms alone, 2.5 ms with
    // three or four, slower again with eight). One core is the caller's.
    constexpr uintptr_t kLeastPerThread = uintptr_t(2) << 20;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const uintptr_t threads = std::clamp<uintptr_t>((end - begin) / kLeastPerThread, 1, std::clamp(cores - 1, 1u, 4u));
    const uintptr_t share = ((end - begin) / threads + page - 1) / page * page;
    for (uintptr_t from = begin; from < end; from += share) {
        Job job;
        job.begin = from;
        job.end = std::min(end, from + share);
        try {
            job.worker = std::thread(Populate, reinterpret_cast<void *>(job.begin), size_t(job.end - job.begin));
        } catch (...) {
            return;  // no thread to spare: the rest faults in when written
        }
        TheJobs().list.push_back(std::move(job));
    }
}

void WaitForPrefault(const void *start, size_t bytes) {
    auto &list = TheJobs().list;
    if (list.empty()) return;
    uintptr_t begin = reinterpret_cast<uintptr_t>(start), end = begin + bytes;
    auto meets = [&](const Job &j) { return j.begin < end && begin < j.end; };
    for (Job &j : list)
        if (meets(j)) j.worker.join();
    std::erase_if(list, [&](const Job &j) { return !j.worker.joinable(); });
}

}  // namespace platform::kernel

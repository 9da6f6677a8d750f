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
    Job job;
    job.begin = begin;
    job.end = end;
    try {
        job.worker = std::thread(Populate, reinterpret_cast<void *>(begin), size_t(end - begin));
    } catch (...) {
        return;  // no thread to spare: the pages fault in when written
    }
    TheJobs().list.push_back(std::move(job));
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

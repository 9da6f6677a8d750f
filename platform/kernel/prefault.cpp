#include "platform/kernel/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace platform::kernel {

// What a job's owner waits on: the parts of its range not yet done.
struct PrefaultJob::State {
    int unfinished = 0;
};

namespace {

struct Part {
    std::shared_ptr<PrefaultJob::State> job;
    uintptr_t begin, end;
};

// The helpers: a few long-lived threads that take the parts of every job
// from one queue. The system clears pages on the thread that asks for
// them, so a few threads finish sooner than one (measured for 8 MB: 7 ms
// alone, 2.5 ms with three or four, slower again with eight); one core is
// the caller's.
//
// Never destroyed: buffers are freed by other objects' destructors at
// exit, in no known order, and each waits here. The threads are detached
// as soon as they start, so none is ever left joinable; at exit they end
// with the process, blocked on the queue or inside one system call.
class Helpers {
public:
    static Helpers &Get() {
        static Helpers *helpers = new Helpers;
        return *helpers;
    }

    // False when no helper could be started: the caller does the work
    // through its own writes, as without helpers.
    bool Start(std::shared_ptr<PrefaultJob::State> job, uintptr_t begin, uintptr_t end, uintptr_t page) {
        const uintptr_t parts = std::clamp<uintptr_t>((end - begin) / kLeastPerPart, 1, maxHelpers_);
        const uintptr_t share = ((end - begin) / parts + page - 1) / page * page;
        std::unique_lock<std::mutex> lock(mutex_);
        if (!StartThreads(size_t(parts))) return false;
        // No helper takes a part while the lock is held: a queue that cannot
        // grow loses only this job's parts, none of them begun.
        try {
            for (uintptr_t from = begin; from < end; from += share) {
                queue_.push_back(Part{job, from, std::min(end, from + share)});
                ++job->unfinished;
            }
        } catch (...) {
            std::erase_if(queue_, [&](const Part &p) { return p.job == job; });
            job->unfinished = 0;
            return false;
        }
        lock.unlock();
        wake_.notify_all();
        return true;
    }

    // Drops the job's parts that no helper has begun, then waits for the
    // others.
    void Wait(const std::shared_ptr<PrefaultJob::State> &job) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto before = queue_.size();
        std::erase_if(queue_, [&](const Part &p) { return p.job == job; });
        job->unfinished -= int(before - queue_.size());
        done_.wait(lock, [&] { return job->unfinished == 0; });
    }

private:
    static constexpr uintptr_t kLeastPerPart = uintptr_t(2) << 20;
    const size_t maxHelpers_ = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;  // 1..4

    // With the lock held. Starts helpers up to count; true when at least one
    // runs.
    bool StartThreads(size_t count) {
        while (threads_ < count) {
            try {
                std::thread t([this] { Run(); });
                t.detach();
            } catch (...) {
                break;  // no thread to spare: the ones there are will do
            }
            ++threads_;
        }
        return threads_ > 0;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !queue_.empty(); });
            Part part = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // Faults the pages in for writing without touching their
            // contents. Older systems refuse the advice (EINVAL): the
            // owner's own writes then fault as usual.
            madvise(reinterpret_cast<void *>(part.begin), size_t(part.end - part.begin), MADV_POPULATE_WRITE);
            lock.lock();
            --part.job->unfinished;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // a part was queued
    std::condition_variable done_;  // a part was finished
    std::deque<Part> queue_;
    size_t threads_ = 0;
};

}  // namespace

PrefaultJob::PrefaultJob(void *start, size_t bytes) : owner_(std::this_thread::get_id()) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Whole pages inside the range only: a page shared with other data is
    // left to its owner.
    uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + page - 1) / page * page;
    uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) / page * page;
    if (end <= begin) return;
    try {
        auto state = std::make_shared<State>();
        if (Helpers::Get().Start(state, begin, end, page)) state_ = std::move(state);
    } catch (...) {
        // No memory for the bookkeeping: nothing was queued.
    }
}

PrefaultJob::PrefaultJob(PrefaultJob &&other) noexcept
    : state_(std::move(other.state_)), owner_(other.owner_) {
    assert(!state_ || owner_ == std::this_thread::get_id());
}

PrefaultJob &PrefaultJob::operator=(PrefaultJob &&other) noexcept {
    if (this != &other) {
        Wait();
        state_ = std::move(other.state_);
        owner_ = other.owner_;
        assert(!state_ || owner_ == std::this_thread::get_id());
    }
    return *this;
}

void PrefaultJob::Wait() {
    if (!state_) return;
    assert(owner_ == std::this_thread::get_id() && "a prefault job is waited for by the thread that made it");
    Helpers::Get().Wait(state_);
    state_.reset();
}

}  // namespace platform::kernel

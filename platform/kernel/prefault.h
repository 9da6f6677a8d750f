// Memory made ready in the background.
//
// The first write of each page of a fresh mapping waits while the system
// finds and clears a page: about 4 ms for the 8 MB a 1920 x 1080 screen
// takes here, 7 ms for shared memory, much more than the writing itself.
// A program that is about to fill such a buffer can have the pages found
// by the kernel's helper threads meanwhile. Only the pages are made
// present: what the memory holds is not changed, so the owner may write it
// at the same time.
#pragma once

#include <cstddef>
#include <memory>
#include <thread>

namespace platform::kernel {

// The work on one range, held by the owner of the memory beside it: it
// waits for the work when it goes, so it must go before the memory is
// unmapped (declare it after the memory, or Wait first). It belongs to the
// thread that made it; only that thread may wait for it, move it or let it
// go.
class PrefaultJob {
public:
    PrefaultJob() = default;
    // Starts making [start, start + bytes) present. A hint: nothing happens
    // where the system cannot do it, or when no helper can be had.
    PrefaultJob(void *start, size_t bytes);
    ~PrefaultJob() { Wait(); }
    PrefaultJob(PrefaultJob &&other) noexcept;
    PrefaultJob &operator=(PrefaultJob &&other) noexcept;
    PrefaultJob(const PrefaultJob &) = delete;
    PrefaultJob &operator=(const PrefaultJob &) = delete;

    // Returns once no helper touches the range any more: parts not yet
    // begun are dropped, parts under way are waited for. Afterwards the job
    // is empty.
    void Wait();
    bool Pending() const { return state_ != nullptr; }

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread::id owner_;
};

}  // namespace platform::kernel

// A table of objects behind 16-bit handles.
//
// Each kind of handle gets its own range of values, so a handle of one kind
// passed where another is expected is refused rather than misread. Values are
// handed out round-robin through the range, so a freed handle is not reused
// until the range wraps: a stale handle is almost always caught.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

template <typename T>
class HandleTable {
public:
    HandleTable(uint16_t first, uint16_t last) : first_(first), last_(last), next_(first) {
        assert(first > 0 && first <= last);
        slots_.resize(size_t(last - first) + 1);
    }

    // Stores the object and returns its handle, or 0 when the range is full.
    uint16_t Add(std::unique_ptr<T> object) {
        size_t n = slots_.size();
        for (size_t tries = 0; tries < n; ++tries) {
            uint16_t h = next_;
            next_ = (next_ == last_) ? first_ : uint16_t(next_ + 1);
            auto &slot = slots_[h - first_];
            if (!slot) {
                slot = std::move(object);
                ++live_;
                return h;
            }
        }
        return 0;
    }

    // The object of a handle, or null for a handle that is not live here.
    T *Get(uint16_t h) const {
        if (h < first_ || h > last_) return nullptr;
        return slots_[h - first_].get();
    }

    // Removes and returns the object; null when the handle is not live.
    std::unique_ptr<T> Remove(uint16_t h) {
        if (!Get(h)) return nullptr;
        --live_;
        return std::move(slots_[h - first_]);
    }

    size_t Live() const { return live_; }

    template <typename F>
    void ForEach(F f) const {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i]) f(uint16_t(first_ + i), *slots_[i]);
    }

private:
    uint16_t first_, last_, next_;
    size_t live_ = 0;
    std::vector<std::unique_ptr<T>> slots_;
};

// The ranges of the handle kinds. Nothing depends on the values but the
// rule that they do not overlap.
namespace handle_range {
constexpr uint16_t kGlobalFirst = 0x0100, kGlobalLast = 0x1FFF;
constexpr uint16_t kLocalFirst = 0x2000, kLocalLast = 0x3FFF;
constexpr uint16_t kResourceFirst = 0x4000, kResourceLast = 0x40FF;
constexpr uint16_t kModuleInstance = 0x4100;  // the one module: the program
constexpr uint16_t kWindowFirst = 0x4200, kWindowLast = 0x5FFF;
constexpr uint16_t kHookFirst = 0x6000, kHookLast = 0x60FF;
constexpr uint16_t kIconFirst = 0x6100, kIconLast = 0x61FF;
constexpr uint16_t kDcFirst = 0x6200, kDcLast = 0x6FFF;
constexpr uint16_t kGdiObjectFirst = 0x7000, kGdiObjectLast = 0xBFFF;
constexpr uint16_t kSelectorFirst = 0xC000, kSelectorLast = 0xCFFF;  // far pointers
constexpr uint16_t kSystemMenuFirst = 0xD000;  // one per window handle: kSystemMenuFirst + (window - kWindowFirst)
}  // namespace handle_range

}  // namespace platform

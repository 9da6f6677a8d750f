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
        pages_.resize((size_t(last - first) + kPageSlots) / kPageSlots);
    }

    // Stores the object and returns its handle, or 0 when the range is full.
    uint16_t Add(std::unique_ptr<T> object) {
        size_t n = size_t(last_ - first_) + 1;
        for (size_t tries = 0; tries < n; ++tries) {
            uint16_t h = next_;
            next_ = (next_ == last_) ? first_ : uint16_t(next_ + 1);
            size_t i = h - first_;
            std::unique_ptr<Page> &page = pages_[i / kPageSlots];
            if (!page) page = std::make_unique<Page>();
            auto &slot = page->slots[i % kPageSlots];
            if (!slot) {
                slot = std::move(object);
                ++page->live;
                ++live_;
                return h;
            }
        }
        return 0;
    }

    // The object of a handle, or null for a handle that is not live here.
    T *Get(uint16_t h) const {
        if (h < first_ || h > last_) return nullptr;
        size_t i = h - first_;
        const Page *page = pages_[i / kPageSlots].get();
        return page ? page->slots[i % kPageSlots].get() : nullptr;
    }

    // Removes and returns the object; null when the handle is not live.
    std::unique_ptr<T> Remove(uint16_t h) {
        if (!Get(h)) return nullptr;
        size_t i = h - first_;
        std::unique_ptr<Page> &page = pages_[i / kPageSlots];
        std::unique_ptr<T> object = std::move(page->slots[i % kPageSlots]);
        --live_;
        if (--page->live == 0) page.reset();
        return object;
    }

    size_t Live() const { return live_; }

    // Calls f(handle, object) for each live one, in handle order; f adds
    // and removes nothing.
    template <typename F>
    void ForEach(F f) const {
        for (size_t p = 0; p < pages_.size(); ++p)
            if (const Page *page = pages_[p].get())
                for (size_t i = 0; i < kPageSlots; ++i)
                    if (page->slots[i]) f(uint16_t(first_ + p * kPageSlots + i), *page->slots[i]);
    }

private:
    // The slots are kept in pages, each made when a handle in it is handed
    // out and freed when its last handle goes: a range of thousands of
    // handles costs memory only for the few that are live.
    static constexpr size_t kPageSlots = 64;
    struct Page {
        std::unique_ptr<T> slots[kPageSlots];
        size_t live = 0;
    };

    uint16_t first_, last_, next_;
    size_t live_ = 0;
    std::vector<std::unique_ptr<Page>> pages_;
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

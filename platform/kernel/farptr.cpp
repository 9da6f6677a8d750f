// Native pointers carried in a 32-bit LPARAM as selector:offset.
//
// A selector stands for one native pointer for as long as the call it was
// made in: a conversion made while SendMessage or CallMsgFilter runs ends
// when that call returns (so a pointer converted for a message lives
// through the call that carries it); one made while no call runs ends when
// the program next takes a message outside any call. An ended selector
// resolves to null, and no selector is handed out again while a live one
// stands for something else: when all are live, PtrToLParam gives 0.
//
// Converting a pointer that is already live gives its selector again, for
// the longer of the two lifetimes: a loop that hands the same MSG to a call
// for every message keeps one selector, not one per message.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/kernel.h"

namespace {

using platform::handle_range::kSelectorFirst;
using platform::handle_range::kSelectorLast;

constexpr size_t kSelectors = size_t(kSelectorLast - kSelectorFirst) + 1;

struct Slot {
    const void *base = nullptr;  // null: free
    size_t level = 0;            // the call depth it was made at, or lowered to
};

struct SelectorTable {
    Slot slots[kSelectors];
    size_t next = 0;                                // round robin, so that an ended selector is reused late
    std::unordered_map<const void *, size_t> live;  // base -> slot
    std::vector<std::vector<size_t>> byLevel{1};    // slots made (or lowered) at each depth; may hold ended ones
    size_t depth = 0;                               // calls running
};

SelectorTable &TheSelectors() {
    static SelectorTable t;
    return t;
}

void Free(size_t level) {
    SelectorTable &t = TheSelectors();
    if (level >= t.byLevel.size()) return;
    for (size_t i : t.byLevel[level]) {
        Slot &s = t.slots[i];
        if (s.base && s.level == level) {
            t.live.erase(s.base);
            s = Slot{};
        }
    }
    t.byLevel[level].clear();
}

}  // namespace

LPARAM PtrToLParam(const void *p) {
    if (!p) return 0;
    SelectorTable &t = TheSelectors();
    size_t level = t.depth;
    if (t.byLevel.size() <= level) t.byLevel.resize(level + 1);
    if (auto it = t.live.find(p); it != t.live.end()) {
        Slot &s = t.slots[it->second];
        if (level < s.level) {
            s.level = level;
            t.byLevel[level].push_back(it->second);
        }
        return MAKELONG(0, kSelectorFirst + it->second);
    }
    for (size_t tries = 0; tries < kSelectors; ++tries) {
        size_t i = t.next;
        t.next = (t.next + 1) % kSelectors;
        if (t.slots[i].base) continue;
        t.slots[i] = Slot{p, level};
        t.live.emplace(p, i);
        t.byLevel[level].push_back(i);
        return MAKELONG(0, kSelectorFirst + i);
    }
    return 0;
}

void *LParamToPtr(LPARAM lp) {
    WORD selector = HIWORD(lp), offset = LOWORD(lp);
    if (selector < kSelectorFirst || selector > kSelectorLast) return nullptr;
    const void *base = TheSelectors().slots[selector - kSelectorFirst].base;
    if (!base) return nullptr;
    return const_cast<char *>(static_cast<const char *>(base)) + offset;
}

namespace platform::farptr {

void EnterCall() {
    SelectorTable &t = TheSelectors();
    ++t.depth;
    if (t.byLevel.size() <= t.depth) t.byLevel.resize(t.depth + 1);
}

void LeaveCall() {
    SelectorTable &t = TheSelectors();
    if (t.depth == 0) return;
    Free(t.depth);
    --t.depth;
}

void MessageTaken() {
    if (TheSelectors().depth == 0) Free(0);
}

size_t LiveCount() { return TheSelectors().live.size(); }

}  // namespace platform::farptr

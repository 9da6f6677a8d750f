// Window timers. A timer is due every elapse milliseconds of the host's
// clock; its tick is made into WM_TIMER only when nothing else is queued,
// and ticks that come due while one is waiting fold into it, so a slow
// program gets fewer ticks, never a backlog. Nothing spins: the message
// loop waits in the host until the next timer is due.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

uint32_t Now() { return UserState().host ? UserState().host->Ticks() : 0; }

bool IsDue(const Timer &t, uint32_t now) { return int32_t(now - t.due) >= 0; }

bool Wanted(const Timer &t, HWND filter) { return !filter || t.hwnd == filter; }

bool TimerInRange(UINT first, UINT last) { return (first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last); }

Timer *Find(HWND h, UINT id) {
    for (Timer &t : UserState().timers)
        if (t.hwnd == h && t.id == id) return &t;
    return nullptr;
}

}  // namespace

bool TakeTimerMessage(MSG *msg, HWND filter, UINT first, UINT last, bool remove) {
    if (!TimerInRange(first, last)) return false;
    uint32_t now = Now();
    Timer *next = nullptr;
    for (Timer &t : UserState().timers)
        if (Wanted(t, filter) && IsDue(t, now) && (!next || int32_t(t.due - next->due) < 0)) next = &t;
    if (!next) return false;
    *msg = Stamped(next->hwnd, WM_TIMER, next->id, 0);
    if (remove) {
        uint32_t late = now - next->due;
        next->due += next->elapse * (late / next->elapse + 1);
    }
    return true;
}

int MsUntilTimer(HWND filter, UINT first, UINT last) {
    if (!TimerInRange(first, last)) return -1;
    uint32_t now = Now();
    int best = -1;
    for (const Timer &t : UserState().timers) {
        if (!Wanted(t, filter)) continue;
        int wait = IsDue(t, now) ? 0 : int(t.due - now);
        if (best < 0 || wait < best) best = wait;
    }
    return best;
}

void KillWindowTimers(HWND h) {
    auto &ts = UserState().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer &t) { return t.hwnd == h; }), ts.end());
}

TIMERPROC TimerProcOf(HWND h, UINT id) {
    const Timer *t = Find(h, id);
    return t ? t->proc : nullptr;
}

}  // namespace platform::user

using namespace platform::user;

// The host's clock is the only granularity: an elapse of 0 counts as 1 ms.
// Without a window the id is chosen here, as Win16 does.
UINT SetTimer(HWND h, UINT id, UINT elapseMs, TIMERPROC proc) {
    State &s = UserState();
    if (!s.host || (h && !IsWindow(h))) return 0;
    if (!h) {
        do id = ++s.nextThreadTimer; while (id == 0 || Find(0, id));
    }
    UINT elapse = std::max<UINT>(elapseMs, 1);
    uint32_t due = s.host->Ticks() + elapse;
    if (Timer *t = Find(h, id)) *t = Timer{h, id, elapse, due, proc};
    else s.timers.push_back(Timer{h, id, elapse, due, proc});
    return id;
}

BOOL KillTimer(HWND h, UINT id) {
    auto &ts = UserState().timers;
    auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer &t) { return t.hwnd == h && t.id == id; });
    if (it == ts.end()) return FALSE;
    ts.erase(it);
    return TRUE;
}

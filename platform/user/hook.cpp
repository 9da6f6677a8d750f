// The message-filter hook chain (WH_MSGFILTER). Dialog loops call
// CallMsgFilter for each message; a hook that returns non-zero has taken
// the message.
//
// The chain is the platform's own: DefHookProc passes a call on to the hook
// installed before the one that is running, even when a hook was removed
// meanwhile and the caller's saved "previous hook" still names it.
#include <algorithm>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

LRESULT CallHookAt(size_t pos, int16_t code, WPARAM wParam, LPARAM lParam) {
    State &s = UserState();
    if (pos >= s.hooks.size()) return 0;
    auto proc = reinterpret_cast<HOOKPROC>(s.hooks[pos]);
    s.hookCalls.push_back(pos + 1);
    LRESULT r = proc(code, wParam, lParam);
    UserState().hookCalls.pop_back();
    return r;
}

}  // namespace
}  // namespace platform::user

using namespace platform::user;

FARPROC SetWindowsHook(int16_t kind, FARPROC hook) {
    State &s = UserState();
    if (kind != WH_MSGFILTER || !hook) return nullptr;
    FARPROC previous = s.hooks.empty() ? nullptr : s.hooks.front();
    s.hooks.insert(s.hooks.begin(), hook);
    for (size_t &next : s.hookCalls) ++next;
    return previous;
}

BOOL UnhookWindowsHook(int16_t kind, FARPROC hook) {
    State &s = UserState();
    if (kind != WH_MSGFILTER) return FALSE;
    auto it = std::find(s.hooks.begin(), s.hooks.end(), hook);
    if (it == s.hooks.end()) return FALSE;
    size_t pos = size_t(it - s.hooks.begin());
    s.hooks.erase(it);
    for (size_t &next : s.hookCalls)
        if (next > pos) --next;
    return TRUE;
}

LRESULT DefHookProc(int16_t code, WPARAM wParam, LPARAM lParam, FARPROC *next) {
    State &s = UserState();
    if (!s.hookCalls.empty()) return CallHookAt(s.hookCalls.back(), code, wParam, lParam);
    if (!next || !*next) return 0;
    auto it = std::find(s.hooks.begin(), s.hooks.end(), *next);
    return it == s.hooks.end() ? 0 : CallHookAt(size_t(it - s.hooks.begin()), code, wParam, lParam);
}

// The MSG's far pointer, and those the hooks make, end with the call.
BOOL CallMsgFilter(LPMSG msg, int16_t code) {
    if (!msg || UserState().hooks.empty()) return FALSE;
    platform::farptr::CallScope call;
    return CallHookAt(0, code, 0, PtrToLParam(msg)) ? TRUE : FALSE;
}

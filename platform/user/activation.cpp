// Activation and the keyboard focus.
//
// One top-level window is active; the focus is that window or one of its
// descendants. Deactivation asks the old window first with
// WM_NCACTIVATE(FALSE): a window that answers FALSE stays active, unless it
// is going away. The host's focus is the application's: losing it sends
// WM_ACTIVATEAPP(FALSE) to every top-level window and deactivates the
// active one; getting it back reverses that.
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

void SendActivateApp(BOOL active) {
    std::vector<HWND> all = UserState().topLevel;
    for (HWND t : all)
        if (IsWindow(t)) SendMessage(t, WM_ACTIVATEAPP, active, 0);
}

bool CanActivate(HWND h) {
    const Window *w = Get(h);
    return w && !IsChild(*w) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying;
}

// Activates h (or nothing) after the old window has let go.
void BecomeActive(HWND h, HWND old, bool click = false) {
    State &s = UserState();
    if (!s.appActive && h) {
        s.appActive = true;
        SendActivateApp(TRUE);
        if (!IsWindow(h)) return;
    }
    s.active = h;
    if (!h) {
        SetFocus(0);
        return;
    }
    BringToTop(h);
    // The host's keyboard focus follows, or the keys would go on to the
    // window it had last (or, when that one went away, nowhere).
    if (const Window *w = Get(h); w && w->native && s.host && s.host->Activate) s.host->Activate(w->native);
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(h)) SendMessage(h, WM_ACTIVATE, click ? WA_CLICKACTIVE : WA_ACTIVE, MAKELONG(old, 0));
    // A window that takes no focus on activation (its WM_ACTIVATE did not
    // call DefWindowProc) leaves none behind in the old window.
    if (UserState().focus && TopLevelOf(UserState().focus) != UserState().active) SetFocus(0);
}

}  // namespace

bool FocusWithin(HWND h) {
    for (HWND f = UserState().focus; f; f = GetParent(f)) {
        if (f == h) return true;
        const Window *fw = Get(f);
        if (!fw || !IsChild(*fw)) break;
    }
    return false;
}

// A window that hides or goes away takes no focus with it: its parent gets
// it, or nobody.
void FocusLeaving(HWND h) {
    if (!FocusWithin(h)) return;
    const Window *w = Get(h);
    HWND to = (w && IsChild(*w) && IsWindowVisible(w->parent)) ? w->parent : 0;
    SetFocus(to);
}

void ActivateWindow(HWND h, bool forced, bool click) {
    State &s = UserState();
    h = TopLevelOf(h);
    HWND old = s.active;
    if (h == old) return;
    if (old && IsWindow(old)) {
        if (!SendMessage(old, WM_NCACTIVATE, FALSE, 0) && !forced) return;
        if (IsWindow(old)) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(h, 0));
        if (UserState().active != old) return;  // something else was activated meanwhile
    }
    BecomeActive(IsWindow(h) ? h : 0, old, click);
}

// The owner takes the activation back from a window that goes away, as a
// dialog gives it back to the window it was run from; else the topmost
// window that can have it.
void ActivateOtherThan(HWND leaving) {
    const Window *w = Get(leaving);
    HWND next = 0;
    if (w && w->owner && CanActivate(w->owner)) next = w->owner;
    for (size_t i = 0; !next && i < UserState().topLevel.size(); ++i)
        if (HWND t = UserState().topLevel[i]; t != leaving && CanActivate(t)) next = t;
    ActivateWindow(next, true);
    if (UserState().active == leaving) UserState().active = 0;
}

// Our own top-level windows that can take the activation, in z-order:
// SC_NEXTWINDOW sends the window it is for to the bottom and activates the
// one then on top; SC_PREVWINDOW activates the bottom one. Nothing of the
// host or of other programs takes part.
void CycleWindows(HWND from, bool next) {
    HWND current = TopLevelOf(from);
    auto candidates = [] {
        std::vector<HWND> out;
        for (HWND t : UserState().topLevel)
            if (CanActivate(t)) out.push_back(t);
        return out;
    };
    std::vector<HWND> c = candidates();
    if (c.empty() || (c.size() == 1 && c[0] == current)) return;
    if (next) {
        SendToBottom(current);
        for (HWND t : candidates())
            if (t != current) {
                ActivateWindow(t, false);
                return;
            }
    } else {
        for (auto it = c.rbegin(); it != c.rend(); ++it)
            if (*it != current) {
                ActivateWindow(*it, false);
                return;
            }
    }
}

void HostFocusLost() {
    State &s = UserState();
    if (!s.appActive) return;
    s.appActive = false;
    SendActivateApp(FALSE);
    if (s.appActive) return;  // the focus came back while a window was told (a prompt ran)
    HWND a = s.active;
    if (!a || !IsWindow(a)) return;
    if (!SendMessage(a, WM_NCACTIVATE, FALSE, 0)) return;  // it refused: it stays active
    if (IsWindow(a)) SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
    if (UserState().active != a) return;
    s.lastActive = a;
    s.active = 0;
    SetFocus(0);
}

void HostFocusGained() {
    State &s = UserState();
    if (s.appActive) return;
    s.appActive = true;
    SendActivateApp(TRUE);
    if (s.active) return;  // it never let go
    HWND h = CanActivate(s.lastActive) ? s.lastActive : 0;
    for (size_t i = 0; !h && i < s.topLevel.size(); ++i)
        if (CanActivate(s.topLevel[i])) h = s.topLevel[i];
    s.lastActive = 0;
    if (h) BecomeActive(h, 0);
}

}  // namespace platform::user

using namespace platform::user;

// WM_KILLFOCUS goes to the old window while it still has the focus, then
// WM_SETFOCUS to the new one. Focusing a window of another top-level
// window activates that one first.
HWND SetFocus(HWND h) {
    State &s = UserState();
    HWND old = s.focus;
    if (h && !IsWindow(h)) return 0;
    if (h == old) return old;
    if (h && TopLevelOf(h) != s.active) {
        ActivateWindow(h, false);
        if (!IsWindow(h) || TopLevelOf(h) != UserState().active) return 0;
        if (UserState().focus == h) return old;
    }
    HWND prev = UserState().focus;
    if (prev && IsWindow(prev)) SendMessage(prev, WM_KILLFOCUS, h, 0);
    if (h && !IsWindow(h)) h = 0;
    UserState().focus = h;
    if (h) SendMessage(h, WM_SETFOCUS, prev, 0);
    return old;
}

HWND GetFocus() { return UserState().focus; }

HWND SetActiveWindow(HWND h) {
    HWND old = UserState().active;
    if (!IsWindow(h)) return 0;
    ActivateWindow(h, false);
    return old;
}

HWND GetActiveWindow() { return UserState().active; }

// Which host a run of the program gets, from the desktop it starts on.
//
// In a Wayland session an X grab (through XWayland) holds only the X
// clients: keys still reach native Wayland windows. There a screen that must
// be locked is locked by the compositor itself, or not at all.
#pragma once

namespace platform::backend {

// WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland" (either may be null).
bool IsWaylandSession(const char *waylandDisplay, const char *sessionType);

enum class HostPick {
    X,        // the SDL host, on X (XWayland in a Wayland session)
    Wayland,  // the Wayland host, the screen locked by the compositor
    Refuse,   // a lock is asked for that no host here can hold
};

struct HostNeeds {
    bool waylandSession = false;
    bool saver = false;       // a full-screen saver of windows of our own (not a daemon's window)
    bool protect = false;     // ... that must not end without the password
    bool waylandLock = false; // the compositor offers the session lock, and we can take it
};
HostPick PickHost(const HostNeeds &needs);

// The one line of a refusal.
extern const char *const kNoWaylandLock;

}  // namespace platform::backend

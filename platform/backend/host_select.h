// Which host a run of the program gets, from the desktop it starts on.
//
// In a Wayland session an X grab (through XWayland) holds only the X
// clients: keys still reach native Wayland windows. There a screen that must
// be locked is locked by the compositor itself, or not at all.
#pragma once

namespace platform::backend {

// WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland" (either may be null).
bool IsWaylandSession(const char *waylandDisplay, const char *sessionType);
// Whether the SDL host can reach an X server: DISPLAY set (either may be
// null), and SDL_VIDEODRIVER not naming Wayland alone.
bool HasXServer(const char *display, const char *videoDriver);

// Any other run of a Wayland session keeps to XWayland while there is one,
// as X programs have it there; without one its windows are the
// compositor's own top-levels.
enum class HostPick {
    X,        // the SDL host, on X (XWayland in a Wayland session)
    Wayland,  // the Wayland host: a saver's screen locked by the compositor, or top-levels
    Refuse,   // a lock is asked for that no host here can hold
};

struct HostNeeds {
    bool waylandSession = false;
    bool saver = false;       // a full-screen saver of windows of our own (not a daemon's window)
    bool protect = false;     // ... that must not end without the password
    bool waylandLock = false; // the compositor offers the session lock, and we can take it
    bool xServer = true;      // an X server is there to use (DISPLAY set, SDL not sent to Wayland)
};
HostPick PickHost(const HostNeeds &needs);

// The one line of a refusal.
extern const char *const kNoWaylandLock;

}  // namespace platform::backend

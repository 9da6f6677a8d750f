// Which host a run gets. See host_select.h.
#include "platform/backend/host_select.h"

#include <cstring>

namespace platform::backend {

// Decides from environment strings and plain flags whether a run goes to X, to Wayland or nowhere;
// it opens no display itself.
const char *const kNoWaylandLock =
    "this Wayland compositor offers no session lock (ext-session-lock-v1), and an X grab locks nothing "
    "in a Wayland session; lock the screen with the desktop's own lock, or turn password protection off";

bool IsWaylandSession(const char *waylandDisplay, const char *sessionType) {
    return (waylandDisplay && *waylandDisplay) || (sessionType && std::strcmp(sessionType, "wayland") == 0);
}

bool HasXServer(const char *display, const char *videoDriver) {
    // Only the exact name rules X out: with "wayland,x11" the comparison fails and a set DISPLAY
    // still counts.
    return display && *display && !(videoDriver && std::strcmp(videoDriver, "wayland") == 0);
}

HostPick PickHost(const HostNeeds &needs) {
    if (!needs.waylandSession) return HostPick::X;
    if (!needs.saver) return needs.xServer ? HostPick::X : HostPick::Wayland;
    // Tested before protect, so an unprotected saver also goes to Wayland when the lock is there.
    if (needs.waylandLock) return HostPick::Wayland;
    return needs.protect ? HostPick::Refuse : HostPick::X;
}

}  // namespace platform::backend

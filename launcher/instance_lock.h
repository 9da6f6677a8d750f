// One lock file per user and display tells a starting solvane whether
// another one already runs on that display: the platform's stand-in for
// hPrevInstance. A saver on another display of the same user is a saver of
// its own, and must lock that display too.
#pragma once

#include <string>

#include "platform/win16_types.h"

namespace shell {

enum class InstanceLock {
    First,        // we hold the lock now, for the life of the process
    Another,      // a running solvane holds it
    Unavailable,  // no safe lock file could be had (the reason is in *why)
};

// The lock file's name for the display the program will open: the X
// display (DISPLAY, without its screen number), or the Wayland socket when
// that is what is used (no DISPLAY, or SDL_VIDEODRIVER asks for Wayland),
// relative to runtimeDir when it lies in it. Null arguments count as unset.
// Characters that are not safe in a file name are written as %XX, so two
// displays never share a name.
std::string InstanceLockName(const char *display, const char *waylandDisplay, const char *videoDriver,
                             const char *runtimeDir);

// Takes the lock of the display named by the environment, without
// waiting. The file is InstanceLockName in $XDG_RUNTIME_DIR, or, without
// XDG_RUNTIME_DIR, in a folder of the user's own in the temporary folder.
// The descriptor stays open (and the lock held) until the process ends; a
// crashed process holds nothing.
InstanceLock TakeInstanceLock(std::string *why);

// Lets the lock, when this process holds it, pass to the program it execs
// (which then holds it for the rest of the same process). False when the
// descriptor cannot be changed.
bool KeepInstanceLockAcrossExec();

// What WinMain gets as hPrevInstance. Only a saver run takes the lock, so
// an open configuration dialog never stops a saver from starting; non-null
// means another saver runs. When no lock can be had, *why says so and the
// run counts as the first (better two savers than none).
HINSTANCE PreviousInstance(bool saverRun, std::string *why);

}  // namespace shell

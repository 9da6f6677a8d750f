// One lock file per user tells a starting solvane whether another one is
// already running: the platform's stand-in for hPrevInstance.
#pragma once

#include <string>

#include "platform/win16_types.h"

namespace shell {

enum class InstanceLock {
    First,        // we hold the lock now, for the life of the process
    Another,      // a running solvane holds it
    Unavailable,  // no safe lock file could be had (the reason is in *why)
};

// Takes the per-user lock without waiting. The file is
// $XDG_RUNTIME_DIR/solvane.lock, or, without XDG_RUNTIME_DIR, solvane.lock in
// a folder of the user's own in the temporary folder. The descriptor stays
// open (and the lock held) until the process ends; a crashed process holds
// nothing.
InstanceLock TakeInstanceLock(std::string *why);

// What WinMain gets as hPrevInstance. Only a saver run takes the lock, so
// an open configuration dialog never stops a saver from starting; non-null
// means another saver runs. When no lock can be had, *why says so and the
// run counts as the first (better two savers than none).
HINSTANCE PreviousInstance(bool saverRun, std::string *why);

}  // namespace shell

// Starting and stopping the platform: the program's main and the tests
// call these around everything else.
#pragma once

#include <string>

#include "platform/backend/display.h"

namespace platform {

// Opens the host, makes the screen surface the size of the bounding box of
// all displays, and starts USER afresh (no classes, windows, timers, hooks
// or registered messages; nothing queued). Takes SIGTERM and SIGINT, which
// then post WM_CLOSE to every top-level window. False, with one line
// saying why, when the host cannot open; a platform that was running is
// stopped first.
bool StartPlatform(const backend::Display *display, std::string *why);

// Destroys the windows that are left (with their messages), closes the
// host, gives the signals back and forgets all of USER's state. The
// platform can be started again afterwards.
void StopPlatform();

bool PlatformRunning();

}  // namespace platform

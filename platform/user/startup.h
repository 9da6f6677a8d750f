// Starting and stopping the platform: the program's main and the tests
// call these around everything else.
#pragma once

#include <string>

#include "platform/backend/display.h"

namespace platform {

// Opens the host with these choices, makes the screen surface the size of the bounding box of
// all displays, and starts USER afresh (no classes, windows, timers, hooks
// or registered messages; nothing queued). Takes SIGTERM and SIGINT, which
// then post WM_CLOSE to every top-level window. False, with one line
// saying why, when the host cannot open; a platform that was running is
// stopped first.
bool StartPlatform(const backend::Display *display, const backend::HostChoices &choices, std::string *why);
// ... with the default choices.
inline bool StartPlatform(const backend::Display *display, std::string *why) {
    return StartPlatform(display, backend::HostChoices{}, why);
}

// Destroys the windows that are left (with their messages), closes the
// host, gives the signals back and forgets all of USER's state. The
// platform can be started again afterwards. Says how the run ended (the
// default end when the platform was not running).
backend::HostEnd StopPlatform();

bool PlatformRunning();

// Opens what the program's dialogs need to be shown, before anything is:
// the font of every dialog template of the program and the system font,
// each with all its glyphs rendered, and the system icons. A screen saver
// calls it before it locks the screen, so that a password prompt that
// could not be shown fails at the start, not at the first key on a locked
// screen. False, with why, when there is no font to show text in.
bool PrepareDialogs(std::string *why);

}  // namespace platform

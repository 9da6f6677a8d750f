// The help window: one per process, showing one topic of one help file.
#pragma once

#include <string>

#include "platform/help/help_file.h"
#include "platform/win16_types.h"

namespace platform::help {

// Shows the topic (the first one when it is absent) in the help window,
// made when there is none, and brings the window to the front. False when
// the window cannot be made.
bool ShowTopic(const std::string &path, HelpFile file, int32_t number);
void CloseHelpWindow();
HWND HelpWindow();   // 0 when none is open

}  // namespace platform::help

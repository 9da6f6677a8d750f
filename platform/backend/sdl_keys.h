// Win16 virtual keys of SDL's keys.
#pragma once

#include <SDL.h>

#include "platform/win16_types.h"

namespace platform::backend {

// Keys that a Win16 keyboard did not have get a later Windows's code,
// else one of the codes left to OEMs.
WORD VirtualKeyOf(const SDL_Keysym &key);

}  // namespace platform::backend

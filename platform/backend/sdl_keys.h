// Win16 virtual keys of SDL's keys.
#pragma once

#include <SDL.h>

#include "platform/win16_types.h"

namespace platform::backend {

// 0 for keys that a Win16 keyboard did not have.
WORD VirtualKeyOf(const SDL_Keysym &key);

}  // namespace platform::backend

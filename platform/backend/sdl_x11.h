// The little of X11 that SDL does not give: where the pointer is right now.
// Kept apart because the X11 headers define names (Expose, None, Status)
// that clash with ours.
#pragma once

#include <SDL.h>

namespace platform::backend {

// The pointer in root-window coordinates, asked of the X server, through
// the connection of one of our windows. False when the window is not on X11.
bool QueryPointerX11(SDL_Window *window, int *x, int *y);

}  // namespace platform::backend

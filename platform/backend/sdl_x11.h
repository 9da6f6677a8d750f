// The little of X11 that SDL does not give: where the pointer is right now,
// whether Xlib holds requests not yet sent, and the bell. Kept apart because the X11
// headers define names (Expose, None, Status) that clash with ours.
#pragma once

#include <SDL.h>

namespace platform::backend {

// The pointer in root-window coordinates, asked of the X server, through
// the connection of one of our windows. False when the window is not on X11.
bool QueryPointerX11(SDL_Window *window, int *x, int *y);

// Sends the requests Xlib holds for display, if it holds any. XFlush
// alone also reads the connection, twice, even when there is nothing to
// send: too much for an event loop that looks several times a frame.
void FlushX11(struct _XDisplay *display);
// The same without the read that XFlush makes after sending: for a
// connection whose events are taken at a time of the caller's choosing.
void SendX11(struct _XDisplay *display);

// Rings the bell of the X server that shows window, at the volume the
// user set. False when the window is not on X11.
bool BellX11(SDL_Window *window);

}  // namespace platform::backend

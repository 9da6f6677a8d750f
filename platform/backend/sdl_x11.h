// The little of X11 that SDL does not give: where the pointer is right now,
// whether Xlib holds requests not yet sent, the bell, the X window and
// connection behind an SDL window, the times of the events SDL reads, and
// fills made by the server. Kept apart because the X11 headers define
// names (Expose, None, Status) that clash with ours.
#pragma once

#include <SDL.h>

#include <cstdint>

// Xlib's connection and graphics context, by the names its header gives them.
struct _XDisplay;
struct _XGC;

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

// The X window of an SDL window, 0 when it is not on X11; then *fd is
// SDL's connection and *display its Xlib display.
unsigned long WindowOfX11(SDL_Window *window, int *fd, struct _XDisplay **display);

// Events Xlib has already read from display and not yet handed out.
int QueuedX11(struct _XDisplay *display);

// The X time of an event SDL passes on (SDL_SYSWMEVENT), and for a pointer
// event where on the root it happened. False when the message is not of
// X11; *root is false when the event has no pointer position.
bool EventTimeX11(const SDL_SysWMmsg *message, uint32_t *time, bool *root, int *rootX, int *rootY);

// Fills the rectangles of window with pixel on the server, with *gc made
// on first use. False when no gc could be made or a rectangle is beyond
// X's coordinates.
bool FillRectsX11(struct _XDisplay *display, unsigned long window, struct _XGC **gc, const SDL_Rect *rects,
                  int count, uint32_t pixel);
void FreeGcX11(struct _XDisplay *display, struct _XGC *gc);

}  // namespace platform::backend

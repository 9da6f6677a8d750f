// The X11 side of the desktop for the SDL host: windows of other programs
// (a screen-saver daemon's) to draw into, the monitors as RandR reports
// them, and the Xft.dpi resource. Kept apart from the SDL host's other
// files because the X11 headers define names (None, Status, Expose) that
// clash with ours.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace platform::backend::x11 {

struct Box {
    int x, y, width, height;
};

// On a connection of our own, so that SDL's never sees an error for a
// window that is not there. Root: id 0 asks for the root window, and *id
// gets its number.
bool ForeignWindowSize(unsigned long *id, int *width, int *height, std::string *why);

// Watches a window of another program that SDL now draws into: its size,
// its exposures and its end (StructureNotify and Exposure; never button
// presses, which its owner holds). X errors about it are noted, not fatal.
void WatchForeignWindow(SDL_Window *window, unsigned long id);
void StopWatching();
void KeepErrorHandler();
// True once the window was destroyed, or a request on it failed. Reads
// SDL's window-manager events for it as they come (SDL_SYSWMEVENT).
bool ForeignWindowGone(const SDL_Event *event);

// The monitors as RandR gives them, in root coordinates; empty when the
// server has no RandR 1.5. Opens a connection of its own, which then
// also reports layout changes.
std::vector<Box> Monitors();
// True when the layout changed since the last call (never blocks).
// readable: the connection has data waiting (a poll said so); otherwise
// only events already read are looked at, without a system call.
bool LayoutChanged(bool readable);
int DesktopFd();  // that connection, to wait on; -1 when there is none
void CloseDesktop();

// Where the pointer is on the root, asked of the server: the host knows
// it from events only once a window of ours has one. False without X.
bool PointerOnRoot(int *x, int *y);

// The Xft.dpi resource of the screen, 0 when unset.
double XftDpi();

}  // namespace platform::backend::x11

// The SDL host's own connection to the X server, beside SDL's: the keys of
// our windows, read raw (the hardware key and the modifier state) so that
// the keyboard layout can be applied as the program takes them, without an
// input method; and the lock of a screen saver's window.
//
// The lock grabs keyboard and pointer on this connection, not on SDL's: SDL
// lets go of grabs on its own connection when the input focus moves, even
// grabs it did not make. While the lock holds, every key and every button
// and movement of the pointer come through here, whichever window has the
// input focus, and the window is raised again whenever another one is
// mapped or raised above it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/backend/display.h"

namespace platform::backend::x11 {

// Opens the connection to the display SDL uses and loads its keymap; with
// a supervisor's socket (HostChoices::supervisor, -1 if none) its input is
// fed as the foreign window's.
bool Open(const char *displayName, int supervisor, std::string *why);
void Close();
bool IsOpen();
int Fd();  // to wait on; -1 when closed

// A native window: its keys come through here. originX/Y: where the
// screen's (0, 0) is in root coordinates.
void AddWindow(unsigned long xid, int id);
void RemoveWindow(unsigned long xid);
void SetOrigin(int originX, int originY, int scale);  // where screen (0, 0) is; display pixels per screen pixel

// Starts or ends holding the lock on a shown window. Locking tries at
// once; further tries come from Service.
void Lock(unsigned long xid, int id);
void Unlock();
bool Locked();          // the keyboard grab is held now

// Supervised (HostChoices::supervisor): the input the supervisor passes on
// is this window's, and the socket is to be waited on; -1 when not
// supervised.
void FeedTo(int id);
int FeedFd();

// Gives a window of ours the input focus (RevertToParent), and asks a
// window manager, if any, to activate it. A window that cannot be seen
// yet (a window manager has not framed and mapped it) gets the focus from
// Service as soon as it can; a later request or its removal cancels it.
void Focus(unsigned long xid);

// Retries that are due, then the events waiting, as the platform's events
// (with their server times, for merging with SDL's): what the supervisor
// passed on, when feed (its socket is readable); those Xlib has read
// already; and when readable (a poll said so) what waits on the
// connection. Returns MsUntilService.
int Service(std::deque<Event> &out, uint32_t nowMs, bool readable, bool feed);
// The milliseconds until Service has a retry to make (of the lock, or of
// a focus waiting for its window): 0 when one is due, -1 when none is
// planned.
int MsUntilService(uint32_t nowMs);
// Whether events were read from the connection and wait to be handled
// (no system call: what has come and is unread shows on Fd()).
bool Queued();
// Sends what is waiting to be sent, before the program waits.
void Flush();

}  // namespace platform::backend::x11

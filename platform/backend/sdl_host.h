// The SDL2 host's state and the functions its files share: the host table,
// Open and Close (sdl.cpp), the desktop and other programs' windows
// (sdl_foreign.cpp), the native windows (sdl_windows.cpp), presenting
// (sdl_present.cpp), the events and the pointer (sdl_events.cpp), the
// clipboard (sdl_clipboard.cpp). What X11 gives beyond SDL is in the *_x11
// and x11_* files; no file of these includes an X header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/kernel/prefault.h"

// Xlib's connection and graphics context, by the names its header gives them.
struct _XDisplay;
struct _XGC;

namespace platform::backend::sdl {

struct Native {
    SDL_Window *window = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // where the platform put it, screen coordinates
    unsigned long xid = 0;    // its X window, 0 when not on X11
    bool topmost = false;
    bool foreign = false;     // another program's window that we draw into
    bool clear = false;       // covers more than the platform's screen: blacken it first
    kernel::PrefaultJob prefault{};  // its window surface's pixels, being made present in the background
    struct _XGC *fillGc = nullptr;  // for filling it on SDL's X connection, made when first needed
    // The display positions SetWindowBounds gave it, oldest first, since
    // the display last reported a position that was the latest of them:
    // SDL reports each move it made, some long after the next was asked.
    std::vector<SDL_Point> asked{};
};

struct Host {
    bool open = false;
    int originX = 0, originY = 0;  // the bounding box of the displays, in SDL's coordinates
    int width = 0, height = 0;
    std::map<int, Native> windows;  // by SDL window id
    std::deque<Event> pending;      // events ready for WaitEvent
    std::deque<Event> sdlBatch, xBatch;  // read from each connection, to be merged
    uint32_t sdlTime = 0;           // the X time of the event SDL translates now
    // Where on the root the pointer event SDL translates now happened: its
    // window-relative point is of the window's place then, which may have
    // changed since (a window dragged by its caption moves under it).
    bool sdlRoot = false;
    int sdlRootX = 0, sdlRootY = 0;
    int sdlFd = -1;                 // SDL's X connection, to wait on
    struct _XDisplay *sdlDisplay = nullptr;  // ... and its Xlib display
    uint32_t lastPump = 0;          // SDL_GetTicks of the last pump of SDL's events
    // SDL's connection brought something this recently: SDL may still hold
    // some of it back (sdl_events.cpp), so it is pumped now and then.
    uint32_t sdlHeardAt = 0;
    bool sdlHeard = false;
    int lockId = 0;                 // the window whose lock is held or being taken
    bool focusLost = false;         // FocusLost was reported and not yet undone
    int lastX = 0, lastY = 0;       // the pointer as the last motion event left it
    // The window whose surface pixels are lent as the screen surface
    // (LendPixels), 0 if none; its surface is never asked of SDL again
    // during the loan, since SDL frees a surface it finds out of date there.
    int lentId = 0;
    SDL_Surface *lent = nullptr;
    void (*giveBack)() = nullptr;

    // The desktop. Every screen coordinate of the platform is scale
    // pixels of the display; windows, rectangles and the pointer are
    // converted on the way in and out.
    int scale = 1;
    bool foreign = false;                  // drawing into another program's window
    unsigned long foreignId = 0;
    SDL_Window *foreignWindow = nullptr;   // made from it at Open, handed out by CreateWindow
    int foreignWidth = 0, foreignHeight = 0;  // its size at Open, in display pixels
    int boxWidth = 0, boxHeight = 0;       // the bounding box of the monitors, in display pixels
    bool foreignEnded = false;             // its end was reported
    HostEnd end;                           // ... and what it was, for Close

    HostChoices choices;                   // what Open was given
};

extern Host host;

// sdl_events.cpp
void Push(Event e);
Event Of(EventType type, int window = 0);

// sdl_foreign.cpp
bool OpenDesktop(std::string *why);
void CloseDesktop();
int AdoptForeignWindow(const WindowSpec &desc);
void ForeignWindowResized(int id, int width, int height);
void ForeignWindowEvent(const SDL_Event *se);
void FollowDesktop(bool readable);

// sdl_windows.cpp
bool IsScreenSized(const Native &n);
bool CoversScreen(const Native &n);
SDL_Rect DisplayBounds(const Native &n);
void EndPrefault(Native &n);
unsigned long XWindowOf(SDL_Window *win, int *fd);
int CreateWindow(const WindowSpec &desc);
void DestroyWindow(int id);
void SetWindowBounds(int id, int x, int y, int width, int height);
void ShowWindow(int id, bool show);
void Activate(int id);
void SetTitle(int id, const char *title);
bool MovedByDisplay(int id, int x, int y, Event *e);

// sdl_present.cpp
void EndLoan();
void Present(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid);
uint32_t *LendPixels(int id, int *stride, void (*giveBack)());
void *CreateImage(int width, int height, uint32_t **pixels);
void DestroyImage(void *image);
bool ShowImage(void *image, const RECT &box, int dx, int dy);
void AwaitImage(void *image);
bool ReadScreen(const RECT &box, uint32_t *pixels, int stride);

// sdl_events.cpp
bool WaitEvent(Event *event, int timeoutMs);
uint32_t Ticks();
void GetPointer(int *x, int *y);
void WarpPointer(int x, int y);
void ShowCursor(bool show);

// sdl_clipboard.cpp
bool SetClipboardText(const char *utf8);
std::string GetClipboardText();

}  // namespace platform::backend::sdl

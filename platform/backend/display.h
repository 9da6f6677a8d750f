// The host behind the platform: one small table of functions. Three hosts
// implement it: SDL2 on a real display, a Wayland compositor's session lock
// for a saver, and a headless memory screen with scripted input and a
// virtual clock for tests and tools. Everything above
// this table is shared code.
//
// Coordinates are screen coordinates: (0, 0) is the top left corner of the
// bounding box of all displays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/cp1252.h"
#include "platform/win16_types.h"

namespace platform::backend {

enum class EventType {
    KeyDown,       // vk, keycode, mods, group
    KeyUp,
    MouseMove,     // x, y
    ButtonDown,    // button (1 left, 2 middle, 3 right, 4 and 5 the side buttons back and forward), x, y
    ButtonUp,
    Wheel,         // a wheel turned: y notches away from the user, x to the right
    FocusLost,     // the host moved the input focus away from all our windows
    FocusGained,   // ... and back to one of them
    CloseRequest,  // window: the window manager asked it to close
    Exposed,       // window: its pixels on the display were lost
    Terminate,     // SIGTERM or SIGINT, or a headless script that ran out
    LockFailed,    // why: the screen cannot be locked (another program holds the keyboard or the pointer)
    MonitorsChanged,  // monitors were added, removed or moved: Display::Monitors has the new ones
    // window: someone else (a window manager) moved it; x, y its new top
    // left corner. Never an echo of the platform's own SetWindowBounds.
    Moved,
};

struct Event {
    EventType type = EventType::Terminate;
    int window = 0;   // native window id the event is for, 0 if none
    WORD vk = 0;      // Win16 virtual key, 0 for a key that has none
    // The hardware key and the modifier state before it, as an X key event
    // has them (see platform/keyboard/keyboard.h); keycode 0 when the host does not know it.
    uint32_t keycode = 0, mods = 0, group = 0;
    uint32_t keymap = 0;  // the keymap it was pressed with (keyboard::CurrentKeymap)
    int x = 0, y = 0; // pointer; Moved: the window's top left corner
    int button = 0;
    uint32_t time = 0;          // the display server's time of the event, 0 if unknown
    const char *why = nullptr;  // LockFailed: one line, a string that lives as long as the program
};

// A top-level window of the platform as the host shows it: always without
// decoration, since the platform draws everything inside the window itself.
struct WindowSpec {
    int x, y, width, height;
    bool topmost;        // stays above windows that are not
    const char *title;   // Windows-1252
    int owner = 0;       // native id of the window it belongs over (a dialog's owner), 0 if none
    // A pop-up of its owner's (a menu, a drop-down: no caption), shown
    // where the platform puts it beside the owner even where a window
    // manager places the windows.
    bool popup = false;
};

// A topmost native window that covers the whole screen is a screen
// saver's: while it is shown the host locks the keyboard and the pointer
// to it, keeps it above every other window of the display, and reports
// their input as events of that window only. The first lock is tried a few
// times, this far apart; when the keyboard or the pointer cannot be had
// after them the host reports LockFailed. A lock lost later is taken
// again at once.
constexpr int kLockTries = 3;
constexpr int kLockRetryMs = 1000;
inline bool IsLockWindow(bool topmost, int x, int y, int width, int height, int screenWidth, int screenHeight) {
    return topmost && x == 0 && y == 0 && width == screenWidth && height == screenHeight;
}

struct HostChoices;
struct HostEnd;

struct Display {
    const char *name;
    // Opens the host with what the start-up chose; a host keeps a copy of
    // the choices it needs while it is open. On failure says why in one line.
    bool (*Open)(const HostChoices &choices, std::string *why);
    // Closes the host, saying how the run ended.
    HostEnd (*Close)();
    // The size of the bounding box of all displays.
    void (*ScreenSize)(int *width, int *height);

    int (*CreateWindow)(const WindowSpec &desc);  // native id > 0, or 0; hidden at first
    void (*DestroyWindow)(int id);
    void (*SetWindowBounds)(int id, int x, int y, int width, int height);
    void (*ShowWindow)(int id, bool show);        // showing also raises it
    void (*SetTitle)(int id, const char *title);  // Windows-1252

    // Shows these rectangles of the screen surface (pixels 0x00RRGGBB,
    // stride in pixels) in whichever native windows cover them (but those
    // of a host that places them, PlacesWindows): one host update per
    // native window and call. solid, when not null: every pixel
    // of the rectangles is *solid, so the display may fill them rather
    // than take the pixels.
    void (*Present)(const uint32_t *screen, int stride, const RECT *rects, size_t count, const uint32_t *solid);

    // Waits up to timeoutMs (0: only what is there, -1: no limit) for the
    // next event. False when the time ran out.
    bool (*WaitEvent)(Event *event, int timeoutMs);
    uint32_t (*Ticks)();                 // milliseconds, monotonic

    void (*GetPointer)(int *x, int *y);  // where the pointer is now
    void (*WarpPointer)(int x, int y);   // moves it; the move comes back as MouseMove
    void (*ShowCursor)(bool show);       // over our windows

    // Lends the pixel buffer of native window id to be the screen surface
    // itself (pixels 0x00RRGGBB, *stride in pixels), when the window is
    // shown at (0, 0) with exactly the screen's size and its buffer has that
    // layout; null otherwise, and a host may always say null. Present then
    // shows that window's rectangles without copying them. One loan at a
    // time: a new one ends the old. The host ends a loan by calling
    // giveBack (the pixels still readable during the call, never after)
    // before it frees or replaces them: when that window is destroyed,
    // hidden, given other bounds or resized from outside, or the host closes.
    uint32_t *(*LendPixels)(int id, int *stride, void (*giveBack)());

    // The host's clipboard text, in UTF-8; both null when the host has no
    // clipboard (the platform then keeps one in the process). An empty
    // string is an empty clipboard.
    bool (*SetClipboardText)(const char *utf8);
    std::string (*GetClipboardText)();

    // The platform activated the top-level window of native window id: the
    // display's input focus goes to it, as soon as it can be seen (asked of
    // the window manager too, when there is one), so that the keys come to
    // the window that is active. Null for a host without a focus of its own.
    void (*Activate)(int id);

    // Rings the display's bell (MessageBeep). Null for a host without one.
    void (*Beep)();
    // Images the display reads itself, for a bitmap as large as the screen
    // (gdi::DisplayImages says what each does); all null for a host
    // without them. An image is made zero-filled, rows of width pixels;
    // it may be destroyed after the host has closed.
    void *(*CreateImage)(int width, int height, uint32_t **pixels);
    void (*DestroyImage)(void *image);
    bool (*ShowImage)(void *image, const RECT &box, int dx, int dy);
    void (*AwaitImage)(void *image);
    bool (*ReadScreen)(const RECT &box, uint32_t *pixels, int stride);
    // The monitors as rectangles of screen coordinates (inside the bounding
    // box that ScreenSize gives), as the host knows them now: asked after
    // Open and at every MonitorsChanged.
    std::vector<RECT> (*Monitors)();
    // Hands the move of native window id by the pointer, its left button
    // held down on the window now, to the window manager: true when it
    // takes it, and the host then reports the button released, the
    // pointer being the window manager's until the move ends. Null for a
    // host where the platform moves its windows itself.
    bool (*MoveByPointer)(int id);

    // Whether the host places the native windows itself, wherever the
    // platform has them (a compositor does): then no one screen picture
    // holds them all, and each native window is shown from pixels of its
    // own through PresentWindow, never from the screen surface through
    // Present. Asked once, after Open. Null: the host shows every native
    // window where the platform puts it, from the screen surface.
    bool (*PlacesWindows)();
    // Shows these rectangles of native window id's own pixels (pixels
    // 0x00RRGGBB, width x height, stride in pixels; rectangles in the
    // window's coordinates, inside it), as Present does for the screen.
    void (*PresentWindow)(int id, const uint32_t *pixels, int width, int height, int stride, const RECT *rects,
                          size_t count, const uint32_t *solid);
};

// The host in use; StartPlatform sets it.
void Use(const Display *display);
const Display *Current();

const Display *Sdl();
const Display *Headless();
// The Wayland host: a saver's screen, locked by the compositor.
const Display *Wayland();
// Whether the Wayland compositor of WAYLAND_DISPLAY can be reached and
// offers the session lock (ext-session-lock-v1).
bool WaylandOffersLock();

// SIGTERM and SIGINT belong to the platform: the handlers only note the
// signal, and the hosts report it from WaitEvent as Terminate.
void InstallSignalHandlers();
void RestoreSignalHandlers();
bool TakeTerminateSignal();
// Readable once such a signal came and until it is taken, for a host's
// wait to wake; -1 while the handlers are not installed.
int TerminateSignalFd();

// ---------------------------------------------------------------------------
// The desktop around the hosts: what the start-up chose, the monitors
// (host_desktop.cpp), and why a run in a window of another program ended.

// What the start-up chose, given to StartPlatform and from it to the
// host's Open.
struct HostChoices {
    // Draw into a window of another program (a screen-saver daemon's)
    // instead of making windows: window, or the root window when 0.
    bool foreign = false;
    unsigned long window = 0;
    int scale = 0;  // 1..3, or 0: SOLVANE_SCALE, GDK_SCALE, Xft.dpi, else 1
    // Drawing for a supervising process that holds the lock (supervision.h):
    // its socket, whose input events are the foreign window's; -1 if none.
    int supervisor = -1;
    // A window covering the screen is presented from memory shared with
    // the display server where it allows; off: always through SDL.
    bool sharedMemory = true;
    // The saver ends only with its password: a lock that the display
    // server keeps by itself is not given up when a signal ends the program.
    bool protect = false;
    // A saver's run: on Wayland its window covering the screen locks the
    // session. Any other run's windows are the compositor's top-levels.
    bool saver = false;
};
// The monitors as rectangles of screen coordinates (inside the bounding
// box that ScreenSize gives), as the host last reported them: the hosts
// set them at Open and whenever the layout changes, and give them to the
// platform through Display::Monitors (HostMonitors).
void SetMonitors(const std::vector<RECT> &monitors);
const std::vector<RECT> &Monitors();
std::vector<RECT> HostMonitors();

// Why a run in another program's window ended, as the host's Close (and
// StopPlatform) gives it back (the host reports Terminate when it happens).
enum class ForeignEnd {
    Own,      // it did not (or it was SIGTERM): the end is the program's own
    Resized,  // the window changed size: start the saver anew in it
    Gone,     // the window went away: why says which
};
struct HostEnd {
    ForeignEnd how = ForeignEnd::Own;
    std::string why;
};

// The pixel scale: floor(dpi / 96) clamped to 1..3, from the first of
// choice (1..3), SOLVANE_SCALE, GDK_SCALE (a factor) and xftDpi (the
// Xft.dpi resource, 0 if unset) that gives a number.
int ScaleFactor(int choice, const char *solvaneScale, const char *gdkScale, double xftDpi);

// Text between the host (UTF-8) and the program (Windows-1252). Characters
// that Windows-1252 lacks are dropped.
using platform::Cp1252ToUtf8;
using platform::Utf8To1252;

}  // namespace platform::backend

// The host behind the platform: one small table of functions. Two hosts
// implement it: SDL2 on a real display, and a headless memory screen with
// scripted input and a virtual clock for tests and tools. Everything above
// this table is shared code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win16_types.h"

namespace platform::backend {

enum class EventType {
    KeyDown,      // vk, repeat
    KeyUp,        // vk
    Text,         // text: one Windows-1252 character typed
    MouseMove,    // x, y (screen)
    ButtonDown,   // button 1 left, 2 middle, 3 right; x, y
    ButtonUp,
    FocusLost,    // the host moved the input focus away from our windows
    FocusGained,
    CloseRequest, // the window manager asked a window to close
    Expose,       // a native window needs a full repaint from the screen surface
    Terminate,    // SIGTERM or SIGINT
};

struct Event {
    EventType type;
    int window = 0;      // native window id the event is for, 0 if none
    WORD vk = 0;         // Win16 virtual key
    bool repeat = false;
    bool alt = false, shift = false, ctrl = false;  // modifier state with the key
    int x = 0, y = 0;    // pointer, screen coordinates
    int button = 0;
    BYTE text = 0;
};

// A top-level window of the platform as the host shows it.
struct WindowSpec {
    int x, y, width, height;   // screen coordinates
    bool topmost;
    bool hideCursor;           // the cursor is hidden over this window
    const char *title;         // UTF-8
};

struct Display {
    const char *name;
    // Opens the host. On failure says why in one line.
    bool (*Open)(std::string *why);
    void (*Close)();
    // The bounding box of all displays.
    void (*ScreenSize)(int *width, int *height);

    int (*CreateWindow)(const WindowSpec &spec);  // native id > 0, or 0
    void (*DestroyWindow)(int id);
    void (*SetWindowBounds)(int id, int x, int y, int width, int height);
    void (*ShowWindow)(int id, bool show);

    // Shows these rectangles of the screen surface (screen coordinates) in
    // whatever native windows cover them: one host update per call.
    void (*Present)(const uint32_t *screen, int stride, const RECT *rects, size_t count);

    // Waits up to timeoutMs (-1: no limit) for the next event. False when
    // the time ran out.
    bool (*WaitEvent)(Event *event, int timeoutMs);
    uint32_t (*Ticks)();       // milliseconds, monotonic

    void (*GetPointer)(int *x, int *y);  // current, screen coordinates
    void (*WarpPointer)(int x, int y);
    void (*SetTextInput)(bool on);       // only while an edit field has the focus
};

// The host in use. Set once before USER starts (the program's start-up picks
// SDL2, tests and tools the headless host).
void Use(const Display *display);
const Display *Current();

const Display *Sdl();
const Display *Headless();

}  // namespace platform::backend

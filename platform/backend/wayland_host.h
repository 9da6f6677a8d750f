// The Wayland host's state and the functions its files share: the
// connection and the host table (wayland.cpp), the session lock and the
// drawing of its surfaces (wayland_lock.cpp), the seat's input
// (wayland_input.cpp), the top-level windows of a run that is no saver
// (wayland_window.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <wayland-client.h>
#include <wayland-cursor.h>

#include "ext-session-lock-v1-client.h"
#include "platform/backend/display.h"
#include "platform/backend/wayland_buffer.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace platform::backend::wayland {

constexpr const char *kLockRefused =
    "cannot lock the screen: the compositor refused the session lock (another locker holds it)";
constexpr const char *kNoLockOffered = "cannot lock the screen: the compositor offers no session lock";
constexpr const char *kLockEnded = "the compositor ended the session lock";
constexpr const char *kLockSilent = "cannot lock the screen: the compositor did not answer the session lock";
// How long the compositor may take to answer a lock.
constexpr int kLockAnswerMs = 10000;

struct Output {
    uint32_t name = 0;  // the registry's
    wl_output *output = nullptr;
    zxdg_output_v1 *xdg = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // logical, in the compositor's space
    int modeWidth = 0, modeHeight = 0;
    int scale = 1;
    bool logical = false;                    // xdg-output gave the rectangle
    bool gone = false;                       // the compositor removed it: nothing is drawn there

    wl_surface *surface = nullptr;
    ext_session_lock_surface_v1 *lockSurface = nullptr;
    int surfaceWidth = 0, surfaceHeight = 0;  // as configured, logical
    int bufferScale = 1;
    bool configured = false;
    Buffer buffers[2];
    wl_callback *frame = nullptr;
    std::vector<RECT> damage;  // screen rectangles not yet committed
    bool damageAll = false;
};

// A window of the platform. Shown as a top-level of the compositor's (any
// window but the lock's), it has a surface of its own; the compositor
// decides where it goes, and the platform's frame and caption are its
// whole decoration. Where the compositor places the windows (any run but
// a saver's: Display::PlacesWindows) it shows pixels of its own, a copy
// of what the platform presented of it; otherwise its rectangle of the
// screen.
struct NativeWindow {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool topmost = false, shown = false;
    int owner = 0;
    bool popup = false;  // shown as its owner's xdg_popup, where it is beside the owner
    bool grabbed = false;  // ... holding the seat's grab: the keyboard focus may go to it
    std::string title;  // UTF-8

    wl_surface *surface = nullptr;
    xdg_surface *xdgSurface = nullptr;
    xdg_toplevel *toplevel = nullptr;  // or
    xdg_popup *xdgPopup = nullptr;
    zxdg_toplevel_decoration_v1 *decoration = nullptr;
    bool configured = false;
    // Its buffers are at the largest integer scale of the outputs it is
    // on (of all outputs, until the compositor says which).
    std::vector<wl_output *> entered;
    int bufferScale = 1;
    Buffer buffers[2];
    wl_callback *frame = nullptr;
    std::vector<RECT> damage;  // rectangles not yet committed: of the screen, or of its own pixels
    bool damageAll = false;
    bool own = false;              // shows its own pixels, which PresentWindow has begun to give
    std::vector<uint32_t> pixels;  // ... width x height
};

// What another client offers as the clipboard, and its best text type.
struct DataOffer {
    wl_data_offer *offer = nullptr;
    std::string type;  // empty: no text
};

enum class LockState { None, Asked, Locked, Finished };

struct Host {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_compositor *compositor = nullptr;
    wl_shm *shm = nullptr;
    wl_seat *seat = nullptr;
    zxdg_output_manager_v1 *xdgOutputs = nullptr;
    ext_session_lock_manager_v1 *lockManager = nullptr;
    xdg_wm_base *wmBase = nullptr;
    zxdg_decoration_manager_v1 *decorations = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
    // Outputs removed, kept until the events read with the removal are
    // dispatched: a queued event that names a surface destroyed meanwhile
    // keeps the library from ever freeing that surface.
    std::vector<std::unique_ptr<Output>> goneOutputs;
    bool lost = false;  // the connection broke
    bool probing = false;  // asked only which globals there are
    bool lockOffered = false;

    // The screen: its origin in the compositor's space, fixed at Open, and,
    // for a saver, a copy of what was presented, from which outputs are drawn.
    int originX = 0, originY = 0, width = 0, height = 0;
    // Logical pixels a side of one of the program's (--scale), on top of
    // each output's own scale.
    int scale = 1;
    std::vector<uint32_t> mirror;
    // The mirror lent to the platform as the screen surface itself, for the
    // lock's window (LendPixels): it then draws there and nothing is copied.
    int lentId = 0;
    void (*giveBack)() = nullptr;

    ext_session_lock_v1 *lock = nullptr;
    LockState lockState = LockState::None;
    int lockedId = 0;
    bool terminated = false;  // a signal asked the program to end
    bool protect = false;     // HostChoices::protect of the Open
    bool saver = false;       // HostChoices::saver of the Open: only a saver locks the session

    std::vector<std::unique_ptr<NativeWindow>> windows;
    int nextId = 1;

    wl_keyboard *keyboard = nullptr;
    int keyWindow = 0;  // the top-level that has the keyboard focus
    uint32_t mods = 0, group = 0;
    int repeatRate = 25, repeatDelay = 600;  // per second, milliseconds
    uint32_t repeatKey = 0, repeatAt = 0;    // the key held, and when it repeats next

    wl_pointer *pointer = nullptr;
    Output *pointerOutput = nullptr;
    int pointerWindow = 0;  // ... or the top-level it is over
    uint32_t pointerSerial = 0;  // of its entering our surface
    uint32_t buttonSerial = 0;   // of the last button pressed or released
    bool leftHeld = false;       // the left button is down on our surface
    int pointerX = 0, pointerY = 0;
    bool cursorShown = true;
    wl_cursor_theme *cursorTheme = nullptr;  // the arrow's pictures, loaded when first shown
    wl_surface *cursorSurface = nullptr;

    wl_data_device_manager *dataManager = nullptr;
    wl_data_device *dataDevice = nullptr;
    std::vector<std::unique_ptr<DataOffer>> offers;
    wl_data_offer *selection = nullptr;  // the clipboard of another client
    wl_data_source *source = nullptr;    // ... or ours, with this text
    std::string sourceText;
    uint32_t inputSerial = 0;  // of the last key or button

    std::deque<Event> events;
};

extern Host host;

uint32_t Now();  // milliseconds, monotonic
bool NotAfter(uint32_t a, uint32_t b);  // a is b or earlier, the clock allowed to wrap
Event Of(EventType type, int window = 0);
void Push(const Event &e);
void EndLoan();
RECT OutputRect(const Output &o);  // where the output shows the screen, in screen coordinates
int FloorDiv(int a, int b);
bool Intersect(const RECT &a, const RECT &b, RECT *out);
void ReportMonitors();
// Reads and dispatches what the compositor sent, waiting up to timeoutMs
// (-1: no limit) for something. False when the connection broke.
bool Pump(int timeoutMs);

// wayland_lock.cpp
void Draw(Output &o);  // the output's damage, when the compositor can take a picture
void MakeLockSurface(Output &o);
void DropLockSurface(Output &o);
void TakeLock(int id);    // for native window id, waiting for the compositor's answer
void EndLockOf(int id);   // window id is no longer the lock
void ForgetLock();

// wayland_window.cpp
NativeWindow *FindWindow(int id);
NativeWindow *WindowOfSurface(wl_surface *surface);
void ShowToplevel(NativeWindow &w);
void HideToplevel(NativeWindow &w);
void ResizeToplevel(NativeWindow &w);
void DrawWindow(NativeWindow &w);  // its damage, when the compositor can take a picture
void SetToplevelTitle(NativeWindow &w);
void UpdateWindowScale(NativeWindow &w);  // after the outputs or their scales changed
extern const xdg_wm_base_listener kWmBaseListener;

// wayland_clipboard.cpp
void MakeDataDevice();  // once there are a seat and a data device manager
void DropClipboard();
bool SetClipboardText(const char *utf8);
std::string GetClipboardText();

// wayland_input.cpp
extern const wl_seat_listener kSeatListener;
int WindowOfInput();  // the window that gets the pointer's events
int WindowOfKeys();   // ... and the keys
void ApplyCursor();  // the arrow, or none, over our surfaces
void KeyEvent(uint32_t keycode, bool down, uint32_t time);

}  // namespace platform::backend::wayland

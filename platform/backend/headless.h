// The headless host: a memory screen of any size, input from a script of
// events at virtual times, and a virtual clock. WaitEvent never sleeps: it
// moves the clock to the next scripted event, or on by its timeout, so a run
// of many frames takes milliseconds and gives the same pixels every time.
// When the script is used up and a wait has no limit, the host reports
// Terminate, so a program waiting for input that will never come ends.
// Like the SDL host it lends the buffer of a window that covers the whole
// screen to be the screen surface (Display::LendPixels), with rows a few
// pixels longer than the screen is wide; what it shows is still only what
// was presented.
//
// Typical use: Configure(w, h); StartPlatform(backend::Headless(), &why);
// schedule events; run the message loop; look at what was presented.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win16_types.h"

namespace platform::headless {

// A time of "now": the event comes at the next look at the host.
constexpr uint32_t kNow = 0xFFFFFFFFu;

// The screen size of the next Open (640 x 480 until changed). Opening
// resets the clock to 0, empties the script and puts the pointer in the
// middle of the screen. With a scale in the choices it is opened with this is the
// display's size; the program's screen is that divided by the scale, and
// pointer moves are scripted in display pixels.
void Configure(int width, int height);
// The keyboard layout of the next Open, by XKB names ("us" until changed;
// "de" has dead keys and AltGr).
void KeyboardLayout(const char *layout, const char *variant = "", const char *options = "");
// A whole keymap in xkbcommon's text form for the next Open instead, as a
// program that types through the server uploads one; KeyboardLayout goes
// back to names.
void KeyboardKeymap(const char *text);
// Whether the next locks are refused, as when another program holds the
// keyboard (off until changed).
void RefuseKeyboardGrab(bool refuse);

// Several monitors for the next Open, as rectangles of screen coordinates
// from (0, 0); the screen is their bounding box. Configure goes back to one
// monitor of the whole screen.
void ConfigureMonitors(const std::vector<RECT> &monitors);

uint32_t Now();  // the virtual clock, in milliseconds

// The script. Events at the same time come in the order they were added.
void KeyDown(WORD vk, uint32_t at = kNow);
void KeyUp(WORD vk, uint32_t at = kNow);
void Key(WORD vk, uint32_t at = kNow);           // down and up, on the first key with that virtual key
// Keys by their hardware key (an XKB keycode, evdev + 8), and typing:
// each character by the key and the Shift/AltGr keys that type it on the
// layout (false, and nothing for that character, when none does; dead
// keys are pressed by their keysym, e.g. XKB_KEY_dead_acute).
void KeycodeDown(uint32_t keycode, uint32_t at = kNow);
void KeycodeUp(uint32_t keycode, uint32_t at = kNow);
bool TypeKeysym(uint32_t keysym, uint32_t at = kNow);
bool Type(const char *utf8, uint32_t at = kNow);
void MouseMove(int x, int y, uint32_t at = kNow);
void ButtonDown(int button, uint32_t at = kNow);  // 1 left, 2 middle, 3 right, 4 and 5 the side buttons
void ButtonUp(int button, uint32_t at = kNow);
void Wheel(int steps, uint32_t at = kNow);          // notches away from the user
void SidewaysWheel(int steps, uint32_t at = kNow);  // notches to the right
void FocusLost(uint32_t at = kNow);
void FocusGained(uint32_t at = kNow);
void CloseRequest(uint32_t at = kNow);            // to the native window shown last
// The display loses what the native window shown last showed (it shows
// magenta there) and says so.
void LosePixels(uint32_t at = kNow);
// A window manager moves the native window shown last so that its top left
// corner is at (x, y) (display pixels).
void MoveWindow(int x, int y, uint32_t at = kNow);
void Terminate(uint32_t at = kNow);
// The monitors change to these (display pixels, as for ConfigureMonitors;
// the screen keeps its size), as a host reports a new layout.
void ChangeMonitors(const std::vector<RECT> &monitors, uint32_t at = kNow);
size_t PendingEvents();

// Whether the next Open has images that the display reads itself
// (Display::CreateImage), shown in a window covering the screen, as the
// SDL host has on X with MIT-SHM; the screen surface is then never lent.
// Off until changed. Without keep, what they show is only counted (for
// benchmarks: the display's work is not the program's).
void UseDisplayImages(bool on, bool keep = true);
size_t ImagePuts();  // rectangles shown from images since Open

// Whether the next Open places the native windows itself, as a compositor
// does (Display::PlacesWindows): each native window then shows pixels of
// its own (WindowPixel), from PresentWindow; one that has had none yet
// shows its rectangle of the screen, as a window the platform placed
// would. Off until changed.
void PlaceWindows(bool on);
// What native window id shows at (x, y) of itself while the host places
// the windows (0x00RRGGBB; 0 outside it or for no such window).
uint32_t WindowPixel(int id, int x, int y);
// The native window that the pointer's events delivered from now on say
// they are over (0: none, as until changed), as a compositor tells which
// of its windows the pointer is in.
void PointerOver(int id);

// What the host saw.
size_t PresentCount();                 // Present calls since Open
size_t PresentedRectCount();           // rectangles in them
const std::vector<RECT> &LastPresent();
uint32_t ShownPixel(int x, int y);     // what the display shows (0x00RRGGBB), in display pixels
POINT Pointer();
bool CursorShown();
bool ScreenLocked();                   // a full-screen topmost window holds keyboard and pointer

size_t BeepCount();                    // MessageBeep calls that reached the host since Open

// The host's clipboard text (UTF-8), empty after Open.
std::string Clipboard();
void SetClipboard(const char *utf8);

struct NativeWindow {
    int id;
    int x, y, width, height;
    bool topmost, shown;
    std::string title;  // UTF-8
};
std::vector<NativeWindow> Windows();   // live ones, bottom to top

}  // namespace platform::headless

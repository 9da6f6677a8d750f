// The state of USER and what its files share. Nothing outside platform/user
// includes this but tests of USER's own pieces.
//
// Rule of the layer: a window procedure may destroy any window, so code
// never keeps a Window pointer across a call that sends a message; it keeps
// the handle and looks it up again.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/kernel/handle_table.h"
#include "platform/user/user.h"

namespace platform::user {

struct WindowClass {
    WNDCLASS wc;         // lpszClassName points into name; lpszMenuName is not kept
    std::string name;
    int windows = 0;     // live windows of the class
    bool system = false; // one of the platform's controls; a program's class of the same name wins
};

// What a control keeps between messages; freed with its window.
struct ControlData {
    virtual ~ControlData() = default;
};

struct Window {
    HWND hwnd = 0;
    WindowClass *cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = 0;            // a child's parent
    HWND owner = 0;             // a top-level window's owner (itself top-level), or 0
    HINSTANCE instance = 0;
    WORD id = 0;                // a child's id
    RECT rect{};                // the window rectangle: the parent's client coordinates; screen for top-level windows
    RECT client{};              // the client area, in coordinates of the window rectangle (WM_NCCALCSIZE)
    bool ncDirty = false;       // the frame wants WM_NCPAINT
    bool ncActive = false;      // the frame shows active (WM_NCACTIVATE)
    UINT closeState = 0;        // the system menu's Close: MF_GRAYED, MF_DISABLED
    UINT moveState = 0;         // ... and its Move
    std::string text;
    std::vector<BYTE> extra;    // cbWndExtra bytes
    std::vector<HWND> children; // z-order, top first
    RECT update{};              // invalid part of the client area, empty when valid
    bool erase = false;         // the invalid part wants WM_ERASEBKGND
    bool destroying = false;
    int native = 0;             // the host's window of a top-level window; 0 for one drawn in a full-screen owner's
    int surface = 0;            // ... and its pixels of its own, where the host places the windows (gdi::WindowSurface)
    std::unique_ptr<ControlData> control;  // a system control's state
};

// A DC that GetDC or BeginPaint handed out on the screen surface; its clip
// follows the window's visible part.
struct ScreenDc {
    HDC dc;
    HWND hwnd;         // 0: the whole screen
    bool paint;        // BeginPaint's: also clipped to paintRect
    RECT paintRect;    // client coordinates
    bool whole = false;  // GetWindowDC's: the window rectangle with its frame, not the client area
};

struct Timer {
    HWND hwnd;
    UINT id;
    UINT elapse;
    uint32_t due;      // host ticks
    TIMERPROC proc;
};

// Input as the host reported it, kept until GetMessage or PeekMessage
// takes it: only then are its window, the click activation and the key
// and button state decided, as later input must see what earlier input did.
struct RawInput {
    enum class Kind : uint8_t { Key, Move, Button, Wheel };
    Kind kind;
    bool down = false;     // Key, Button
    bool stale = false;    // a press from before the host's focus went: it holds nothing down
    WORD vk = 0;           // Key
    uint32_t keycode = 0, mods = 0, group = 0;  // Key: the hardware key and the modifiers before it
    uint32_t keymap = 0;                        // ... and the keymap it was pressed with
    int button = 0;        // Button: 1 left, 2 middle, 3 right, 4 and 5 the side buttons
    int steps = 0;         // Wheel: notches, positive away from the user (or to the right)
    bool sideways = false; // Wheel: a sideways wheel, or a wheel tilted
    POINT pt{};            // where the pointer was
    int native = 0;        // Move, Button: the host's window it was over, 0 if it did not say
    DWORD time = 0;
    uint32_t serial = 0;   // tells entries apart when a procedure took input while one was resolved
};

// The last press that may start a double click.
struct LastClick {
    HWND hwnd = 0;
    UINT message = 0;      // the press, as a client message
    DWORD time = 0;
    POINT pt{};
};

struct ModalDialog {
    HWND dlg;
    bool running;      // its loop runs; else EndDialog came before the loop
    bool ended = false;
    int16_t result = 0;
};

// What the dialog manager keeps for each dialog window (dialog*.cpp).
struct DialogData {
    HWND dlg = 0;
    DLGPROC proc = nullptr;
    HFONT font = 0;            // WM_SETFONT's, 0 for the system font
    HFONT madeFont = 0;        // the template's font, deleted with the dialog
    WORD defId = 0;            // DM_SETDEFID, or the template's default push button; 0: none
    HWND focusSave = 0;        // the control to give the focus back to on activation
    HWND lastFocus = 0;        // the focus the heavy frame was last placed for
    bool messageBox = false;   // MessageBox's: its background is CTLCOLOR_MSGBOX
};

// Everything USER knows, reset by StartPlatform and StopPlatform.
struct State {
    const backend::Display *host = nullptr;
    int screenWidth = 0, screenHeight = 0;
    // The host places the native windows itself (Display::PlacesWindows):
    // each top-level window with a native window has pixels of its own.
    bool placed = false;
    std::vector<RECT> monitors;  // as the host last told them; empty: the screen is one

    std::vector<std::unique_ptr<WindowClass>> classes;
    std::vector<HWND> topLevel;      // z-order, top first
    std::vector<ScreenDc> dcs;

    std::deque<MSG> posted;          // PostMessage, in order
    std::deque<RawInput> input;      // keys and mouse, after posted messages
    uint32_t inputSerial = 0;
    bool quit = false;
    int16_t quitCode = 0;

    std::vector<Timer> timers;       // in order of creation
    UINT nextThreadTimer = 0;

    HWND active = 0, focus = 0;
    HWND lastActive = 0;             // active when the app lost the host's focus
    bool appActive = false;
    HCURSOR cursor = 0;
    bool cursorShown = true;
    POINT pointer{};                 // where the last mouse event left the pointer: MSG.pt
    int pointerNative = 0;           // ... and the host's window it was over, 0 if it did not say
    BYTE keys[256] = {};             // 0x80: down
    WORD buttons = 0;                // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    BYTE eatenUp[256] = {};          // 1: the release of a key whose press the system took
    HWND capture = 0;                // SetCapture
    LastClick lastClick;

    std::vector<std::string> atoms;  // RegisterWindowMessage, 0xC000 upward
    std::vector<FARPROC> hooks;      // WH_MSGFILTER chain, newest first
    std::vector<size_t> hookCalls;   // for each hook running now (innermost last): where the next one is
    std::vector<WNDPROC> procTokens; // GWL_WNDPROC values
    std::vector<HRSRC> icons;        // the program's icons handed out
    std::vector<ModalDialog> modal;  // modal loops running (innermost last), or ended before they ran
    std::vector<std::unique_ptr<DialogData>> dialogs;  // every dialog window
    HBRUSH sysBrushes[COLOR_BTNHIGHLIGHT + 1] = {};    // of the system colours, made when first asked for
};

State &UserState();
HandleTable<Window> &Windows();

inline Window *Get(HWND h) { return Windows().Get(h); }
inline bool IsChild(const Window &w) { return (w.style & WS_CHILD) != 0; }

WindowClass *FindClass(LPCSTR name);       // without regard to case; the program's before the system's
BOOL RegisterSystemClass(const WNDCLASS *wc);

// Geometry and z-order (window_pos.cpp).
POINT ClientOrigin(const Window &w);       // screen position of the client area
POINT WindowOrigin(const Window &w);       // screen position of the window rectangle
RECT ScreenRect(const Window &w);          // the window rectangle on the screen
RECT ClientScreenRect(const Window &w);    // the client area on the screen
HWND TopLevelOf(HWND h);
bool IsTopmostBand(const Window &w);       // WS_EX_TOPMOST, or owned by such a window
HWND FullScreenHostFor(HWND owner);        // the full-screen window whose native window a window of this owner is drawn in, or 0
HWND ShownIn(HWND h);                      // the top-level window whose native window shows h, or 0
int SurfaceOf(HWND h);                     // the window surface h draws into; 0: the screen
void PresentWindowSurfaces();              // what was drawn on them, each to its native window
void InsertTopLevel(HWND h);               // at the top of its band
void BringToTop(HWND h);                   // with the windows it owns above it
void SendToBottom(HWND h);                 // of its band, with the windows it owns
std::vector<RECT> VisibleRects(HWND h, bool whole = false);  // the client area's (whole: the window's) visible part, screen coordinates
// The deepest visible window there; where the host places the windows,
// among those shown in native window native (0: any), which the pointer is over.
HWND WindowFromScreenPoint(POINT p, int native = 0);
void UpdateScreenDc(const ScreenDc &d);    // clips it to its window's visible part
void RefreshScreenDCs();                   // all of them, after anything moved, showed, hid or restacked
void ExposeBelow(HWND h, const RECT &screenRect);  // invalidates what h no longer covers
void HideWindow(HWND h);                   // without WM_SHOWWINDOW, as DestroyWindow does
// MoveWindow; tellHost false for a native window the host has already moved.
bool Reposition(HWND h, int16_t x, int16_t y, int16_t width, int16_t height, bool tellHost);

// The frame (nonclient.cpp).
void UpdateClientRect(HWND h);             // asks WM_NCCALCSIZE; may send messages
bool HasFrame(const Window &w);            // something outside the client area to paint
void RedrawFrame(HWND h);                  // at once, as after a new caption text
LRESULT DefNcCalcSize(HWND h, LPARAM lParam);
LRESULT DefNcHitTest(HWND h, LPARAM lParam);
LRESULT DefNcPaint(HWND h);
LRESULT DefNcActivate(HWND h, WPARAM active);
LRESULT DefNcButtonDown(HWND h, WPARAM hit, LPARAM lParam);
LRESULT DefNcDoubleClick(HWND h, WPARAM hit, LPARAM lParam);
void DefMove(HWND h, LPARAM start);        // SC_MOVE: by the pointer while the button is down, else by the keys
bool SystemMenuBox(HWND h, RECT *screen);  // where its system-menu box is; false without one

// The system menu (sysmenu.cpp) and the pop-up menu that shows it (menu.cpp).
bool IsCloseGrayed(HWND h);                // its Close is greyed or disabled
UINT SystemMenuState(HWND h, UINT command);  // MF_GRAYED, MF_DISABLED of SC_MOVE or SC_CLOSE; MF_GRAYED for others
void RegisterMenuClass();                  // at start, with the controls
// Drops the system menu of h's top-level window down below its box and
// runs it until a command is chosen, which is then sent as WM_SYSCOMMAND,
// or it is dismissed. byMouse: a click on the box opened it.
void TrackSystemMenu(HWND h, bool byMouse);
bool SystemMenuOpen();
HWND SystemMenuOwner();                    // the window whose system menu is down, 0 if none

// Painting (paint.cpp).
void InvalidateClient(HWND h, const RECT *clientRect, bool erase);
HWND WindowToPaint(HWND filter);           // sends WM_NCPAINT to frames that want only that on the way
void ReleaseWindowDCs(HWND h);

// Focus and activation (activation.cpp).
void ActivateWindow(HWND h, bool forced, bool click = false);  // forced: the old window cannot refuse; click: WA_CLICKACTIVE
void ActivateOtherThan(HWND leaving);      // the active window goes away
bool FocusWithin(HWND h);                  // the focus is h or one of its descendants
void FocusLeaving(HWND h);                 // h hides or is destroyed
void CycleWindows(HWND from, bool next);   // SC_NEXTWINDOW, SC_PREVWINDOW
void HostFocusLost();
void HostFocusGained();

// Messages (message_queue.cpp).
MSG Stamped(HWND h, UINT message, WPARAM wParam, LPARAM lParam);  // with the time and the cursor
bool MessageMatches(const MSG &m, HWND filter, UINT first, UINT last);
void RemoveWindowMessages(HWND h);
void PresentDamage(bool adopt = true);
void AdoptCoveringWindow();  // lets GDI draw into a full-screen window's pixels when the host lends them

// Host events and input (input.cpp). TakeInput resolves the queued input
// in order and gives the first message that passes the filter; without
// remove it changes nothing (the hit test may still be asked).
void HandleHostEvent(const backend::Event &e);
bool TakeInput(MSG *out, HWND filter, UINT first, UINT last, bool remove);
void ForgetWindowInput(HWND h);            // h goes away: no capture, no double click

// Timers (timer.cpp).
bool TakeTimerMessage(MSG *msg, HWND filter, UINT first, UINT last, bool remove);
int MsUntilTimer(HWND filter, UINT first, UINT last);  // -1: none
void KillWindowTimers(HWND h);
TIMERPROC TimerProcOf(HWND h, UINT id);

// Window text (defwindow.cpp): WM_GETTEXT's answer from a text kept
// anywhere, at most max - 1 characters and a terminator into the buffer;
// the count copied.
LRESULT AnswerGetText(const std::string &text, WPARAM max, LPARAM buffer);

// The cursor (system.cpp): tells the window under the pointer to set it.
void SetCursorForPointer();

// Dialogs (dialog.cpp): the modal loop of DialogBox, for a dialog window
// that already exists. Disables the owner while it runs; returns what
// EndDialog gave, or -1 when the dialog went away without it.
int16_t RunModalDialog(HWND dlg, HWND owner);
ModalDialog *FindModal(HWND dlg);

// Whether a control's or an item's text underlines the letter, its
// mnemonic, in either case (dialog_keys.cpp).
bool Underlines(const std::string &text, char letter);

// Start and stop (startup.cpp).
void ResetUser();

// The system's controls (controls/), the caret and the clipboard.
void RegisterControlClasses();             // at start, after ResetUser
void ResetCaret();
bool HideCaretForPaint(HWND h);            // true when the caret is h's and was hidden for BeginPaint
void ResetClipboard();                     // frees the blocks it holds

// Monitors (monitor_placement.cpp): a captioned top-level window that
// straddles monitors, about to be shown, moves onto the one under the
// pointer.
void PlaceOnOneMonitor(HWND h);
// Where a window of this size goes, centred on the monitor under the
// pointer (the whole screen when the host knows no monitors), kept inside it.
POINT CentreOnPointerMonitor(int width, int height);

}  // namespace platform::user

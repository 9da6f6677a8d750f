// The host's events as window messages: keys to the focus window, the
// mouse to the window under the pointer, text as WM_CHAR, and the host's
// focus, close requests and termination.
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

using backend::Event;
using backend::EventType;

constexpr LPARAM kAltBit = 1L << 29;
constexpr LPARAM kPreviousBit = 1L << 30;
constexpr LPARAM kUpBit = LPARAM(1UL << 31);

bool IsDown(WORD vk) { return vk < 256 && (S().keys[vk] & 0x80) != 0; }

// The keys' scan codes of a PC keyboard (set 1), for bits 16..23 of lParam.
BYTE ScanCodeOf(WORD vk) {
    static constexpr BYTE kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                          0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (vk >= 'A' && vk <= 'Z') return kLetters[vk - 'A'];
    if (vk >= '1' && vk <= '9') return BYTE(0x02 + (vk - '1'));
    if (vk >= VK_F1 && vk < VK_F1 + 10) return BYTE(0x3B + (vk - VK_F1));
    switch (vk) {
    case '0': return 0x0B;
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: return 0x1D;
    case VK_SHIFT: return 0x2A;
    case VK_MENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_NUMLOCK: return 0x45;
    case VK_SCROLL: return 0x46;
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_F1 + 10: return 0x57;
    case VK_F12: return 0x58;
    case VK_OEM_MINUS: return 0x0C;
    case VK_OEM_PLUS: return 0x0D;
    case VK_OEM_4: return 0x1A;
    case VK_OEM_6: return 0x1B;
    case VK_OEM_1: return 0x27;
    case VK_OEM_7: return 0x28;
    case VK_OEM_3: return 0x29;
    case VK_OEM_5: return 0x2B;
    case VK_OEM_COMMA: return 0x33;
    case VK_OEM_PERIOD: return 0x34;
    case VK_OEM_2: return 0x35;
    default: return 0;
    }
}

// Alt makes a key a system key (unless Ctrl is down too, as for AltGr), and
// so does F10; with no focus, every key goes to the active window as one.
void Key(bool down, WORD vk) {
    State &s = S();
    if (vk == 0 || vk > 255) return;
    bool wasDown = IsDown(vk);
    bool alt;
    if (down) {
        s.keys[vk] |= 0x80;
        alt = IsDown(VK_MENU);
    } else {
        alt = IsDown(VK_MENU);
        s.keys[vk] &= BYTE(~0x80);
    }
    if (down && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)) s.keys[vk] ^= 0x01;
    bool sys = (alt && !IsDown(VK_CONTROL)) || vk == VK_F10;
    HWND target = s.focus;
    if (!target) {
        target = s.active;
        sys = true;
    }
    if (!target) return;
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lp = 1 | (LPARAM(ScanCodeOf(vk)) << 16);
    if (alt) lp |= kAltBit;
    if (!down || wasDown) lp |= kPreviousBit;
    if (!down) lp |= kUpBit;
    PostInput(Stamped(target, message, vk, lp));
}

// Typed text goes where the key went: to the focus window of the moment.
void Char(BYTE c) {
    if (HWND f = S().focus) PostInput(Stamped(f, WM_CHAR, c, 1));
}

WORD ButtonFlag(int button) { return button == 1 ? MK_LBUTTON : button == 2 ? MK_MBUTTON : MK_RBUTTON; }
WORD ButtonKey(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON; }

UINT ButtonMessage(int button, bool down) {
    UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_RBUTTONDOWN;
    return down ? base : base + 1;
}

// The window under the pointer gets the message, in its client
// coordinates; a disabled top-level window (the owner of a modal dialog)
// gets nothing. A press activates the window it falls on.
void Mouse(UINT message, int x, int y) {
    State &s = S();
    POINT p{int16_t(x), int16_t(y)};
    s.pointer = p;
    HWND h = WindowFromScreenPoint(p);
    HWND top = TopLevelOf(h);
    if (!h || !IsWindowEnabled(top)) return;
    bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    if (press && top != s.active) ActivateWindow(top, false);
    const Window *w = Get(h);
    if (!w) return;
    POINT o = ClientOrigin(*w);
    WPARAM mk = s.buttons;
    if (IsDown(VK_SHIFT)) mk |= MK_SHIFT;
    if (IsDown(VK_CONTROL)) mk |= MK_CONTROL;
    PostInput(Stamped(h, message, mk, MAKELONG(int16_t(x - o.x), int16_t(y - o.y))));
}

void Button(int button, bool down, int x, int y) {
    if (button < 1 || button > 3) return;
    State &s = S();
    if (down) {
        s.buttons |= ButtonFlag(button);
        s.keys[ButtonKey(button)] |= 0x80;
    } else {
        s.buttons &= WORD(~ButtonFlag(button));
        s.keys[ButtonKey(button)] &= BYTE(~0x80);
    }
    Mouse(ButtonMessage(button, down), x, y);
}

HWND WindowOfNative(int native) {
    if (!native) return 0;
    for (HWND t : S().topLevel)
        if (const Window *w = Get(t); w && w->native == native) return t;
    return 0;
}

// The host lost this window's pixels: show its whole area again from the
// screen surface.
void Expose(int native) {
    const Window *w = Get(WindowOfNative(native));
    const gdi::Surface &screen = gdi::Screen();
    if (!w || !screen.pixels) return;
    RECT r = ScreenRect(*w), all{0, 0, int16_t(screen.width), int16_t(screen.height)};
    if (IntersectRect(&r, &r, &all)) S().host->Present(screen.pixels, screen.stride, &r, 1);
}

// SIGTERM, SIGINT or the end of a headless script: every top-level window
// is asked to close (a modal dialog and the window it was run from both),
// and when there is none the program is asked to quit.
void Terminate() {
    std::vector<HWND> all = S().topLevel;
    for (HWND t : all) PostMessage(t, WM_CLOSE, 0, 0);
    if (all.empty()) PostQuitMessage(0);
}

// Keys and buttons held while the focus went elsewhere are released there.
void ForgetHeldInput() {
    State &s = S();
    for (BYTE &k : s.keys) k &= 0x01;
    s.buttons = 0;
}

}  // namespace

void HandleHostEvent(const Event &e) {
    switch (e.type) {
    case EventType::KeyDown: Key(true, e.vk); break;
    case EventType::KeyUp: Key(false, e.vk); break;
    case EventType::Text: Char(e.text); break;
    case EventType::MouseMove: Mouse(WM_MOUSEMOVE, e.x, e.y); break;
    case EventType::ButtonDown: Button(e.button, true, e.x, e.y); break;
    case EventType::ButtonUp: Button(e.button, false, e.x, e.y); break;
    case EventType::Wheel: break;  // Win16 has no wheel message
    case EventType::FocusLost:
        ForgetHeldInput();
        HostFocusLost();
        break;
    case EventType::FocusGained: HostFocusGained(); break;
    case EventType::CloseRequest:
        if (HWND h = WindowOfNative(e.window)) PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case EventType::Exposed: Expose(e.window); break;
    case EventType::Terminate: Terminate(); break;
    }
}

}  // namespace platform::user

using namespace platform::user;

// The keys that type a control character make it here; printable text
// comes from the host's text input instead, already in Windows-1252.
BOOL TranslateMessage(const MSG *msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    BYTE c;
    switch (msg->wParam) {
    case VK_RETURN: c = 0x0D; break;
    case VK_ESCAPE: c = 0x1B; break;
    case VK_BACK: c = 0x08; break;
    case VK_TAB: c = 0x09; break;
    default: return FALSE;
    }
    PostMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, c, msg->lParam);
    return TRUE;
}

int16_t GetKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE k = S().keys[vk];
    return int16_t(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

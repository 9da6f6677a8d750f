// The host's events: keys and the mouse wait in the input queue as
// the host reported them and become window messages when the program
// takes them (keys to the focus window of that moment, the mouse to the
// capture window or the window under the pointer); the host's focus, close
// requests and termination act at once. The mouse capture lives here too.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"
#include "platform/keyboard/keyboard.h"
#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

using backend::Event;
using backend::EventType;

constexpr LPARAM kAltBit = 1L << 29;
constexpr LPARAM kPreviousBit = 1L << 30;
constexpr LPARAM kUpBit = LPARAM(1UL << 31);

// A full queue drops input, as Win16's did, only much later.
constexpr size_t kQueueLimit = 4096;

bool IsDown(WORD vk) { return vk < 256 && (UserState().keys[vk] & 0x80) != 0; }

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

// Buttons 1 left, 2 middle, 3 right, and the side buttons 4 and 5 of
// later mice, which a later Windows named XBUTTON1 and XBUTTON2.
struct ButtonNames {
    WORD flag, key;
    UINT down;  // the press; the release and the double click follow it
};

ButtonNames NamesOf(int button) {
    switch (button) {
    case 1: return {MK_LBUTTON, VK_LBUTTON, WM_LBUTTONDOWN};
    case 2: return {MK_MBUTTON, VK_MBUTTON, WM_MBUTTONDOWN};
    case 3: return {MK_RBUTTON, VK_RBUTTON, WM_RBUTTONDOWN};
    case 4: return {MK_XBUTTON1, VK_XBUTTON1, WM_XBUTTONDOWN};
    default: return {MK_XBUTTON2, VK_XBUTTON2, WM_XBUTTONDOWN};
    }
}

WORD ButtonFlag(int button) { return NamesOf(button).flag; }
WORD ButtonKey(int button) { return NamesOf(button).key; }

UINT ButtonMessage(int button, bool down) {
    UINT base = NamesOf(button).down;
    return down ? base : base + 1;
}

bool IsPress(UINT clientMessage) {
    return clientMessage == WM_LBUTTONDOWN || clientMessage == WM_RBUTTONDOWN || clientMessage == WM_MBUTTONDOWN ||
           clientMessage == WM_XBUTTONDOWN;
}

// What one piece of raw input means, seen from the state left by the input
// taken before it.
struct Resolved {
    bool deliver = false;   // a message for the program
    MSG msg{};
    UINT sysCommand = 0;    // a key combination the system takes instead
    // The mouse.
    int16_t hit = HTCLIENT;
    UINT clientMessage = 0; // WM_MOUSEMOVE, WM_xBUTTONDOWN/UP/DBLCLK
    bool captured = false;
};

// Alt makes a key a system key (unless Ctrl is down too, as for AltGr), and
// so does F10; with no focus, every key goes to the active window as one.
// Alt+Tab, Alt+Esc and Ctrl+Esc belong to the system: their press becomes
// a system command for the active window and neither it nor its release
// reaches the program.
Resolved ResolveKey(const RawInput &in) {
    State &s = UserState();
    Resolved r;
    WORD vk = in.vk;
    auto after = [&](WORD k) { return k == vk ? in.down && !in.stale : IsDown(k); };
    bool wasDown = IsDown(vk);
    bool alt = in.down ? (vk == VK_MENU || IsDown(VK_MENU)) : IsDown(VK_MENU);
    bool ctrl = after(VK_CONTROL);
    if (in.down) {
        if (alt && !ctrl && vk == VK_TAB) r.sysCommand = after(VK_SHIFT) ? SC_PREVWINDOW : SC_NEXTWINDOW;
        else if (alt && !ctrl && vk == VK_ESCAPE) r.sysCommand = after(VK_SHIFT) ? SC_NEXTWINDOW : SC_PREVWINDOW;
        else if (ctrl && !alt && vk == VK_ESCAPE) r.sysCommand = SC_TASKLIST;
        if (r.sysCommand) return r;
    } else if (s.eatenUp[vk]) {
        return r;
    }
    bool sys = (alt && !ctrl) || vk == VK_F10;
    HWND target = s.focus;
    if (!target) {
        target = s.active;
        sys = true;
    }
    if (!target) return r;
    UINT message = in.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM scan = in.keycode ? LPARAM(keyboard::ScanBits(in.keycode)) : LPARAM(ScanCodeOf(vk));
    LPARAM lp = 1 | (scan << 16);
    if (alt) lp |= kAltBit;
    if (!in.down || wasDown) lp |= kPreviousBit;
    if (!in.down) lp |= kUpBit;
    r.deliver = true;
    r.msg = MSG{target, message, vk, lp, in.time, in.pt};
    return r;
}

// The layout looks the key up in the modifier state it was pressed in.
void CommitKey(const RawInput &in, const Resolved &r) {
    State &s = UserState();
    if (in.keycode) keyboard::KeyTaken(in.keycode, in.mods, in.group, in.keymap);
    WORD vk = in.vk;
    bool wasDown = IsDown(vk);
    if (!in.down) s.keys[vk] &= BYTE(~0x80);
    else if (!in.stale) s.keys[vk] |= 0x80;
    if (in.down && !wasDown && !in.stale && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)) s.keys[vk] ^= 0x01;
    if (r.sysCommand) {
        s.eatenUp[vk] = 1;
        if (s.active) PostMessage(s.active, WM_SYSCOMMAND, r.sysCommand, 0);
    } else {
        s.eatenUp[vk] = 0;  // a release after it, or a press the program sees, ends what the system took
    }
}

WORD ButtonsAfter(const RawInput &in) {
    WORD b = UserState().buttons;
    if (in.kind != RawInput::Kind::Button) return b;
    if (!in.down) return WORD(b & ~ButtonFlag(in.button));
    return in.stale ? b : WORD(b | ButtonFlag(in.button));
}

// A second press of the same button on the same window, soon enough and
// near enough, is a double click: in the client area only for classes that
// ask for them, in the frame always.
bool IsDoubleClick(HWND h, int16_t hit, UINT press, const RawInput &in) {
    const LastClick &c = UserState().lastClick;
    const Window *w = Get(h);
    if (!w || c.hwnd != h || c.message != press) return false;
    if (hit == HTCLIENT && !(w->cls->wc.style & CS_DBLCLKS)) return false;
    if (in.time - c.time > GetDoubleClickTime()) return false;
    int dx = in.pt.x - c.pt.x, dy = in.pt.y - c.pt.y;
    return 2 * std::abs(dx) <= GetSystemMetrics(SM_CXDOUBLECLK) && 2 * std::abs(dy) <= GetSystemMetrics(SM_CYDOUBLECLK);
}

// The capture window gets the mouse wherever it is, in its client
// coordinates; otherwise the window under the pointer, told where by its
// hit test. A disabled top-level window (the owner of a modal dialog) gets
// nothing.
Resolved ResolveMouse(const RawInput &in) {
    State &s = UserState();
    Resolved r;
    UINT cm = in.kind == RawInput::Kind::Move ? WM_MOUSEMOVE : ButtonMessage(in.button, in.down);
    HWND h = s.capture;
    if (h && IsWindow(h)) {
        r.captured = true;
    } else {
        h = WindowFromScreenPoint(in.pt, in.native);
        if (!h || !IsWindowEnabled(TopLevelOf(h))) return r;
        r.hit = int16_t(SendMessage(h, WM_NCHITTEST, 0, MAKELONG(in.pt.x, in.pt.y)));
        if (!IsWindow(h)) return r;
    }
    if (IsPress(cm) && IsDoubleClick(h, r.hit, cm, in)) cm += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    r.clientMessage = cm;
    if (r.hit == HTERROR) {
        r.msg.hwnd = h;  // WM_SETCURSOR only
        return r;
    }
    r.deliver = true;
    if (r.hit == HTCLIENT) {
        WPARAM mk = ButtonsAfter(in);
        if (IsDown(VK_SHIFT)) mk |= MK_SHIFT;
        if (IsDown(VK_CONTROL)) mk |= MK_CONTROL;
        POINT o = ClientOrigin(*Get(h));
        r.msg = MSG{h, cm, mk, MAKELONG(int16_t(in.pt.x - o.x), int16_t(in.pt.y - o.y)), in.time, in.pt};
    } else {
        r.msg = MSG{h, UINT(cm - WM_MOUSEMOVE + WM_NCMOUSEMOVE), WPARAM(r.hit), MAKELONG(in.pt.x, in.pt.y), in.time, in.pt};
    }
    return r;
}

// A press on a window of an inactive top-level window asks it with
// WM_MOUSEACTIVATE whether to activate and whether the press still counts;
// then the window sets the cursor. False when the message is eaten or its
// window went away meanwhile.
bool CommitMouse(const RawInput &in, Resolved &r) {
    State &s = UserState();
    if (in.kind == RawInput::Kind::Button) {
        if (!in.down) {
            s.buttons &= WORD(~ButtonFlag(in.button));
            s.keys[ButtonKey(in.button)] &= BYTE(~0x80);
        } else if (!in.stale) {
            s.buttons |= ButtonFlag(in.button);
            s.keys[ButtonKey(in.button)] |= 0x80;
        }
    }
    HWND h = r.msg.hwnd;
    if (!h) return false;
    bool press = in.kind == RawInput::Kind::Button && in.down;
    bool eat = false;
    if (press && !r.captured) {
        HWND top = TopLevelOf(h);
        if (top != s.active) {
            LRESULT ma = SendMessage(h, WM_MOUSEACTIVATE, top, MAKELONG(r.hit, ButtonMessage(in.button, true)));
            if (!IsWindow(h)) return false;
            if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT) ActivateWindow(top, false, true);
            eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
            if (!IsWindow(h)) return false;
        }
    }
    if (press) {
        bool dbl = r.clientMessage != ButtonMessage(in.button, true);
        s.lastClick = dbl ? LastClick{} : LastClick{h, r.clientMessage, in.time, in.pt};
    }
    if (!r.captured) {
        SendMessage(h, WM_SETCURSOR, h, MAKELONG(r.hit, r.clientMessage));
        if (!IsWindow(h)) return false;
    }
    if (r.hit == HTERROR && press) MessageBeep(0);
    return r.deliver && !eat;
}

// A turn of a wheel goes where the keys go, as a later Windows sends it:
// WM_MOUSEWHEEL (WM_MOUSEHWHEEL for a sideways one) with the turn in
// WHEEL_DELTA steps, positive away from the user or to the right, and the
// pointer's screen position.
Resolved ResolveWheel(const RawInput &in) {
    State &s = UserState();
    Resolved r;
    HWND target = s.focus ? s.focus : s.active;
    if (!target) return r;
    r.deliver = true;
    r.msg = MSG{target, in.sideways ? UINT(WM_MOUSEHWHEEL) : UINT(WM_MOUSEWHEEL),
                WPARAM(int16_t(std::clamp(in.steps, -273, 273) * WHEEL_DELTA)), MAKELONG(in.pt.x, in.pt.y), in.time,
                in.pt};
    return r;
}

Resolved Resolve(const RawInput &in) {
    switch (in.kind) {
    case RawInput::Kind::Key: return ResolveKey(in);
    case RawInput::Kind::Wheel: return ResolveWheel(in);
    default: return ResolveMouse(in);
    }
}

// Changes the state as taking the input does; true when the program gets
// r.msg.
bool Commit(const RawInput &in, Resolved &r) {
    switch (in.kind) {
    case RawInput::Kind::Key: CommitKey(in, r); return r.deliver;
    case RawInput::Kind::Wheel: return r.deliver;
    default: return CommitMouse(in, r);
    }
}

void Queue(RawInput in) {
    auto &q = UserState().input;
    in.time = GetTickCount();
    in.serial = ++UserState().inputSerial;
    if (q.size() < kQueueLimit) q.push_back(in);
}

HWND WindowOfNative(int native) {
    if (!native) return 0;
    for (HWND t : UserState().topLevel)
        if (const Window *w = Get(t); w && w->native == native) return t;
    return 0;
}

// The host lost this window's pixels: its whole area is shown again from
// the screen surface (or its own pixels), with the next presentation (a window just mapped
// shows its first paint, not what was there before it).
void Expose(int native) {
    const Window *w = Get(WindowOfNative(native));
    const gdi::Surface &screen = gdi::Screen();
    if (w && w->surface) {
        gdi::ExposeWindowSurface(w->surface);
        return;
    }
    if (!w || !screen.pixels) return;
    RECT r = ScreenRect(*w), all{0, 0, int16_t(screen.width), int16_t(screen.height)};
    if (IntersectRect(&r, &r, &all)) gdi::ExposeScreen(r);
}

// A window manager moved a native window: its window goes there as if the
// program had moved it, neither activated nor raised.
void HostMoved(int native, int x, int y) {
    HWND h = WindowOfNative(native);
    const Window *w = Get(h);
    if (!w || IsChild(*w)) return;
    x = std::clamp(x, -32768, 32767);
    y = std::clamp(y, -32768, 32767);
    Reposition(h, int16_t(x), int16_t(y), int16_t(w->rect.right - w->rect.left), int16_t(w->rect.bottom - w->rect.top),
               false);
}

// SIGTERM, SIGINT or the end of a headless script: every top-level window
// is asked to close (a modal dialog and the window it was run from both),
// and when there is none the program is asked to quit.
void Terminate() {
    std::vector<HWND> all = UserState().topLevel;
    for (HWND t : all) PostMessage(t, WM_CLOSE, 0, 0);
    if (all.empty()) PostQuitMessage(0);
}

// The host cannot lock the screen for the full-screen window: a saver that
// cannot keep its input to itself must not pretend to lock. The program
// says so, its windows go, and its message loop ends with 1.
void LockFailed(const char *why) {
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, why ? why : "cannot lock the screen");
    std::vector<HWND> all = UserState().topLevel;
    for (HWND t : all)
        if (IsWindow(t)) DestroyWindow(t);
    PostQuitMessage(1);
}

// Keys and buttons held while the focus went elsewhere are released there;
// presses still queued reach the program but hold nothing down.
void ForgetHeldInput() {
    State &s = UserState();
    for (BYTE &k : s.keys) k &= 0x01;
    for (BYTE &e : s.eatenUp) e = 0;
    s.buttons = 0;
    for (RawInput &in : s.input)
        if (in.down) in.stale = true;
}

}  // namespace

void HandleHostEvent(const Event &e) {
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        if (e.vk > 0 && e.vk < 256)
            Queue(RawInput{.kind = RawInput::Kind::Key, .down = e.type == EventType::KeyDown, .vk = e.vk,
                           .keycode = e.keycode, .mods = e.mods, .group = e.group, .keymap = e.keymap,
                           .pt = UserState().pointer});
        break;
    case EventType::MouseMove:
    case EventType::ButtonDown:
    case EventType::ButtonUp: {
        UserState().pointer = POINT{int16_t(std::clamp(e.x, -32768, 32767)), int16_t(std::clamp(e.y, -32768, 32767))};
        UserState().pointerNative = e.window;
        if (e.type == EventType::MouseMove)
            Queue(RawInput{.kind = RawInput::Kind::Move, .pt = UserState().pointer, .native = e.window});
        else if (e.button >= 1 && e.button <= 5)
            Queue(RawInput{.kind = RawInput::Kind::Button, .down = e.type == EventType::ButtonDown, .button = e.button,
                           .pt = UserState().pointer, .native = e.window});
        break;
    }
    case EventType::Wheel:
        if (e.y) Queue(RawInput{.kind = RawInput::Kind::Wheel, .steps = e.y, .pt = UserState().pointer});
        if (e.x) Queue(RawInput{.kind = RawInput::Kind::Wheel, .steps = e.x, .sideways = true, .pt = UserState().pointer});
        break;
    case EventType::FocusLost:
        ForgetHeldInput();
        HostFocusLost();
        break;
    case EventType::FocusGained: HostFocusGained(); break;
    case EventType::CloseRequest:
        // A disabled window (the owner of a modal dialog) takes no input,
        // this one neither: closing it would pull the dialog's loop away.
        if (HWND h = WindowOfNative(e.window); h && IsWindowEnabled(h) && !IsCloseGrayed(h))
            PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case EventType::Exposed: Expose(e.window); break;
    case EventType::Moved: HostMoved(e.window, e.x, e.y); break;
    case EventType::Terminate: Terminate(); break;
    case EventType::LockFailed: LockFailed(e.why); break;
    case EventType::MonitorsChanged:
        if (UserState().host && UserState().host->Monitors) UserState().monitors = UserState().host->Monitors();
        break;
    }
}

// Input is taken in the order it came. Input that gives the program
// nothing (a click on no window, a key the system took) is used up only
// from the head of the queue, so that what it does to the key state never
// overtakes input that a filter left waiting before it.
bool TakeInput(MSG *out, HWND filter, UINT first, UINT last, bool remove) {
    auto &q = UserState().input;
    for (size_t i = 0; i < q.size();) {
        RawInput in = q[i];
        Resolved r = Resolve(in);
        // The hit test may have run a loop of its own that took input.
        if (i >= q.size() || q[i].serial != in.serial) {
            i = 0;
            continue;
        }
        if (!r.deliver || !MessageMatches(r.msg, filter, first, last)) {
            if (remove && i == 0 && !r.deliver) {
                q.pop_front();
                Commit(in, r);
            } else {
                ++i;
            }
            continue;
        }
        if (!remove) {
            *out = r.msg;
            return true;
        }
        q.erase(q.begin() + long(i));
        if (Commit(in, r)) {
            *out = r.msg;
            return true;
        }
    }
    return false;
}

void ForgetWindowInput(HWND h) {
    State &s = UserState();
    if (s.capture == h) s.capture = 0;
    if (s.lastClick.hwnd == h) s.lastClick = LastClick{};
}

}  // namespace platform::user

using namespace platform::user;

HWND SetCapture(HWND h) {
    State &s = UserState();
    HWND old = s.capture;
    if (IsWindow(h)) s.capture = h;
    return old;
}

void ReleaseCapture() { UserState().capture = 0; }

HWND GetCapture() { return UserState().capture; }

UINT GetDoubleClickTime() { return 500; }

int16_t GetKeyState(int16_t vk) {
    if (vk < 0 || vk > 255) return 0;
    BYTE k = UserState().keys[vk];
    return int16_t(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

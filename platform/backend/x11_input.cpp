// The SDL host's own X connection. See x11_input.h.
#include "platform/backend/x11_input.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>

#include "platform/backend/sdl_x11.h"
#include "platform/backend/supervision.h"
#include "platform/keyboard/keyboard.h"

namespace platform::backend::x11 {
namespace {

// A window waiting to be viewable is looked at this often, this many times.
constexpr int kFocusRetryMs = 20;
constexpr int kFocusTries = 100;

constexpr const char *kKeyboardHeld = "cannot lock the screen: another program holds the keyboard";
constexpr const char *kPointerHeld = "cannot lock the screen: another program holds the pointer";

struct LockState {
    ::Window xid = 0;
    int id = 0;
    bool keyboard = false, pointer = false;  // the grabs held now
    bool everHeld = false;                   // both were held once: a failure now is a loss
    int tries = 0;                           // first tries of the grabs so far
    uint32_t nextTry = 0;
    bool retry = false;                      // nextTry is planned
};

struct Connection {
    ::Display *display = nullptr;
    int xkbEvent = -1;                       // first event number of the XKB extension
    bool keymapChanged = false;              // the server said so; fetched again at the next key
    std::map<::Window, int> windows;         // ours: X window -> native id
    std::map<unsigned, WORD> downVk;         // keys held: the virtual key each pressed
    int originX = 0, originY = 0;
    int scale = 1;                           // display pixels per screen pixel
    LockState lock;
    ::Window focusBefore = None;             // had the input focus when the connection opened
    int revertBefore = RevertToParent;       // and its revert-to
    ::Window focusWanted = 0;                // to get the input focus once it is viewable
    int focusTries = 0;                      // looks at it left before giving up
    uint32_t focusAt = 0;                    // the next look, 0: at once
    Atom netActiveWindow = None;
    int feed = -1;                           // the supervisor's socket, -1 when not supervised
    int fedTo = 0;                           // native id of the window its input is for
    bool ask = false;                        // asked to ask for the password, not done yet
    int crashAt = 0;                         // the debug switch: key presses left before the crash
};

Connection c;

// A request of ours that fails (on a window that went away before we
// heard of it) must not end the program, as Xlib's default handler would;
// errors of SDL's connection go where they went before.
XErrorHandler previousHandler = nullptr;

int OnError(::Display *display, XErrorEvent *error) {
    if (display == c.display) return 0;
    return previousHandler ? previousHandler(display, error) : 0;
}

bool Later(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

// Takes what is missing of the lock. The first tries are counted; when the
// keyboard or the pointer is still not ours after the last one, the lock is
// reported as failed: clicks that reach another program are input that got
// past the lock as surely as keys. A grab lost after both were held is only
// tried again, for as long as the lock lasts.
void TryGrabs(std::deque<Event> &out, uint32_t now) {
    LockState &l = c.lock;
    if (!l.xid) return;
    l.retry = false;
    if (!l.keyboard)
        l.keyboard = XGrabKeyboard(c.display, l.xid, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!l.pointer)
        l.pointer = XGrabPointer(c.display, l.xid, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (l.keyboard && l.pointer) l.everHeld = true;
    if (!l.everHeld && ++l.tries >= kLockTries) {
        Event e;
        e.type = EventType::LockFailed;
        e.window = l.id;
        e.why = l.keyboard ? kPointerHeld : kKeyboardHeld;
        out.push_back(e);
        Unlock();  // nothing more is tried for this window
        return;
    }
    if (!l.keyboard || !l.pointer) {
        l.retry = true;
        l.nextTry = now + kLockRetryMs;
    }
}

void Raise() {
    if (c.lock.xid) XRaiseWindow(c.display, c.lock.xid);
}

int IdOf(::Window w) {
    auto it = c.windows.find(w);
    return it == c.windows.end() ? 0 : it->second;
}

// The server's keymap is fetched again once for a burst of notices (one
// change may bring MappingNotify and two XKB notices, and a program typing
// through the server changes it around every key), and before the key
// that follows them is looked up. When the fetch fails, the old keymap
// stays in force.
void FollowKeymap() {
    if (!c.keymapChanged) return;
    c.keymapChanged = false;
    keyboard::LoadFromX(XGetXCBConnection(c.display), nullptr);
}

void KeyEvent(const XKeyEvent &k, std::deque<Event> &out) {
    int id = c.lock.xid ? c.lock.id : c.fedTo ? c.fedTo : IdOf(k.window);
    if (!id) return;
    FollowKeymap();
    Event e;
    e.type = k.type == KeyPress ? EventType::KeyDown : EventType::KeyUp;
    e.window = id;
    e.keycode = k.keycode;
    e.mods = k.state & 0xFF;
    e.group = (k.state >> 13) & 3;
    e.vk = keyboard::VirtualKey(e.keycode, e.mods, e.group);
    // A key lets go of the virtual key it pressed, even when the keymap
    // changed while it was down.
    if (k.type == KeyPress) {
        c.downVk[k.keycode] = e.vk;
    } else if (auto it = c.downVk.find(k.keycode); it != c.downVk.end()) {
        e.vk = it->second;
        c.downVk.erase(it);
    }
    e.keymap = keyboard::CurrentKeymap();
    e.time = uint32_t(k.time);
    out.push_back(e);
}

// Only the lock's grab brings the pointer here, ours or the supervisor's.
void PointerEvent(XEvent &ev, std::deque<Event> &out) {
    if (!c.lock.xid && !c.fedTo) return;
    Event e;
    e.window = c.lock.xid ? c.lock.id : c.fedTo;
    if (ev.type == MotionNotify) {
        // Only where the pointer ended up matters.
        XEvent next;
        while (!c.fedTo && XCheckTypedEvent(c.display, MotionNotify, &next)) ev = next;
        e.type = EventType::MouseMove;
        e.x = (ev.xmotion.x_root - c.originX) / c.scale;
        e.y = (ev.xmotion.y_root - c.originY) / c.scale;
        e.time = uint32_t(ev.xmotion.time);
        out.push_back(e);
        return;
    }
    const XButtonEvent &b = ev.xbutton;
    e.x = (b.x_root - c.originX) / c.scale;
    e.y = (b.y_root - c.originY) / c.scale;
    e.time = uint32_t(b.time);
    // X gives the wheel as buttons 4 and 5 (6 and 7 sideways), a press
    // for each notch; the side buttons are 8 (back) and 9 (forward), and a
    // mouse with more has them above. Every button is input.
    if (b.button >= 4 && b.button <= 7) {
        if (ev.type != ButtonPress) return;
        int notch = b.button == 4 || b.button == 7 ? 1 : -1;
        e.type = EventType::Wheel;
        e.x = b.button >= 6 ? notch : 0;
        e.y = b.button <= 5 ? notch : 0;
        out.push_back(e);
        return;
    }
    e.type = ev.type == ButtonPress ? EventType::ButtonDown : EventType::ButtonUp;
    e.button = b.button <= 3 ? int(b.button) : b.button == 8 ? 4 : 5;
    out.push_back(e);
}

bool OnTop(::Window w) {
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(c.display, DefaultRootWindow(c.display), &root, &parent, &children, &n)) return true;
    bool top = n > 0 && children[n - 1] == w;  // bottom to top
    if (children) XFree(children);
    return top;
}

// Something was mapped or restacked among the top-level windows: the
// lock's window goes back on top if it is no longer there. Raising it
// restacks it, and then it is on top, so this never feeds itself.
void StackingEvent(const XEvent &ev) {
    if (!c.lock.xid) return;
    ::Window w = ev.type == MapNotify ? ev.xmap.window
                 : ev.type == ConfigureNotify ? ev.xconfigure.window
                                              : ev.xcirculate.window;
    if (w != c.lock.xid && IdOf(w)) return;  // our own windows stay below it by the platform's order
    if (!OnTop(c.lock.xid)) Raise();
}

// Whether the event in hand was passed on by the supervisor.
bool fromFeed = false;

void Handle(XEvent &ev, std::deque<Event> &out, uint32_t now) {
    switch (ev.type) {
    case KeyPress:
    case KeyRelease:
        // Supervised, the keys come only from the supervisor's grab: any
        // that reach our connection were sent by some other client.
        if (c.fedTo && !fromFeed) break;
        KeyEvent(ev.xkey, out);
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        if (c.fedTo && !fromFeed) break;
        PointerEvent(ev, out);
        break;
    case FocusOut:
        // The keyboard grab ended without us.
        if (c.lock.xid && ev.xfocus.window == c.lock.xid && ev.xfocus.mode == NotifyUngrab) {
            c.lock.keyboard = false;
            TryGrabs(out, now);
        }
        break;
    case LeaveNotify:
        if (c.lock.xid && ev.xcrossing.window == c.lock.xid && ev.xcrossing.mode == NotifyUngrab) {
            c.lock.pointer = false;
            TryGrabs(out, now);
        }
        break;
    case MapNotify:
    case ConfigureNotify:
    case CirculateNotify:
        StackingEvent(ev);
        break;
    case UnmapNotify:
        // Another program took the window off the screen (we let go of the
        // lock before we hide it ourselves), and the grabs went with it:
        // back it comes, and the grabs with it.
        if (c.lock.xid && ev.xunmap.window == c.lock.xid) {
            XMapRaised(c.display, c.lock.xid);
            c.lock.keyboard = c.lock.pointer = false;
            TryGrabs(out, now);
        }
        break;
    case MappingNotify:
        // The core protocol's notice (xmodmap, XChangeKeyboardMapping),
        // which every client gets; Xlib's own keysym table follows it too.
        if (ev.xmapping.request != MappingPointer) {
            XRefreshKeyboardMapping(&ev.xmapping);
            c.keymapChanged = true;
        }
        break;
    default:
        // XKB's notices: a new keymap uploaded (xkbcomp, setxkbmap, a
        // server that takes a virtual keyboard's keymap, as XWayland does
        // for every run of wtype) or a part of it changed.
        if (ev.type == c.xkbEvent) {
            int kind = reinterpret_cast<XkbEvent &>(ev).any.xkb_type;
            if (kind == XkbNewKeyboardNotify || kind == XkbMapNotify) c.keymapChanged = true;
        }
        break;
    }
}

// The focus can only go to a viewable window: under a window manager a
// window is that only once its frame is mapped too, a little after our map.
void TryFocus() {
    ::Window w = c.focusWanted;
    if (!w) return;
    XWindowAttributes a;
    if (!XGetWindowAttributes(c.display, w, &a)) {
        c.focusWanted = 0;  // gone
        return;
    }
    if (a.map_state != IsViewable) {
        // Unmapped: hidden again before it could be seen.
        if (a.map_state == IsUnmapped || --c.focusTries <= 0) c.focusWanted = 0;
        return;
    }
    c.focusWanted = 0;
    // A window manager keeps its own idea of the active window and stacks
    // by it; without one nobody reads the message.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = c.netActiveWindow;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // asked by the application itself
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.display, DefaultRootWindow(c.display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    // Parent, not None: when this window goes away the keys must not go
    // nowhere until a window manager, or nobody, picks another one.
    XSetInputFocus(c.display, w, RevertToParent, CurrentTime);
    XFlush(c.display);
}

// After a lock: the window that had the input focus before the program
// started gets it back, when it is still there to take it and the focus
// is still ours or nowhere. Without a window manager nobody else would:
// the focus went with our window, and the next keys would be lost.
void GiveFocusBack() {
    ::Window now = None;
    int revert;
    XGetInputFocus(c.display, &now, &revert);
    if (now != None && now != PointerRoot && !c.windows.count(now)) return;  // another program's
    ::Window before = c.focusBefore;
    if (before == None) return;
    if (before != PointerRoot) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(c.display, before, &a) || a.map_state != IsViewable) return;
    }
    XSetInputFocus(c.display, before, c.revertBefore, CurrentTime);
}

// What the supervisor passed on since the last look: grabbed input, as if
// it had come on this connection, and the request to ask for the password,
// which is a key press as far as the saver can tell.
void ServiceFeed(std::deque<Event> &out, uint32_t now) {
    supervision::Record r;
    ssize_t n;
    while (c.feed >= 0 && (n = recv(c.feed, &r, sizeof r, MSG_DONTWAIT)) >= 0) {
        if (n == 0) {
            // The supervisor is gone, and its lock with it: nothing is
            // left to draw for.
            c.feed = -1;
            Event e;
            e.type = EventType::Terminate;
            out.push_back(e);
            break;
        }
        if (n != ssize_t(sizeof r)) continue;
        if (r.kind == supervision::Kind::Ask) c.ask = true;
        if (r.kind != supervision::Kind::Input) continue;
        switch (r.event.type) {
        case KeyPress:
            if (c.crashAt > 0 && --c.crashAt == 0) raise(SIGSEGV);
            [[fallthrough]];
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
            fromFeed = true;
            Handle(r.event, out, now);
            fromFeed = false;
            break;
        default:
            break;
        }
    }
    if (c.ask && c.fedTo) {
        c.ask = false;
        for (EventType type : {EventType::KeyDown, EventType::KeyUp}) {
            Event e;
            e.type = type;
            e.window = c.fedTo;
            e.vk = VK_SHIFT;
            e.keymap = keyboard::CurrentKeymap();
            e.time = 0;
            out.push_back(e);
        }
    }
}

}  // namespace

void FeedTo(int id) { c.fedTo = c.feed >= 0 ? id : 0; }
int FeedFd() { return c.feed; }

void Focus(unsigned long xid) {
    if (!c.display || !c.windows.count(xid)) return;
    c.focusWanted = xid;
    c.focusTries = kFocusTries;
    c.focusAt = 0;
    TryFocus();
}

bool Open(const char *displayName, int supervisor, std::string *why) {
    Close();
    c.display = XOpenDisplay(displayName);
    if (!c.display) {
        if (why) *why = "cannot open a second connection to the X display";
        return false;
    }
    previousHandler = XSetErrorHandler(OnError);
    XGetInputFocus(c.display, &c.focusBefore, &c.revertBefore);
    c.netActiveWindow = XInternAtom(c.display, "_NET_ACTIVE_WINDOW", False);
    int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (XkbQueryExtension(c.display, &opcode, &c.xkbEvent, &error, &major, &minor)) {
        XkbSelectEvents(c.display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
                        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
        // A held key repeats as presses alone, without releases between.
        Bool supported;
        XkbSetDetectableAutoRepeat(c.display, True, &supported);
    } else {
        c.xkbEvent = -1;
    }
    if (!keyboard::LoadFromX(XGetXCBConnection(c.display), why)) {
        Close();
        return false;
    }
    c.feed = supervisor;
    if (c.feed >= 0) {
        if (const char *n = std::getenv(supervision::kCrashVariable)) c.crashAt = std::atoi(n);
    }
    return true;
}

void Close() {
    if (!c.display) return;
    Unlock();
    keyboard::Unload();
    XCloseDisplay(c.display);
    c = Connection{};
    XSetErrorHandler(previousHandler);
    previousHandler = nullptr;
}

bool IsOpen() { return c.display != nullptr; }
int Fd() { return c.display ? ConnectionNumber(c.display) : -1; }

void AddWindow(unsigned long xid, int id) {
    if (!c.display) return;
    c.windows[xid] = id;
    XSelectInput(c.display, xid, KeyPressMask | KeyReleaseMask | FocusChangeMask | LeaveWindowMask);
    XFlush(c.display);
}

void RemoveWindow(unsigned long xid) {
    if (!c.display) return;
    if (c.lock.xid == xid) Unlock();
    if (c.focusWanted == xid) c.focusWanted = 0;
    c.windows.erase(xid);
}

void SetOrigin(int originX, int originY, int scale) {
    c.originX = originX;
    c.originY = originY;
    c.scale = scale > 0 ? scale : 1;
}

void Lock(unsigned long xid, int id) {
    if (!c.display || c.lock.xid == xid) return;
    Unlock();
    c.lock = LockState{};
    c.lock.xid = xid;
    c.lock.id = id;
    XSelectInput(c.display, DefaultRootWindow(c.display), SubstructureNotifyMask);
    Raise();
    c.lock.retry = true;
    c.lock.nextTry = 0;  // the first try comes with the next Service, which reports its outcome
}

void Unlock() {
    if (!c.display || !c.lock.xid) {
        c.lock = LockState{};
        return;
    }
    if (c.lock.keyboard) XUngrabKeyboard(c.display, CurrentTime);
    if (c.lock.pointer) XUngrabPointer(c.display, CurrentTime);
    XSelectInput(c.display, DefaultRootWindow(c.display), NoEventMask);
    GiveFocusBack();
    XFlush(c.display);
    c.lock = LockState{};
}

bool Locked() { return c.lock.xid && c.lock.keyboard; }

int Service(std::deque<Event> &out, uint32_t now, bool readable, bool feed) {
    if (!c.display) return -1;
    if (c.lock.xid && c.lock.retry && (c.lock.nextTry == 0 || !Later(c.lock.nextTry, now))) TryGrabs(out, now);
    if (c.focusWanted && (c.focusAt == 0 || !Later(c.focusAt, now))) {
        TryFocus();
        c.focusAt = now + kFocusRetryMs;
    }
    if (feed || c.ask) ServiceFeed(out, now);
    // One read takes what has come; a read more would only find nothing.
    if (readable) XEventsQueued(c.display, QueuedAfterReading);
    while (XEventsQueued(c.display, QueuedAlready) > 0) {
        XEvent ev;
        XNextEvent(c.display, &ev);
        Handle(ev, out, now);
    }
    return MsUntilService(now);
}

int MsUntilService(uint32_t now) {
    if (!c.display) return -1;
    auto until = [&](uint32_t at) { return at == 0 || !Later(at, now) ? 0 : int(at - now); };
    int retry = -1;
    if (c.lock.xid && c.lock.retry) retry = until(c.lock.nextTry);
    if (c.focusWanted) {
        int focus = until(c.focusAt);
        retry = retry < 0 ? focus : std::min(retry, focus);
    }
    return retry;
}

bool Queued() { return (c.display && XEventsQueued(c.display, QueuedAlready) > 0) || (c.ask && c.fedTo); }

void Flush() { FlushX11(c.display); }

}  // namespace platform::backend::x11

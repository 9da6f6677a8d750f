// Small X clients for the whole-program tests, standing in for the other
// programs of a desktop while the saver runs:
//
//   x11_witness watch [--focus] X Y W H
//       maps an ordinary window there and prints one line per event:
//       "mapped 0xID" once it is mapped, "focused" after it took the input
//       focus (--focus), "key CODE" for each key press, "button N" for each
//       button press. Runs until killed.
//   x11_witness grab [--pointer]
//       holds the keyboard grab (or the pointer grab) on the root window and
//       prints "grabbed" once it has it, then "button N" for each button
//       press that the pointer grab brings. Runs until killed.
//   x11_witness held
//       whether another client holds the keyboard grab now: prints "held"
//       (exit 0) or takes it, lets it go again and prints "free" (exit 1).
//   x11_witness order WINDOW OTHER
//       prints "below" or "above": where WINDOW's top-level window is in
//       the stacking order against OTHER's (window managers put clients
//       into frames; the frames are what is stacked).
//   x11_witness lower WINDOW | unmap WINDOW
//       puts WINDOW at the bottom of the stacking order, or takes it off
//       the screen.
//   x11_witness wait-wm
//       waits (at most 10 s) until a window manager runs on the display.
//   x11_witness names WINDOW
//       prints the window's _NET_WM_NAME and WM_NAME, one line each, as a
//       task list reads them.
//   x11_witness close WINDOW
//       asks the window manager to close WINDOW (_NET_CLOSE_WINDOW), as a
//       task list does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

Display *display;

void Say(const char *format, unsigned long value = 0) {
    printf(format, value);
    printf("\n");
    fflush(stdout);
}

void Sleep(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

int Watch(bool focus, int x, int y, int w, int h) {
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes a{};
    a.background_pixel = 0x00FF00;
    a.event_mask = KeyPressMask | ButtonPressMask | StructureNotifyMask | FocusChangeMask;
    Window win = XCreateWindow(display, root, x, y, unsigned(w), unsigned(h), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &a);
    XStoreName(display, win, "witness");
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = x, hints.y = y, hints.width = w, hints.height = h;
    XSetWMNormalHints(display, win, &hints);
    XMapRaised(display, win);
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev);
        switch (ev.type) {
        case MapNotify:
            Say("mapped 0x%lx", win);
            if (focus) {
                XSetInputFocus(display, win, RevertToParent, CurrentTime);
                XSync(display, False);
                Say("focused");
            }
            break;
        case KeyPress: Say("key %lu", ev.xkey.keycode); break;
        case ButtonPress: Say("button %lu", ev.xbutton.button); break;
        default: break;
        }
    }
}

int Grab(bool pointer) {
    Window root = DefaultRootWindow(display);
    for (int i = 0; i < 100; ++i) {
        int got = pointer ? XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                                         None, CurrentTime)
                          : XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (got == GrabSuccess) {
            Say("grabbed");
            for (;;) {
                XEvent ev;
                XNextEvent(display, &ev);
                if (ev.type == ButtonPress) Say("button %lu", ev.xbutton.button);
            }
        }
        Sleep(100);
    }
    Say("not grabbed");
    return 1;
}

int Held() {
    int got = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (got == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
        XSync(display, False);
        Say("free");
        return 1;
    }
    Say("held");
    return 0;
}

// The child of the root window that holds w.
Window TopOf(Window w) {
    for (;;) {
        Window root, parent, *children = nullptr;
        unsigned n;
        if (!XQueryTree(display, w, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        if (parent == root) return w;
        w = parent;
    }
}

int Order(Window a, Window b) {
    Window ta = TopOf(a), tb = TopOf(b), root, parent, *children = nullptr;
    unsigned n;
    if (!ta || !tb || !XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return 2;
    int ia = -1, ib = -1;
    for (unsigned i = 0; i < n; ++i) {  // bottom to top
        if (children[i] == ta) ia = int(i);
        if (children[i] == tb) ib = int(i);
    }
    XFree(children);
    if (ia < 0 || ib < 0) return 2;
    Say(ia < ib ? "below" : "above");
    return 0;
}

int WaitWm() {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 100; ++i) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            XFree(data);
            if (count == 1) return 0;
        }
        Sleep(100);
    }
    return 1;
}

std::string TextProperty(Window w, const char *name, Atom type) {
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    std::string out;
    if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 8) out.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    return out;
}

int Names(Window w) {
    printf("%s\n%s\n", TextProperty(w, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)).c_str(),
           TextProperty(w, "WM_NAME", XA_STRING).c_str());
    return 0;
}

int Close(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = 2;  // from a pager or task list
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(display, False);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "x11_witness: no display\n");
        return 2;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "watch") {
        bool focus = args.size() > 1 && args[1] == "--focus";
        size_t at = focus ? 2 : 1;
        if (args.size() != at + 4) return 2;
        return Watch(focus, atoi(args[at].c_str()), atoi(args[at + 1].c_str()), atoi(args[at + 2].c_str()),
                     atoi(args[at + 3].c_str()));
    }
    if (!args.empty() && args[0] == "grab" && args.size() <= 2) {
        if (args.size() == 2 && args[1] != "--pointer") return 2;
        return Grab(args.size() == 2);
    }
    if (args.size() == 1 && args[0] == "held") return Held();
    if (args.size() == 3 && args[0] == "order")
        return Order(Window(strtoul(args[1].c_str(), nullptr, 0)), Window(strtoul(args[2].c_str(), nullptr, 0)));
    if (args.size() == 1 && args[0] == "wait-wm") return WaitWm();
    if (args.size() == 2 && args[0] == "names") return Names(Window(strtoul(args[1].c_str(), nullptr, 0)));
    if (args.size() == 2 && args[0] == "close") return Close(Window(strtoul(args[1].c_str(), nullptr, 0)));
    if (args.size() == 2 && (args[0] == "lower" || args[0] == "unmap")) {
        Window w = Window(strtoul(args[1].c_str(), nullptr, 0));
        if (args[0] == "lower") XLowerWindow(display, w);
        else XUnmapWindow(display, w);
        XSync(display, False);
        return 0;
    }
    fprintf(stderr, "usage: x11_witness watch [--focus] X Y W H | grab [--pointer] | held | order WINDOW OTHER | lower WINDOW | unmap WINDOW | wait-wm | names WINDOW | close WINDOW\n");
    return 2;
}

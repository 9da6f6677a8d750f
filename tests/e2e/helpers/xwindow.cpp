// solvane-test-xwindow WIDTH HEIGHT: a window of "another program" for the
// whole-program tests, as a screen-saver daemon makes one. It is mapped at
// (0, 0) without a background of its own (what is drawn into it stays) and
// its id is printed in decimal on stdout; it lives until the process is
// killed, which destroys the window with the connection.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: solvane-test-xwindow WIDTH HEIGHT\n");
        return 2;
    }
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "solvane-test-xwindow: no display\n");
        return 1;
    }
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.override_redirect = True;
    Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, unsigned(std::atoi(argv[1])), unsigned(std::atoi(argv[2])),
                             0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWOverrideRedirect, &a);
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify) break;
    }
    std::printf("%lu\n", w);
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

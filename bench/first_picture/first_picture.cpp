// solvane-first-picture: how long a program takes from exec to its first
// full-screen picture, as another X client sees it through the DAMAGE
// extension: the first drawing that covers the whole root window, in the
// program's own windows or the root itself.
//
//   solvane-first-picture TIMEOUT_S PROGRAM [ARGS...]
//
// Starts PROGRAM, prints "first-picture MS" (or "first-picture none" when
// the time ran out) and then ends PROGRAM with SIGTERM.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: solvane-first-picture TIMEOUT_S PROGRAM [ARGS...]\n");
        return 2;
    }
    double timeout = std::atof(argv[1]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "solvane-first-picture: cannot open the display\n");
        return 1;
    }
    int eventBase, errorBase;
    if (!XDamageQueryExtension(dpy, &eventBase, &errorBase)) {
        std::fprintf(stderr, "solvane-first-picture: the X server has no DAMAGE extension\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XWindowAttributes ra;
    XGetWindowAttributes(dpy, root, &ra);
    // Damage on the root window reports what is drawn in every window on it.
    XDamageCreate(dpy, root, XDamageReportRawRectangles);
    XSync(dpy, False);
    // Whatever was drawn before the start is not the program's.
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(dpy));
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (child < 0) return 1;

    auto end = start + std::chrono::duration<double>(timeout);
    double ms = -1;
    while (ms < 0) {
        while (ms < 0 && XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != eventBase + XDamageNotify) continue;
            auto *d = reinterpret_cast<XDamageNotifyEvent *>(&ev);
            if (d->area.x <= 0 && d->area.y <= 0 && d->area.x + d->area.width >= ra.width &&
                d->area.y + d->area.height >= ra.height)
                ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        auto now = Clock::now();
        if (ms >= 0 || now >= end) break;
        pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        poll(&p, 1, int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1);
    }
    kill(child, SIGTERM);
    int status;
    waitpid(child, &status, 0);
    if (ms < 0)
        std::printf("first-picture none\n");
    else
        std::printf("first-picture %.1f\n", ms);
    XCloseDisplay(dpy);
    return 0;
}

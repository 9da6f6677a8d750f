// solvane-damage-count: counts the frames another program draws into its
// window, from outside, through the X DAMAGE extension.
//
//   solvane-damage-count SECONDS [WINDOW]
//
// WINDOW is an X window id (decimal or 0x hex); without it the largest
// mapped child of the root window is watched. Every rectangle drawn is one
// raw damage report; reports that follow each other within kFrameGapMs
// belong to one frame (a frame's rectangles go out in one burst, frames come
// a timer interval apart). Prints "frames F rectangles R seconds S".
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned long kFrameGapMs = 3;

Window LargestMappedChild(Display *dpy) {
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr, best = 0;
    unsigned int count = 0;
    long bestArea = -1;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
        long area = long(a.width) * a.height;
        if (area > bestArea) bestArea = area, best = children[i];
    }
    if (children) XFree(children);
    return best;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: solvane-damage-count SECONDS [WINDOW]\n");
        return 2;
    }
    double seconds = atof(argv[1]);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "solvane-damage-count: cannot open the display\n");
        return 1;
    }
    int eventBase, errorBase;
    if (!XDamageQueryExtension(dpy, &eventBase, &errorBase)) {
        fprintf(stderr, "solvane-damage-count: the X server has no DAMAGE extension\n");
        return 1;
    }
    Window win = argc == 3 ? Window(strtoul(argv[2], nullptr, 0)) : LargestMappedChild(dpy);
    if (!win) {
        fprintf(stderr, "solvane-damage-count: no window to watch\n");
        return 1;
    }
    XDamageCreate(dpy, win, XDamageReportRawRectangles);
    XFlush(dpy);

    long frames = 0, rectangles = 0;
    Time last = 0;
    auto start = std::chrono::steady_clock::now();
    auto end = start + std::chrono::duration<double>(seconds);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != eventBase + XDamageNotify) continue;
            auto *d = reinterpret_cast<XDamageNotifyEvent *>(&ev);
            if (rectangles == 0 || d->timestamp - last >= kFrameGapMs) ++frames;
            last = d->timestamp;
            ++rectangles;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= end) break;
        pollfd p = {ConnectionNumber(dpy), POLLIN, 0};
        int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count()) + 1;
        poll(&p, 1, ms);
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("frames %ld rectangles %ld seconds %.2f\n", frames, rectangles, elapsed);
    XCloseDisplay(dpy);
    return 0;
}

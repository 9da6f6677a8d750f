// The supervising process of a saver on X. See supervisor.h.
#include "launcher/supervisor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/display.h"
#include "platform/backend/supervision.h"

namespace launcher {
namespace {

namespace sv = platform::backend::supervision;

// A drawing process that lived shorter than this before it ended badly is
// followed by a pause as long, so that one that cannot start does not
// spin: the screen stays locked meanwhile.
constexpr int kQuickEndMs = 1000;

// The state of the one supervisor of the process.
::Display *display;          // our one connection
::Window root, cover;        // the root window and the window that covers it
int coverWidth, coverHeight;
bool keyboardHeld, pointerHeld;
::Window focusBefore = None; // had the input focus when we started
int revertBefore = RevertToParent;
int sock = -1;               // our end of the socketpair with the drawing process
pid_t child = -1;
bool childReady, childEnded; // it said it was ready; it said it ended normally
int endStatus;               // ... with this status
int signalPipe[2] = {-1, -1};  // SIGTERM, SIGINT and SIGCHLD, as bytes
const char *programPath;     // the program that draws
int programFd = -1;          // its file, open: still there when an update replaced it
char **childArgs;            // its command line: argv[0], --window-id, the cover, the rest of argv

int NoError(::Display *, XErrorEvent *) { return 0; }

uint32_t NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint32_t(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

void OnSignal(int sig) {
    int saved = errno;
    char b = char(sig);
    (void)!write(signalPipe[1], &b, 1);
    errno = saved;
}

void Say(const char *line) { fprintf(stderr, "solvane: %s\n", line); }

// The root's size: the bounding box of the monitors.
void RootSize(int *width, int *height) {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, root, &a)) {
        *width = a.width;
        *height = a.height;
    } else {
        *width = DisplayWidth(display, DefaultScreen(display));
        *height = DisplayHeight(display, DefaultScreen(display));
    }
}

// An override-redirect window: no window manager frames, moves or stacks
// it. Its _NET_WM_PID is ours, as the windows of a program are.
bool MakeCover() {
    RootSize(&coverWidth, &coverHeight);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(display, DefaultScreen(display));
    a.event_mask = StructureNotifyMask | FocusChangeMask | LeaveWindowMask;
    cover = XCreateWindow(display, root, 0, 0, unsigned(coverWidth), unsigned(coverHeight), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    if (!cover) return false;
    // No pointer shows over the cover until a drawing process says what
    // its windows show.
    char bits = 0;
    Pixmap empty = XCreateBitmapFromData(display, cover, &bits, 1, 1);
    if (empty) {
        XColor black{};
        Cursor none = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
        if (none) XDefineCursor(display, cover, none);
        XFreePixmap(display, empty);
    }
    long pid = long(getpid());
    XChangeProperty(display, cover, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char *>(&pid), 1);
    XStoreName(display, cover, "Solvane");
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    XMapRaised(display, cover);
    // A grab needs a viewable window: wait for the map (at most 5 s).
    for (int i = 0; i < 500; ++i) {
        XWindowAttributes wa;
        if (XGetWindowAttributes(display, cover, &wa) && wa.map_state == IsViewable) return true;
        usleep(10000);
    }
    return false;
}

void TryGrabs() {
    if (!keyboardHeld)
        keyboardHeld = XGrabKeyboard(display, cover, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (!pointerHeld)
        pointerHeld = XGrabPointer(display, cover, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

// The first grabs, tried as the saver's own lock tries them; false with
// the line said when another program keeps one of them.
bool TakeLock() {
    for (int t = 0; t < platform::backend::kLockTries; ++t) {
        if (t) usleep(platform::backend::kLockRetryMs * 1000);
        TryGrabs();
        if (keyboardHeld && pointerHeld) return true;
    }
    Say(keyboardHeld ? "cannot lock the screen: another program holds the pointer"
                     : "cannot lock the screen: another program holds the keyboard");
    return false;
}

bool OnTop() {
    ::Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, root, &r, &parent, &children, &n)) return true;
    bool top = n > 0 && children[n - 1] == cover;
    if (children) XFree(children);
    return top;
}

// The end of the lock: the grabs go, the cover goes, and the input focus
// goes back where it was when it is still there and nobody took it since.
void ReleaseLock() {
    if (!display) return;
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XDestroyWindow(display, cover);
    ::Window now = None;
    int revert;
    XGetInputFocus(display, &now, &revert);
    if (focusBefore != None && (now == None || now == PointerRoot || now == cover)) {
        XWindowAttributes a;
        if (focusBefore == PointerRoot ||
            (XGetWindowAttributes(display, focusBefore, &a) && a.map_state == IsViewable))
            XSetInputFocus(display, focusBefore, revertBefore, CurrentTime);
    }
    XSync(display, False);
    XCloseDisplay(display);
    display = nullptr;
}

void PassOn(const XEvent &ev) {
    sv::Record r{};
    r.kind = sv::Kind::Input;
    r.event = ev;
    send(sock, &r, sizeof r, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Starts a drawing process: the program, drawing into the cover. ask:
// the one before ended abnormally, so this one asks for the password at
// once; the debug crash switch is not passed on to it.
bool StartChild(bool ask) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    static char id[32];
    std::snprintf(id, sizeof id, "0x%lx", static_cast<unsigned long>(cover));
    childArgs[2] = id;
    pid_t pid = fork();
    if (pid < 0) {
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    if (pid == 0) {
        // In the child: only async-signal-safe calls until exec, but for
        // the environment, which no other thread of ours touches.
        int fd = dup(pair[1]);  // without close-on-exec
        if (fd < 0) _exit(127);
        char number[16];
        std::snprintf(number, sizeof number, "%d", fd);
        setenv(sv::kFdVariable, number, 1);
        if (ask) unsetenv(sv::kCrashVariable);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGCHLD, SIG_DFL);
        execv(programPath, childArgs);
        fexecve(programFd, childArgs, environ);
        _exit(127);
    }
    close(pair[1]);
    if (sock >= 0) close(sock);
    sock = pair[0];
    child = pid;
    childReady = childEnded = false;
    if (ask) sv::Send(sock, sv::Kind::Ask);
    // Where the pointer is, as the first motion of a window mapped under
    // a still pointer says: the saver measures movements from there.
    XEvent ev{};
    ::Window r, w;
    int wx, wy;
    unsigned mask;
    if (XQueryPointer(display, root, &r, &w, &ev.xmotion.x_root, &ev.xmotion.y_root, &wx, &wy, &mask)) {
        ev.type = MotionNotify;
        ev.xmotion.window = cover;
        ev.xmotion.root = root;
        ev.xmotion.x = ev.xmotion.x_root;
        ev.xmotion.y = ev.xmotion.y_root;
        ev.xmotion.state = mask;
        PassOn(ev);
    }
    return true;
}

void HandleX(XEvent &ev) {
    switch (ev.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
        PassOn(ev);
        break;
    case MotionNotify: {
        // Only where the pointer ended up matters: a storm of movements
        // must not fill the socket and crowd out the keys.
        XEvent next;
        while (XCheckTypedEvent(display, MotionNotify, &next)) ev = next;
        PassOn(ev);
        break;
    }
    case FocusOut:
        if (ev.xfocus.window == cover && ev.xfocus.mode == NotifyUngrab) {
            keyboardHeld = false;
            TryGrabs();
        }
        break;
    case LeaveNotify:
        if (ev.xcrossing.window == cover && ev.xcrossing.mode == NotifyUngrab) {
            pointerHeld = false;
            TryGrabs();
        }
        break;
    case UnmapNotify:
        // Taken off the screen by another program, and the grabs with it.
        if (ev.xunmap.window == cover) {
            XMapRaised(display, cover);
            keyboardHeld = pointerHeld = false;
            TryGrabs();
        }
        break;
    case ConfigureNotify:
        // The monitors changed: the cover follows the root, and the
        // drawing process follows the cover.
        if (ev.xconfigure.window == root) {
            if (ev.xconfigure.width != coverWidth || ev.xconfigure.height != coverHeight) {
                coverWidth = ev.xconfigure.width;
                coverHeight = ev.xconfigure.height;
                XMoveResizeWindow(display, cover, 0, 0, unsigned(coverWidth), unsigned(coverHeight));
            }
            break;
        }
        [[fallthrough]];
    case MapNotify:
    case CirculateNotify:
        // Whatever is mapped or restacked goes below the cover, the
        // drawing process's own dialogs too: it draws them into the cover.
        if (!OnTop()) XRaiseWindow(display, cover);
        break;
    default:
        break;
    }
}

void ReadChild() {
    sv::Record r;
    ssize_t n;
    while ((n = recv(sock, &r, sizeof r, MSG_DONTWAIT)) == ssize_t(sizeof r)) {
        if (r.kind == sv::Kind::Ready) childReady = true;
        if (r.kind == sv::Kind::Ended) {
            childEnded = true;
            endStatus = r.status;
        }
    }
}

}  // namespace

int Supervise(const char *program, int programFile, int argc, char **argv) {
    programPath = program;
    programFd = programFile;
    // argv[0], "--window-id", the cover, argv[1] onwards, and the null.
    childArgs = static_cast<char **>(calloc(size_t(argc) + 3, sizeof *childArgs));
    if (!childArgs || argc < 1) {
        Say("cannot lock the screen: no command line for the saver");
        return 1;
    }
    childArgs[0] = argv[0];
    childArgs[1] = const_cast<char *>("--window-id");
    // A hangup of the terminal the saver was started from is no way to
    // end it: it ends on input (and its password) or on SIGTERM. The
    // drawing processes inherit the disposition.
    signal(SIGHUP, SIG_IGN);
    for (int i = 1; i < argc; ++i) childArgs[i + 2] = argv[i];
    display = XOpenDisplay(nullptr);
    if (!display) {
        fprintf(stderr, "solvane: cannot open the display %s\n", XDisplayName(nullptr));
        return 1;
    }
    XSetErrorHandler(NoError);
    root = DefaultRootWindow(display);
    XGetInputFocus(display, &focusBefore, &revertBefore);
    if (!MakeCover()) {
        Say("cannot lock the screen: no window to cover it with");
        ReleaseLock();
        return 1;
    }
    if (!TakeLock()) {
        ReleaseLock();
        return 1;
    }

    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Say("cannot lock the screen: no pipe for signals");
        ReleaseLock();
        return 1;
    }
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGCHLD, &sa, nullptr);

    bool first = true;
    bool terminating = false;  // SIGTERM or SIGINT came, and was passed on
    uint32_t started = NowMs();
    if (!StartChild(false)) {
        Say("cannot lock the screen: the saver cannot be started");
        ReleaseLock();
        return 1;
    }
    int xfd = ConnectionNumber(display);
    uint32_t restartAt = 0;  // when the next drawing process starts, while none runs
    for (;;) {
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            HandleX(ev);
        }
        XFlush(display);
        int wait = keyboardHeld && pointerHeld ? -1 : platform::backend::kLockRetryMs;
        if (child <= 0) wait = std::max(0, int32_t(restartAt - NowMs()));
        pollfd fds[3] = {{xfd, POLLIN, 0}, {child > 0 ? sock : -1, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        if (poll(fds, 3, wait) < 0 && errno != EINTR) break;
        if (!keyboardHeld || !pointerHeld) TryGrabs();
        if (fds[1].revents) ReadChild();
        if (fds[2].revents) {
            char sigs[16];
            ssize_t n = read(signalPipe[0], sigs, sizeof sigs);
            for (ssize_t i = 0; i < n; ++i) {
                if (sigs[i] != SIGTERM && sigs[i] != SIGINT) continue;
                // The drawing process ends the saver, as asked; with none
                // running, the supervisor ends it itself.
                terminating = true;
                if (child > 0) kill(child, SIGTERM);
            }
        }
        if (child <= 0) {
            if (terminating) {
                ReleaseLock();
                return 0;
            }
            if (int32_t(NowMs() - restartAt) < 0) continue;
            started = NowMs();
            if (!StartChild(true)) restartAt = started + kQuickEndMs;
            continue;
        }
        int status;
        if (waitpid(child, &status, WNOHANG) != child) continue;
        child = -1;
        ReadChild();  // what it said last
        if (childEnded || terminating) {
            // Asked to end, it may have been ended before it could say so.
            ReleaseLock();
            return childEnded ? endStatus : 0;
        }
        if (first && !childReady) {
            // It never got as far as locking: the lock is refused, as a
            // saver that cannot show its prompt refuses it.
            ReleaseLock();
            if (WIFEXITED(status)) return WEXITSTATUS(status) ? WEXITSTATUS(status) : 1;
            char line[96];
            std::snprintf(line, sizeof line, "cannot lock the screen: the saver ended by signal %d at its start",
                          WTERMSIG(status));
            Say(line);
            return 1;
        }
        // Ended abnormally while the screen is locked: the lock stays, and
        // a new drawing process asks for the password, at once or, after
        // one that lived only a moment, a moment later.
        char line[120];
        if (WIFSIGNALED(status))
            std::snprintf(line, sizeof line, "the saver's drawing process ended by signal %d; the screen stays locked",
                          WTERMSIG(status));
        else
            std::snprintf(line, sizeof line, "the saver's drawing process ended with %d; the screen stays locked",
                          WEXITSTATUS(status));
        Say(line);
        // What it drew stays on the cover until the next one draws, its
        // prompt too, which nothing reads any more: keys typed into it
        // would be lost. The cover is black again meanwhile.
        XClearWindow(display, cover);
        XFlush(display);
        first = false;
        uint32_t lived = NowMs() - started;
        restartAt = NowMs() + (lived < uint32_t(kQuickEndMs) ? uint32_t(kQuickEndMs) - lived : 0);
    }
    ReleaseLock();
    return 1;
}

}  // namespace launcher

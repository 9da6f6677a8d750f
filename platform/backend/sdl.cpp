// The SDL2 host: one borderless native window per top-level window of the
// platform, each showing its part of the one screen surface through its
// window surface (no OpenGL), and SDL's events as the platform's. Keys,
// and while a screen saver's window is locked all input, come through a
// connection of the host's own (x11_input.h); SDL's events and those are
// merged in the order of the X server's times. This file holds the host
// table, Open and Close; the other concerns have files of their own
// (sdl_host.h lists them).
#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/sdl_desktop_x11.h"
#include "platform/backend/sdl_host.h"
#include "platform/backend/sdl_x11.h"
#include "platform/backend/x11_input.h"
#include "platform/backend/x11_present.h"

namespace platform::backend::sdl {

Host host;

namespace {

const char *EnvOrEmpty(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

// Environment variables set for what SDL does while it opens, and put back
// as they were afterwards.
class EnvironmentWhileOpening {
public:
    EnvironmentWhileOpening() {
        // With no session bus named, the D-Bus library that SDL loads would
        // start one (it runs dbus-launch): tens of milliseconds at every
        // start, for a bus that a machine without a session does not have.
        // A bus named in the environment, or the per-user one a session
        // manager keeps in XDG_RUNTIME_DIR, is left to SDL as it is.
        if (!*EnvOrEmpty("DBUS_SESSION_BUS_ADDRESS") && !UserBusExists()) Set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // SDL opens an X input method, and Xlib's built-in one reads the
        // locale's whole compose table (thousands of lines, several
        // milliseconds). Keys are read raw on a connection of our own and
        // composed there, so SDL's method is never used: it gets an empty
        // table. Our own reading of the table comes after this is undone.
        Set("XCOMPOSEFILE", "/dev/null");
    }
    ~EnvironmentWhileOpening() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet)
                setenv(it->name, it->value.c_str(), 1);
            else
                unsetenv(it->name);
        }
    }
    EnvironmentWhileOpening(const EnvironmentWhileOpening &) = delete;
    EnvironmentWhileOpening &operator=(const EnvironmentWhileOpening &) = delete;

private:
    struct Saved {
        const char *name;
        bool wasSet;
        std::string value;
    };
    void Set(const char *name, const char *value) {
        const char *old = std::getenv(name);
        Saved s{name, old != nullptr, old ? old : ""};
        if (setenv(name, value, 1) == 0) saved.push_back(std::move(s));
    }
    static bool UserBusExists() {
        const char *dir = EnvOrEmpty("XDG_RUNTIME_DIR");
        struct stat st;
        return *dir && stat((std::string(dir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    }
    std::vector<Saved> saved;
};

bool Open(const HostChoices &choices, std::string *why) {
    // Set before SDL_Init: the platform owns SIGTERM and SIGINT; the
    // display's own screen saver and power saving must still start; and the
    // window surface must stay a plain shared-memory image, not OpenGL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that brings a window to the front is a click, as the
    // platform's WM_MOUSEACTIVATE decides (a caption dragged at once).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // With no display named at all, say so before SDL tries every driver:
    // the Wayland client library would print lines of its own on the way.
    if (!std::getenv("SDL_VIDEODRIVER") && !*EnvOrEmpty("DISPLAY") && !*EnvOrEmpty("WAYLAND_DISPLAY")) {
        if (why) *why = "cannot open the display: no X11 or Wayland display (is DISPLAY set?)";
        return false;
    }
    // An X11 display alone is asked for what it is; a failure then is not
    // followed by a try of Wayland.
    if (!std::getenv("SDL_VIDEODRIVER") && !*EnvOrEmpty("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Before SDL keeps the error handler it finds, to call it on errors
    // and to put it back when it quits: a request on another program's
    // window may fail even then.
    if (choices.foreign) x11::KeepErrorHandler();
    bool opened;
    {
        EnvironmentWhileOpening environment;
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!opened) {
        if (why) {
            const char *name = *EnvOrEmpty("WAYLAND_DISPLAY") ? EnvOrEmpty("WAYLAND_DISPLAY") : EnvOrEmpty("DISPLAY");
            *why = std::string("cannot open the display ") + name + ": " + SDL_GetError();
        }
        SDL_Quit();
        return false;
    }
    // Without a display SDL falls back to drivers that show nothing; a
    // screen saver nobody can see must not pretend to run.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        if (why) *why = "cannot open the display: no X11 or Wayland display (is DISPLAY set?)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    host = Host{};
    host.choices = choices;
    if (!OpenDesktop(why)) {
        CloseDesktop();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return false;
    }
    host.open = true;
    // Keys are read raw from a connection of our own; SDL's text input and
    // its input method are never used.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        std::string xwhy;
        if (x11::Open(std::getenv("DISPLAY"), host.choices.supervisor, &xwhy)) x11::SetOrigin(host.originX, host.originY, host.scale);
        else fprintf(stderr, "%s: %s; keys type no characters and the screen cannot be locked\n",
                        program_invocation_short_name, xwhy.c_str());
        // A window covering the screen is presented from shared memory on a
        // connection of our own, when the display is local and unscaled;
        // else through SDL's window surface.
        if (host.scale == 1 && (!host.foreign || host.choices.supervisor >= 0) && host.choices.sharedMemory)
            present::Open(std::getenv("DISPLAY"));
    }
    return true;
}

HostEnd Close() {
    if (!host.open) return {};
    EndLoan();
    present::Close();
    x11::Close();
    bool adopted = false;  // the other program's window, made into one of the platform's
    for (auto &[id, n] : host.windows) {
        adopted = adopted || n.window == host.foreignWindow;
        EndPrefault(n);
        if (n.fillGc) FreeGcX11(host.sdlDisplay, n.fillGc);
        SDL_DestroyWindow(n.window);
    }
    if (host.foreignWindow && !adopted) SDL_DestroyWindow(host.foreignWindow);
    CloseDesktop();
    HostEnd end = std::move(host.end);
    host = Host{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return end;
}

void ScreenSize(int *width, int *height) {
    *width = host.width;
    *height = host.height;
}

// Through the connection of any window of ours: the bell is the display's.
void Beep() {
    for (auto &[id, n] : host.windows)
        if (BellX11(n.window)) return;
}

const Display kSdl = {
    "sdl", Open, Close, ScreenSize, CreateWindow, DestroyWindow, SetWindowBounds, ShowWindow, SetTitle,
    Present, WaitEvent, Ticks, GetPointer, WarpPointer, ShowCursor, LendPixels,
    SetClipboardText, GetClipboardText, Activate, Beep,
    CreateImage, DestroyImage, ShowImage, AwaitImage, ReadScreen, HostMonitors,
    nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace platform::backend::sdl

namespace platform::backend {

const Display *Sdl() { return &sdl::kSdl; }

}  // namespace platform::backend

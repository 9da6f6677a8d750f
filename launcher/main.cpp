// The program's start-up: what the 16-bit loader did before WinMain. It
// links in the resources, opens the display, decides from the lock of the
// user's display whether another saver runs there (hPrevInstance), and
// hands WinMain the command line, after taking its own options off it
// (launcher/options.h).
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "launcher/supervisor.h"
#include "platform/backend/display.h"
#include "platform/backend/host_select.h"
#include "platform/backend/supervision.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "launcher/instance_lock.h"
#include "launcher/options.h"
#include "shell/winmain.h"

namespace {

// No exception ends the program by abort: whatever escapes, from any frame
// (a callback of a library included, where it cannot be caught), ends it
// with status 1 and one line that says why.
[[noreturn]] void OnUncaught() {
    const char *what = "an unexpected error";
    try {
        if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::bad_alloc &) {
        what = "out of memory";
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {
    }
    fprintf(stderr, "solvane: %s\n", what);
    _exit(1);
}

}  // namespace

int main(int argc, char **argv) {
    std::set_terminate(OnUncaught);
    std::string why;

    // Started by a supervisor (launcher/supervisor.h) to draw into its
    // cover: its socket, not passed on to anything this process starts.
    namespace sv = platform::backend::supervision;
    int supervisor = -1;
    if (const char *fd = std::getenv(sv::kFdVariable)) {
        supervisor = std::atoi(fd);
        unsetenv(sv::kFdVariable);
        if (supervisor < 0 || fcntl(supervisor, F_SETFD, FD_CLOEXEC) != 0) supervisor = -1;
    }

    shell::StartOptions options;
    switch (shell::ParseStartOptions(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), options, why)) {
    case shell::StartAction::Run:
        break;
    case shell::StartAction::Help:
        fputs(shell::StartUsage(), stdout);
        return 0;
    case shell::StartAction::Refused:
        fprintf(stderr, "solvane: %s\nTry 'solvane --help' for the options.\n", why.c_str());
        return shell::kRefusedStatus;
    }

    // Only a saver takes the lock, before the display opens, and holds it
    // until the process ends, so a second saver finds it at once while a
    // configuration dialog never keeps a saver from running. Not in a
    // window of a daemon either, which may run one saver per monitor and a
    // preview beside them.
    why.clear();
    bool saverRun = !options.foreign && IsSaverCommandLine(options.commandLine.c_str());
    HINSTANCE hPrevInstance = shell::PreviousInstance(saverRun, &why);
    if (!why.empty()) fprintf(stderr, "solvane: no instance lock (%s); running anyway\n", why.c_str());

    platform::RegisterModuleResources(&kSolvaneResources);

    // Decided before any window is made: a protected saver that cannot lock
    // shows nothing.
    platform::backend::HostNeeds needs;
    needs.waylandSession =
        platform::backend::IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
    needs.saver = saverRun;
    needs.protect = needs.saver && shell::SaverProtected();
    needs.waylandLock = needs.waylandSession && needs.saver && platform::backend::WaylandOffersLock();
    // A daemon's window is an X window.
    needs.xServer = options.foreign ||
                    platform::backend::HasXServer(std::getenv("DISPLAY"), std::getenv("SDL_VIDEODRIVER"));
    const platform::backend::HostPick pick = platform::backend::PickHost(needs);
    if (pick == platform::backend::HostPick::Refuse) {
        fprintf(stderr, "solvane: %s\n", platform::backend::kNoWaylandLock);
        return 1;
    }
    const bool wayland = pick == platform::backend::HostPick::Wayland;
    const platform::backend::Display *host = wayland ? platform::backend::Wayland() : platform::backend::Sdl();

    // On X the lock is held by a small executable of its own, which this
    // process becomes (keeping its id and the one-saver lock) and which
    // runs this program again to draw. (A Wayland compositor holds its
    // session lock itself.)
    if (!wayland && supervisor < 0 && saverRun && !hPrevInstance && launcher::SupervisionWanted())
        return launcher::StartSupervisor(argc, argv);

    platform::backend::HostChoices choices;
    choices.foreign = options.foreign;
    choices.window = options.windowId;
    choices.scale = options.scale;
    choices.supervisor = supervisor;
    choices.protect = needs.protect;
    choices.saver = saverRun;

    // In a window of another program the saver runs until that program
    // ends it; when the window changes size it starts anew there, as the
    // saver's own window never changes size.
    for (;;) {
        if (!platform::StartPlatform(host, choices, &why)) {
            fprintf(stderr, "solvane: %s\n", why.c_str());
            return 1;
        }
        shell::ApplyProfileOverrides(options, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        // A saver that locks the screen must be able to show its password
        // prompt: what the prompt needs is opened now, and a failure
        // refuses the lock instead of coming at the first key.
        if (((saverRun && !hPrevInstance) || supervisor >= 0) && !platform::PrepareDialogs(&why)) {
            fprintf(stderr, "solvane: cannot lock the screen: %s\n", why.c_str());
            platform::StopPlatform();
            return 1;
        }
        if (supervisor >= 0) sv::Send(supervisor, sv::Kind::Ready);
        int result = WinMain(platform::ProgramInstance(), hPrevInstance, options.commandLine.data(), SW_SHOWNORMAL);
        const platform::backend::HostEnd end = platform::StopPlatform();
        switch (end.how) {
        case platform::backend::ForeignEnd::Own:
            // The last word to a supervisor: anything else is a fault.
            if (supervisor >= 0) sv::Send(supervisor, sv::Kind::Ended, result);
            return result;
        case platform::backend::ForeignEnd::Resized:
            continue;
        case platform::backend::ForeignEnd::Gone:
            fprintf(stderr, "solvane: %s\n", end.why.c_str());
            return 1;
        }
    }
}

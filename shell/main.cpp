// The program's start-up: what the 16-bit loader did before WinMain. It
// links in the resources, opens the display, decides from the per-user lock
// whether another saver runs (hPrevInstance), and hands WinMain the
// command line, after taking its own options off it (shell/options.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/display.h"
#include "platform/backend/host_select.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "shell/instance_lock.h"
#include "shell/options.h"
#include "shell/winmain.h"

int main(int argc, char **argv) {
    std::string why;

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
    HINSTANCE hPrevInstance =
        shell::PreviousInstance(!options.foreign && IsSaverCommandLine(options.commandLine.c_str()), &why);
    if (!why.empty()) fprintf(stderr, "solvane: no instance lock (%s); running anyway\n", why.c_str());

    platform::RegisterModuleResources(&kSolvaneResources);

    // Decided before any window is made: a protected saver that cannot lock
    // shows nothing.
    platform::backend::HostNeeds needs;
    needs.waylandSession =
        platform::backend::IsWaylandSession(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"));
    needs.saver = !options.foreign && IsSaverCommandLine(options.commandLine.c_str());
    needs.protect = needs.saver && shell::SaverProtected();
    needs.waylandLock = needs.waylandSession && needs.saver && platform::backend::WaylandOffersLock();
    const platform::backend::HostPick pick = platform::backend::PickHost(needs);
    if (pick == platform::backend::HostPick::Refuse) {
        fprintf(stderr, "solvane: %s\n", platform::backend::kNoWaylandLock);
        return 1;
    }
    const platform::backend::Display *host =
        pick == platform::backend::HostPick::Wayland ? platform::backend::Wayland() : platform::backend::Sdl();
    platform::backend::HostChoices choices;
    choices.foreign = options.foreign;
    choices.window = options.windowId;
    choices.scale = options.scale;
    choices.protect = needs.protect;
    platform::backend::SetHostChoices(choices);

    // In a window of another program the saver runs until that program
    // ends it; when the window changes size it starts anew there, as the
    // saver's own window never changes size.
    for (;;) {
        if (!platform::StartPlatform(host, &why)) {
            fprintf(stderr, "solvane: %s\n", why.c_str());
            return 1;
        }
        shell::ApplyProfileOverrides(options, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        int result = WinMain(platform::ProgramInstance(), hPrevInstance, options.commandLine.data(), SW_SHOWNORMAL);
        platform::StopPlatform();
        switch (platform::backend::TakeForeignEnd(&why)) {
        case platform::backend::ForeignEnd::Own:
            return result;
        case platform::backend::ForeignEnd::Resized:
            continue;
        case platform::backend::ForeignEnd::Gone:
            fprintf(stderr, "solvane: %s\n", why.c_str());
            return 1;
        }
    }
}

// The program's start-up: what the 16-bit loader did before WinMain. It
// links in the resources, opens the display, decides from the per-user lock
// whether another saver runs (hPrevInstance), and hands WinMain the
// command line.
#include <cstdio>
#include <string>

#include "platform/kernel/resource_table.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "shell/instance_lock.h"
#include "shell/winmain.h"

int main(int argc, char **argv) {
    std::string why, cmdLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }

    // Only a saver takes the lock, before the display opens, and holds it
    // until the process ends, so a second saver finds it at once while a
    // configuration dialog never keeps a saver from running.
    HINSTANCE hPrevInstance = shell::PreviousInstance(IsSaverCommandLine(cmdLine.c_str()), &why);
    if (!why.empty()) fprintf(stderr, "solvane: no instance lock (%s); running anyway\n", why.c_str());

    platform::RegisterModuleResources(&kSolvaneResources);
    if (!platform::StartPlatform(platform::backend::Sdl(), &why)) {
        fprintf(stderr, "solvane: %s\n", why.c_str());
        return 1;
    }

    int result = WinMain(platform::ProgramInstance(), hPrevInstance, cmdLine.data(), SW_SHOWNORMAL);
    platform::StopPlatform();
    return result;
}

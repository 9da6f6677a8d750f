// The program's start-up: what the 16-bit loader did before WinMain. It
// links in the resources, opens the display, decides from the per-user lock
// whether another instance runs (hPrevInstance), and hands WinMain the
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
    std::string why;

    // Taken before the display opens and held until the process ends, so a
    // second saver finds it at once.
    HINSTANCE hPrevInstance = 0;
    switch (shell::TakeInstanceLock(&why)) {
    case shell::InstanceLock::First:
        break;
    case shell::InstanceLock::Another:
        hPrevInstance = 1;  // any non-null handle: only "is there one" is ever asked
        break;
    case shell::InstanceLock::Unavailable:
        // Better two savers than none.
        fprintf(stderr, "solvane: no instance lock (%s); running anyway\n", why.c_str());
        break;
    }

    platform::RegisterModuleResources(&kSolvaneResources);
    if (!platform::StartPlatform(platform::backend::Sdl(), &why)) {
        fprintf(stderr, "solvane: %s\n", why.c_str());
        return 1;
    }

    std::string cmdLine;
    for (int i = 1; i < argc; i++) {
        if (i > 1) cmdLine += ' ';
        cmdLine += argv[i];
    }

    int result = WinMain(platform::ProgramInstance(), hPrevInstance, cmdLine.data(), SW_SHOWNORMAL);
    platform::StopPlatform();
    return result;
}

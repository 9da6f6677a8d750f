// Handing a saver on X over to its supervisor. See supervisor.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/instance_lock.h"
#include "launcher/supervisor.h"

#ifndef SOLVANE_SUPERVISOR_FROM_BIN
// Taken relative to the program's own directory and written without a trailing slash, since
// SupervisorPath adds one; a build may define it beforehand.
#define SOLVANE_SUPERVISOR_FROM_BIN "../libexec/solvane"
#endif

namespace launcher {
namespace {

// stat follows symbolic links, so a link to a regular file passes; a directory does not, although
// its execute bit may be set.
bool IsExecutableFile(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

int Refuse(const std::string &why) {
    fprintf(stderr, "solvane: cannot lock the screen: %s\n", why.c_str());
    return 1;
}

}  // namespace

// A variable set to the empty string counts as unset.
bool SupervisionWanted() {
    const char *x = std::getenv("DISPLAY");
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    if (!x || !*x) return false;
    // With WAYLAND_DISPLAY too, SDL takes X first, and so does the lock.
    return !driver || !*driver || std::strcmp(driver, "x11") == 0;
}

std::string SupervisorPath(const std::string &exe) {
    size_t slash = exe.rfind('/');
    if (exe.empty() || exe[0] != '/' || slash == std::string::npos) return {};
    // The slash stays on: "/usr/bin/solvane" gives "/usr/bin/", so the candidates are
    // "/usr/bin/../libexec/solvane/solvane-supervisor", then "/usr/bin/solvane-supervisor".
    std::string dir = exe.substr(0, slash + 1);
    for (std::string candidate : {dir + SOLVANE_SUPERVISOR_FROM_BIN + "/" + kSupervisorName, dir + kSupervisorName})
        if (IsExecutableFile(candidate)) return candidate;
    return {};
}

int StartSupervisor(int argc, char **argv) {
    char exe[PATH_MAX];
    // readlink writes no terminating null, so one byte is kept back for it.
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return Refuse(std::string("the program's own file is not known: ") + std::strerror(errno));
    exe[length] = 0;
    std::string helper = SupervisorPath(exe);
    if (helper.empty())
        return Refuse(std::string("its helper ") + kSupervisorName + ", which holds the lock, is not installed with " +
                      exe);
    // Open across the exec, for the drawing processes to come.
    int self = open("/proc/self/exe", O_RDONLY);
    if (self < 0) return Refuse(std::string("the program's own file cannot be opened: ") + std::strerror(errno));
    if (!shell::KeepInstanceLockAcrossExec())
        return Refuse(std::string("the one-saver lock cannot be kept: ") + std::strerror(errno));
    char fd[16];
    std::snprintf(fd, sizeof fd, "%d", self);
    // The order is what the supervisor's main checks. For "solvane /s" its argc is 6, and it hands
    // on argc - 4 = 2 arguments from argv + 4. The vector only borrows its strings, so helper, fd
    // and exe must outlive the execv.
    std::vector<char *> args{const_cast<char *>(helper.c_str()), const_cast<char *>(kSupervisorTag), fd, exe};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execv(helper.c_str(), args.data());
    // Reached only when execv failed, as success replaces this process.
    return Refuse(helper + " cannot be started: " + std::strerror(errno));
}

}  // namespace launcher

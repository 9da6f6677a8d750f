// solvane-supervisor: the process that holds the screen of a saver on X,
// exec'd by the program in place of itself (launcher/supervisor.h). Its
// command line comes from the program; run any other way, it refuses.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/supervisor.h"

namespace {

// Nothing this process inherited goes on to a drawing process but what
// the supervisor passes on itself; the one-saver lock stays held here.
void CloseOnExec() {
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (dirent *e = readdir(d)) {
            int fd = atoi(e->d_name);
            if (fd > 2 && fd != dirfd(d)) fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
        }
        closedir(d);
    }
}

}  // namespace

int main(int argc, char **argv) {
    char *end = nullptr;
    long fd = argc >= 5 ? strtol(argv[2], &end, 10) : -1;
    if (argc < 5 || std::strcmp(argv[1], launcher::kSupervisorTag) != 0 || !end || *end || fd < 0 ||
        fd > 0x7fffffff || fcntl(int(fd), F_GETFD) < 0 || argv[3][0] != '/') {
        fprintf(stderr,
                "solvane: cannot lock the screen: %s is started by solvane /s of the same release, "
                "not on its own\n",
                argc > 0 ? argv[0] : launcher::kSupervisorName);
        return 1;
    }
    CloseOnExec();
    return launcher::Supervise(argv[3], int(fd), argc - 4, argv + 4);
}

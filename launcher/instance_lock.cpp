// The per-user instance lock.
//
// Every path component we create or open is opened without following links,
// and the lock file is never truncated: whoever can plant a link in a shared
// temporary folder must not be able to make us clobber or lock a file of
// their choosing.
#include "launcher/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace shell {
namespace {

constexpr const char *kLockName = "solvane.lock";

std::string Errno(const std::string &what) { return what + ": " + std::strerror(errno); }

// The folder the lock file goes into, opened as a directory. -1 with *why set
// when there is none we can trust.
int OpenLockFolder(std::string *why) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        // The user named this folder; it may well be a link.
        int dir = open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) *why = Errno(runtime);
        return dir;
    }

    const char *tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/solvane-" + std::to_string(getuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = Errno(path);
        return -1;
    }
    int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) {
        *why = Errno(path);
        return -1;
    }
    // A folder that someone else made (or could write into) in the shared
    // temporary folder is not ours to trust.
    struct stat st;
    if (fstat(dir, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        *why = path + ": not a private folder of this user";
        close(dir);
        return -1;
    }
    return dir;
}

}  // namespace

InstanceLock TakeInstanceLock(std::string *why) {
    int dir = OpenLockFolder(why);
    if (dir < 0) return InstanceLock::Unavailable;

    int fd = openat(dir, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int openError = errno;
    close(dir);
    if (fd < 0) {
        errno = openError;
        *why = Errno(kLockName);
        return InstanceLock::Unavailable;
    }

    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return InstanceLock::First;  // fd stays open on purpose
    int lockError = errno;
    close(fd);
    if (lockError == EWOULDBLOCK) return InstanceLock::Another;
    errno = lockError;
    *why = Errno(kLockName);
    return InstanceLock::Unavailable;
}

HINSTANCE PreviousInstance(bool saverRun, std::string *why) {
    if (!saverRun) return 0;
    switch (TakeInstanceLock(why)) {
    case InstanceLock::Another: return 1;  // any non-null handle: only "is there one" is ever asked
    case InstanceLock::First:
    case InstanceLock::Unavailable: break;
    }
    return 0;
}

}  // namespace shell

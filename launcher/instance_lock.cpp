// The per-user, per-display instance lock.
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

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace shell {
namespace {

int heldLock = -1;  // the lock file, while this process holds its lock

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

const char *OrEmpty(const char *s) { return s ? s : ""; }

// Letters, digits and ". _ - :" stand for themselves; everything else, the
// "/" of a path and "%" itself included, becomes %XX.
std::string FileNamePart(const std::string &text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if (std::isalnum(ch) || ch == '.' || ch == '_' || ch == '-' || ch == ':') {
            out += char(ch);
        } else {
            out += '%';
            out += kHex[ch >> 4];
            out += kHex[ch & 15];
        }
    }
    return out;
}

// ":0", ":0.0" and "unix:0" are the same X server: the screen number and
// the local transport's name are dropped.
std::string XServerName(std::string display) {
    size_t colon = display.rfind(':');
    if (colon == std::string::npos) return display;
    size_t dot = display.find('.', colon);
    if (dot != std::string::npos) display.erase(dot);
    if (display.compare(0, colon, "unix") == 0) display.erase(0, colon);
    return display;
}

}  // namespace

std::string InstanceLockName(const char *display, const char *waylandDisplay, const char *videoDriver,
                             const char *runtimeDir) {
    std::string x = OrEmpty(display), wayland = OrEmpty(waylandDisplay), driver = OrEmpty(videoDriver);
    bool useWayland = !wayland.empty() && (x.empty() || driver.compare(0, 7, "wayland") == 0);
    if (!useWayland) return "solvane.x11." + FileNamePart(XServerName(x)) + ".lock";
    // A socket named by its whole path is the same socket as its name in
    // the runtime folder.
    std::string folder = OrEmpty(runtimeDir);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (!folder.empty() && wayland.size() > folder.size() && wayland.compare(0, folder.size(), folder) == 0)
        wayland.erase(0, folder.size());
    return "solvane.wayland." + FileNamePart(wayland) + ".lock";
}

bool KeepInstanceLockAcrossExec() {
    if (heldLock < 0) return true;
    int flags = fcntl(heldLock, F_GETFD);
    return flags >= 0 && fcntl(heldLock, F_SETFD, flags & ~FD_CLOEXEC) == 0;
}

InstanceLock TakeInstanceLock(std::string *why) {
    int dir = OpenLockFolder(why);
    if (dir < 0) return InstanceLock::Unavailable;

    std::string name = InstanceLockName(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                        std::getenv("SDL_VIDEODRIVER"), std::getenv("XDG_RUNTIME_DIR"));
    int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    int openError = errno;
    close(dir);
    if (fd < 0) {
        errno = openError;
        *why = Errno(name);
        return InstanceLock::Unavailable;
    }

    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        heldLock = fd;  // stays open on purpose
        return InstanceLock::First;
    }
    int lockError = errno;
    close(fd);
    if (lockError == EWOULDBLOCK) return InstanceLock::Another;
    errno = lockError;
    *why = Errno(name);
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

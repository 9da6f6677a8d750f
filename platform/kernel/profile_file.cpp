// The files behind the profile functions.
//
// A name without a folder, such as "control.ini", lives in the platform's
// Windows directory, $XDG_CONFIG_HOME/solvane (or ~/.config/solvane), made
// private on the first write; a name with a folder is used as it stands.
//
// A write never leaves a half-written file: the new text goes to a temporary
// file in the same folder, is synced, and renamed over the old one. The whole
// read-modify-write runs under flock on a lock file beside it, so writers in
// two processes each see the other's keys. A symbolic link is written through
// to the file it names. Anything but a regular file is refused before it is
// opened, and opened without blocking in case it is swapped in between.
#include "platform/kernel/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// Profile files are a few kilobytes; a larger one is read only this far and
// is never rewritten, since the rest could not be kept.
constexpr size_t kMaxFileBytes = 16u << 20;
constexpr int kMaxLinkDepth = 40;

// The platform's Windows directory: the home of profile files named without
// a folder.
bool WindowsDirectory(std::string &dir) {
    const char *config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        dir = config;
    } else {
        const char *home = getenv("HOME");
        if (!home || !home[0]) {
            const passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !home[0]) return false;
        dir = std::string(home) + "/.config";
    }
    dir += "/solvane";
    return true;
}

struct ProfilePath {
    std::string path;
    bool inWindowsDirectory = false;
};

bool ResolveName(const char *file, ProfilePath &out) {
    if (!file || !file[0]) return false;
    std::string_view name(file);
    if (name.find('/') != std::string_view::npos) {
        if (name.back() == '/') return false;
        out.path = file;
        return true;
    }
    if (name == "." || name == "..") return false;
    if (!WindowsDirectory(out.path)) return false;
    out.path.append("/").append(name);
    out.inWindowsDirectory = true;
    return true;
}

std::string DirOf(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// Makes dir and any missing parent, each private to the user.
bool MakeDirectories(const std::string &dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
        std::string part = dir.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            chmod(part.c_str(), 0700);  // whatever the umask left
        } else if (errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) break;
    }
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows symbolic links to the file they finally name, which need not exist
// yet; a write replaces that file, in its own folder, and the links stay.
bool FollowLinks(std::string path, std::string &target) {
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            target = path;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::string link(PATH_MAX, '\0');
        ssize_t n = readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
        link.resize(static_cast<size_t>(n));
        path = link[0] == '/' ? link : DirOf(path) + "/" + link;
    }
    return false;
}

// Reads an open regular file, at most limit bytes; false on a read error.
bool ReadAll(int fd, size_t sizeHint, size_t limit, std::string &out, bool &complete) {
    out.clear();
    out.resize(std::min(sizeHint, limit) + 1);
    size_t have = 0;
    for (;;) {
        if (have == out.size()) {
            if (have > limit) break;
            out.resize(std::min(out.size() * 2, limit + 1));
        }
        ssize_t n = read(fd, out.data() + have, out.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    complete = have <= limit;
    out.resize(std::min(have, limit));
    return true;
}

// Opens a path that stat has shown to be a regular file. O_NONBLOCK keeps a
// FIFO swapped in since then from blocking the open; fstat then refuses it.
int OpenRegular(const char *path, int extraFlags, struct stat &st) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | extraFlags);
    if (fd < 0) return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

struct Existing {
    bool present = false;
    struct stat st {};
};

// The current text of the file a write replaces. A missing file is empty;
// one that cannot be read whole cannot be rewritten without loss.
bool LoadForRewrite(const std::string &path, std::string &text, Existing &existing) {
    text.clear();
    if (lstat(path.c_str(), &existing.st) != 0) return errno == ENOENT;
    if (!S_ISREG(existing.st.st_mode)) return false;
    int fd = OpenRegular(path.c_str(), O_NOFOLLOW, existing.st);
    if (fd < 0) return false;
    bool complete = false;
    bool ok = ReadAll(fd, static_cast<size_t>(existing.st.st_size), kMaxFileBytes, text, complete);
    close(fd);
    existing.present = true;
    return ok && complete;
}

// An exclusive advisory lock on a lock file beside the profile file, held for
// one read-modify-write. The lock file is never removed: removing it would
// let two writers lock two different files.
class WriteLock {
public:
    explicit WriteLock(const std::string &path) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        struct stat st;
        if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) Release();
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) Release();
        }
    }
    ~WriteLock() { Release(); }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Replaces path with text, so that a reader sees the old file or the new one,
// never a part. A new file is private (it holds the password); an existing
// one keeps its permissions and, where we may, its owner.
bool ReplaceFile(const std::string &path, std::string_view text, const Existing &existing) {
    std::string dir = DirOf(path);
    std::string temp = dir + "/." + BaseOf(path) + ".tmp.XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    if (existing.present) {
        ok = fchmod(fd, existing.st.st_mode & 0777) == 0;
        if (existing.st.st_uid != geteuid() || existing.st.st_gid != getegid())
            (void)!fchown(fd, existing.st.st_uid, existing.st.st_gid);
    } else {
        ok = fchmod(fd, 0600) == 0;
    }
    ok = ok && WriteFully(fd, text) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    // The target may have been swapped for something else by a program that
    // does not take our lock; never rename over a folder or a FIFO.
    struct stat st;
    if (ok && lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) ok = false;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);  // makes the rename itself durable
        close(dirFd);
    }
    return true;
}

}  // namespace

bool LoadProfileFile(const char *file, std::string &text) {
    ProfilePath name;
    struct stat st;
    if (!ResolveName(file, name) || stat(name.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    int fd = OpenRegular(name.path.c_str(), 0, st);
    if (fd < 0) return false;
    bool complete;
    bool ok = ReadAll(fd, static_cast<size_t>(st.st_size), kMaxFileBytes, text, complete);
    close(fd);
    return ok;
}

bool RewriteProfileFile(const char *file, const std::function<void(std::string &)> &edit) {
    ProfilePath name;
    if (!ResolveName(file, name)) return false;
    if (name.inWindowsDirectory && !MakeDirectories(DirOf(name.path))) return false;
    std::string target;
    if (!FollowLinks(name.path, target)) return false;
    WriteLock lock(DirOf(target) + "/." + BaseOf(target) + ".lock");
    if (!lock.Held()) return false;

    std::string old;
    Existing existing;
    if (!LoadForRewrite(target, old, existing)) return false;
    std::string updated = old;
    edit(updated);
    if (updated == old) return true;  // nothing to change, or nothing to delete
    return ReplaceFile(target, updated, existing);
}

}  // namespace platform

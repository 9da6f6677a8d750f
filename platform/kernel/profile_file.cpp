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
//
// A writer killed between making its temporary file and renaming it leaves
// that file behind. Temporary files are only made under the lock, so the
// writer holding it knows every one it finds is a dead writer's, and
// removes them.
//
// The last text read or written of each file is kept for the rest of the
// run. A read that fails while the file is there (an I/O error, no
// descriptor left, its permissions changed, a folder in its place) is served
// from that text, so that a passing fault never reads as "no password":
// defaults come only when the file is gone or was never read. Such a fault
// is told on standard error, once per file.
#include "platform/kernel/profile_file.h"

#include "platform/kernel/testing.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>

namespace platform {
namespace {

// Profile files are a few kilobytes; a larger one counts as unreadable:
// read as far as this, its settings would be the first half of what it
// says (protection on, the password after the cut missing), and it could
// not be rewritten without losing the rest.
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

// Removes the temporary files that writers of path left when they died:
// regular files named as ReplaceFile names them. Only the writer holding the
// lock calls this, and no live writer has a temporary file then. (Should the
// lock file itself have been swapped, so that two writers each hold a lock,
// the one whose file went away only fails its rename and the profile stays
// whole.)
void RemoveStaleTemporaries(const std::string &path) {
    std::string dir = DirOf(path);
    std::string prefix = "." + BaseOf(path) + ".tmp.";
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    int dirFd = dirfd(d);
    while (const dirent *e = readdir(d)) {
        std::string_view name(e->d_name);
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        struct stat st;
        if (fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirFd, e->d_name, 0);
    }
    closedir(d);
}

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
// one keeps its permissions and, where we may, its owner, except that one
// holding a secret loses whatever group and others could do with it. The
// temporary file is private until then, so the text is never readable by
// others on the way.
bool ReplaceFile(const std::string &path, std::string_view text, const Existing &existing, bool secret) {
    std::string dir = DirOf(path);
    std::string temp = dir + "/." + BaseOf(path) + ".tmp.XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    if (existing.present) {
        ok = fchmod(fd, existing.st.st_mode & (secret ? 0700 : 0777)) == 0;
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

namespace {
int failReads = 0;
}
namespace testing {
void FailProfileReads(int k) { failReads = k > 0 ? k : 0; }
}  // namespace testing

namespace {

// The last text read or written of each file, by its path.
std::map<std::string, std::string> &LastGood() {
    static std::map<std::string, std::string> texts;
    return texts;
}

// Why a file that is there could not be read.
struct ReadFault {
    int error = 0;         // errno; 0 when the file is no regular file
    const char *what = "";  // then this
};

// Reads path; false when it cannot be read, and then *fault says why
// (ENOENT or ENOTDIR: it is not there).
bool ReadExisting(const std::string &path, std::string &text, ReadFault *fault) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        fault->error = errno;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *fault = ReadFault{0, S_ISDIR(st.st_mode) ? "a folder" : "not a regular file"};
        return false;
    }
    if (failReads > 0) {
        --failReads;
        fault->error = EIO;
        return false;
    }
    int fd = OpenRegular(path.c_str(), 0, st);
    if (fd < 0) {
        fault->error = errno;
        return false;
    }
    bool complete = false;
    bool ok = ReadAll(fd, static_cast<size_t>(st.st_size), kMaxFileBytes, text, complete);
    fault->error = errno;
    close(fd);
    if (ok && !complete) {
        text.clear();
        *fault = ReadFault{0, "larger than 16 MiB"};
        return false;
    }
    return ok;
}

void TellOnce(const std::string &path, const ReadFault &fault, bool served) {
    static std::set<std::string> told;
    if (!told.insert(path).second) return;
    fprintf(stderr, "solvane: cannot read %s (%s); %s\n", path.c_str(),
            fault.error ? strerror(fault.error) : fault.what,
            served ? "using what was read from it earlier" : "using the defaults");
}

}  // namespace

bool LoadProfileFile(const char *file, std::string &text) {
    ProfilePath name;
    if (!ResolveName(file, name)) return false;
    auto &kept = LastGood();
    ReadFault fault;
    if (ReadExisting(name.path, text, &fault)) {
        kept[name.path] = text;
        return true;
    }
    if (fault.error == ENOENT || fault.error == ENOTDIR) {
        kept.erase(name.path);  // gone: a new file starts from the defaults
        return false;
    }
    auto it = kept.find(name.path);
    TellOnce(name.path, fault, it != kept.end());
    if (it == kept.end()) return false;
    text = it->second;
    return true;
}

bool RewriteProfileFile(const char *file, const std::function<bool(std::string &)> &edit) {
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
    RemoveStaleTemporaries(target);
    std::string updated = old;
    bool secret = edit(updated);
    if (updated != old && !ReplaceFile(target, updated, existing, secret)) return false;
    LastGood()[name.path] = std::move(updated);
    return true;
}

}  // namespace platform

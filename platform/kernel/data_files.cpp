// The program's data folder. See data_files.h.
#include "platform/kernel/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace platform {
namespace {

// Empty means no override is set. Being a function-local static, the string is constructed on
// first use, whatever the order of static initialisation.
std::string &ExecutableOverride() {
    static std::string exe;
    return exe;
}

bool ExecutablePath(std::string &exe) {
    if (!ExecutableOverride().empty()) {
        exe = ExecutableOverride();
        return true;
    }
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string below is built from the count n.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return false;
    exe.assign(buf, size_t(n));
    return exe[0] == '/';
}

bool IsDirectory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool DataDirectory(std::string &dir) {
    std::string exe;
    if (!ExecutablePath(exe)) return false;
    std::string bin = exe.substr(0, exe.rfind('/'));
    if (bin.empty()) bin = "/";
    // Installed: <prefix>/bin/solvane beside <prefix>/share/solvane.
    size_t slash = bin.rfind('/');
    // Only a last component of exactly "bin" counts: /opt/x/bin gives /opt/x/share/solvane, while
    // /opt/x/sbin falls through.
    if (slash != std::string::npos && bin.compare(slash + 1, std::string::npos, "bin") == 0) {
        std::string share = bin.substr(0, slash) + "/share/solvane";
        // A build folder that happens to be called bin has no such share folder, so the
        // executable's own folder is used.
        if (IsDirectory(share)) {
            dir = share;
            return true;
        }
    }
    dir = bin;
    return true;
}

bool DataFilePath(const char *name, std::string &path) {
    if (!name || !*name || std::strchr(name, '/') || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
        return false;
    std::string dir;
    if (!DataDirectory(dir)) return false;
    // Whether the file exists is not checked here; opening it tells the caller.
    path = dir + "/" + name;
    return true;
}

namespace testing {
void SetExecutablePath(const std::string &exe) { ExecutableOverride() = exe; }
}  // namespace testing

}  // namespace platform

// WinHelp: finds the help file among the program's data files, reads it
// and shows the asked-for topic in the help window.
#include "platform/help/help.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/help/help_window.h"

namespace platform::help {
namespace {

constexpr size_t kMaxFileSize = 1u << 20;

std::string ExecutableDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Where the program's data files are: SOLVANE_DATA_DIR when set, then the
// executable's folder (the build tree), then ../share/solvane beside it
// (an installed program).
std::vector<std::string> DataDirs() {
    std::vector<std::string> dirs;
    if (const char *env = std::getenv("SOLVANE_DATA_DIR"); env && *env) dirs.push_back(env);
    std::string exe = ExecutableDir();
    if (!exe.empty()) {
        dirs.push_back(exe);
        dirs.push_back(exe + "/../share/solvane");
    }
    return dirs;
}

// The name is the program's own, but it is still only a file name: a path
// in it could reach any file on the machine.
bool IsPlainName(const std::string &name) {
    return !name.empty() && name.size() < 256 && name.find('/') == std::string::npos && name != "." && name != "..";
}

bool ReadFile(const std::string &path, std::string *out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string text;
    text.resize(kMaxFileSize + 1);
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (in.bad()) return false;
    *out = std::move(text);
    return true;
}

// The help file of that name, read and parsed; false when none can be.
bool LoadHelpFile(LPCSTR name, std::string *path, HelpFile *file) {
    if (!name || !IsPlainName(name)) return false;
    for (const std::string &dir : DataDirs()) {
        std::string candidate = dir + "/" + name, text;
        if (ReadFile(candidate, &text) && ParseHelpFile(text, file)) {
            *path = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace
}  // namespace platform::help

using namespace platform::help;

BOOL WinHelp(HWND hwnd, LPCSTR helpFile, UINT command, DWORD data) {
    std::string path;
    HelpFile file;
    switch (command) {
    case HELP_QUIT:
        CloseHelpWindow();
        return TRUE;
    case HELP_CONTEXT:
    case HELP_CONTENTS:
        if (!LoadHelpFile(helpFile, &path, &file)) return FALSE;
        {
            int32_t topic = command == HELP_CONTEXT ? int32_t(data) : file.topics.front().number;
            return ShowTopic(path, std::move(file), topic) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

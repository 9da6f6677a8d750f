// WinHelp: finds the help file in the program's data folder, reads it
// and shows the asked-for topic in the help window.
#include "platform/help/help.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/help/help_file.h"
#include "platform/help/help_window.h"
#include "platform/kernel/data_files.h"

namespace platform::help {
namespace {

constexpr size_t kMaxFileSize = 1u << 20;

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
    // The name is the program's own, but still only a file name: a folder
    // in it could reach any file on the machine, and DataFilePath refuses it.
    std::string candidate, text;
    if (!name || !platform::DataFilePath(name, candidate)) return false;
    if (!ReadFile(candidate, &text) || !ParseHelpFile(text, file)) return false;
    *path = candidate;
    return true;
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

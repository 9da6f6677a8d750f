/*
 * Creates a temporary folder tree, points the two XDG variables at it, and on destruction restores
 * them and deletes the tree. The environment belongs to the whole process, so overlapping homes
 * must be destroyed in reverse order of creation.
 */
#include "tests/support/temp_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

TempHome::TempHome() {
    std::string tmpl = (fs::temp_directory_path() / "solvane-test-XXXXXX").string();
    // Replaces the X's in place, so tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    fs::create_directories(root_ + "/config");
    fs::create_directories(root_ + "/run");
    // The XDG specification requires the runtime folder to be accessible to its owner only.
    fs::permissions(root_ + "/run", fs::perms::owner_all);
    // The flag tells an unset variable from one set to an empty string, so each can be restored as
    // it was.
    if (const char *v = getenv("XDG_CONFIG_HOME")) hadConfig_ = true, oldConfig_ = v;
    if (const char *v = getenv("XDG_RUNTIME_DIR")) hadRuntime_ = true, oldRuntime_ = v;
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
}

TempHome::~TempHome() {
    if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    // Errors go into ec because an exception must not leave a destructor.
    std::error_code ec;
    // Tests may leave read-only files or folders behind; make them removable.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void TempHome::WriteFile(const std::string &path, const std::string &bytes) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempHome::ReadFile(const std::string &path) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport

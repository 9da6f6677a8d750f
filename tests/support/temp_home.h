// A fresh, private XDG_CONFIG_HOME (and XDG_RUNTIME_DIR) for one test, so
// that "control.ini" starts absent and nothing outside the test is touched.
#pragma once

#include <string>

namespace testsupport {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    const std::string &Root() const { return root_; }
    // The folder of the platform's profile files: $XDG_CONFIG_HOME/solvane.
    std::string ProfileDir() const { return root_ + "/config/solvane"; }
    std::string ProfilePath(const char *name = "control.ini") const { return ProfileDir() + "/" + name; }

    // Writes a file's bytes exactly (making the folder), and reads them back.
    void WriteFile(const std::string &path, const std::string &bytes) const;
    std::string ReadFile(const std::string &path) const;

private:
    std::string root_;
    std::string oldConfig_, oldRuntime_;
    bool hadConfig_ = false, hadRuntime_ = false;
};

}  // namespace testsupport

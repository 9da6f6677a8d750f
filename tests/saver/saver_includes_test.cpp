// The saver's own folders are a Win16 program: they include one another's
// headers, the public headers of the platform (what a Win16 program got
// from its SDK) and the C++ standard library, nothing of the platform's
// insides, the hosts or the system under them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/include_check.h"

namespace {

namespace fs = std::filesystem;

const char *const kSaverFolders[] = {"shell", "settings", "password", "animation", "palette"};
const char *const kPublicHeaders[] = {"platform/win16.h", "platform/win16_types.h", "platform/commdlg/commdlg.h",
                                      "platform/help/help.h"};

// Why an include is refused, or empty when it is allowed.
std::string Refusal(const std::string &name, bool quoted) {
    if (!quoted)  // the standard library's headers have no extension and no folder
        return name.find('.') == std::string::npos && name.find('/') == std::string::npos ? ""
                                                                                          : "not a standard header";
    for (const char *h : kPublicHeaders)
        if (name == h) return "";
    for (const char *folder : kSaverFolders)
        if (name.rfind(std::string(folder) + "/", 0) == 0) return "";
    return "not a public Win16 header";
}

TEST(SaverIncludes, TheRuleItself) {
    struct Case {
        const char *name;
        bool quoted, allowed;
    } cases[] = {
        {"platform/win16.h", true, true},        {"platform/commdlg/commdlg.h", true, true},
        {"settings/settings.h", true, true},     {"cstring", false, true},
        {"platform/user/user.h", true, false},   {"platform/backend/display.h", true, false},
        {"platform/kernel/kernel.h", true, false}, {"launcher/options.h", true, false},
        {"resources/resources.h", true, false},  {"unistd.h", false, false},
        {"sys/stat.h", false, false},            {"SDL.h", false, false},
        {"X11/Xlib.h", false, false},            {"platform/win16.hpp", true, false},
    };
    for (const Case &c : cases) EXPECT_EQ(Refusal(c.name, c.quoted).empty(), c.allowed) << c.name;
}

TEST(SaverIncludes, TheSaverFoldersIncludeOnlyPublicWin16Headers) {
    size_t files = 0;
    std::vector<std::string> refused;
    for (const char *folder : kSaverFolders) {
        fs::path dir = fs::path(SOLVANE_SOURCE_DIR) / folder;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::path &file : testsupport::SourcesBelow(dir)) {
            ++files;
            for (std::string &r : testsupport::RefusedIncludes(file, Refusal)) refused.push_back(std::move(r));
        }
    }
    EXPECT_GT(files, 20u) << "the folders were found";
    for (const std::string &r : refused) ADD_FAILURE() << r;
}

}  // namespace

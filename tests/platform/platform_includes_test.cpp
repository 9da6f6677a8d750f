// USER and GDI reach a host only through its table of functions: of the
// hosts' headers they include display.h alone, and nothing of the display
// systems under the hosts (SDL, X, Wayland, xkbcommon). The keyboard is a
// library of the platform's own, which they may include. The SDL host
// reaches X only through its X11 files (*_x11*): its other files include
// no X header, so they cannot call Xlib either.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/include_check.h"

namespace {

namespace fs = std::filesystem;

const char *const kLayers[] = {"platform/user", "platform/gdi"};
const char *const kHostFolder = "platform/backend/";
const char *const kTable = "platform/backend/display.h";
// The headers of the display systems, by how their names begin.
const char *const kDisplaySystems[] = {"SDL", "X11/", "xcb/", "wayland-", "xkbcommon/"};

// Why an include is refused, or empty when it is allowed.
std::string Refusal(const std::string &name, bool quoted) {
    if (quoted)
        return name.rfind(kHostFolder, 0) == 0 && name != kTable ? "a host's insides: only the table is allowed" : "";
    for (const char *prefix : kDisplaySystems)
        if (name.rfind(prefix, 0) == 0) return "a display system under the hosts";
    return "";
}

// For an SDL host file outside the X11 ones: the X headers, SDL's included,
// whose window-manager header brings Xlib's in.
std::string XRefusal(const std::string &name, bool quoted) {
    if (quoted) return "";
    for (const char *prefix : {"X11/", "xcb/", "SDL_syswm.h"})
        if (name.rfind(prefix, 0) == 0) return "X outside the SDL host's X11 files";
    return "";
}

TEST(PlatformIncludes, TheRuleItself) {
    struct Case {
        const char *name;
        bool quoted, allowed;
    } cases[] = {
        {"platform/backend/display.h", true, true},   {"platform/keyboard/keyboard.h", true, true},
        {"platform/gdi/gdi_internal.h", true, true},  {"platform/kernel/kernel.h", true, true},
        {"ft2build.h", false, true},                  {"fontconfig/fontconfig.h", false, true},
        {"vector", false, true},                      {"platform/backend/headless.h", true, false},
        {"platform/backend/sdl_x11.h", true, false},  {"platform/backend/wayland_host.h", true, false},
        {"platform/backend/display.hpp", true, false}, {"platform/backend/keyboard.h", true, false},
        {"SDL.h", false, false},                      {"X11/Xlib.h", false, false},
        {"xcb/xcb.h", false, false},                  {"wayland-client.h", false, false},
        {"xkbcommon/xkbcommon.h", false, false},
    };
    for (const Case &c : cases) EXPECT_EQ(Refusal(c.name, c.quoted).empty(), c.allowed) << c.name;
    for (const Case &c : {Case{"SDL.h", false, true}, Case{"SDL_syswm.h", false, false}, Case{"X11/Xlib.h", false, false},
                          Case{"X11/extensions/XShm.h", false, false}, Case{"platform/backend/sdl_x11.h", true, true}})
        EXPECT_EQ(XRefusal(c.name, c.quoted).empty(), c.allowed) << c.name;
}

TEST(PlatformIncludes, UserAndGdiIncludeOnlyTheHostTable) {
    size_t files = 0;
    std::vector<std::string> refused;
    for (const char *layer : kLayers) {
        fs::path dir = fs::path(SOLVANE_SOURCE_DIR) / layer;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const fs::path &file : testsupport::SourcesBelow(dir)) {
            ++files;
            for (std::string &r : testsupport::RefusedIncludes(file, Refusal)) refused.push_back(std::move(r));
        }
    }
    EXPECT_GT(files, 40u) << "the folders were found";
    for (const std::string &r : refused) ADD_FAILURE() << r;
}

TEST(PlatformIncludes, SdlHostIncludesXOnlyInItsX11Files) {
    size_t files = 0;
    std::vector<std::string> refused;
    fs::path dir = fs::path(SOLVANE_SOURCE_DIR) / kHostFolder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const fs::directory_entry &e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("sdl", 0) != 0 || name.find("_x11") != std::string::npos) continue;
        ++files;
        for (std::string &r : testsupport::RefusedIncludes(e.path(), XRefusal)) refused.push_back(std::move(r));
    }
    EXPECT_GE(files, 6u) << "the SDL host's files were found";
    for (const std::string &r : refused) ADD_FAILURE() << r;
}

}  // namespace

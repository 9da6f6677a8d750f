/*
 * Checks which folder data files are looked up in, given where the executable is. Each path test
 * sets a pretend executable inside a temporary home and compares the path built from it; the last
 * test uses the running program itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/data_files.h"
#include "tests/support/temp_home.h"

namespace fs = std::filesystem;

namespace {

class DataFiles : public ::testing::Test {
protected:
    // An empty path ends the override, so the pretend location does not leak into the test that
    // needs the real one.
    void TearDown() override { platform::testing::SetExecutablePath(""); }
    std::string Path(const char *name) {
        std::string p;
        return platform::DataFilePath(name, p) ? p : "(none)";
    }
    testsupport::TempHome home;
};

TEST_F(DataFiles, BesideTheExecutableInABuildTree) {
    platform::testing::SetExecutablePath(home.Root() + "/build/solvane");
    EXPECT_EQ(Path("control.hlp"), home.Root() + "/build/control.hlp");
    // A bin folder without share/solvane beside it is a build tree too.
    platform::testing::SetExecutablePath(home.Root() + "/bin/solvane");
    EXPECT_EQ(Path("control.hlp"), home.Root() + "/bin/control.hlp");
}

TEST_F(DataFiles, InShareWhenInstalled) {
    // The share folder alone switches the lookup; control.hlp itself is not created here, so the
    // path comes back without the file existing.
    fs::create_directories(home.Root() + "/prefix/share/solvane");
    platform::testing::SetExecutablePath(home.Root() + "/prefix/bin/solvane");
    EXPECT_EQ(Path("control.hlp"), home.Root() + "/prefix/share/solvane/control.hlp");
}

TEST_F(DataFiles, NamesWithAFolderAreRefused) {
    // "." and ".." hold no slash but still name folders, so they are refused as well.
    for (const char *name : {"", "../control.ini", "a/b", "..", "."}) EXPECT_EQ(Path(name), "(none)") << name;
}

TEST_F(DataFiles, TheRealExecutable) {
    std::string dir;
    ASSERT_TRUE(platform::DataDirectory(dir));
    EXPECT_EQ(dir, fs::path(fs::read_symlink("/proc/self/exe")).parent_path().string());
}

}  // namespace

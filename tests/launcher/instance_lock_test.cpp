// The per-user instance lock behind hPrevInstance: only a saver run takes
// it, so a configuration dialog that is open never stops a saver, and a
// second saver sees the first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "launcher/instance_lock.h"
#include "shell/winmain.h"
#include "tests/support/temp_home.h"

namespace {

// Whether someone holds the lock: another open file description of the
// lock file cannot take it then.
bool LockHeld() {
    std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/solvane.lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);  // lets go of it again when we had it
    return held;
}

TEST(InstanceLock, OnlySaverCommandLinesTakeIt) {
    for (const char *line : {"/s", "-s", "s", "/S", "-S", "S"}) EXPECT_TRUE(IsSaverCommandLine(line)) << line;
    for (const char *line : {"/c", "c", "", "/s 5", " /s", "/p 1234"}) EXPECT_FALSE(IsSaverCommandLine(line)) << line;
}

TEST(InstanceLock, ConfigurationLeavesTheLockToTheSaver) {
    testsupport::TempHome home;
    std::string why;
    EXPECT_EQ(shell::PreviousInstance(false, &why), 0);
    EXPECT_FALSE(LockHeld()) << "a configuration run takes no lock";
    EXPECT_EQ(shell::PreviousInstance(false, &why), 0);
    EXPECT_EQ(shell::PreviousInstance(true, &why), 0) << "a saver next to the configuration is the first";
    EXPECT_TRUE(why.empty()) << why;
    EXPECT_TRUE(LockHeld()) << "and holds the lock";
    EXPECT_NE(shell::PreviousInstance(true, &why), 0) << "a second saver sees the first";
    EXPECT_EQ(shell::PreviousInstance(false, &why), 0) << "the configuration still runs";
}

}  // namespace

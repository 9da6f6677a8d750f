// The per-user, per-display instance lock behind hPrevInstance: only a
// saver run takes it, so a configuration dialog that is open never stops a
// saver, a second saver on the same display sees the first, and a saver on
// another display does not.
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
    std::string path = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" +
                       shell::InstanceLockName(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                               std::getenv("SDL_VIDEODRIVER"), std::getenv("XDG_RUNTIME_DIR"));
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

// Names that must meet (one server, written two ways) and names that must
// not (two servers, or a name that would leave the folder).
TEST(InstanceLock, NamedByTheDisplayInUse) {
    struct Case {
        const char *display, *wayland, *driver, *expected;
    } cases[] = {
        {":0", nullptr, nullptr, "solvane.x11.:0.lock"},
        {":0.1", nullptr, nullptr, "solvane.x11.:0.lock"},
        {"unix:0", nullptr, nullptr, "solvane.x11.:0.lock"},
        {":1", nullptr, nullptr, "solvane.x11.:1.lock"},
        {"host.example:10.0", nullptr, nullptr, "solvane.x11.host.example:10.lock"},
        {"/tmp/../x:0", nullptr, nullptr, "solvane.x11.%2Ftmp%2F..%2Fx:0.lock"},
        // SDL takes X first when both are there (XWayland), unless told.
        {":0", "wayland-1", nullptr, "solvane.x11.:0.lock"},
        {":0", "wayland-1", "wayland", "solvane.wayland.wayland-1.lock"},
        {nullptr, "wayland-1", nullptr, "solvane.wayland.wayland-1.lock"},
        {"", "wayland-2", nullptr, "solvane.wayland.wayland-2.lock"},
        {nullptr, "/run/user/5/wayland-1", nullptr, "solvane.wayland.wayland-1.lock"},
        {nullptr, "/elsewhere/wayland-1", nullptr, "solvane.wayland.%2Felsewhere%2Fwayland-1.lock"},
        {nullptr, "50%", nullptr, "solvane.wayland.50%25.lock"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shell::InstanceLockName(c.display, c.wayland, c.driver, "/run/user/5"), c.expected)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
}

TEST(InstanceLock, ASaverOnAnotherDisplayIsTheFirstThere) {
    testsupport::TempHome home;
    std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    bool hadDisplay = std::getenv("DISPLAY") != nullptr;
    std::string why;
    setenv("DISPLAY", ":71", 1);
    EXPECT_EQ(shell::PreviousInstance(true, &why), 0);
    setenv("DISPLAY", ":72.0", 1);
    EXPECT_EQ(shell::PreviousInstance(true, &why), 0) << "another display has a lock of its own";
    setenv("DISPLAY", ":71.0", 1);
    EXPECT_NE(shell::PreviousInstance(true, &why), 0) << "the first display's lock is still held";
    EXPECT_TRUE(why.empty()) << why;
    if (hadDisplay) setenv("DISPLAY", oldDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace

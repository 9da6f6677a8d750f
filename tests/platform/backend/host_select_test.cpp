// Which host a run gets on which desktop.
#include "platform/backend/host_select.h"

#include <gtest/gtest.h>

namespace platform::backend {
namespace {

// Both values are passed in as arguments, so the result does not depend on the desktop the tests
// run from; null stands for a variable that is not set.
TEST(HostSelect, WaylandSessionByEitherVariable) {
    EXPECT_TRUE(IsWaylandSession("wayland-1", nullptr));
    EXPECT_TRUE(IsWaylandSession(nullptr, "wayland"));
    EXPECT_TRUE(IsWaylandSession("wayland-1", "x11"));  // the compositor's socket is what counts
    // An empty socket name counts as none, so the second value decides, and "x11" is not Wayland.
    EXPECT_FALSE(IsWaylandSession("", "x11"));
    EXPECT_FALSE(IsWaylandSession(nullptr, "tty"));
    EXPECT_FALSE(IsWaylandSession(nullptr, nullptr));
}

TEST(HostSelect, XServerUnlessSdlIsSentToWayland) {
    EXPECT_TRUE(HasXServer(":0", nullptr));
    EXPECT_TRUE(HasXServer(":0", "x11"));
    // The second value can only take the X server away: "wayland" overrules a display, but "x11"
    // does not make up for a missing one.
    EXPECT_FALSE(HasXServer(":0", "wayland"));
    EXPECT_FALSE(HasXServer("", nullptr));
    EXPECT_FALSE(HasXServer(nullptr, "x11"));
}

TEST(HostSelect, NoLockIsClaimedThatDoesNotHold) {
    struct Case {
        const char *name;
        // Rows give, in order: Wayland session, saver run, protected, lock available, X server
        // present. Rows with four values leave the last at its default, which must be true: {true,
        // false, false, false} expects X, but with a fifth false it expects Wayland.
        HostNeeds needs;
        HostPick pick;
    } cases[] = {
        {"X session, protected saver", {false, true, true, false}, HostPick::X},
        {"Wayland, configuration", {true, false, false, false}, HostPick::X},
        {"Wayland, daemon's window", {true, false, true, false}, HostPick::X},
        {"Wayland without lock, unprotected saver", {true, true, false, false}, HostPick::X},
        {"Wayland without lock, protected saver", {true, true, true, false}, HostPick::Refuse},
        {"Wayland with lock, protected saver", {true, true, true, true}, HostPick::Wayland},
        {"Wayland with lock, unprotected saver", {true, true, false, true}, HostPick::Wayland},
        // Other runs keep to XWayland while it is there.
        {"Wayland without X, configuration", {true, false, false, false, false}, HostPick::Wayland},
        {"X session without DISPLAY, configuration", {false, false, false, false, false}, HostPick::X},
        {"Wayland without X, saver without lock", {true, true, false, false, false}, HostPick::X},
        {"Wayland without X, protected saver without lock", {true, true, true, false, false}, HostPick::Refuse},
    };
    // A mismatch is reported under its row's name and the remaining rows still run.
    for (const Case &c : cases) EXPECT_EQ(PickHost(c.needs), c.pick) << c.name;
}

}  // namespace
}  // namespace platform::backend

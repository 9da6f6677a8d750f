// Sweeps of failure points through whole runs of the program on the
// headless host (tests/support/fault_sweep.h): each allocation, and each GDI
// creation, that a run makes fails in turn, and the run must still end
// cleanly and leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/startup.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "shell/input_watch.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "animation/render.h"
#include "password/scramble.h"
#include "platform/gdi/fault_injection.h"
#include "platform/kernel/testing.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/saver_fixture.h"
#include "tests/support/temp_home.h"

namespace {

namespace headless = platform::headless;
using testsupport::Fault;

size_t presents = 0;  // what the last run of the saver showed

// The saver as the desktop starts it: WinMain with "/s", its whole start-up
// (settings, drawing resources, sheets, flock), one frame, then a key that
// makes a close attempt, and the platform stopped again. Unprotected, the
// key closes it; protected, it runs the unlock prompt, and a terminate
// request (as SIGTERM gives) ends the run after a few more frames.
void SaverStartUpAndOneFrame() {
    platform::RegisterModuleResources(&kSolvaneResources);
    headless::Configure(320, 200);
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
    shell::testing::ResetInputWatch();
    hwndSaver = 0;
    headless::Key('A', headless::Now() + 15);  // after the first tick, at 10 ms
    headless::Terminate(headless::Now() + 45);
    std::string line = "/s";
    EXPECT_EQ(WinMain(platform::ProgramInstance(), 0, line.data(), SW_SHOWNORMAL), 0);
    EXPECT_FALSE(IsWindow(hwndSaver));
    presents = headless::PresentCount();
    platform::StopPlatform();
}

const char *const kKindNames[] = {"Allocation", "GdiCreation", "ProcInstance"};

class FaultSweep : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nRefresh Speed=10\nSolvane=50\n");
    }
    testsupport::TempHome home;
};

TEST_P(FaultSweep, SaverStartUpAndOneFrame) {
    SaverStartUpAndOneFrame();
    ASSERT_GE(presents, 2u) << "the run shows the background and then a frame";
    int points = testsupport::SweepFailures(GetParam(), SaverStartUpAndOneFrame);
    EXPECT_GT(points, 0);
    std::cout << "saver start-up and one frame: " << points << " " << testsupport::FaultName(GetParam())
              << " points swept\n";
    RecordProperty("points", points);
}

// The same run, protected: the close attempt goes through the unlock prompt
// (its dialog made and destroyed, and its procedure instance).
TEST_P(FaultSweep, CloseAttemptThroughTheUnlockPrompt) {
    home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nRefresh Speed=10\nSolvane=50\nPWProtected=1\n");
    platform::testing::FailNthProcInstance(1000);
    SaverStartUpAndOneFrame();
    int made = 1000 - platform::testing::PendingProcInstanceFailure();
    platform::testing::FailNthProcInstance(0);
    ASSERT_EQ(made, 2) << "the help hook's and the prompt's procedure instances";
    int points = testsupport::SweepFailures(GetParam(), SaverStartUpAndOneFrame);
    std::cout << "saver start-up, one frame and a close attempt through the unlock prompt: " << points << " "
              << testsupport::FaultName(GetParam()) << " points swept\n";
    RecordProperty("points", points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultSweep, ::testing::Values(Fault::Allocation, Fault::GdiCreation, Fault::ProcInstance),
                         [](const auto &info) { return std::string(kKindNames[int(info.param)]); });

// ---------------------------------------------------------------------------
// A close attempt through the unlock prompt, and a configuration session.

// How the last run ended: before the script's backstop, or by it.
bool endedByItself = false;
std::string profileAfter;

// A run of WinMain with this command line and the script that add() makes
// from the start of the run; a run that a failure keeps from ending is
// ended by the host (every window asked to close) a second later.
void RunWinMain(const char *commandLine, const std::function<void(uint32_t)> &add,
                const testsupport::TempHome *home = nullptr) {
    platform::RegisterModuleResources(&kSolvaneResources);
    headless::Configure(640, 480);
    std::string why;
    ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
    shell::testing::ResetInputWatch();
    hwndSaver = 0;
    uint32_t t0 = headless::Now();
    add(t0);
    headless::Terminate(t0 + 1000);
    std::string line = commandLine;
    WinMain(platform::ProgramInstance(), 0, line.data(), SW_SHOWNORMAL);
    endedByItself = headless::Now() < t0 + 1000;
    EXPECT_FALSE(IsWindow(hwndSaver));
    if (home) profileAfter = home->ReadFile(home->ProfilePath());
    platform::StopPlatform();
}

// A protected saver: a key opens the prompt, and the password closes it;
// with wrongFirst a wrong one comes first, its notice is answered and the
// saver runs on until the next key.
void CloseThroughThePrompt(bool wrongFirst) {
    RunWinMain("/s", [wrongFirst](uint32_t t) {
        headless::Key('A', t + 15);
        if (wrongFirst) {
            headless::Type("guess", t + 40);
            headless::Key(VK_RETURN, t + 80);
            headless::Key(VK_RETURN, t + 120);
            headless::Key('A', t + 160);
            t += 150;
        }
        headless::Type("secret", t + 40);
        headless::Key(VK_RETURN, t + 80);
    });
}

class PromptSweep : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        char stored[PASSWORD_LEN] = "secret";
        ScramblePassword(stored);
        home.WriteFile(home.ProfilePath(), std::string("[ScreenSaver.Solvane]\nSolvane=2\nPWProtected=1\n"
                                                       "[ScreenSaver]\nPassword=") + stored + "\n");
    }
    testsupport::TempHome home;
};

TEST_P(PromptSweep, ACloseAttemptWithTheRightPassword) {
    CloseThroughThePrompt(false);
    ASSERT_TRUE(endedByItself) << "the password closes the saver";
    int points = testsupport::SweepFailures(GetParam(), [] { CloseThroughThePrompt(false); });
    EXPECT_GT(points, 0);
    std::cout << "close attempt, right password: " << points << " " << testsupport::FaultName(GetParam())
              << " points swept\n";
    RecordProperty("points", points);
}

TEST_P(PromptSweep, AWrongPasswordThenTheRightOne) {
    CloseThroughThePrompt(true);
    ASSERT_TRUE(endedByItself) << "the notice, then the password closes the saver";
    int points = testsupport::SweepFailures(GetParam(), [] { CloseThroughThePrompt(true); });
    EXPECT_GT(points, 0);
    std::cout << "close attempt, wrong then right password: " << points << " "
              << testsupport::FaultName(GetParam()) << " points swept\n";
    RecordProperty("points", points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PromptSweep, ::testing::Values(Fault::Allocation, Fault::GdiCreation, Fault::ProcInstance),
                         [](const auto &info) { return std::string(kKindNames[int(info.param)]); });

// The configuration as the desktop opens it: the count one step up on its
// scroll bar, then OK.
class ConfigurationSweep : public FaultSweep {
protected:
    void SetUp() override { home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nSolvane=8\n"); }
    void Session() {
        RunWinMain("/c", [](uint32_t t) {
            headless::Key(VK_TAB, t + 20);
            headless::Key(VK_RIGHT, t + 30);
            headless::Key(VK_RETURN, t + 40);
        }, &home);
    }
};

TEST_P(ConfigurationSweep, OpenChangeTheCountOk) {
    Session();
    ASSERT_TRUE(endedByItself);
    EXPECT_NE(profileAfter.find("Solvane=9"), std::string::npos) << profileAfter;
    int points = testsupport::SweepFailures(GetParam(), [this] { Session(); });
    EXPECT_GT(points, 0);
    std::cout << "configuration session: " << points << " " << testsupport::FaultName(GetParam())
              << " points swept\n";
    RecordProperty("points", points);
}

// A longer session, through both dialogs the configuration opens: the colour
// chooser (opened from "Change color" and cancelled) and the change-password
// dialog (a first password, typed twice), then OK.
class ConfigurationDialogsSweep : public ConfigurationSweep {
protected:
    void SetUp() override { home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\nPWProtected=1\n"); }
    void Session() {
        RunWinMain("/c", [](uint32_t t) {
            headless::Key(VK_TAB, t + 20);  // to the count
            headless::Key(VK_TAB, t + 30);  // to "Change color"
            headless::Key(VK_SPACE, t + 40);
            headless::Key(VK_ESCAPE, t + 120);
            headless::KeyDown(VK_MENU, t + 160);  // "&Set Password..."
            headless::Key('S', t + 161);
            headless::KeyUp(VK_MENU, t + 162);
            headless::Type("n3w", t + 200);
            headless::Key(VK_TAB, t + 230);
            headless::Type("n3w", t + 240);
            headless::Key(VK_RETURN, t + 280);
            headless::Key(VK_RETURN, t + 330);  // OK, which has the focus again
        }, &home);
    }
};

TEST_P(ConfigurationDialogsSweep, ChooserCancelledPasswordSetOk) {
    Session();
    ASSERT_TRUE(endedByItself);
    char stored[PASSWORD_LEN] = "N3W";
    ScramblePassword(stored);
    EXPECT_NE(profileAfter.find(std::string("Password=") + stored), std::string::npos) << profileAfter;
    EXPECT_NE(profileAfter.find("PWProtected=1"), std::string::npos) << profileAfter;
    int points = testsupport::SweepFailures(GetParam(), [this] { Session(); });
    EXPECT_GT(points, 0);
    std::cout << "configuration session through the chooser and the change-password dialog: " << points << " "
              << testsupport::FaultName(GetParam()) << " points swept\n";
    RecordProperty("points", points);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurationDialogsSweep,
                         ::testing::Values(Fault::Allocation, Fault::GdiCreation, Fault::ProcInstance),
                         [](const auto &info) { return std::string(kKindNames[int(info.param)]); });

INSTANTIATE_TEST_SUITE_P(Kinds, ConfigurationSweep,
                         ::testing::Values(Fault::Allocation, Fault::GdiCreation, Fault::ProcInstance),
                         [](const auto &info) { return std::string(kKindNames[int(info.param)]); });

// Without its background brush the saver fills nothing: the screen shows
// the black the canvas was made with (sprites would leave trails on it), and
// the saver still runs and closes. The sweep above runs it with sprites.
class FailedBrush : public testsupport::SaverFixture {};

TEST_F(FailedBrush, LeavesTheCanvasBlackAndTheSaverRunning) {
    StartScreen(320, 200);
    WriteSettings("Background Color=0x336699\nSolvane=0");
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    platform::gdi::testing::FailNthCreation(1);  // the first thing it makes
    ASSERT_TRUE(StartSaver());
    platform::gdi::testing::FailNthCreation(0);
    EXPECT_EQ(hbrBackground, 0);
    ASSERT_TRUE(RunFrames(5));
    EXPECT_EQ(testsupport::FirstDifference(Shown(), std::vector<uint32_t>(320 * 200, 0x000000), width), "");
    headless::Key('A');
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_EQ(testsupport::CurrentLiveCounts(), before);
}

}  // namespace

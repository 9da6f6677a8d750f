// The entry point and the help hook: which command line runs which mode,
// what WinMain sets up and takes down around it, and where F1 in a dialog
// sends the help message.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/kernel/resource_table.h"
#include "platform/kernel/testing.h"
#include "resources/resources.h"
#include "shell/help_hook.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tests/support/headless_platform.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

// ---------------------------------------------------------------------------
// The help hook, installed as WinMain installs it, behind a hook that was
// there before and notes what is passed on to it.

std::vector<int16_t> passedOn;

LRESULT EarlierHook(int16_t code, WPARAM, LPARAM) {
    passedOn.push_back(code);
    return 0;
}

class HelpHookTest : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        passedOn.clear();
        wHelpMessage = RegisterWindowMessage("ScreenSaver.Solvane");
        SetWindowsHook(WH_MSGFILTER, (FARPROC)EarlierHook);
        lpfnPreviousHook = SetWindowsHook(WH_MSGFILTER, (FARPROC)HELPMESSAGEFILTERHOOKFUNCTION);

        windows.emplace();
        dialog = windows->Create(0, WS_POPUP | WS_VISIBLE, {10, 10, 200, 150});
        group = windows->Create(0, WS_CHILD | WS_VISIBLE, {5, 5, 150, 100}, dialog, 100);
        edit = windows->Create(0, WS_CHILD | WS_VISIBLE, {5, 5, 80, 20}, group, 107);
        owned = windows->Create(0, WS_POPUP | WS_VISIBLE, {50, 50, 100, 100}, dialog);
        ASSERT_TRUE(dialog && group && edit && owned);
    }

    // Where the help message went, 0 if nowhere.
    HWND HelpTarget() {
        MSG msg;
        HWND target = 0;
        while (PeekMessage(&msg, 0, wHelpMessage, wHelpMessage, PM_REMOVE)) target = msg.hwnd;
        return target;
    }

    std::optional<testsupport::Recorder> windows;   // its class needs the platform started
    HWND dialog = 0, group = 0, edit = 0, owned = 0;
};

TEST_F(HelpHookTest, F1GoesToTheTopLevelWindowOfTheDialog) {
    struct Case {
        const char *what;
        HWND from, to;
    } cases[] = {
        {"from a control two levels down", edit, dialog},
        {"from a control", group, dialog},
        {"from the dialog itself", dialog, dialog},
        {"from an owned popup, which is no child", owned, owned},
    };
    for (const Case &c : cases) {
        MSG msg = {c.from, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
        EXPECT_TRUE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << c.what;
        EXPECT_EQ(HelpTarget(), c.to) << c.what;
    }
    EXPECT_TRUE(passedOn.empty());

    // An F1 that belongs to no window is swallowed with nowhere to go.
    MSG orphan = {0, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_TRUE(CallMsgFilter(&orphan, MSGF_DIALOGBOX));
    EXPECT_EQ(HelpTarget(), 0);
}

TEST_F(HelpHookTest, OtherKeysAndF1ReleasedArePassedOn) {
    MSG cases[] = {
        {edit, WM_KEYDOWN, 'A', 0, 0, {0, 0}},
        {edit, WM_KEYUP, VK_F1, 0, 0, {0, 0}},
        {edit, WM_SYSKEYDOWN, VK_F1, 0, 0, {0, 0}},
        {edit, WM_CHAR, VK_F1, 0, 0, {0, 0}},
    };
    for (MSG &msg : cases) {
        EXPECT_FALSE(CallMsgFilter(&msg, MSGF_DIALOGBOX)) << msg.message;
        EXPECT_EQ(HelpTarget(), 0);
    }
    EXPECT_EQ(passedOn, std::vector<int16_t>(4, MSGF_DIALOGBOX));
}

TEST_F(HelpHookTest, MenusAndScrollBarsGetNothingNegativeCodesArePassedOn) {
    MSG f1 = {edit, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_FALSE(CallMsgFilter(&f1, 2));   // MSGF_MENU
    EXPECT_FALSE(CallMsgFilter(&f1, 5));   // MSGF_SCROLLBAR
    EXPECT_EQ(HelpTarget(), 0);
    EXPECT_TRUE(passedOn.empty());

    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(-1, 0, PtrToLParam(&f1)), 0);
    EXPECT_EQ(passedOn, std::vector<int16_t>{-1});
    EXPECT_EQ(HelpTarget(), 0);
}

// ---------------------------------------------------------------------------
// WinMain on a headless screen.

// What the hook answered for an F1 on the saver window while WinMain ran;
// -1 when it was never asked.
int hookAnswer;

void AskTheHook(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    MSG f1 = {hwndSaver, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    hookAnswer = CallMsgFilter(&f1, MSGF_DIALOGBOX);
}

// The caption of the active window when the timer ran, while WinMain ran.
std::string activeCaption;

void ProbeActive(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    char text[64] = {0};
    GetWindowText(GetActiveWindow(), text, sizeof text);
    activeCaption = text;
}

// Whether the screen was locked when the timer ran, while WinMain ran.
bool lockSeen;

void ProbeLock(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    lockSeen = headless::ScreenLocked() && IsWindow(hwndSaver);
}

class WinMainTest : public testsupport::SaverFixture {
protected:
    // Runs WinMain with this command line; a saver it starts is closed by a
    // key after 200 ms (a dialog by Esc), after the hook was asked about F1.
    int16_t Run(const char *cmdLine, HINSTANCE hPrevInstance = 0, WORD key = 'A') {
        StartScreen(800, 600);
        hookAnswer = -1;
        activeCaption.clear();
        procInstances = platform::testing::LiveProcInstances();
        headless::Key(key, headless::Now() + 200);
        SetTimer(0, 0, 150, ProbeActive);
        SetTimer(0, 0, 100, AskTheHook);
        std::string line = cmdLine;
        return WinMain(hMainInstance, hPrevInstance, line.data(), SW_SHOWNORMAL);
    }
    bool MadeAWindow() { return headless::PresentCount() > 0; }

    size_t procInstances = 0;
};

TEST_F(WinMainTest, SaverLinesRunTheSaverUntilInputEndsIt) {
    for (const char *line : {"/s", "-s", "s", "/S", "-S", "S"}) {
        EXPECT_EQ(Run(line), 0) << line;
        EXPECT_TRUE(MadeAWindow()) << line;
        EXPECT_EQ(hookAnswer, TRUE) << line;
        EXPECT_EQ(platform::testing::LiveProcInstances(), procInstances) << line;
    }
}

// Every other line opens the configuration dialog; after it ends (here by
// Esc) the program ends with 1.
TEST_F(WinMainTest, EveryOtherLineConfigures) {
    for (const char *line : {"/c", "-c", "c", "/C", "", "/s 5", " /s", "/s ", "//s", "/x", "saver", "/p 1234"}) {
        EXPECT_EQ(Run(line, 0, VK_ESCAPE), 1) << '"' << line << '"';
        EXPECT_EQ(activeCaption, "Solvane") << '"' << line << '"';
        EXPECT_EQ(hwndSaver, 0) << '"' << line << '"';
        EXPECT_EQ(platform::testing::LiveProcInstances(), procInstances) << '"' << line << '"';
    }
}

TEST_F(WinMainTest, ASecondInstanceRunsNoSaver) {
    EXPECT_EQ(Run("/s", 1), 0);
    EXPECT_FALSE(MadeAWindow());
    EXPECT_TRUE(headless::Windows().empty());
}

// The saver's window holds keyboard and pointer while it runs. When another
// program holds the keyboard, the saver cannot lock the screen: it says so
// in one line and ends with 1, its window and resources gone.
TEST_F(WinMainTest, ASaverThatCannotHaveTheKeyboardEndsWith1) {
    StartScreen(320, 200);
    headless::RefuseKeyboardGrab(true);
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    testing::internal::CaptureStderr();
    char line[] = "/s";
    int16_t result = WinMain(hMainInstance, 0, line, SW_SHOWNORMAL);
    std::string err = testing::internal::GetCapturedStderr();
    headless::RefuseKeyboardGrab(false);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err, std::string(program_invocation_short_name) +
                       ": cannot lock the screen: another program holds the keyboard\n");
    EXPECT_TRUE(headless::Windows().empty());
    EXPECT_EQ(testsupport::CurrentLiveCounts(), before);
    EXPECT_FALSE(IsWindow(hwndSaver));
}

TEST_F(WinMainTest, TheSaverHoldsTheScreenWhileItRuns) {
    StartScreen(320, 200);
    lockSeen = false;
    headless::Key('A', headless::Now() + 200);
    SetTimer(0, 0, 100, ProbeLock);
    char line[] = "/s";
    EXPECT_EQ(WinMain(hMainInstance, 0, line, SW_SHOWNORMAL), 0);
    EXPECT_TRUE(lockSeen);
    EXPECT_FALSE(headless::ScreenLocked()) << "let go with the window";
}

TEST_F(WinMainTest, TheHookIsInTheChainOnlyWhileWinMainRuns) {
    ASSERT_EQ(Run("/s"), 0);
    EXPECT_EQ(hookAnswer, TRUE);
    EXPECT_NE(wHelpMessage, 0);
    MSG f1 = {0, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_DIALOGBOX));
}

// Without the section name there is no help message to register: no hook
// goes in, none is taken out, and the saver runs as before.
TEST_F(WinMainTest, NoHelpMessageNoHook) {
    std::vector<platform::StringEntry> strings;
    for (size_t i = 0; i < kSolvaneResources.stringCount; ++i)
        if (kSolvaneResources.strings[i].id != 1007) strings.push_back(kSolvaneResources.strings[i]);
    platform::ModuleResources withoutSection = kSolvaneResources;
    withoutSection.strings = strings.data();
    withoutSection.stringCount = strings.size();

    StartScreen(320, 200);
    platform::RegisterModuleResources(&withoutSection);
    hookAnswer = -1;
    size_t instances = platform::testing::LiveProcInstances();
    headless::Key('A', headless::Now() + 200);
    SetTimer(0, 0, 100, AskTheHook);
    char line[] = "/s";
    EXPECT_EQ(WinMain(hMainInstance, 0, line, SW_SHOWNORMAL), 0);
    platform::RegisterModuleResources(&kSolvaneResources);

    EXPECT_EQ(wHelpMessage, 0);
    EXPECT_EQ(hookAnswer, FALSE);
    EXPECT_EQ(platform::testing::LiveProcInstances(), instances);
}

}  // namespace

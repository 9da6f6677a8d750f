// The unlock prompt and its wrong-password notice, driven through the real
// saver, the headless host's keyboard and the dialog manager.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "password/may_close.h"
#include "password/scramble.h"
#include "platform/backend/headless.h"
#include "platform/kernel/testing.h"
#include "shell/state.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

#define IDC_PASSWORD_EDIT 107
#define IDC_ICON 108

// Work done from inside the modal loops: a thread timer whose procedure
// runs the check when the loop dispatches its tick.
std::map<UINT, std::function<void()>> probes;

void RunProbe(HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    auto it = probes.find(id);
    if (it == probes.end()) return;
    auto fn = std::move(it->second);
    probes.erase(it);
    fn();
}

class UnlockPromptTest : public testsupport::SaverFixture {
protected:
    void TearDown() override {
        probes.clear();
        SaverFixture::TearDown();
    }
    // A saver with protection on and, unless null, that password stored.
    void Start(const char *password, int width = 320, int height = 200) {
        StartScreen(width, height);
        WriteSettings("Solvane=2\nPWProtected=1");
        if (password) {
            char stored[PASSWORD_LEN] = {0};
            lstrcpy(stored, password);
            ScramblePassword(stored);
            std::string ini = home.ReadFile(home.ProfilePath());
            home.WriteFile(home.ProfilePath(), ini + "[ScreenSaver]\r\nPassword=" + stored + "\r\n");
        }
        ASSERT_TRUE(StartSaver());
    }
    void At(uint32_t ms, std::function<void()> fn) {
        UINT id = SetTimer(0, 0, ms, RunProbe);
        ASSERT_NE(id, 0u);
        probes[id] = std::move(fn);
    }
    bool Running() { return !RunFor(100) && IsWindow(hwndSaver); }
    bool Closed() { return RunFor(100) && exitCode == 0 && !IsWindow(hwndSaver); }
    // The dialog in front, when it is not the saver.
    static HWND Front() {
        HWND a = GetActiveWindow();
        return a == hwndSaver ? 0 : a;
    }
    static std::string Text(HWND h) {
        char buf[100] = {0};
        GetWindowText(h, buf, sizeof buf);
        return buf;
    }
};

TEST_F(UnlockPromptTest, NoPasswordStoredOnlyAnEmptyEntryUnlocks) {
    Start(nullptr);
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    ASSERT_NE(prompt, 0);
    EXPECT_EQ(Text(prompt), "Solvane");
    EXPECT_TRUE(IsWindowVisible(prompt));
    EXPECT_EQ(GetFocus(), GetDlgItem(prompt, IDC_PASSWORD_EDIT));
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Closed());
}

TEST_F(UnlockPromptTest, TheRightPasswordInAnyCaseUnlocks) {
    for (const char *typed : {"Secret", "SECRET", "sEcReT"}) {
        Start("secret");
        headless::Key('A');
        ASSERT_TRUE(Running());
        headless::Type(typed);
        headless::Key(VK_RETURN);
        EXPECT_TRUE(Closed()) << typed;
    }
}

// A wrong password shows the notice above the prompt; its OK ends both and
// the animation goes on. The next attempt opens a fresh, empty prompt.
TEST_F(UnlockPromptTest, AWrongPasswordShowsTheNoticeThenTheSaverGoesOn) {
    Start("secret");
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    headless::Type("guess");
    headless::Key(VK_RETURN);
    ASSERT_TRUE(Running());
    HWND notice = Front();
    ASSERT_NE(notice, 0);
    ASSERT_NE(notice, prompt);
    EXPECT_EQ(Text(notice), "Solvane");
    EXPECT_EQ(GetWindowWord(notice, GWW_HWNDPARENT), prompt);
    EXPECT_NE(SendDlgItemMessage(notice, IDC_ICON, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(notice, IDOK));
    headless::Key(VK_RETURN);
    ASSERT_TRUE(Running());
    EXPECT_FALSE(IsWindow(notice));
    EXPECT_FALSE(IsWindow(prompt));
    EXPECT_EQ(GetActiveWindow(), hwndSaver);

    // Frames still come while the saver waits for the next attempt.
    ASSERT_TRUE(RunFrames(3));
    headless::Key('B');
    ASSERT_TRUE(Running());
    HWND again = Front();
    ASSERT_NE(again, 0);
    char typed[30] = "x";
    GetDlgItemText(again, IDC_PASSWORD_EDIT, typed, sizeof typed);
    EXPECT_STREQ(typed, "");
}

TEST_F(UnlockPromptTest, EscapeAndCancelKeepTheSaverWithoutANotice) {
    Start("secret");
    headless::Key('A');
    ASSERT_TRUE(Running());
    headless::Type("secret");
    headless::Key(VK_ESCAPE);
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), 0);

    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    ASSERT_NE(prompt, 0);
    SendMessage(prompt, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(prompt, IDCANCEL), 0));
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), 0);
}

// The prompt refuses to be closed or switched away from; Alt+F4 does
// nothing either, since its Close is greyed.
TEST_F(UnlockPromptTest, SystemCommandsAreSwallowed) {
    Start("secret");
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    ASSERT_NE(prompt, 0);
    for (WPARAM sc : {WPARAM(SC_CLOSE), WPARAM(SC_TASKLIST), WPARAM(SC_HOTKEY), WPARAM(SC_NEXTWINDOW),
                      WPARAM(SC_PREVWINDOW)}) {
        SendMessage(prompt, WM_SYSCOMMAND, sc, 0);
        ASSERT_TRUE(Running());
        EXPECT_EQ(Front(), prompt) << std::hex << sc;
    }
    EXPECT_NE(EnableMenuItem(GetSystemMenu(prompt, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED) & MF_GRAYED, 0);
    headless::KeyDown(VK_MENU);
    headless::Key(VK_F4);
    headless::KeyUp(VK_MENU);
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), prompt);
    headless::CloseRequest();
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), prompt);
}

// While no notice is showing the prompt reports every deactivation as
// handled; while it shows, it leaves them to the default, so the notice can
// take the activation, and it lets the notice's switching commands through.
TEST_F(UnlockPromptTest, DeactivationIsRefusedExceptForTheNotice) {
    Start("secret");
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    for (UINT m : {UINT(WM_ACTIVATE), UINT(WM_ACTIVATEAPP), UINT(WM_NCACTIVATE)}) {
        EXPECT_EQ(DLGGETPASSWORD(prompt, m, 0, 0), TRUE) << m;
        EXPECT_EQ(DLGGETPASSWORD(prompt, m, 1, 0), FALSE) << m;
    }
    bool checked = false;
    At(50, [&] {
        HWND notice = Front();
        ASSERT_NE(notice, prompt);
        for (UINT m : {UINT(WM_ACTIVATE), UINT(WM_ACTIVATEAPP), UINT(WM_NCACTIVATE)})
            EXPECT_EQ(DLGGETPASSWORD(prompt, m, 0, 0), FALSE) << m;
        EXPECT_EQ(DLGGETPASSWORD(prompt, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), FALSE);
        // The notice holds on to the activation until it is answered.
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_NCACTIVATE, 0, 0), TRUE);
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_SYSCOMMAND, SC_TASKLIST, 0), TRUE);
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_SYSCOMMAND, SC_CLOSE, 0), FALSE);
        checked = true;
    });
    headless::Type("guess");
    headless::Key(VK_RETURN);
    ASSERT_TRUE(Running());
    EXPECT_TRUE(checked);
    // Esc, the notice's Close, ends it like its OK.
    headless::Key(VK_ESCAPE);
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), 0);
}

TEST_F(UnlockPromptTest, TheFieldTakesTwentyCharacters) {
    Start("abcdefghijklmnopqrst");
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    headless::Type("abcdefghijklmnopqrstuvwxy");
    ASSERT_TRUE(Running());
    char typed[40] = {0};
    GetWindowText(GetDlgItem(prompt, IDC_PASSWORD_EDIT), typed, sizeof typed);
    EXPECT_STREQ(typed, "abcdefghijklmnopqrst");
    headless::Key(VK_RETURN);
    EXPECT_TRUE(Closed());
}

// The prompt is centred on the screen by its own rule, whatever the
// template says: x = cx / 2 + (left - right) / 2.
TEST_F(UnlockPromptTest, ThePromptIsCentredOnTheScreen) {
    Start("secret", 640, 480);
    headless::Key('A');
    ASSERT_TRUE(Running());
    RECT r;
    GetWindowRect(Front(), &r);
    int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    EXPECT_EQ(r.left, 320 - w / 2);
    EXPECT_EQ(r.top, 240 - h / 2);
    RECT client;
    GetClientRect(Front(), &client);
    EXPECT_EQ(client.right, 255);   // 170 dialog units
}

TEST_F(UnlockPromptTest, WithoutProcedureInstancesTheSaverKeepsRunning) {
    Start("secret");
    size_t instances = platform::testing::LiveProcInstances();
    platform::testing::FailProcInstances(1);
    headless::Key('A');
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), 0);
    // The notice's instance fails: the prompt still ends, as after a notice.
    headless::Key('A');
    ASSERT_TRUE(Running());
    ASSERT_NE(Front(), 0);
    platform::testing::FailProcInstances(1);
    headless::Type("guess");
    headless::Key(VK_RETURN);
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), 0);
    EXPECT_EQ(platform::testing::LiveProcInstances(), instances);
}

// F1 reaches the help hook inside the prompt's loop; the prompt ignores the
// help message it posts.
TEST_F(UnlockPromptTest, F1IsSwallowedAndIgnored) {
    Start("secret");
    headless::Key('A');
    ASSERT_TRUE(Running());
    HWND prompt = Front();
    EXPECT_EQ(DLGGETPASSWORD(prompt, wHelpMessage ? wHelpMessage : WM_USER + 100, 0, 0), FALSE);
    headless::Key(VK_F1);
    ASSERT_TRUE(Running());
    EXPECT_EQ(Front(), prompt);
}

}  // namespace

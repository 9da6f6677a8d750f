// The unlock prompt and its wrong-password notice, driven through the real
// saver, the headless host's keyboard and the dialog manager. The prompt
// runs a modal loop of its own, so each test scripts its input at virtual
// times and looks at the dialogs from probes that run inside that loop.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "password/may_close.h"
#include "password/scramble.h"
#include "platform/backend/headless.h"
#include "platform/kernel/testing.h"
#include "platform/user/user_internal.h"
#include "shell/state.h"
#include "tests/support/keymaps.h"
#include "tests/support/modal_script.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

class UnlockPromptTest : public testsupport::SaverFixture {
protected:
    void TearDown() override {
        script.reset();  // its steps' timers go while the platform still runs
        SaverFixture::TearDown();
        headless::KeyboardLayout("us");
    }
    // A saver with protection on and, unless null, that password stored.
    void Start(const char *password, int width = 320, int height = 200, int count = 2) {
        script.reset();
        StartScreen(width, height);
        WriteSettings("Solvane=" + std::to_string(count) + "\nPWProtected=1");
        if (password) {
            char stored[PASSWORD_LEN] = {0};
            lstrcpy(stored, password);
            ScramblePassword(stored);
            std::string ini = home.ReadFile(home.ProfilePath());
            home.WriteFile(home.ProfilePath(), ini + "[ScreenSaver]\r\nPassword=" + stored + "\r\n");
        }
        bool started = StartSaver() != 0;
        script.emplace();  // times count from the saver's start
        ASSERT_TRUE(started);
    }
    // Script times count from the start of the test's script.
    uint32_t T(uint32_t ms) const { return script->T(ms); }
    void At(uint32_t ms, std::function<void()> fn) { script->At(ms, std::move(fn)); }
    // Runs the script up to ms; true when the saver still runs with no
    // dialog in front of it.
    bool RunsUntil(uint32_t ms) {
        bool ended = RunFor(T(ms) - headless::Now());
        return !ended && IsWindow(hwndSaver) && Front() == 0;
    }
    bool ClosedBy(uint32_t ms) {
        return RunFor(T(ms) - headless::Now()) && exitCode == 0 && !IsWindow(hwndSaver);
    }
    // The dialog in front, when it is not the saver.
    static HWND Front() {
        HWND a = GetActiveWindow();
        return a == hwndSaver ? 0 : a;
    }
    static std::string Typed(HWND prompt) { return testsupport::ItemText(prompt, IDC_PASSWORD_EDIT); }
    std::optional<testsupport::ModalScript> script;
};

TEST_F(UnlockPromptTest, NoPasswordStoredOnlyAnEmptyEntryUnlocks) {
    Start(nullptr);
    headless::Key('A', T(10));
    bool seen = false;
    At(50, [&] {
        HWND prompt = Front();
        ASSERT_NE(prompt, 0);
        EXPECT_EQ(testsupport::TextOf(prompt), "Solvane");
        EXPECT_TRUE(IsWindowVisible(prompt));
        EXPECT_EQ(GetFocus(), GetDlgItem(prompt, IDC_PASSWORD_EDIT));
        EXPECT_NE(SendDlgItemMessage(prompt, IDC_ICON, STM_GETICON, 0, 0), 0);
        seen = true;
    });
    headless::Key(VK_RETURN, T(60));
    EXPECT_TRUE(ClosedBy(200));
    EXPECT_TRUE(seen);
}

TEST_F(UnlockPromptTest, TheRightPasswordInAnyCaseUnlocks) {
    for (const char *typed : {"Secret", "SECRET", "sEcReT"}) {
        Start("secret");
        headless::Key('A', T(10));
        headless::Type(typed, T(50));
        headless::Key(VK_RETURN, T(100));
        EXPECT_TRUE(ClosedBy(300)) << typed;
    }
}

TEST_F(UnlockPromptTest, AnyTypedTextIsWrongWhenNoneIsStored) {
    Start(nullptr);
    headless::Key('A', T(10));
    headless::Type("x", T(50));
    headless::Key(VK_RETURN, T(100));
    bool notice = false;
    At(150, [&] { notice = Front() != 0; });
    headless::Key(VK_RETURN, T(200));
    EXPECT_TRUE(RunsUntil(400));
    EXPECT_TRUE(notice);
}

// A wrong password shows the notice above the prompt; its OK ends both and
// the animation goes on. The next attempt opens a fresh, empty prompt.
TEST_F(UnlockPromptTest, AWrongPasswordShowsTheNoticeThenTheSaverGoesOn) {
    Start("secret");
    HWND prompt = 0, notice = 0;
    headless::Key('A', T(10));
    At(40, [&] { prompt = Front(); });
    headless::Type("guess", T(50));
    headless::Key(VK_RETURN, T(100));
    At(150, [&] {
        notice = Front();
        ASSERT_NE(notice, 0);
        ASSERT_NE(notice, prompt);
        EXPECT_EQ(testsupport::TextOf(notice), "Solvane");
        EXPECT_EQ(GetWindowWord(notice, GWW_HWNDPARENT), prompt);
        EXPECT_NE(SendDlgItemMessage(notice, IDC_ICON, STM_GETICON, 0, 0), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(notice, IDOK));
        EXPECT_TRUE(IsWindow(prompt));
    });
    headless::Key(VK_RETURN, T(200));
    ASSERT_TRUE(RunsUntil(300));
    ASSERT_NE(prompt, 0);
    EXPECT_FALSE(IsWindow(notice));
    EXPECT_FALSE(IsWindow(prompt));
    EXPECT_EQ(GetActiveWindow(), hwndSaver);

    // Frames still come while the saver waits for the next attempt.
    ASSERT_TRUE(RunFrames(3));
    script->Restart();
    headless::Key('B', T(10));
    std::string typed = "x";
    At(50, [&] { typed = Front() ? Typed(Front()) : "no prompt"; });
    headless::Key(VK_ESCAPE, T(100));
    EXPECT_TRUE(RunsUntil(200));
    EXPECT_EQ(typed, "");
}

// Return accepts and Escape cancels on whatever keycode the keymap puts
// them: here each on the other's.
TEST_F(UnlockPromptTest, ReturnAndEscapeActWhereverTheKeymapPutsThem) {
    constexpr uint32_t kEscapesKeycode = 9, kReturnsKeycode = 36;
    headless::KeyboardKeymap(testsupport::kSwappedKeymap);
    Start("secret");
    headless::Key('A', T(10));
    headless::Type("secret", T(50));
    headless::KeycodeDown(kReturnsKeycode, T(100));
    headless::KeycodeUp(kReturnsKeycode, T(110));
    bool cancelled = false;
    At(150, [&] { cancelled = Front() == 0; });
    headless::Key('A', T(200));
    headless::Type("secret", T(250));
    headless::KeycodeDown(kEscapesKeycode, T(300));
    headless::KeycodeUp(kEscapesKeycode, T(310));
    EXPECT_TRUE(ClosedBy(500)) << "Return on Escape's keycode accepts the password";
    EXPECT_TRUE(cancelled) << "Escape on Return's keycode cancels the prompt";
}

// Keys without a character type nothing into the field, and the password
// typed around them still unlocks.
TEST_F(UnlockPromptTest, KeysWithoutACharacterTypeNothing) {
    Start("secret");
    headless::Key('A', T(10));
    headless::Type("sec", T(50));
    uint32_t at = 60;
    for (uint32_t keycode : {133u, 135u, 121u, 172u, 191u, 255u}) {  // Super, Menu, Mute, Play, F13, an empty key
        headless::KeycodeDown(keycode, T(at));
        headless::KeycodeUp(keycode, T(at + 1));
        at += 5;
    }
    std::string typed;
    At(100, [&] { typed = Front() ? Typed(Front()) : "no prompt"; });
    headless::Type("ret", T(110));
    headless::Key(VK_RETURN, T(150));
    EXPECT_TRUE(ClosedBy(300));
    EXPECT_EQ(typed, "sec");
}

TEST_F(UnlockPromptTest, EscapeAndCancelKeepTheSaverWithoutANotice) {
    Start("secret");
    headless::Key('A', T(10));
    headless::Type("secret", T(50));
    headless::Key(VK_ESCAPE, T(100));
    bool notice = true;
    At(150, [&] { notice = Front() != 0; });
    headless::Key('A', T(200));
    At(250, [&] {
        HWND prompt = Front();
        ASSERT_NE(prompt, 0);
        PostMessage(prompt, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(prompt, IDCANCEL), BN_CLICKED));
    });
    EXPECT_TRUE(RunsUntil(400));
    EXPECT_FALSE(notice);
}

// The prompt refuses to be closed or switched away from; Alt+F4 and the
// window manager's close do nothing either, since its Close is greyed.
TEST_F(UnlockPromptTest, SystemCommandsAreSwallowed) {
    Start("secret");
    headless::Key('A', T(10));
    HWND prompt = 0;
    At(40, [&] {
        prompt = Front();
        ASSERT_NE(prompt, 0);
        for (WPARAM sc : {WPARAM(SC_CLOSE), WPARAM(SC_TASKLIST), WPARAM(SC_HOTKEY), WPARAM(SC_NEXTWINDOW),
                          WPARAM(SC_PREVWINDOW)})
            PostMessage(prompt, WM_SYSCOMMAND, sc, 0);
    });
    headless::KeyDown(VK_MENU, T(60));
    headless::Key(VK_F4, T(70));
    headless::KeyUp(VK_MENU, T(80));
    headless::CloseRequest(T(90));
    bool stillThere = false;
    At(150, [&] {
        stillThere = Front() == prompt && IsWindowVisible(prompt);
        UINT was = EnableMenuItem(GetSystemMenu(prompt, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        EXPECT_NE(was & MF_GRAYED, 0u);
    });
    headless::Key(VK_ESCAPE, T(200));
    EXPECT_TRUE(RunsUntil(300));
    EXPECT_TRUE(stillThere);
}

// The prompt's system menu opens with Alt+Space: Close is greyed and C
// chooses nothing, Move moves the prompt by the keys, and the prompt goes
// on taking the password afterwards.
TEST_F(UnlockPromptTest, TheSystemMenuMovesThePromptAndCannotCloseIt) {
    Start("secret");
    headless::Key('A', T(10));
    HWND prompt = 0;
    RECT before{}, after{};
    bool menuOpen = false, openAfterC = false;
    At(40, [&] {
        prompt = Front();
        ASSERT_NE(prompt, 0);
        GetWindowRect(prompt, &before);
        testsupport::AltKey(VK_SPACE);
    });
    At(60, [&] {
        menuOpen = platform::user::SystemMenuOpen();
        headless::Key('C');
    });
    At(80, [&] {
        openAfterC = platform::user::SystemMenuOpen();
        testsupport::PressKeys({VK_ESCAPE});
    });
    At(100, [] { testsupport::AltKey(VK_SPACE); });
    At(120, [] { testsupport::PressKeys({'M', VK_RIGHT, VK_DOWN, VK_RETURN}); });
    At(140, [&] {
        GetWindowRect(prompt, &after);
        headless::Type("secret");
        headless::Key(VK_RETURN);
    });
    EXPECT_TRUE(ClosedBy(400)) << "the prompt still takes the password";
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(openAfterC) << "a greyed Close is not chosen";
    EXPECT_EQ(after.left - before.left, 8);
    EXPECT_EQ(after.top - before.top, 8);
}

// While no notice is showing the prompt reports every deactivation as
// handled; while it shows, it leaves them to the default, so the notice can
// take the activation, and it lets the switching commands through.
TEST_F(UnlockPromptTest, DeactivationIsRefusedExceptForTheNotice) {
    Start("secret");
    HWND prompt = 0;
    bool checkedPrompt = false, checkedNotice = false;
    headless::Key('A', T(10));
    At(40, [&] {
        prompt = Front();
        ASSERT_NE(prompt, 0);
        for (UINT m : {UINT(WM_ACTIVATE), UINT(WM_ACTIVATEAPP), UINT(WM_NCACTIVATE)}) {
            EXPECT_EQ(DLGGETPASSWORD(prompt, m, 0, 0), TRUE) << m;
            EXPECT_EQ(DLGGETPASSWORD(prompt, m, 1, 0), FALSE) << m;
        }
        EXPECT_NE(DLGGETPASSWORD(prompt, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), FALSE);
        checkedPrompt = true;
    });
    headless::Type("guess", T(50));
    headless::Key(VK_RETURN, T(100));
    At(150, [&] {
        HWND notice = Front();
        ASSERT_NE(notice, prompt);
        for (UINT m : {UINT(WM_ACTIVATE), UINT(WM_ACTIVATEAPP), UINT(WM_NCACTIVATE)})
            EXPECT_EQ(DLGGETPASSWORD(prompt, m, 0, 0), FALSE) << m;
        EXPECT_EQ(DLGGETPASSWORD(prompt, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), FALSE);
        // The notice holds on to the activation until it is answered, and
        // swallows the switching commands, but not Close.
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_NCACTIVATE, 0, 0), TRUE);
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_SYSCOMMAND, SC_TASKLIST, 0), TRUE);
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_SYSCOMMAND, SC_NEXTWINDOW, 0), TRUE);
        EXPECT_EQ(DLGINVALIDPASSWORD(notice, WM_SYSCOMMAND, SC_CLOSE, 0), FALSE);
        checkedNotice = true;
    });
    // Esc, the notice's Close, ends it like its OK.
    headless::Key(VK_ESCAPE, T(200));
    EXPECT_TRUE(RunsUntil(300));
    EXPECT_TRUE(checkedPrompt);
    EXPECT_TRUE(checkedNotice);
}

// The same refusals through the real path: the host's focus goes to
// another program while the prompt is up, then while the notice is. Each
// stays the active window with its focus, and the keys typed after the
// focus comes back still reach it.
TEST_F(UnlockPromptTest, LosingTheHostFocusLeavesThePromptAndTheNoticeActive) {
    Start("secret");
    HWND prompt = 0, notice = 0;
    HWND promptActive = 0, noticeActive = 0, promptFocus = 0, noticeFocus = 0;
    headless::Key('A', T(10));
    At(40, [&] { prompt = Front(); });
    headless::Type("gu", T(50));
    headless::FocusLost(T(80));
    At(110, [&] {
        promptActive = GetActiveWindow();
        promptFocus = GetFocus() == GetDlgItem(prompt, IDC_PASSWORD_EDIT) ? GetFocus() : 0;
    });
    headless::FocusGained(T(120));
    headless::Type("ess", T(130));
    headless::Key(VK_RETURN, T(160));
    At(200, [&] { notice = Front(); });
    headless::FocusLost(T(210));
    At(240, [&] {
        noticeActive = GetActiveWindow();
        noticeFocus = GetFocus() == GetDlgItem(notice, IDOK) ? GetFocus() : 0;
        EXPECT_TRUE(IsWindow(prompt));
    });
    headless::FocusGained(T(250));
    headless::Key(VK_RETURN, T(260));
    EXPECT_TRUE(RunsUntil(400)) << "the wrong password typed across the focus loss was checked";
    ASSERT_NE(prompt, 0);
    ASSERT_NE(notice, 0);
    ASSERT_NE(notice, prompt);
    EXPECT_EQ(promptActive, prompt);
    EXPECT_NE(promptFocus, 0) << "the focus stays in the password field";
    EXPECT_EQ(noticeActive, notice);
    EXPECT_NE(noticeFocus, 0) << "the focus stays on the notice's OK";
}

// The saver's frames go on behind the prompt, which its modal loop
// dispatches, and never paint over it: between two looks the screen around
// the prompt changed and the prompt did not (its field aside, whose caret
// blinks).
TEST_F(UnlockPromptTest, TheAnimationGoesOnBehindThePromptAndNeverOverIt) {
    Start("secret", 320, 200, 50);
    headless::Key('A', T(10));
    std::vector<uint32_t> first, second;
    RECT prompt{}, field{};
    At(60, [&] {
        ASSERT_NE(Front(), 0);
        GetWindowRect(Front(), &prompt);
        GetWindowRect(GetDlgItem(Front(), IDC_PASSWORD_EDIT), &field);
        first = Shown();
    });
    At(400, [&] {
        ASSERT_NE(Front(), 0);
        second = Shown();
    });
    headless::Key(VK_ESCAPE, T(450));
    ASSERT_TRUE(RunsUntil(500));
    ASSERT_EQ(first.size(), second.size());
    size_t changedAround = 0, changedOver = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t i = size_t(y) * width + x;
            if (first[i] == second[i]) continue;
            POINT p{int16_t(x), int16_t(y)};
            if (!PtInRect(&prompt, p)) ++changedAround;
            else if (!PtInRect(&field, p)) ++changedOver;
        }
    EXPECT_GT(changedAround, 0u) << "the flock moved while the prompt was up";
    EXPECT_EQ(changedOver, 0u) << "pixels of the prompt changed under the animation";
}

TEST_F(UnlockPromptTest, TheFieldTakesTwentyCharacters) {
    Start("abcdefghijklmnopqrst");
    headless::Key('A', T(10));
    headless::Type("abcdefghijklmnopqrstuvwxy", T(50));
    std::string typed;
    At(200, [&] { typed = Typed(Front()); });
    headless::Key(VK_RETURN, T(250));
    EXPECT_TRUE(ClosedBy(400));
    EXPECT_EQ(typed, "abcdefghijklmnopqrst");
}

// The prompt is centred on the screen by its own rule, whatever the
// template says: x = cx / 2 + (left - right) / 2.
TEST_F(UnlockPromptTest, ThePromptIsCentredOnTheScreen) {
    Start("secret", 640, 480);
    headless::Key('A', T(10));
    RECT r{}, client{};
    At(50, [&] {
        GetWindowRect(Front(), &r);
        GetClientRect(Front(), &client);
    });
    headless::Key(VK_ESCAPE, T(100));
    ASSERT_TRUE(RunsUntil(200));
    int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    EXPECT_EQ(r.left, 320 - w / 2);
    EXPECT_EQ(r.top, 240 - h / 2);
    EXPECT_EQ(client.right, 255);   // 170 dialog units
    EXPECT_EQ(client.bottom, 156);  // 96 dialog units
}

TEST_F(UnlockPromptTest, WithoutProcedureInstancesTheSaverKeepsRunning) {
    Start("secret");
    size_t instances = platform::testing::LiveProcInstances();
    platform::testing::FailProcInstances(1);
    headless::Key('A', T(10));
    bool none = false;
    At(50, [&] { none = Front() == 0; });
    // The notice's instance fails: the prompt still ends, as after a notice.
    headless::Key('A', T(100));
    At(150, [&] { platform::testing::FailProcInstances(1); });
    headless::Type("guess", T(160));
    headless::Key(VK_RETURN, T(200));
    EXPECT_TRUE(RunsUntil(300));
    EXPECT_TRUE(none);
    EXPECT_EQ(platform::testing::LiveProcInstances(), instances);
}

// The help message is ignored by both dialogs, like every message they do
// not list.
TEST_F(UnlockPromptTest, TheHelpMessageIsIgnored) {
    Start("secret");
    headless::Key('A', T(10));
    At(50, [&] {
        UINT help = RegisterWindowMessage("ScreenSaver.Solvane");
        EXPECT_EQ(DLGGETPASSWORD(Front(), help, 0, 0), FALSE);
        PostMessage(Front(), help, 0, 0);
    });
    headless::Key(VK_F1, T(60));
    bool still = false;
    At(100, [&] { still = Front() != 0; });
    headless::Key(VK_ESCAPE, T(150));
    EXPECT_TRUE(RunsUntil(250));
    EXPECT_TRUE(still);
}

}  // namespace

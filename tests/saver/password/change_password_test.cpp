// The change-password dialog, driven by keys and clicks through the
// headless host and the real dialog manager, with the help hook in as
// WinMain puts it in: its two starting states, the checks of OK and what
// they write, and the help it starts and ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "password/change_password.h"
#include "password/scramble.h"
#include "platform/backend/headless.h"
#include "platform/help/help.h"
#include "platform/help/help_window.h"
#include "platform/kernel/data_files.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/help_hook.h"
#include "shell/state.h"
#include "tests/support/modal_script.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;
using platform::help::HelpWindow;
using testsupport::Click;
using testsupport::ItemText;
using testsupport::ModalScript;
using testsupport::PressKeys;

// The help file as the program ships it, in the source tree.
const std::string kDataFolderExe = std::string(SOLVANE_SOURCE_DIR) + "/resources/solvane";

std::string Scrambled(const char *typed) {
    char text[PASSWORD_LEN] = {0};
    lstrcpy(text, typed);
    ScramblePassword(text);
    return text;
}

class ChangePasswordTest : public testsupport::SaverFixture {
protected:
    void SetUp() override {
        StartScreen(800, 600);
        platform::testing::SetExecutablePath(kDataFolderExe);
        wHelpMessage = RegisterWindowMessage(szSectionBuffer);
        hook = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, hMainInstance);
        lpfnPreviousHook = SetWindowsHook(WH_MSGFILTER, hook);
        // The configuration dialog has loaded the strings before it opens this one.
        LoadSaverStrings();
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, hook);
        FreeProcInstance(hook);
        platform::testing::SetExecutablePath("");
        SaverFixture::TearDown();
    }
    // A profile with that password stored (none for null).
    void Store(const char *password) {
        std::string ini = "[ScreenSaver.Solvane]\r\nPWProtected=1\r\n";
        if (password) ini += "[ScreenSaver]\r\nPassword=" + Scrambled(password) + "\r\n";
        home.WriteFile(home.ProfilePath(), ini);
    }
    int16_t RunDialog() {
        FARPROC proc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, hMainInstance);
        int16_t result = DialogBox(hMainInstance, MAKEINTRESOURCE(IDD_CHANGE_PASSWORD), 0, proc);
        FreeProcInstance(proc);
        return result;
    }
    std::string Ini() const { return home.ReadFile(home.ProfilePath()); }
    std::string StoredPassword() const {
        char text[64] = {0};
        GetPrivateProfileString("ScreenSaver", "Password", "(none)", text, sizeof text, "control.ini");
        return text;
    }
    std::string String(UINT id) const {
        char text[256] = {0};
        LoadString(hMainInstance, id, text, sizeof text);
        return text;
    }

    FARPROC hook = 0;
};

// Which controls are enabled, which is the default button and which has
// the focus, as one text: easy to compare and to read when it differs.
std::string StateOf(HWND dlg) {
    std::string s;
    for (int id : {IDC_OLD_LABEL, IDC_OLD_EDIT, IDC_NEW_LABEL, IDC_NEW_EDIT, IDC_RETYPE_LABEL, IDC_RETYPE_EDIT, IDOK})
        s += IsWindowEnabled(GetDlgItem(dlg, int16_t(id))) ? '+' : '-';
    s += " default " + std::to_string(LOWORD(SendMessage(dlg, DM_GETDEFID, 0, 0)));
    s += " focus " + std::to_string(GetDlgCtrlID(GetFocus()));
    return s;
}

//                  Old New Retype OK
constexpr char kStoredStart[] = "++----+ default 1 focus 104";
constexpr char kStoredOldTyped[] = "+++++++ default 1 focus 104";
constexpr char kNoneStart[] = "--++++- default 2 focus 105";
constexpr char kNoneNewTyped[] = "--+++++ default 1 focus 105";

// Typing into the field that has the focus moves the dialog between its
// states; erasing the text moves it back.
TEST_F(ChangePasswordTest, BothStartingStatesAndTheirEnableAndDefaultRules) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "a password stored" : "none stored");
        Store(stored ? "secret" : nullptr);
        const std::string before = Ini();
        ModalScript s;
        std::vector<std::string> states;
        auto look = [&] { states.push_back(StateOf(GetActiveWindow())); };
        s.At(20, look);
        headless::Type("x", s.T(30));
        s.At(50, look);
        headless::Key(VK_BACK, s.T(60));
        s.At(80, look);
        // Enter presses the default button: OK with a password stored (an
        // empty Old is wrong), Cancel without.
        headless::Key(VK_RETURN, s.T(90));
        std::string box;
        s.At(120, [&] {
            box = testsupport::FrontMessageBox().text;
            if (!box.empty()) headless::Key(VK_RETURN);
        });
        headless::Key(VK_ESCAPE, s.T(150));
        EXPECT_EQ(RunDialog(), 0);
        if (stored) {
            EXPECT_EQ(states, (std::vector<std::string>{kStoredStart, kStoredOldTyped, kStoredStart}));
            EXPECT_EQ(box, String(1006));
        } else {
            EXPECT_EQ(states, (std::vector<std::string>{kNoneStart, kNoneNewTyped, kNoneStart}));
            EXPECT_EQ(box, "") << "Enter was Cancel";
        }
        EXPECT_EQ(Ini(), before);
    }
}

// Tab walks the fields, OK, Help and Cancel in that order, leaving out
// what is disabled in each starting state.
TEST_F(ChangePasswordTest, TabSkipsWhatIsDisabled) {
    struct Case {
        const char *stored;
        std::vector<int> focus;
    } cases[] = {
        {"secret", {IDC_OLD_EDIT, IDOK, IDC_PASSWORD_HELP, IDCANCEL, IDC_OLD_EDIT}},
        {nullptr, {IDC_NEW_EDIT, IDC_RETYPE_EDIT, IDC_PASSWORD_HELP, IDCANCEL, IDC_NEW_EDIT}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? "a password stored" : "none stored");
        Store(c.stored);
        ModalScript s;
        std::vector<int> focus;
        for (int i = 0; i < 5; ++i)
            s.At(20 + 10 * i, [&] {
                focus.push_back(GetDlgCtrlID(GetFocus()));
                headless::Key(VK_TAB);
            });
        headless::Key(VK_ESCAPE, s.T(80));
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(focus, c.focus);
    }
}

// OK with what was typed into the fields, in order: what it shows, what
// the dialog looks like afterwards, and what is stored in the end.
TEST_F(ChangePasswordTest, OkChecksTheOldPasswordAndTheRetypedOne) {
    struct Case {
        const char *name;
        const char *stored;             // null: none
        const char *old, *typed, *retyped;
        UINT message;                   // 0: none, the dialog ends with 1
        const char *after;              // the dialog's state after the message
        const char *oldAfter;           // Old's text after the message
        const char *storedAfter;        // typed form of the stored password at the end
    } cases[] = {
        {"first password, retyped in another case", nullptr, "", "Secret", "SECRET", 0, "", "", "secret"},
        {"changed, old in another case", "secret", "SeCrEt", "new", "NEW", 0, "", "", "new"},
        {"changed to empty", "secret", "secret", "", "", 0, "", "", ""},
        {"wrong old", "secret", "guess", "new", "new", IDS_OLD_PASSWORD_WRONG, kStoredStart, "", "secret"},
        {"empty old", "secret", "", "", "", IDS_OLD_PASSWORD_WRONG, kStoredStart, "", "secret"},
        {"retype differs", "secret", "secret", "one", "two", IDS_PASSWORD_MISMATCH, "+++++++ default 1 focus 105", "secret", "secret"},
        {"first password, retype empty", nullptr, "", "one", "", IDS_PASSWORD_MISMATCH, kNoneStart, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.stored);
        ModalScript s;
        // The focus starts in Old with a password stored, in New without.
        if (c.stored) {
            headless::Type(c.old, s.T(20));
            headless::Key(VK_TAB, s.T(25));
        }
        headless::Type(c.typed, s.T(30));
        headless::Key(VK_TAB, s.T(35));
        headless::Type(c.retyped, s.T(40));
        s.At(50, [] { Click(GetDlgItem(GetActiveWindow(), IDOK)); });
        testsupport::MessageBoxSeen box;
        std::string after, oldAfter, newAfter = "?", retypeAfter = "?";
        s.At(80, [&] {
            box = testsupport::FrontMessageBox();
            headless::Key(VK_RETURN);
        });
        s.At(110, [&] {
            HWND dlg = GetActiveWindow();
            after = StateOf(dlg);
            oldAfter = ItemText(dlg, IDC_OLD_EDIT);
            newAfter = ItemText(dlg, IDC_NEW_EDIT);
            retypeAfter = ItemText(dlg, IDC_RETYPE_EDIT);
            headless::Key(VK_ESCAPE);
        });
        int16_t result = RunDialog();
        if (c.message) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(box.shown);
            EXPECT_EQ(box.text, String(c.message));
            EXPECT_EQ(box.caption, "Change Password");
            EXPECT_TRUE(box.icon);
            EXPECT_FALSE(box.cancel);
            EXPECT_EQ(after, c.after);
            EXPECT_EQ(oldAfter, c.oldAfter);
            EXPECT_EQ(newAfter, "");
            EXPECT_EQ(retypeAfter, "");
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_FALSE(box.shown);
        }
        EXPECT_EQ(StoredPassword(), c.storedAfter ? Scrambled(c.storedAfter) : "(none)");
    }
}

// F1 in any field and the Help button open the help window on the
// password topic; the dialog stays open behind it.
TEST_F(ChangePasswordTest, F1AndHelpOpenTheHelpOnThePasswordTopic) {
    Store("secret");
    struct Way {
        const char *name;
        std::function<void()> ask;
    } ways[] = {
        {"F1 in Old", [] { headless::Key(VK_F1); }},
        {"F1 in Cancel", [] { PressKeys({VK_TAB, VK_TAB, VK_TAB, VK_F1}); }},
        {"Help", [] { Click(GetDlgItem(GetActiveWindow(), IDC_PASSWORD_HELP)); }},
        {"Alt+H", [] { testsupport::AltKey('H'); }},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        ModalScript s;
        HWND dlg = 0;
        std::string caption;
        bool dialogStays = false;
        s.At(20, [&] {
            dlg = GetActiveWindow();
            w.ask();
        });
        s.At(60, [&] {
            caption = HelpWindow() ? testsupport::TextOf(HelpWindow()) : "no help window";
            dialogStays = IsWindowVisible(dlg);
            // Esc closes the help window, which has the keyboard.
            headless::Key(VK_ESCAPE);
        });
        s.At(90, [&] {
            EXPECT_EQ(HelpWindow(), 0);
            Click(GetDlgItem(dlg, IDCANCEL));
        });
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(caption, "Password protection");
        EXPECT_TRUE(dialogStays);
    }
}

// Help that was started is ended by OK and by Cancel, also in a later
// opening that did not ask for it; help that could not be started shows
// string 1008 and is not ended.
TEST_F(ChangePasswordTest, HelpIsEndedWhenTheDialogEndsIfItWasStarted) {
    Store(nullptr);
    auto openHelp = [] { WinHelp(0, "control.hlp", HELP_CONTEXT, 1); };
    // Let the help window stand aside, right of the dialog, as a user would
    // move it, so that the dialog's fields and buttons can be clicked.
    auto aside = [](HWND dlg) {
        if (HWND h = HelpWindow()) {
            RECT r, d;
            GetWindowRect(h, &r);
            GetWindowRect(dlg, &d);
            MoveWindow(h, d.right, d.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
    };
    struct Case {
        const char *name;
        bool helpFound;      // the help file is where the program looks
        bool pressHelp;      // Help is pressed in this opening
        bool end;            // OK (true) or Cancel
        bool helpOpenAfter;
    } cases[] = {
        {"Help, then OK", true, true, true, false},
        {"Help, then Cancel", true, true, false, false},
        {"a later opening, Cancel", true, false, false, false},
        {"a later opening, OK", true, false, true, false},
        {"help not found, Cancel", false, true, false, true},
        {"and a later opening", true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::SetExecutablePath(c.helpFound ? kDataFolderExe : "/nowhere/bin/solvane");
        ModalScript s;
        testsupport::MessageBoxSeen box;
        bool helpShown = false;
        HWND dlg = 0;
        s.At(20, [&] {
            dlg = GetActiveWindow();
            if (c.pressHelp) Click(GetDlgItem(dlg, IDC_PASSWORD_HELP));
        });
        s.At(50, [&] {
            box = testsupport::FrontMessageBox();
            if (box.shown) headless::Key(VK_RETURN);
        });
        s.At(80, [&] {
            // Help opened from elsewhere, while the dialog is open, when
            // this opening did not start it.
            platform::testing::SetExecutablePath(kDataFolderExe);
            if (!HelpWindow()) openHelp();
            helpShown = HelpWindow() != 0;
            aside(dlg);
            Click(GetDlgItem(dlg, IDC_NEW_EDIT));
            headless::Type("pw");
            headless::Key(VK_TAB);
            headless::Type("pw");
        });
        s.At(110, [&] { Click(GetDlgItem(dlg, c.end ? IDOK : IDCANCEL)); });
        EXPECT_EQ(RunDialog(), c.end ? 1 : 0);
        EXPECT_TRUE(helpShown);
        EXPECT_EQ(HelpWindow() != 0, c.helpOpenAfter);
        if (c.helpFound) {
            EXPECT_FALSE(box.shown);
        } else {
            EXPECT_EQ(box.text, String(1008));
            EXPECT_EQ(box.caption, "Solvane");
            EXPECT_FALSE(box.icon);
            EXPECT_FALSE(box.cancel);
        }
        if (HelpWindow()) DestroyWindow(HelpWindow());
        Store(nullptr);
    }
}

}  // namespace

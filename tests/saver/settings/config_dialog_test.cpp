// The configuration dialog, opened as the program opens it and driven by
// keys and clicks through the headless host and the real dialog manager:
// what OK writes, that every other way out writes nothing, the protection
// box, the count scroll bar, the colour swatch and the help box.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/backend/headless.h"
#include "platform/win16.h"
#include "settings/config_dialog.h"
#include "shell/help_hook.h"
#include "shell/state.h"
#include "shell/winmain.h"
#include "tests/support/modal_script.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::AltKey;
using testsupport::Click;
using testsupport::ModalScript;
using testsupport::PressKeys;

// The colour chooser's Red, Green and Blue fields, its custom colours and
// its "Add to Custom Colors".
constexpr int kChooserRed = 706, kChooserGreen = 707, kChooserBlue = 708, kChooserCustom = 721, kChooserAdd = 740;

// What the chooser in front shows in the middle of its first custom colour
// (the grid has 8 columns and 2 rows).
uint32_t FirstCustomColour() {
    HWND grid = GetDlgItem(GetActiveWindow(), kChooserCustom);
    RECT r;
    GetClientRect(grid, &r);
    POINT p{int16_t(r.right / 8 / 2), int16_t(r.bottom / 2 / 2)};
    ClientToScreen(grid, &p);
    return headless::ShownPixel(p.x, p.y);
}

class ConfigDialogTest : public testsupport::SaverFixture {
protected:
    void SetUp() override { StartScreen(800, 600); }
    void TearDown() override {
        if (hook) {
            UnhookWindowsHook(WH_MSGFILTER, hook);
            FreeProcInstance(hook);
        }
        SaverFixture::TearDown();
    }
    // The help message and its hook, put in as WinMain puts them in.
    void InstallHelpHook() {
        wHelpMessage = RegisterWindowMessage(szSectionBuffer);
        hook = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, hMainInstance);
        lpfnPreviousHook = SetWindowsHook(WH_MSGFILTER, hook);
    }
    // The dialog as RunConfigureDialog opens it, without owner; its result.
    // The first step of a script should be later than 0 ms: the dialog is
    // the active window from then on.
    int16_t RunDialog() {
        FARPROC proc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, hMainInstance);
        int16_t result = DialogBox(hMainInstance, MAKEINTRESOURCE(IDD_CONFIGURE), 0, proc);
        FreeProcInstance(proc);
        return result;
    }
    std::string Ini() const { return home.ReadFile(home.ProfilePath()); }
    // A key of the saver's section as the file holds it now.
    std::string Key(const char *key) const {
        char text[64] = {0};
        GetPrivateProfileString(szSectionBuffer, key, "(none)", text, sizeof text, "control.ini");
        return text;
    }
    static HWND Item(int id) { return GetDlgItem(GetActiveWindow(), int16_t(id)); }
    static int16_t CountPos() { return GetScrollPos(Item(IDC_COUNT_SCROLL), SB_CTL); }
    // A click on the count scroll bar, dx pixels from its left end (from
    // its right end when negative), in the middle of its height.
    static void ClickBar(int dx) {
        RECT r;
        GetWindowRect(Item(IDC_COUNT_SCROLL), &r);
        testsupport::ClickAt(dx >= 0 ? r.left + dx : r.right + dx, (r.top + r.bottom) / 2);
    }

    FARPROC hook = 0;
};

// The keys of the saver's section, in the order the file holds them.
std::vector<std::string> KeysInOrder(const std::string &ini) {
    std::vector<std::string> keys;
    size_t at = 0;
    while (at < ini.size()) {
        size_t end = ini.find('\n', at);
        if (end == std::string::npos) end = ini.size();
        std::string line = ini.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '[') keys.push_back(line);
        at = end + 1;
    }
    return keys;
}

TEST_F(ConfigDialogTest, OkWritesAllFourKeysInOrder) {
    ModalScript s;
    headless::Key(VK_RETURN, s.T(50));
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(KeysInOrder(Ini()), (std::vector<std::string>{"PWProtected=0", "Refresh Speed=10",
                                                              "Background color=0xffff80", "Solvane=8"}));
}

// OK writes back what reading made of the file, whether changed or not;
// the interval is shown signed and written unsigned.
TEST_F(ConfigDialogTest, OkWritesTheValuesAsReadAndCorrected) {
    struct Case {
        const char *file;
        const char *typed;  // into the interval, or null
        const char *shown;  // the interval as the edit shows it at opening
        const char *protection, *interval, *colour, *count;
    } cases[] = {
        {"Refresh Speed=0\nSolvane=51\nBackground Color=255", nullptr, "10", "0", "10", "0xff", "50"},
        {"Refresh Speed=40000\nSolvane=40000\nPWProtected=1", nullptr, "-25536", "1", "40000", "0xffff80", "0"},
        {"Refresh Speed=5\nSolvane=0\nBackground Color=0", "-5", "5", "0", "65531", "0x0", "0"},
        {"Background Color=blue", "abc", "10", "0", "0", "0x0", "8"},
        {"Background Color=0x336699\nSolvane=50", "250", "10", "0", "250", "0x336699", "50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        WriteSettings(c.file);
        ModalScript s;
        std::string shown;
        s.At(20, [&] { shown = testsupport::ItemText(GetActiveWindow(), IDC_REFRESH_EDIT); });
        // The interval has the focus, its text selected: typing replaces it.
        if (c.typed) headless::Type(c.typed, s.T(30));
        headless::Key(VK_RETURN, s.T(60));
        EXPECT_EQ(RunDialog(), 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Key("PWProtected"), c.protection);
        EXPECT_EQ(Key("Refresh Speed"), c.interval);
        EXPECT_EQ(Key("Background Color"), c.colour);
        EXPECT_EQ(Key("Solvane"), c.count);
    }
}

// Every way out but OK ends with 0 and leaves the file as it was, after
// the interval, the count and the box were all changed.
TEST_F(ConfigDialogTest, CancelEscAndCloseWriteNothing) {
    struct Case {
        const char *name;
        std::function<void()> leave;
    } cases[] = {
        {"Esc", [] { headless::Key(VK_ESCAPE); }},
        {"Cancel", [] { Click(Item(IDCANCEL)); }},
        {"Alt+F4", [] { AltKey(VK_F4); }},
        {"the window manager's close", [] { headless::CloseRequest(); }},
        {"Close on the system menu", [] { PostMessage(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    const std::string before = "[ScreenSaver.Solvane]\r\nRefresh Speed = 7\r\n; kept\r\nSolvane=3\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        home.WriteFile(home.ProfilePath(), before);
        ModalScript s;
        headless::Type("99", s.T(20));
        s.At(30, [] {
            PressKeys({VK_TAB, VK_END});  // the count scroll bar to 50
            Click(Item(IDC_PROTECTED));
        });
        bool changed = false;
        s.At(60, [&] {
            changed = CountPos() == 50 && IsDlgButtonChecked(GetActiveWindow(), IDC_PROTECTED) &&
                      testsupport::ItemText(GetActiveWindow(), IDC_REFRESH_EDIT) == "99";
        });
        s.At(70, c.leave);
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_TRUE(changed);
        EXPECT_EQ(Ini(), before);
    }
}

TEST_F(ConfigDialogTest, TheProtectionBoxEnablesSetPasswordAndOnlyOkWritesIt) {
    const std::string before = "[ScreenSaver.Solvane]\nPWProtected=0\n";
    home.WriteFile(home.ProfilePath(), before);
    ModalScript s;
    std::vector<bool> enabled;
    std::vector<std::string> files;
    auto look = [&] {
        enabled.push_back(IsWindowEnabled(Item(IDC_SET_PASSWORD)));
        files.push_back(Ini());
    };
    s.At(20, look);
    s.At(30, [] { Click(Item(IDC_PROTECTED)); });
    s.At(60, look);
    s.At(70, [] { AltKey('P'); });  // the box's mnemonic clicks it too
    s.At(100, look);
    s.At(110, [] { headless::Key(VK_SPACE); });
    s.At(140, look);
    s.At(150, [] { Click(Item(IDOK)); });
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(files, std::vector<std::string>(4, before));
    EXPECT_EQ(Key("PWProtected"), "1");
}

// Any non-zero flag shows as ticked, and the box unticks it whatever its
// value: the flag follows the box.
TEST_F(ConfigDialogTest, AnyStoredProtectionValueCanBeUnticked) {
    struct Case {
        const char *stored;
        int clicks;
        const char *written;
        bool setPasswordEnabled;
    } cases[] = {
        {"2", 1, "0", false},
        {"2", 2, "1", true},
        {"-1", 1, "0", false},
        {"2", 0, "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("PWProtected=") + c.stored + ", clicks " + std::to_string(c.clicks));
        home.WriteFile(home.ProfilePath(), std::string("[ScreenSaver.Solvane]\nPWProtected=") + c.stored + "\n");
        ModalScript s;
        bool ticked = false, enabled = false;
        bool tickedAtStart = false;
        s.At(20, [&] { tickedAtStart = IsDlgButtonChecked(GetActiveWindow(), IDC_PROTECTED) != 0; });
        for (int i = 0; i < c.clicks; ++i) s.At(30 + 30 * i, [] { Click(Item(IDC_PROTECTED)); });
        s.At(100, [&] {
            ticked = IsDlgButtonChecked(GetActiveWindow(), IDC_PROTECTED) != 0;
            enabled = IsWindowEnabled(Item(IDC_SET_PASSWORD));
        });
        s.At(110, [] { Click(Item(IDOK)); });
        EXPECT_EQ(RunDialog(), 1);
        EXPECT_TRUE(tickedAtStart);
        EXPECT_EQ(ticked, c.setPasswordEnabled);
        EXPECT_EQ(enabled, c.setPasswordEnabled);
        EXPECT_EQ(Key("PWProtected"), c.written);
    }
}

// The count scroll bar: the arrows step by 1, the shaft by 5, Home and End
// go to the ends, and the bar keeps the position inside 0 .. 50.
TEST_F(ConfigDialogTest, TheCountScrollBarSteps) {
    struct Case {
        const char *name;
        int start;
        std::function<void()> act;
        int expected;
    } cases[] = {
        {"left arrow", 8, [] { ClickBar(3); }, 7},
        {"right arrow", 8, [] { ClickBar(-3); }, 9},
        {"shaft right of the thumb", 8, [] { ClickBar(-30); }, 13},
        {"shaft left of the thumb", 40, [] { ClickBar(30); }, 35},
        {"left arrow at 0", 0, [] { ClickBar(3); }, 0},
        {"right arrow at 50", 50, [] { ClickBar(-3); }, 50},
        {"shaft left near 0", 2, [] { ClickBar(16); }, 0},
        {"shaft right near 50", 48, [] { ClickBar(-16); }, 50},
        {"Home", 30, [] { PressKeys({VK_TAB, VK_HOME}); }, 0},
        {"End", 30, [] { PressKeys({VK_TAB, VK_END}); }, 50},
        {"Left", 30, [] { PressKeys({VK_TAB, VK_LEFT}); }, 29},
        {"Right", 30, [] { PressKeys({VK_TAB, VK_RIGHT}); }, 31},
        {"Page Up", 30, [] { PressKeys({VK_TAB, VK_PRIOR}); }, 25},
        {"Page Down", 30, [] { PressKeys({VK_TAB, VK_NEXT}); }, 35},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("Solvane=" + std::to_string(c.start));
        ModalScript s;
        int at = -1, got = -1;
        s.At(20, [&] {
            at = CountPos();
            c.act();
        });
        s.At(60, [&] { got = CountPos(); });
        headless::Key(VK_RETURN, s.T(70));
        EXPECT_EQ(RunDialog(), 1);
        EXPECT_EQ(at, c.start);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(Key("Solvane"), std::to_string(c.expected)) << "OK writes the bar's position";
    }
}

// While the thumb is dragged the position stays; at its release it becomes
// the released one, except that a release at 0 counts as no position.
TEST_F(ConfigDialogTest, TheThumbSetsThePositionWhenReleasedExceptAtZero) {
    struct Case {
        const char *name;
        int start;
        double to;  // where the pointer is released, as a part of the bar's width
        bool moves;
    } cases[] = {
        {"to the middle", 8, 0.5, true},
        {"to the right end", 8, 1.2, true},
        {"to the left end", 30, -0.2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("Solvane=" + std::to_string(c.start));
        ModalScript s;
        int during = -1, after = -1;
        s.At(20, [&] {
            HWND bar = Item(IDC_COUNT_SCROLL);
            RECT r;
            GetWindowRect(bar, &r);
            int h = r.bottom - r.top, y = (r.top + r.bottom) / 2;
            int travel = (r.right - r.left) - 3 * h;  // the arrows and the thumb are square
            headless::MouseMove(r.left + h + travel * c.start / 50 + h / 2, y);
            headless::ButtonDown(1);
            headless::MouseMove(r.left + int((r.right - r.left) * c.to), y);
        });
        s.At(60, [&] {
            during = CountPos();
            headless::ButtonUp(1);
        });
        s.At(90, [&] { after = CountPos(); });
        headless::Key(VK_ESCAPE, s.T(100));
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(during, c.start);
        if (c.moves) {
            EXPECT_NE(after, c.start);
            EXPECT_GT(after, 0);
            if (c.to > 1) {
                EXPECT_EQ(after, 50);
            }
        } else {
            EXPECT_EQ(after, c.start);
        }
    }
}

// The focus starts in the interval and Tab walks the settings in the order
// they are read, then OK and Cancel, and comes round; with protection off
// "&Set Password..." is left out.
TEST_F(ConfigDialogTest, TabWalksTheSettingsThenOkAndCancel) {
    for (bool protectedOn : {true, false}) {
        SCOPED_TRACE(protectedOn ? "protection on" : "protection off");
        WriteSettings(protectedOn ? "PWProtected=1" : "PWProtected=0");
        ModalScript s;
        std::vector<int> focus;
        for (int i = 0; i < 8; ++i)
            s.At(20 + 10 * i, [&] {
                focus.push_back(GetDlgCtrlID(GetFocus()));
                headless::Key(VK_TAB);
            });
        headless::Key(VK_ESCAPE, s.T(110));
        EXPECT_EQ(RunDialog(), 0);
        std::vector<int> expected = {IDC_REFRESH_EDIT, IDC_COUNT_SCROLL, IDC_CHANGE_COLOR, IDC_PROTECTED};
        if (protectedOn) expected.push_back(IDC_SET_PASSWORD);
        for (int id : {IDOK, IDCANCEL, IDC_REFRESH_EDIT, IDC_COUNT_SCROLL}) expected.push_back(id);
        expected.resize(8);
        EXPECT_EQ(focus, expected);
    }
}

// The change-password dialog opens from "&Set Password..." by click and by
// its mnemonic; when it ends the focus is on OK.
TEST_F(ConfigDialogTest, TheFocusIsOnOkAfterTheChangePasswordDialog) {
    for (bool byMnemonic : {false, true}) {
        SCOPED_TRACE(byMnemonic ? "Alt+S" : "click");
        WriteSettings("PWProtected=1");
        ModalScript s;
        std::string caption;
        bool onOk = false;
        HWND dlg = 0;
        s.At(20, [&] {
            dlg = GetActiveWindow();
            if (byMnemonic) AltKey('S');
            else Click(Item(IDC_SET_PASSWORD));
        });
        s.At(60, [&] {
            caption = testsupport::ActiveCaption();
            headless::Key(VK_ESCAPE);
        });
        s.At(100, [&] { onOk = GetActiveWindow() == dlg && GetFocus() == GetDlgItem(dlg, IDOK); });
        headless::Key(VK_ESCAPE, s.T(120));
        EXPECT_EQ(RunDialog(), 0);
        EXPECT_EQ(caption, "Change Password");
        EXPECT_TRUE(onOk);
    }
}

TEST_F(ConfigDialogTest, AClickOnTheSwatchDoesNothing) {
    const std::string before = "[ScreenSaver.Solvane]\nSolvane=4\n";
    home.WriteFile(home.ProfilePath(), before);
    ModalScript s;
    HWND dlg = 0, front = 0;
    s.At(20, [&] {
        dlg = GetActiveWindow();
        Click(Item(IDC_COLOR_SWATCH));
    });
    s.At(60, [&] { front = GetActiveWindow(); });
    headless::Key(VK_ESCAPE, s.T(70));
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(front, dlg) << "no chooser, no box";
    EXPECT_EQ(Ini(), before);
}

// F1 wherever the focus is, and command 110, show the help box; it ends
// with its one button and the dialog goes on. Run as the program runs it,
// through WinMain and its hook.
TEST_F(ConfigDialogTest, F1AndCommand110ShowTheHelpBox) {
    ModalScript s;
    std::vector<testsupport::MessageBoxSeen> boxes;
    auto look = [&] {
        boxes.push_back(testsupport::FrontMessageBox());
        headless::Key(VK_RETURN);
    };
    s.At(20, [] { headless::Key(VK_F1); });                       // in the interval
    s.At(50, look);
    s.At(80, [] { PressKeys({VK_TAB, VK_F1}); });               // on the scroll bar
    s.At(110, look);
    s.At(140, [] { PressKeys({VK_TAB, VK_TAB, VK_F1}); });      // on the check box
    s.At(170, look);
    s.At(200, [] { PostMessage(GetActiveWindow(), WM_COMMAND, IDC_HELP_COMMAND, 0); });
    s.At(230, look);
    std::string still;
    s.At(260, [&] {
        still = testsupport::ActiveCaption();
        headless::Key(VK_ESCAPE);
    });
    char line[] = "/c";
    EXPECT_EQ(WinMain(hMainInstance, 0, line, SW_SHOWNORMAL), 1);
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto &box : boxes) {
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.caption, "Solvane");
        EXPECT_EQ(box.text, "Insert your call to WinHelp() here.");
        EXPECT_TRUE(box.ok);
        EXPECT_FALSE(box.cancel);
        EXPECT_FALSE(box.icon);
    }
    EXPECT_EQ(still, "Solvane");
    EXPECT_EQ(Key("Solvane"), "(none)") << "nothing written";
}

// A colour chosen in the chooser repaints the swatch at once and is
// written on OK; the swatch's brushes, made at every repaint, are all gone
// when the dialog is.
TEST_F(ConfigDialogTest, AChosenColourShowsInTheSwatchAndNoBrushOutlivesTheDialog) {
    WriteSettings("Background Color=255");
    // A first opening loads the program's icon, which stays with the module.
    headless::Key(VK_ESCAPE, headless::Now() + 20);
    ASSERT_EQ(RunDialog(), 0);
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    ModalScript s;
    std::vector<std::string> opened;
    uint32_t swatch = 0;
    s.At(20, [] { Click(Item(IDC_CHANGE_COLOR)); });
    s.At(60, [&] {
        HWND chooser = GetActiveWindow();
        for (int id : {kChooserRed, kChooserGreen, kChooserBlue}) opened.push_back(testsupport::ItemText(chooser, id));
        AltKey('R');
        headless::Type("51");
        AltKey('G');
        headless::Type("102");
        AltKey('U');
        headless::Type("153");
        headless::Key(VK_RETURN);
    });
    s.At(120, [&] {
        RECT r;
        GetWindowRect(Item(IDC_COLOR_SWATCH), &r);
        swatch = headless::ShownPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Click(Item(IDOK));
    });
    EXPECT_EQ(RunDialog(), 1);
    EXPECT_EQ(opened, (std::vector<std::string>{"255", "0", "0"})) << "the chooser starts at the current colour";
    EXPECT_EQ(swatch, 0x336699u);
    EXPECT_EQ(Key("Background Color"), "0x996633");
    EXPECT_EQ(testsupport::CurrentLiveCounts(), before);
    EXPECT_EQ(hbrBackground, 0);
}

// Every time it opens, the chooser starts with all 16 custom colours
// white: what was added to them in an earlier opening is gone.
TEST_F(ConfigDialogTest, TheChooserStartsWithWhiteCustomColoursEveryTime) {
    WriteSettings("Background Color=0xff");
    ModalScript s;
    std::vector<uint32_t> seen;
    s.At(20, [] { Click(Item(IDC_CHANGE_COLOR)); });
    s.At(60, [&] {
        seen.push_back(FirstCustomColour());
        Click(Item(kChooserAdd));
    });
    s.At(90, [&] {
        seen.push_back(FirstCustomColour());
        Click(Item(IDOK));
    });
    s.At(120, [] { Click(Item(IDC_CHANGE_COLOR)); });
    s.At(160, [&] {
        seen.push_back(FirstCustomColour());
        headless::Key(VK_ESCAPE);
    });
    headless::Key(VK_ESCAPE, s.T(200));
    EXPECT_EQ(RunDialog(), 0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0xFFFFFF}));
}

}  // namespace

// The dialog manager through the real message path: templates made into
// windows, WM_INITDIALOG and the focus, the modal loop, and the dialog
// keyboard with keys injected into the headless host.
#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/dialog_internal.h"
#include "tests/support/dialog_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::DialogTest;

// The keyboard dialog: a label and its edit, a check box, three push
// buttons of which OK is the default, and a hidden tab stop in OK's group.
const char *kKeyboardDialog = R"(
1 DIALOG 10, 8, 160, 80
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
BEGIN
    CONTROL "&Name:", -1, "TLabel", WS_GROUP, 2, 2, 30, 8
    CONTROL "text", 101, "TEdit", WS_TABSTOP | WS_GROUP, 34, 2, 60, 12
    CONTROL "&Check", 102, "TCheck", WS_TABSTOP | WS_GROUP, 2, 18, 60, 10
    CONTROL "&Apply", 103, "TPush", WS_TABSTOP, 2, 32, 40, 14
    CONTROL "OK", IDOK, "TPush", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 2, 50, 40, 14
    CONTROL "Cancel", IDCANCEL, "TPush", WS_TABSTOP, 50, 50, 40, 14
    CONTROL "hidden", 104, "TPush", WS_TABSTOP | NOT WS_VISIBLE, 100, 50, 40, 14
END
)";

class Dialogs : public DialogTest {
protected:
    HWND Open(const char *script, HWND owner = 0, LPARAM param = 0) {
        bytes = testsupport::CompileDialog(script);
        HWND dlg = CreateDialogIndirectParam(0, bytes.data(), owner, proc(), param);
        EXPECT_NE(dlg, 0);
        return dlg;
    }
    WORD FocusId() { return WORD(GetDlgCtrlID(GetFocus())); }
    bool Heavy(HWND dlg, int id) { return (GetWindowLong(GetDlgItem(dlg, int16_t(id)), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; }
    // A key pressed with a modifier held, each at its own moment.
    void Chord(WORD modifier, WORD vk) {
        uint32_t t = headless::Now();
        headless::KeyDown(modifier, t + 1);
        headless::Key(vk, t + 2);
        headless::KeyUp(modifier, t + 3);
    }
    std::vector<BYTE> bytes;
};

// Dialog units become pixels at base units 6 x 13; the client area has the
// template's size; the position counts from the owner's client origin, or
// from the screen's with DS_ABSALIGN.
TEST_F(Dialogs, UnitsPositionAndSize) {
    HWND owner = CreateWindow("TLabel", "", WS_POPUP | WS_VISIBLE, 40, 30, 200, 100, 0, 0, 0, nullptr);
    HWND dlg = Open("1 DIALOG 10, 8, 100, 64 STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
                    "BEGIN CONTROL \"\", 5, \"TEdit\", 0, 4, 8, 40, 16 END", owner);
    RECT r, c;
    GetWindowRect(dlg, &r);
    GetClientRect(dlg, &c);
    EXPECT_EQ(r.left, 40 + 15) << "the window, frame and all, at the template's position";
    EXPECT_EQ(r.top, 30 + 13);
    EXPECT_EQ(c.right, 150) << "the client area of the template's size";
    EXPECT_EQ(c.bottom, 104);
    POINT origin{0, 0};
    ClientToScreen(dlg, &origin);
    EXPECT_GT(origin.y - r.top, 10) << "a caption above the client area";
    EXPECT_EQ(GetWindowLong(dlg, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
    GetWindowRect(GetDlgItem(dlg, 5), &r);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 26);

    dlg = Open("1 DIALOG 10, 8, 100, 64 STYLE WS_POPUP | DS_ABSALIGN BEGIN END", owner);
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.top, 13);
    dlg = Open("1 DIALOG 400, 400, 100, 64 STYLE WS_POPUP BEGIN END");
    GetWindowRect(dlg, &r);
    EXPECT_EQ(r.right, kWidth) << "kept on the screen";
    EXPECT_EQ(r.bottom, kHeight);
}

// The template's font is made for the dialog and goes with it; a control
// given as owner stands for its top-level window, which takes no input
// while the dialog runs.
TEST_F(Dialogs, TheFontGoesWithTheDialogAndAControlOwnerStandsForItsWindow) {
    const char *script = "1 DIALOG 0, 0, 60, 40 STYLE WS_POPUP FONT 8, \"Helv\" BEGIN END";
    DestroyWindow(Open(script));  // the system colour brushes are made once
    size_t objects = platform::gdi::LiveObjects();
    HWND dlg = Open(script);
    EXPECT_NE(SendMessage(dlg, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(platform::gdi::LiveObjects(), objects + 1);
    DestroyWindow(dlg);
    EXPECT_EQ(platform::gdi::LiveObjects(), objects);

    HWND top = CreateWindow("TLabel", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindow("TEdit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, 1, 0, nullptr);
    HGLOBAL block = testsupport::DialogBlock("1 DIALOG 0, 0, 60, 40 STYLE WS_POPUP BEGIN END");
    bool topDisabled = false;
    answer = [&](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) PostMessage(d, WM_USER, 0, 0);
        if (m == WM_USER) {
            topDisabled = !IsWindowEnabled(top);
            EndDialog(d, 3);
        }
        return m == WM_INITDIALOG;
    };
    EXPECT_EQ(DialogBoxIndirect(0, block, child, proc()), 3);
    GlobalFree(block);
    EXPECT_TRUE(topDisabled);
    EXPECT_TRUE(IsWindowEnabled(top) && IsWindowEnabled(child));
}

// WM_INITDIALOG gets the first tab stop and the parameter; TRUE gives that
// control the focus (an edit with all its text selected), FALSE keeps
// where the procedure put it.
TEST_F(Dialogs, InitDialogAndTheFocusRule) {
    HWND dlg = Open(kKeyboardDialog, 0, 77);
    auto init = Of(WM_INITDIALOG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].wParam, GetDlgItem(dlg, 101));
    EXPECT_EQ(init[0].lParam, 77);
    EXPECT_EQ(GetActiveWindow(), dlg);
    EXPECT_EQ(FocusId(), 101);
    auto sel = Of(EM_SETSEL);
    ASSERT_FALSE(sel.empty());
    EXPECT_EQ(sel.back().lParam, MAKELONG(0, -1));
    EXPECT_TRUE(Heavy(dlg, IDOK));
    DestroyWindow(dlg);

    answer = [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m != WM_INITDIALOG) return FALSE;
        SetFocus(GetDlgItem(d, IDCANCEL));
        return FALSE;
    };
    dlg = Open(kKeyboardDialog);
    EXPECT_EQ(FocusId(), IDCANCEL);
    EXPECT_TRUE(Heavy(dlg, IDCANCEL)) << "the focused push button wears the heavy frame";
    EXPECT_FALSE(Heavy(dlg, IDOK));
}

// Tab and Shift+Tab over the enabled visible tab stops, round; the arrows
// within a group; an edit keeps its arrows.
TEST_F(Dialogs, TabAndArrowsWalkTheirOrders) {
    HWND dlg = Open(kKeyboardDialog);
    struct Step {
        WORD modifier, vk, focus;
    } steps[] = {
        {0, VK_TAB, 102},       {0, VK_TAB, 103},       {0, VK_TAB, IDOK},  {0, VK_TAB, IDCANCEL},
        {0, VK_TAB, 101},       {VK_SHIFT, VK_TAB, IDCANCEL}, {0, VK_RIGHT, IDOK}, {0, VK_DOWN, IDCANCEL},
        {0, VK_LEFT, IDOK},     {0, VK_UP, IDCANCEL},   {VK_SHIFT, VK_TAB, IDOK}, {VK_SHIFT, VK_TAB, 103},
    };
    for (const Step &s : steps) {
        if (s.modifier) Chord(s.modifier, s.vk);
        else headless::Key(s.vk);
        Pump(dlg);
        EXPECT_EQ(FocusId(), s.focus) << "after key " << s.vk << " with " << s.modifier;
    }
    EnableWindow(GetDlgItem(dlg, 103), FALSE);
    SetFocus(GetDlgItem(dlg, 102));
    headless::Key(VK_TAB);
    Pump(dlg);
    EXPECT_EQ(FocusId(), IDOK) << "a disabled control is passed over";

    SetFocus(GetDlgItem(dlg, 101));
    events.clear();
    headless::Key(VK_RIGHT);
    Pump(dlg);
    EXPECT_EQ(FocusId(), 101) << "the edit wants the arrows";
    EXPECT_TRUE(Commands().empty());
}

// The heavy frame is on a focused push button, else on the default one;
// DM_SETDEFID moves it and Enter follows it.
TEST_F(Dialogs, DefaultButtonAndEnter) {
    HWND dlg = Open(kKeyboardDialog);
    headless::Key(VK_RETURN);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{IDOK}) << "Enter in the edit: the default button";
    auto command = Of(WM_COMMAND);
    EXPECT_EQ(command[0].lParam, MAKELONG(GetDlgItem(dlg, IDOK), BN_CLICKED));

    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, 103), 1);  // SetFocus would leave the frame where it is
    EXPECT_TRUE(Heavy(dlg, 103));
    EXPECT_FALSE(Heavy(dlg, IDOK));
    events.clear();
    headless::Key(VK_RETURN);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{103}) << "a focused push button is the default";
    headless::Key(VK_TAB);
    Pump(dlg);
    headless::Key(VK_TAB);
    Pump(dlg);
    EXPECT_EQ(FocusId(), IDCANCEL);
    EXPECT_FALSE(Heavy(dlg, 103));
    EXPECT_TRUE(Heavy(dlg, IDCANCEL));
    headless::Key(VK_TAB);
    Pump(dlg);
    EXPECT_TRUE(Heavy(dlg, IDOK)) << "back to the default when the focus leaves the push buttons";
    EXPECT_FALSE(Heavy(dlg, IDCANCEL));

    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_TRUE(SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0));
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDCANCEL, DC_HASDEFID));
    EXPECT_TRUE(Heavy(dlg, IDCANCEL));
    EXPECT_FALSE(Heavy(dlg, IDOK));
    events.clear();
    headless::Key(VK_RETURN);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{IDCANCEL});

    EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
    events.clear();
    size_t beeps = headless::BeepCount();
    headless::Key(VK_RETURN);
    headless::Key(VK_ESCAPE);
    Pump(dlg);
    EXPECT_TRUE(Commands().empty()) << "a disabled default or Cancel is not pressed";
    EXPECT_EQ(headless::BeepCount(), beeps + 2) << "but the host's bell rings for each";
    EnableWindow(GetDlgItem(dlg, IDCANCEL), TRUE);
    headless::Key(VK_ESCAPE);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{IDCANCEL}) << FocusId();
    EXPECT_TRUE(Of(WM_CHAR).empty()) << "Enter and Esc make no characters for the controls";
}

// WM_NEXTDLGCTL: a control's handle (lParam 1), or the next or previous
// tab stop (wParam 0 or 1).
TEST_F(Dialogs, NextDialogControlBothForms) {
    HWND dlg = Open(kKeyboardDialog);
    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, IDOK), 1);
    EXPECT_EQ(FocusId(), IDOK);
    SendMessage(dlg, WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(FocusId(), IDCANCEL);
    SendMessage(dlg, WM_NEXTDLGCTL, 1, 0);
    SendMessage(dlg, WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(FocusId(), 103);
    events.clear();
    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, 101), 1);
    EXPECT_EQ(FocusId(), 101);
    EXPECT_EQ(Of(EM_SETSEL).size(), 1u) << "the edit's text is selected";
    EXPECT_TRUE(Heavy(dlg, IDOK));
    EXPECT_FALSE(Heavy(dlg, 103));
}

// Alt and a letter, or the letter alone where the focus takes no
// characters: a label hands the focus on, a check box is clicked, a push
// button pressed, a disabled control passed over.
TEST_F(Dialogs, MnemonicsActOnTheirControls) {
    HWND dlg = Open(kKeyboardDialog);
    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, IDOK), 1);
    Chord(VK_MENU, 'N');
    Pump(dlg);
    EXPECT_EQ(FocusId(), 101) << "the label's mnemonic focuses the control after it";

    events.clear();
    Chord(VK_MENU, 'C');
    Pump(dlg);
    EXPECT_EQ(FocusId(), 102);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 0u) << "a TCheck is no automatic check box";
    EXPECT_EQ(Commands(), std::vector<WORD>{102});

    events.clear();
    headless::Key('A');
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{103}) << "a plain letter where the focus wants no characters";
    EXPECT_EQ(FocusId(), 102) << "a push button's mnemonic presses it where it is";

    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, 101), 1);
    events.clear();
    headless::Key('A');
    Pump(dlg);
    EXPECT_TRUE(Commands().empty());
    ASSERT_EQ(Of(WM_CHAR).size(), 1u) << "the edit wants its characters";
    EXPECT_EQ(Of(WM_CHAR)[0].wParam, 'a');

    EnableWindow(GetDlgItem(dlg, 103), FALSE);
    events.clear();
    Chord(VK_MENU, 'A');
    Pump(dlg);
    EXPECT_TRUE(Commands().empty()) << "a disabled control's mnemonic does nothing";
}

// The same rules over the system's controls: an automatic check box's
// mnemonic ticks it, Space is left to the focused button, and an edit
// tabbed into has its whole text selected.
TEST_F(Dialogs, TheSystemsControlsUnderTheDialogKeys) {
    HWND dlg = Open(R"(
1 DIALOG 0, 0, 160, 60
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
FONT 8, "MS Sans Serif"
BEGIN
    LTEXT "&Interval", -1, 2, 2, 40, 8
    EDITTEXT 101, 44, 2, 40, 12
    AUTOCHECKBOX "&Password Protected", 108, 2, 18, 100, 10
    DEFPUSHBUTTON "OK", IDOK, 2, 40, 40, 14
    PUSHBUTTON "Cancel", IDCANCEL, 50, 40, 40, 14
END
)");
    SetDlgItemText(dlg, 101, "250");
    Chord(VK_MENU, 'P');
    Pump(dlg);
    events.clear();  // and the edit's notifications with them
    EXPECT_EQ(FocusId(), 108);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 108), 1u);
    headless::Key(VK_SPACE);
    Pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 108), 0u) << "the check box presses on Space itself";
    EXPECT_EQ(Commands(), (std::vector<WORD>{108}));

    Chord(VK_SHIFT, VK_TAB);
    Pump(dlg);
    EXPECT_EQ(FocusId(), 101);
    EXPECT_EQ(SendDlgItemMessage(dlg, 101, EM_GETSEL, 0, 0), MAKELONG(0, 3)) << "all of the edit's text selected";
    headless::Key(VK_TAB);
    headless::Key(VK_TAB);
    Pump(dlg);
    EXPECT_EQ(FocusId(), IDOK);
    events.clear();
    headless::Key(VK_SPACE);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{IDOK}) << "Space pressed the focused button";
    Chord(VK_MENU, 'I');
    Pump(dlg);
    EXPECT_EQ(FocusId(), 101) << "the label hands the focus to the edit";
}

// A label at the end of the template names the first tab stop, round the
// end, and never a control without a tab stop that follows it.
TEST_F(Dialogs, ALabelNamesTheTabStopAfterItRoundTheEnd) {
    HWND dlg = Open(R"(
1 DIALOG 0, 0, 160, 60
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    CONTROL "", 101, "TEdit", WS_TABSTOP, 44, 2, 40, 12
    CONTROL "OK", IDOK, "TPush", BS_DEFPUSHBUTTON | WS_TABSTOP, 2, 40, 40, 14
    CONTROL "&Rate", -1, "TLabel", WS_GROUP, 2, 2, 40, 8
    CONTROL "", 302, "TPush", 0, 2, 20, 40, 14
END
)");
    SendMessage(dlg, WM_NEXTDLGCTL, GetDlgItem(dlg, IDOK), 1);
    Chord(VK_MENU, 'R');
    Pump(dlg);
    EXPECT_EQ(FocusId(), 101);
}

// A control that wants every key gets Tab and Enter.
TEST_F(Dialogs, AControlThatWantsEveryKeyGetsThem) {
    HWND dlg = Open("1 DIALOG 0, 0, 100, 40 STYLE WS_POPUP | WS_VISIBLE BEGIN\n"
                    " CONTROL \"\", 5, \"TAll\", WS_TABSTOP, 0, 0, 20, 20\n"
                    " CONTROL \"OK\", IDOK, \"TPush\", WS_TABSTOP, 30, 0, 20, 20\nEND");
    EXPECT_EQ(FocusId(), 5);
    headless::Key(VK_TAB);
    headless::Key(VK_RETURN);
    Pump(dlg);
    EXPECT_EQ(FocusId(), 5);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Dialogs, DlgItemIntFromText) {
    HWND dlg = Open("1 DIALOG 0, 0, 100, 40 STYLE WS_POPUP BEGIN CONTROL \"\", 5, \"TEdit\", 0, 0, 0, 20, 20 END");
    struct Case {
        const char *text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {"123", FALSE, 123, TRUE},      {"  42  ", FALSE, 42, TRUE},   {"65535", FALSE, 65535, TRUE},
        {"65536", FALSE, 0, FALSE},     {"-1", FALSE, 0, FALSE},       {"-32768", TRUE, 0x8000, TRUE},
        {"32767", TRUE, 32767, TRUE},   {"32768", TRUE, 0, FALSE},     {"-32769", TRUE, 0, FALSE},
        {"-5", TRUE, 65531, TRUE},      {"", TRUE, 0, FALSE},          {"12a", FALSE, 0, FALSE},
        {"- 5", TRUE, 0, FALSE},        {"+5", TRUE, 0, FALSE},        {"99999999999", FALSE, 0, FALSE},
        {"1 2", FALSE, 0, FALSE},       {"-", TRUE, 0, FALSE},         {"007", FALSE, 7, TRUE},
    };
    for (const Case &c : cases) {
        SetDlgItemText(dlg, 5, c.text);
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, 5, &ok, c.isSigned), c.value) << '"' << c.text << '"';
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
    }
    char text[16];
    SetDlgItemInt(dlg, 5, 40000, TRUE);
    GetDlgItemText(dlg, 5, text, sizeof text);
    EXPECT_STREQ(text, "-25536");
    SetDlgItemInt(dlg, 5, 40000, FALSE);
    GetDlgItemText(dlg, 5, text, sizeof text);
    EXPECT_STREQ(text, "40000");
    EXPECT_EQ(GetDlgItemInt(dlg, 99, nullptr, FALSE), 0u) << "no such control";
}

// Close (the host's close request, SC_CLOSE) is IDCANCEL, unless Cancel is
// disabled or Close greyed.
TEST_F(Dialogs, CloseIsCancel) {
    HWND dlg = Open(kKeyboardDialog);
    headless::CloseRequest();
    Pump(dlg);
    Chord(VK_MENU, VK_F4);
    Pump(dlg);
    EXPECT_EQ(Commands(), (std::vector<WORD>{IDCANCEL, IDCANCEL})) << "the host's close and Alt+F4";
    EXPECT_TRUE(IsWindow(dlg)) << "the procedure decides what Cancel does";
    EnableWindow(GetDlgItem(dlg, IDCANCEL), FALSE);
    events.clear();
    headless::CloseRequest();
    Pump(dlg);
    EXPECT_TRUE(Commands().empty());

    // A greyed Close refuses SC_CLOSE, even one posted by the program.
    EnableWindow(GetDlgItem(dlg, IDCANCEL), TRUE);
    EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    PostMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    headless::CloseRequest();
    Chord(VK_MENU, VK_F4);
    Pump(dlg);
    EXPECT_TRUE(Commands().empty());
    GetSystemMenu(dlg, TRUE);
    PostMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump(dlg);
    EXPECT_EQ(Commands(), std::vector<WORD>{IDCANCEL}) << "the reverted menu has Close again";
}

// The focused control comes back when the dialog is activated again.
TEST_F(Dialogs, ActivationGivesTheFocusBack) {
    HWND dlg = Open(kKeyboardDialog);
    HWND other = CreateWindow("TLabel", "", WS_POPUP | WS_VISIBLE, 0, 150, 50, 50, 0, 0, 0, nullptr);
    SetFocus(GetDlgItem(dlg, 102));
    SetActiveWindow(other);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_NE(platform::user::TopLevelOf(GetFocus()), dlg);
    SetActiveWindow(dlg);
    EXPECT_EQ(FocusId(), 102);
}

// The dialog's own answer to WM_CTLCOLOR counts; else the system colours.
TEST_F(Dialogs, ControlColours) {
    HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
    answer = [&](HWND, UINT m, WPARAM, LPARAM l) -> BOOL {
        if (m == WM_CTLCOLOR && HIWORD(l) == CTLCOLOR_BTN) return BOOL(mine);
        return m == WM_INITDIALOG;
    };
    HWND dlg = Open(kKeyboardDialog);
    HDC dc = GetDC(dlg);
    HWND edit = GetDlgItem(dlg, 101);
    EXPECT_EQ(SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(edit, CTLCOLOR_BTN)), mine);
    SetTextColor(dc, RGB(9, 9, 9));
    LRESULT brush = SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(edit, CTLCOLOR_STATIC));
    EXPECT_NE(brush, 0);
    EXPECT_NE(brush, mine);
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(SendMessage(dlg, WM_CTLCOLOR, dc, MAKELONG(edit, CTLCOLOR_EDIT)), brush) << "one brush for the colour";
    ReleaseDC(dlg, dc);
    DestroyWindow(dlg);
    DeleteObject(mine);
}

// A template whose control cannot be made makes no dialog, and leaves no
// window behind.
TEST_F(Dialogs, AControlThatCannotBeMadeFailsTheDialog) {
    size_t before = headless::Windows().size();
    bytes = testsupport::CompileDialog("1 DIALOG 0, 0, 10, 10 BEGIN CONTROL \"\", 1, \"NoSuchClass\", 0, 0, 0, 1, 1 END");
    EXPECT_EQ(CreateDialogIndirect(0, bytes.data(), 0, proc()), 0);
    HGLOBAL block = testsupport::DialogBlock("1 DIALOG 0, 0, 10, 10 BEGIN CONTROL \"\", 1, \"NoSuchClass\", 0, 0, 0, 1, 1 END");
    EXPECT_EQ(DialogBoxIndirect(0, block, 0, proc()), -1);
    GlobalFree(block);
    EXPECT_EQ(headless::Windows().size(), before);
    EXPECT_TRUE(Of(WM_INITDIALOG).empty());
}

// DialogBox: a hidden dialog shows when its loop starts, its owner takes
// no input, every message is offered to the hooks once, and EndDialog's
// result comes out; EndDialog at WM_INITDIALOG ends it unseen.
UINT hookedKeyDowns;
LRESULT CountingHook(int16_t code, WPARAM w, LPARAM l) {
    const MSG *m = static_cast<const MSG *>(LParamToPtr(l));
    if (m && m->message == WM_KEYDOWN) ++hookedKeyDowns;
    return DefHookProc(code, w, l, nullptr);
}

TEST_F(Dialogs, ModalLoopShowsRunsHooksOnceAndEnds) {
    HWND owner = CreateWindow("TLabel", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0, 0, nullptr);
    HGLOBAL block = testsupport::DialogBlock(
        "1 DIALOG 10, 10, 100, 60 STYLE WS_POPUP BEGIN\n"
        " CONTROL \"\", 101, \"TEdit\", WS_TABSTOP, 0, 0, 20, 12\n"
        " CONTROL \"OK\", IDOK, \"TPush\", BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 0, 20, 12\nEND");
    bool shownAtInit = true;
    bool ownerDisabled = false;
    answer = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) shownAtInit = IsWindowVisible(d);
        if (m == WM_COMMAND && w == IDOK) {
            ownerDisabled = !IsWindowEnabled(owner);
            EndDialog(d, 42);
        }
        return m == WM_INITDIALOG;
    };
    hookedKeyDowns = 0;
    FARPROC hook = reinterpret_cast<FARPROC>(&CountingHook);
    SetWindowsHook(WH_MSGFILTER, hook);
    headless::Key('X');
    headless::Key(VK_TAB);
    headless::Key(VK_RETURN);
    EXPECT_EQ(DialogBoxIndirect(0, block, owner, proc()), 42);
    UnhookWindowsHook(WH_MSGFILTER, hook);
    GlobalFree(block);
    EXPECT_FALSE(shownAtInit);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(hookedKeyDowns, 3u) << "once per message, not again in IsDialogMessage";

    events.clear();
    bool shown = false;
    answer = [&](HWND d, UINT m, WPARAM w, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) EndDialog(d, 7);
        if (m == WM_SHOWWINDOW && w) shown = true;
        return m == WM_INITDIALOG;
    };
    block = testsupport::DialogBlock("1 DIALOG 10, 10, 100, 60 STYLE WS_POPUP | WS_VISIBLE BEGIN END");
    uint32_t before = headless::Now();
    EXPECT_EQ(DialogBoxIndirect(0, block, owner, proc()), 7);
    EXPECT_EQ(headless::Now(), before) << "no loop ran";
    EXPECT_FALSE(shown);
    GlobalFree(block);
}

}  // namespace

// The system's controls inside a real dialog: the dialog manager's keys
// reach them as Windows dialogs have it, a limit posted at WM_INITDIALOG
// holds from the first key, and a dialog that ends inside a notification.
#include <gtest/gtest.h>

#include "tests/support/dialog_fixture.h"

namespace {

namespace headless = platform::headless;
using testsupport::ControlEvent;
using testsupport::DialogTest;

// Shaped like the unlock prompt, with a check box added.
const char *kPrompt = R"(
1 DIALOG 10, 8, 170, 96
STYLE WS_POPUP | WS_VISIBLE | WS_CAPTION
CAPTION "Prompt"
BEGIN
    CONTROL "&Password:", 103, "STATIC", SS_LEFT | WS_GROUP, 31, 45, 40, 14
    CONTROL "", 107, "EDIT", WS_BORDER | WS_TABSTOP | ES_PASSWORD, 71, 45, 80, 14
    CONTROL "&Remember", 108, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 31, 60, 80, 10
    CONTROL "OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 31, 76, 40, 14
    CONTROL "Cancel", IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 111, 76, 40, 14
END
)";

class ControlDialog : public DialogTest {
protected:
    HWND Open() {
        bytes = testsupport::CompileDialog(kPrompt);
        HWND dlg = CreateDialogIndirectParam(0, bytes.data(), 0, proc(), 0);
        EXPECT_NE(dlg, 0);
        return dlg;
    }
    // The commands of the buttons, leaving out the edit's notifications.
    std::vector<WORD> ButtonCommands() const {
        std::vector<WORD> out;
        for (const ControlEvent &e : events)
            if (e.message == WM_COMMAND && e.wParam != 107) out.push_back(e.wParam);
        return out;
    }
    static std::string Text(HWND dlg, int16_t id) {
        char buf[64] = {};
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
    std::vector<BYTE> bytes;
};

TEST_F(ControlDialog, PostedLimitHoldsFromTheFirstKeyAndEnterSendsOk) {
    answer = [](HWND dlg, UINT m, WPARAM, LPARAM) -> BOOL {
        if (m == WM_INITDIALOG) PostMessage(GetDlgItem(dlg, 107), EM_LIMITTEXT, 20, 0);
        return m == WM_INITDIALOG;
    };
    HWND dlg = Open();
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 107));
    headless::Type("abcdefghijklmnopqrstuvwxyz");
    headless::Key(VK_RETURN);
    Pump(dlg);
    EXPECT_EQ(Text(dlg, 107), "abcdefghijklmnopqrst");
    EXPECT_EQ(ButtonCommands(), std::vector<WORD>{IDOK});
}

TEST_F(ControlDialog, KeysOfTheDialogAndOfTheControls) {
    HWND dlg = Open();
    HWND edit = GetDlgItem(dlg, 107), box = GetDlgItem(dlg, 108), ok = GetDlgItem(dlg, IDOK);
    SetDlgItemText(dlg, 107, "old");
    headless::Key(VK_TAB);   // to the check box
    headless::Key(VK_SPACE); // toggles it, once
    Pump(dlg);
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(ButtonCommands(), std::vector<WORD>{108});
    // Shift+Tab back: the edit has all its text selected.
    headless::KeyDown(VK_SHIFT);
    headless::Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    Pump(dlg);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
    // Arrows stay in the edit, Space types.
    headless::Key(VK_END);
    headless::Key(VK_LEFT);
    headless::Key(VK_SPACE);
    Pump(dlg);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Text(dlg, 107), "ol d");
    // Space on a focused push button clicks it.
    SetFocus(ok);
    events.clear();
    headless::Key(VK_SPACE);
    Pump(dlg);
    EXPECT_EQ(ButtonCommands(), std::vector<WORD>{IDOK});
    DestroyWindow(dlg);
}

// A dialog procedure may destroy its dialog (with its controls) while a
// control tells it something; the control stops there.
TEST_F(ControlDialog, DialogDestroyedInsideAControlsNotification) {
    struct Case {
        const char *name;
        WORD id, code;
    } cases[] = {{"edit change", 107, EN_CHANGE}, {"edit update", 107, EN_UPDATE}, {"check box click", 108, BN_CLICKED}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer = [&](HWND dlg, UINT m, WPARAM w, LPARAM l) -> BOOL {
            if (m == WM_COMMAND && w == c.id && HIWORD(l) == c.code) DestroyWindow(dlg);
            return m == WM_INITDIALOG;
        };
        HWND dlg = Open();
        HWND box = GetDlgItem(dlg, 108);
        if (c.id == 108) SetFocus(box);
        headless::Type("a");
        headless::Key(VK_SPACE);
        Pump(dlg);
        EXPECT_FALSE(IsWindow(dlg));
        answer = nullptr;
    }
}

}  // namespace

// The program's dialog templates, made into dialogs with the system's
// controls: every text fits its box in the template's font at base units
// 6 x 13, and the unlock prompt and its notice show and take the keys.
#include <gtest/gtest.h>

#include "password/change_password.h"
#include "password/may_close.h"
#include "platform/kernel/resource_table.h"
#include "platform/user/dialog_internal.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/config_dialog.h"
#include "tests/support/dialog_fixture.h"

namespace {

namespace headless = platform::headless;
using platform::user::DialogItem;
using platform::user::DialogTemplate;

class ProgramDialogs : public testsupport::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        platform::RegisterModuleResources(&kSolvaneResources);
        instance = platform::ProgramInstance();
    }
    DialogTemplate Template(WORD id) {
        DialogTemplate t;
        HRSRC res = FindResource(instance, MAKEINTRESOURCE(id), RT_DIALOG);
        HGLOBAL mem = LoadResource(instance, res);
        const BYTE *p = static_cast<const BYTE *>(LockResource(mem));
        EXPECT_TRUE(platform::user::ReadDialogTemplate(p, SizeofResource(instance, res), t)) << id;
        GlobalUnlock(mem);
        FreeResource(mem);
        return t;
    }
    HINSTANCE instance = 0;
};

// Each template holds every control id its dialog procedure uses (the
// configuration's IDC_HELP_COMMAND comes from no control: it is left out).
TEST_F(ProgramDialogs, TheTemplatesHoldTheIdsTheirProceduresUse) {
    struct Case {
        WORD dialog;
        int widthPx, heightPx;  // the client area
        bool visible;           // or shown by its procedure or its loop
        std::vector<WORD> ids;  // what the dialog procedure names
    } cases[] = {
        {IDD_CHANGE_PASSWORD, 261, 128, false,
         {IDC_OLD_LABEL, IDC_NEW_LABEL, IDC_RETYPE_LABEL, IDC_OLD_EDIT, IDC_NEW_EDIT, IDC_RETYPE_EDIT, IDOK,
          IDC_PASSWORD_HELP, IDCANCEL}},
        {IDD_GET_PASSWORD, 255, 156, false, {IDC_PASSWORD_LABEL, IDC_PASSWORD_EDIT, IDC_ICON, IDOK, IDCANCEL}},
        {IDD_INVALID_PASSWORD, 261, 128, false, {IDC_ICON, IDOK}},
        {IDD_CONFIGURE, 652, 279, true,
         {IDC_REFRESH_EDIT, IDC_PROTECTED, IDC_SET_PASSWORD, IDOK, IDCANCEL, IDC_COUNT_SCROLL, IDC_COLOR_SWATCH,
          IDC_CHANGE_COLOR}},
    };
    for (const Case &c : cases) {
        DialogTemplate t = Template(c.dialog);
        EXPECT_EQ(platform::user::DialogX(t.cx), c.widthPx) << c.dialog;
        EXPECT_EQ(platform::user::DialogY(t.cy), c.heightPx) << c.dialog;
        EXPECT_EQ((t.style & WS_VISIBLE) != 0, c.visible) << c.dialog;
        for (WORD id : c.ids) {
            bool found = false;
            for (const DialogItem &it : t.items) found = found || it.id == id;
            EXPECT_TRUE(found) << "dialog " << c.dialog << " has no control " << id;
        }
    }
}

bool Is(const DialogItem &it, const char *cls) { return lstrcmpi(it.className.c_str(), cls) == 0; }

// The room a control leaves its text: a push button its bevel and focus
// rectangle, a check box its box, a group box its corners; -1 when the
// control shows no text of its own.
int TextRoom(const DialogItem &it) {
    DWORD kind = it.style & 0x0F;
    if (it.text.empty() || it.textIsOrdinal) return -1;
    if (Is(it, "Static")) return kind <= SS_RIGHT ? 0 : -1;
    if (Is(it, "Button")) {
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) return 8;
        if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) return 16;
        if (kind == BS_GROUPBOX) return 16;
    }
    return -1;
}

// Each dialog the program has.
const WORD kDialogs[] = {IDD_CHANGE_PASSWORD, IDD_GET_PASSWORD, IDD_INVALID_PASSWORD, IDD_CONFIGURE};

TEST_F(ProgramDialogs, EveryTextFitsItsBox) {
    for (WORD id : kDialogs) {
        DialogTemplate t = Template(id);
        HWND dlg = CreateDialog(instance, MAKEINTRESOURCE(id), 0, nullptr);
        ASSERT_NE(dlg, 0) << id;
        for (const DialogItem &it : t.items) {
            int room = TextRoom(it);
            if (room < 0) continue;
            HFONT font = HFONT(SendMessage(dlg, WM_GETFONT, 0, 0));
            EXPECT_NE(font, 0) << "dialog " << id << " has its template's font";
            EXPECT_EQ(SendDlgItemMessage(dlg, int16_t(it.id), WM_GETFONT, 0, 0), font) << "and so do its controls";
            HDC dc = GetDC(dlg);
            HGDIOBJ old = SelectObject(dc, font);
            int width = platform::user::DialogX(it.cx) - room, height = platform::user::DialogY(it.cy);
            bool multiline = Is(it, "Static");
            RECT r{0, 0, int16_t(width), 0};
            DrawText(dc, it.text.c_str(), -1, &r, DT_CALCRECT | (multiline ? DT_WORDBREAK : DT_SINGLELINE));
            SelectObject(dc, old);
            ReleaseDC(dlg, dc);
            EXPECT_GT(r.right, 0) << it.text;
            EXPECT_LE(r.right, width) << "dialog " << id << ": \"" << it.text << "\" is too wide";
            EXPECT_LE(r.bottom, height) << "dialog " << id << ": \"" << it.text << "\" is too tall";
        }
        DestroyWindow(dlg);
    }
}

// An ICON statement with a number shows the program's icon of that number.
TEST_F(ProgramDialogs, AnIconControlLoadsTheProgramsIcon) {
    std::vector<BYTE> bytes = testsupport::CompileDialog("1 DIALOG 0, 0, 60, 40 BEGIN ICON 100, 7, 14, 8 END");
    HWND dlg = CreateDialogIndirect(instance, bytes.data(), 0, nullptr);
    ASSERT_NE(dlg, 0);
    EXPECT_NE(SendDlgItemMessage(dlg, 7, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(HICON(SendDlgItemMessage(dlg, 7, STM_GETICON, 0, 0)), LoadIcon(instance, MAKEINTRESOURCE(100)));
    DestroyWindow(dlg);
}

// The prompt's own procedure comes later; this one shows the dialog from
// WM_INITDIALOG as the prompt does, and ends it as a test says.
int16_t endWith;
BOOL TestPrompt(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) ShowWindow(dlg, SW_SHOWNORMAL);
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(dlg, wParam == IDOK ? endWith : 0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

std::vector<WORD> focusSeen;
LRESULT WatchFocus(int16_t code, WPARAM w, LPARAM l) {
    const MSG *m = static_cast<const MSG *>(LParamToPtr(l));
    if (code == MSGF_DIALOGBOX && m && m->message == WM_KEYDOWN) {
        focusSeen.push_back(WORD(GetDlgCtrlID(GetFocus())));
    }
    return DefHookProc(code, w, l, nullptr);
}

TEST_F(ProgramDialogs, ThePromptAndTheNoticeShowAndTakeTheKeys) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Saver";
    RegisterClass(&wc);
    HWND saver = CreateWindowEx(WS_EX_TOPMOST, "Saver", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, 0, 0,
                                instance, nullptr);
    FARPROC hook = reinterpret_cast<FARPROC>(&WatchFocus);
    SetWindowsHook(WH_MSGFILTER, hook);
    FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(&TestPrompt), instance);

    focusSeen.clear();
    endWith = 1;
    for (WORD k : {WORD('A'), WORD(VK_TAB), WORD(VK_TAB), WORD(VK_TAB), WORD(VK_RETURN)}) headless::Key(k);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(IDD_GET_PASSWORD), saver, proc), 1);
    EXPECT_EQ(focusSeen, (std::vector<WORD>{107, 107, IDOK, IDCANCEL, 107}))
        << "the field first, then OK and Cancel; the texts and the icon take no focus";

    headless::Key(VK_ESCAPE, headless::Now() + 5);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(IDD_GET_PASSWORD), saver, proc), 0);

    focusSeen.clear();
    endWith = 1;
    headless::Key(VK_RETURN);
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(IDD_INVALID_PASSWORD), saver, proc), 1);
    EXPECT_EQ(focusSeen, std::vector<WORD>{IDOK}) << "the notice's only tab stop";
    UnhookWindowsHook(WH_MSGFILTER, hook);
    FreeProcInstance(proc);
    EXPECT_EQ(GetActiveWindow(), saver);
}

}  // namespace

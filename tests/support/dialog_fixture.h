// Dialogs for tests: templates written as resource script text and
// compiled by the project's own script compiler, small control classes
// that answer WM_GETDLGCODE like the system's, and a pump that runs the
// real message path through IsDialogMessage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/headless_platform.h"

namespace testsupport {

// The bytes of the first dialog of a script; the script may use every name
// of platform/win16_types.h. A script that does not compile fails the test.
std::vector<BYTE> CompileDialog(const std::string &script);

// The same bytes in a global block, for DialogBoxIndirect.
HGLOBAL DialogBlock(const std::string &script);

// Control classes, registered by the fixture:
//   "TPush"  a push button (DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON by
//            its style; BM_SETSTYLE changes it)
//   "TCheck" a check box (DLGC_BUTTON; BM_SETCHECK, BM_GETCHECK)
//   "TEdit"  an edit (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS)
//   "TLabel" a label (DLGC_STATIC)
//   "TAll"   a control that wants every key (DLGC_WANTMESSAGE)
struct ControlEvent {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class DialogTest : public HeadlessTest {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs the messages for ms of the virtual clock, as an application's
    // loop with IsDialogMessage does.
    void Pump(HWND dlg, uint32_t ms = 20);

    // What the controls and the dialog procedure saw: EM_SETSEL,
    // BM_SETSTYLE, BM_SETCHECK and WM_CHAR of the controls; WM_COMMAND and
    // WM_INITDIALOG of the dialog.
    std::vector<ControlEvent> events;
    std::vector<ControlEvent> Of(UINT message) const;
    std::vector<WORD> Commands() const;  // the ids of WM_COMMAND, in order

    // The dialog procedure of the fixture: it records, then asks this.
    std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> answer;
    static BOOL Proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
    FARPROC proc() const { return reinterpret_cast<FARPROC>(&DialogTest::Proc); }

    static DialogTest *current;
};

}  // namespace testsupport

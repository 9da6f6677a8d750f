/*
 * Compiles dialog scripts into template bytes and supplies the fake controls and dialog procedure
 * that tests run them with. The window procedures are plain functions, so they reach the running
 * test through DialogTest::current and append what they see to its events, which Of and Commands
 * then filter. SetUp must run before a dialog is created, as it sets current and registers the
 * control classes.
 */
#include "tests/support/dialog_fixture.h"

#include <cstring>

#include "platform/win16.h"
#include "tools/rescomp/dialog_script.h"

namespace testsupport {

DialogTest *DialogTest::current = nullptr;

std::vector<BYTE> CompileDialog(const std::string &script) {
    std::vector<rescomp::CompiledDialog> out;
    std::string why;
    bool ok = rescomp::CompileDialogScript("#include \"platform/win16_types.h\"\n" + script, "test.rc",
                                           {SOLVANE_SOURCE_DIR}, out, why);
    EXPECT_TRUE(ok) << why;
    if (!ok || out.empty()) return {};
    return out.front().data;
}

// The caller owns the returned block; nothing here frees it.
HGLOBAL DialogBlock(const std::string &script) {
    std::vector<BYTE> bytes = CompileDialog(script);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    if (void *p = GlobalLock(block)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

namespace {

void Record(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (DialogTest::current) DialogTest::current->events.push_back(ControlEvent{h, m, w, l});
}

// One procedure for all the fake controls; the class decides the answers.
LRESULT ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    WORD kind = GetWindowWord(h, 0);  // set from the class name at WM_CREATE
    switch (m) {
    case WM_CREATE: {
        auto *cs = static_cast<const CREATESTRUCT *>(LParamToPtr(l));
        // Kinds run from 1 to 5 in the order of kKinds, so TEdit at index 2 is kind 3; 0 stays for
        // a class not in the list.
        WORD k = 0;
        if (cs && cs->lpszClass) {
            static const char *kKinds[] = {"TPush", "TCheck", "TEdit", "TLabel", "TAll"};
            for (WORD i = 0; i < 5; ++i)
                if (lstrcmpi(cs->lpszClass, kKinds[i]) == 0) k = WORD(i + 1);
        }
        SetWindowWord(h, 0, k);
        return 0;
    }
    case WM_GETDLGCODE:
        switch (kind) {
        // The low four bits of the style hold the button type. BM_SETSTYLE below rewrites them, so
        // this answer changes with it.
        case 1: return (GetWindowLong(h, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
        case 2: return DLGC_BUTTON;
        case 3: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case 4: return DLGC_STATIC;
        case 5: return DLGC_WANTMESSAGE;
        default: return 0;
        }
    case WM_CHAR:
        Record(h, m, w, l);
        return 0;
    default:
        break;
    }
    // BM_ and EM_ numbers overlap: the kind says which one it is.
    if (kind == 3 && m == EM_SETSEL) {
        Record(h, m, w, l);
        return 0;
    }
    if (kind == 1 || kind == 2) switch (m) {
    case BM_SETSTYLE:
        Record(h, m, w, l);
        SetWindowLong(h, GWL_STYLE, (GetWindowLong(h, GWL_STYLE) & ~0x0FL) | (w & 0x0F));
        return 0;
    case BM_SETCHECK:
        Record(h, m, w, l);
        SetWindowWord(h, 2, w);
        return 0;
    case BM_GETCHECK:
        return GetWindowWord(h, 2);
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

}  // namespace

BOOL DialogTest::Proc(HWND dlg, UINT m, WPARAM w, LPARAM l) {
    // Recorded before answer runs, so the log holds the message whatever answer returns. With no
    // answer set, only WM_INITDIALOG gives TRUE.
    if (m == WM_COMMAND || m == WM_INITDIALOG) Record(dlg, m, w, l);
    if (current && current->answer) return current->answer(dlg, m, w, l);
    return m == WM_INITDIALOG;
}

void DialogTest::SetUp() {
    HeadlessTest::SetUp();
    current = this;
    for (const char *name : {"TPush", "TCheck", "TEdit", "TLabel", "TAll"}) {
        WNDCLASS wc{};
        wc.lpfnWndProc = ControlProc;
        // Two words per window: the kind at offset 0 and the check state at offset 2.
        wc.cbWndExtra = 4;
        wc.lpszClassName = name;
        EXPECT_TRUE(RegisterClass(&wc)) << name;
    }
}

void DialogTest::TearDown() {
    // Cleared first, so messages sent while the base class shuts down are neither recorded nor
    // passed to answer.
    current = nullptr;
    HeadlessTest::TearDown();
}

void DialogTest::Pump(HWND dlg, uint32_t ms) {
    UINT stop = SetTimer(0, 0, ms, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // The null window and the timer id are both compared, so another timer's WM_TIMER does not
        // end the pump early.
        if (msg.message == WM_TIMER && msg.hwnd == 0 && msg.wParam == stop) break;
        // A handled message may destroy the dialog, so the window is tested again for each message
        // before IsDialogMessage gets it.
        if (!IsWindow(dlg) || !IsDialogMessage(dlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    KillTimer(0, stop);
}

std::vector<ControlEvent> DialogTest::Of(UINT message) const {
    std::vector<ControlEvent> out;
    for (const ControlEvent &e : events)
        if (e.message == message) out.push_back(e);
    return out;
}

std::vector<WORD> DialogTest::Commands() const {
    std::vector<WORD> out;
    for (const ControlEvent &e : events)
        if (e.message == WM_COMMAND) out.push_back(e.wParam);
    return out;
}

}  // namespace testsupport

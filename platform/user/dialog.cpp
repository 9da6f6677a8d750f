// Modal dialogs: DialogBox runs a nested message loop until EndDialog.
// The loop dispatches every window's messages (the saver animates behind
// its prompt) and offers each one to the message-filter hooks first.
//
// Dialog templates, controls and the dialog manager come on top of this;
// until then no template can be created and DialogBox fails with -1.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace platform::user {

ModalDialog *FindModal(HWND dlg) {
    for (ModalDialog &m : S().modal)
        if (m.dlg == dlg) return &m;
    return nullptr;
}

namespace {

// The window of a dialog template, with its controls, not yet shown; 0
// when the template is missing.
HWND CreateDialogWindow(HINSTANCE, LPCSTR, HWND, FARPROC) { return 0; }

}  // namespace

int16_t RunModalDialog(HWND dlg, HWND owner) {
    if (!IsWindow(dlg)) return -1;
    // The owner takes no input while the dialog runs; it is enabled again
    // before the dialog goes, so that the activation returns to it.
    bool disabledOwner = owner && IsWindowEnabled(owner);
    if (disabledOwner) EnableWindow(owner, FALSE);
    if (ModalDialog *early = FindModal(dlg)) early->running = true;  // ended while it was being made
    else S().modal.push_back(ModalDialog{dlg, true});
    MSG msg;
    bool quit = false;
    for (;;) {
        const ModalDialog *m = FindModal(dlg);
        if (!m || m->ended || !IsWindow(dlg)) break;
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    const ModalDialog *m = FindModal(dlg);
    int16_t result = m && m->ended ? m->result : -1;
    auto &modal = S().modal;
    modal.erase(std::find_if(modal.begin(), modal.end(), [&](const ModalDialog &d) { return d.dlg == dlg; }));
    if (disabledOwner) EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    // The quit message belongs to the loop outside.
    if (quit) PostQuitMessage(int16_t(msg.wParam));
    return result;
}

}  // namespace platform::user

using namespace platform::user;

int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, FARPROC dialogProc) {
    if (owner && !IsWindow(owner)) return -1;
    HWND dlg = CreateDialogWindow(instance, templateName, owner, dialogProc);
    if (!dlg) return -1;
    return RunModalDialog(dlg, owner);
}

// Ends the loop of a modal dialog; the dialog goes when its loop returns.
// A dialog may end before its loop starts (at WM_INITDIALOG): the loop
// then returns at once.
void EndDialog(HWND dlg, int16_t result) {
    if (!IsWindow(dlg)) return;
    ModalDialog *m = FindModal(dlg);
    if (!m) {
        S().modal.push_back(ModalDialog{dlg, false});
        m = &S().modal.back();
    }
    m->ended = true;
    m->result = result;
}

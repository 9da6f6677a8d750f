// The unlock prompt (dialog 2001) and its wrong-password notice (dialog
// 2002). Both hold on to the activation and swallow the system commands
// that would switch away from them, so that the desktop under the saver
// cannot be reached from the prompt.
#include "password/may_close.h"

#include "password/scramble.h"
#include "platform/win16.h"
#include "settings/settings.h"

// ---------------------------------------------------------------------------
// Process-wide state of the prompt.
static BOOL fNoticeShowing;     // the wrong-password notice is up: deactivation is allowed
static BOOL fNoticeAnswered;    // the notice got its command: it may lose the activation

// ---------------------------------------------------------------------------

static BOOL IsSwitchCommand(WPARAM wParam) { return wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW; }

// Shows the notice, owned by the prompt. Whatever it answers, the prompt
// ends with 0 afterwards.
static void ShowInvalidPassword(HWND hDlg) {
    HINSTANCE hInstance;
    FARPROC lpfnNotice;

    fNoticeShowing = TRUE;
    hInstance = (HINSTANCE)GetWindowWord(hDlg, GWW_HINSTANCE);
    lpfnNotice = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, hInstance);
    if (lpfnNotice) {
        DialogBox(hInstance, MAKEINTRESOURCE(IDD_INVALID_PASSWORD), hDlg, lpfnNotice);
        FreeProcInstance(lpfnNotice);
    }
    fNoticeShowing = FALSE;
}

// TRUE when the typed text, scrambled, equals the stored password in any
// letter case.
static BOOL CheckPassword(HWND hDlg) {
    char szTyped[PASSWORD_LEN];
    char szStored[PASSWORD_LEN];

    GetDlgItemText(hDlg, IDC_PASSWORD_EDIT, szTyped, PASSWORD_LEN);
    GetPrivateProfileString(szSharedSection, szPasswordKey, "", szStored, PASSWORD_LEN, szIniFile);
    return PasswordMatches(szTyped, szStored);
}

static void CentreOnScreen(HWND hDlg) {
    RECT rc;
    int16_t x, y;

    GetWindowRect(hDlg, &rc);
    x = (int16_t)(GetSystemMetrics(SM_CXSCREEN) / 2 + (int16_t)(rc.left - rc.right) / 2);
    y = (int16_t)(GetSystemMetrics(SM_CYSCREEN) / 2 + (int16_t)(rc.top - rc.bottom) / 2);
    MoveWindow(hDlg, x, y, (int16_t)(rc.right - rc.left), (int16_t)(rc.bottom - rc.top), FALSE);
}

BOOL DLGGETPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        // Refuse to lose the activation, except to the notice.
        return wParam == 0 && !fNoticeShowing;

    case WM_INITDIALOG:
        SendDlgItemMessage(hDlg, IDC_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_EXCLAMATION), 0);
        SetWindowText(hDlg, szDisplayName);
        CentreOnScreen(hDlg);
        // Posted: the field takes it before the first key arrives.
        PostMessage(GetDlgItem(hDlg, IDC_PASSWORD_EDIT), EM_LIMITTEXT, PASSWORD_LEN - 1, 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        EnableMenuItem(GetSystemMenu(hDlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
        return TRUE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            if (CheckPassword(hDlg)) {
                EndDialog(hDlg, 1);
                return TRUE;
            }
            ShowInvalidPassword(hDlg);
            GetSystemMenu(hDlg, TRUE);
            EndDialog(hDlg, 0);
            return FALSE;
        case IDCANCEL:
            GetSystemMenu(hDlg, TRUE);
            EndDialog(hDlg, 0);
            return FALSE;
        }
        return FALSE;

    case WM_SYSCOMMAND:
        if (IsSwitchCommand(wParam))
            return !fNoticeShowing;
        if (wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return TRUE;
        return FALSE;
    }
    return FALSE;
}

BOOL DLGINVALIDPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCACTIVATE:
        return wParam == 0 && !fNoticeAnswered;

    case WM_INITDIALOG:
        fNoticeAnswered = FALSE;
        SendDlgItemMessage(hDlg, IDC_ICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_HAND), 0);
        ShowWindow(hDlg, SW_SHOWNORMAL);
        SetWindowText(hDlg, szDisplayName);
        return TRUE;

    case WM_COMMAND:
        // Any command ends the notice, Close and Esc included.
        fNoticeAnswered = TRUE;
        EndDialog(hDlg, 1);
        return TRUE;

    case WM_SYSCOMMAND:
        if (IsSwitchCommand(wParam) || wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return TRUE;
        return FALSE;
    }
    return FALSE;
}

// The change-password dialog. With a password stored, the old one must be
// typed first and unlocks the New and Retype fields; without one, OK stays
// disabled (and Cancel the default) until New has text. The new password
// is written, scrambled, as soon as OK succeeds.
#include "password/change_password.h"

#include "password/scramble.h"
#include "platform/help/help.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"

// ---------------------------------------------------------------------------
// Process-wide state of the change-password dialog.
static char szStoredPassword[PASSWORD_LEN];   // the stored password as read at opening; empty: none
static HWND hwndOldEdit, hwndNewEdit, hwndRetypeEdit;
static HWND hwndOldLabel, hwndNewLabel, hwndRetypeLabel;
static HWND hwndOK;
static BOOL fHelpStarted;                     // the last help request succeeded; kept across openings

// ---------------------------------------------------------------------------

static void EnableNewFields(BOOL enable) {
    EnableWindow(hwndNewEdit, enable);
    EnableWindow(hwndNewLabel, enable);
    EnableWindow(hwndRetypeEdit, enable);
    EnableWindow(hwndRetypeLabel, enable);
}

static void InitDialog(HWND hDlg) {
    hwndOldEdit = GetDlgItem(hDlg, IDC_OLD_EDIT);
    hwndNewEdit = GetDlgItem(hDlg, IDC_NEW_EDIT);
    hwndRetypeEdit = GetDlgItem(hDlg, IDC_RETYPE_EDIT);
    hwndOK = GetDlgItem(hDlg, IDOK);
    hwndOldLabel = GetDlgItem(hDlg, IDC_OLD_LABEL);
    hwndNewLabel = GetDlgItem(hDlg, IDC_NEW_LABEL);
    hwndRetypeLabel = GetDlgItem(hDlg, IDC_RETYPE_LABEL);

    // Posted: each field takes its limit before the first key arrives.
    PostMessage(hwndOldEdit, EM_LIMITTEXT, PASSWORD_LEN - 1, 0);
    PostMessage(hwndNewEdit, EM_LIMITTEXT, PASSWORD_LEN - 1, 0);
    PostMessage(hwndRetypeEdit, EM_LIMITTEXT, PASSWORD_LEN - 1, 0);

    GetPrivateProfileString(szSharedSection, szPasswordKey, "", szStoredPassword, PASSWORD_LEN, szIniFile);
    if (szStoredPassword[0]) {
        EnableNewFields(FALSE);
        SetFocus(hwndOldEdit);
    } else {
        EnableWindow(hwndOldEdit, FALSE);
        EnableWindow(hwndOldLabel, FALSE);
        SendMessage(hDlg, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(hwndOK, FALSE);
        SetFocus(hwndNewEdit);
    }
}

static void OldChanged(HWND hDlg) {
    char szOld[PASSWORD_LEN];

    GetDlgItemText(hDlg, IDC_OLD_EDIT, szOld, PASSWORD_LEN);
    EnableNewFields(szOld[0] != '\0');
}

static void NewChanged(HWND hDlg) {
    char szNew[PASSWORD_LEN];

    GetDlgItemText(hDlg, IDC_NEW_EDIT, szNew, PASSWORD_LEN);
    if (szStoredPassword[0]) {
        EnableWindow(hwndOK, TRUE);
        return;
    }
    SendMessage(hDlg, DM_SETDEFID, szNew[0] ? IDOK : IDCANCEL, 0);
    EnableWindow(hwndOK, szNew[0] != '\0');
}

static void QuitHelp(HWND hDlg) {
    if (fHelpStarted)
        WinHelp(hDlg, szHelpFile, HELP_QUIT, 0);
}

static void RequestHelp(HWND hDlg) {
    fHelpStarted = WinHelp(hDlg, szHelpFile, HELP_CONTEXT, PASSWORD_HELP_CONTEXT);
    if (!fHelpStarted)
        MessageBox(hDlg, szHelpNoMemory, szDisplayName, MB_OK);
}

// Nothing is written unless every check passes; each error clears what
// must be typed again and puts the focus there.
static BOOL ChangePassword(HWND hDlg) {
    char szOld[PASSWORD_LEN];
    char szNew[PASSWORD_LEN];
    char szRetype[PASSWORD_LEN];

    GetDlgItemText(hDlg, IDC_OLD_EDIT, szOld, PASSWORD_LEN);
    ScramblePassword(szOld);
    GetDlgItemText(hDlg, IDC_NEW_EDIT, szNew, PASSWORD_LEN);
    GetDlgItemText(hDlg, IDC_RETYPE_EDIT, szRetype, PASSWORD_LEN);

    if (szStoredPassword[0] && lstrcmpi(szOld, szStoredPassword) != 0) {
        MessageBox(hDlg, szOldPasswordWrong, szChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_EDIT, "");
        SetDlgItemText(hDlg, IDC_RETYPE_EDIT, "");
        SetDlgItemText(hDlg, IDC_OLD_EDIT, "");
        SetFocus(hwndOldEdit);
        return FALSE;
    }
    if (lstrcmpi(szNew, szRetype) != 0) {
        MessageBox(hDlg, szPasswordMismatch, szChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(hDlg, IDC_NEW_EDIT, "");
        SetDlgItemText(hDlg, IDC_RETYPE_EDIT, "");
        SetFocus(hwndNewEdit);
        return FALSE;
    }

    EndDialog(hDlg, 1);
    ScramblePassword(szNew);
    WritePrivateProfileString(szSharedSection, szPasswordKey, szNew, szIniFile);
    QuitHelp(hDlg);
    return TRUE;
}

BOOL DLGCHANGEPASSWORD(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(hDlg);
        return FALSE;   // the focus has been placed

    case WM_COMMAND:
        // The notification code is not looked at: every change, focus gain
        // and focus loss of a field runs its handler.
        switch (wParam) {
        case IDC_OLD_EDIT:
            OldChanged(hDlg);
            return FALSE;
        case IDC_NEW_EDIT:
            NewChanged(hDlg);
            return FALSE;
        case IDOK:
            return ChangePassword(hDlg);
        case IDCANCEL:
            EndDialog(hDlg, 0);
            QuitHelp(hDlg);
            return FALSE;
        case IDC_PASSWORD_HELP:
            RequestHelp(hDlg);
            return FALSE;
        }
        return FALSE;
    }
    if (message == wHelpMessage && wHelpMessage) {
        RequestHelp(hDlg);
        return FALSE;
    }
    return FALSE;
}

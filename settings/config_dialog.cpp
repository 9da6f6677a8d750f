// The configuration dialog: it reads the settings when it opens, follows
// the check box and the colour chooser while it is open, and writes all
// four keys when it ends with OK. Cancel writes nothing.
#include "settings/config_dialog.h"

#include "password/change_password.h"
#include "platform/commdlg/commdlg.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"

#define COUNT_MIN 0
#define CUSTOM_COLORS 16
#define WHITE RGB(255, 255, 255)

static const char szHelpText[] = "Insert your call to WinHelp() here.";

// ---------------------------------------------------------------------------
// Process-wide state of the configuration dialog.
static HWND hwndOK;                           // the OK button: the focus returns there after the password dialog
static HWND hwndSetPassword;                  // "&Set Password...": enabled exactly while protection is on
static COLORREF rgbCustomColors[CUSTOM_COLORS];  // the chooser's custom colours, white before every call

// ---------------------------------------------------------------------------

void InitCountScrollBar(HWND hDlg) {
    SetScrollRange(GetDlgItem(hDlg, IDC_COUNT_SCROLL), SB_CTL, COUNT_MIN, MAX_SPRITE_COUNT, FALSE);
    SetScrollPos(GetDlgItem(hDlg, IDC_COUNT_SCROLL), SB_CTL, SaverSettings.spriteCount, TRUE);
}

void SaveCountSetting(HWND hDlg) {
    SaverSettings.spriteCount = GetScrollPos(GetDlgItem(hDlg, IDC_COUNT_SCROLL), SB_CTL);
    WriteProfileUInt(szSectionBuffer, SZ_SPRITE_COUNT_KEY, (UINT)SaverSettings.spriteCount);
}

static void InitDialog(HWND hDlg) {
    LoadSaverStrings();
    ReadSaverSettings();
    // Shown signed: 40000 in the file appears as -25536 and is written back
    // as 40000.
    SetDlgItemInt(hDlg, IDC_REFRESH_EDIT, SaverSettings.refreshInterval, TRUE);
    SendDlgItemMessage(hDlg, IDC_PROTECTED, BM_SETCHECK, (WPARAM)SaverSettings.passwordProtected, 0);
    hwndSetPassword = GetDlgItem(hDlg, IDC_SET_PASSWORD);
    EnableWindow(hwndSetPassword, SaverSettings.passwordProtected);
    hwndOK = GetDlgItem(hDlg, IDOK);
    InitCountScrollBar(hDlg);
}

// Every key is written on every OK, changed or not; nothing is limited
// here, since reading corrects what needs correcting.
static void SaveSettings(HWND hDlg) {
    SaverSettings.refreshInterval = GetDlgItemInt(hDlg, IDC_REFRESH_EDIT, NULL, TRUE);
    SaverSettings.passwordProtected = IsDlgButtonChecked(hDlg, IDC_PROTECTED);
    WriteProfileUInt(szSectionBuffer, szPWProtectedKey, (UINT)SaverSettings.passwordProtected);
    WriteProfileUInt(szSectionBuffer, SZ_REFRESH_SPEED_KEY, SaverSettings.refreshInterval);
    WriteBackgroundColor(SaverSettings.backgroundColor);
    SaveCountSetting(hDlg);
}

// The box toggles itself on the click; the flag takes its state. Flipping
// the flag's lowest bit instead would leave a stored 2 (any non-zero value
// is on) swapping with 3, so that the box could never be unticked.
static void ToggleProtection(HWND hDlg) {
    SaverSettings.passwordProtected = IsDlgButtonChecked(hDlg, IDC_PROTECTED);
    CheckDlgButton(hDlg, IDC_PROTECTED, SaverSettings.passwordProtected);
    EnableWindow(hwndSetPassword, SaverSettings.passwordProtected);
}

static void SetPassword(HWND hDlg) {
    FARPROC lpfnDialog;

    lpfnDialog = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, hMainInstance);
    if (!lpfnDialog)
        return;
    DialogBox(hMainInstance, MAKEINTRESOURCE(IDD_CHANGE_PASSWORD), hDlg, lpfnDialog);
    FreeProcInstance(lpfnDialog);
    SendMessage(hDlg, WM_NEXTDLGCTL, (WPARAM)hwndOK, 1L);
}

static void ChangeColor(HWND hDlg) {
    CHOOSECOLOR cc;
    int16_t i;

    for (i = 0; i < CUSTOM_COLORS; i++)
        rgbCustomColors[i] = WHITE;
    cc.lStructSize = CHOOSECOLOR_SIZE;
    cc.hwndOwner = hDlg;
    cc.hInstance = 0;
    cc.rgbResult = SaverSettings.backgroundColor;
    cc.lpCustColors = rgbCustomColors;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    cc.lCustData = 0;
    cc.lpfnHook = NULL;
    cc.lpTemplateName = NULL;
    if (ChooseColor(&cc)) {
        SaverSettings.backgroundColor = cc.rgbResult;
        InvalidateRect(GetDlgItem(hDlg, IDC_COLOR_SWATCH), NULL, TRUE);
        UpdateWindow(GetDlgItem(hDlg, IDC_COLOR_SWATCH));
    }
}

// The swatch is painted with a brush of the current colour, made anew at
// every paint; the one before is deleted.
static HBRUSH SwatchBrush() {
    if (hbrBackground)
        DeleteObject(hbrBackground);
    hbrBackground = CreateSolidBrush(SaverSettings.backgroundColor);
    return hbrBackground;
}

// A thumb position of 0 counts as no position: the bar's own position is
// used instead, so a drag released at the left end leaves it where it was.
static BOOL CountScroll(HWND hwndBar, WPARAM code, int16_t thumb) {
    int16_t min = COUNT_MIN, max = MAX_SPRITE_COUNT, range, base, pos;

    GetScrollRange(hwndBar, SB_CTL, &min, &max);
    range = (int16_t)(max - min);
    base = thumb ? thumb : GetScrollPos(hwndBar, SB_CTL);
    switch (code) {
    case SB_LINEUP: pos = (int16_t)(base - 1); break;
    case SB_LINEDOWN: pos = (int16_t)(base + 1); break;
    case SB_PAGEUP: pos = (int16_t)(base + range / -10); break;
    case SB_PAGEDOWN: pos = (int16_t)(base + range / 10); break;
    case SB_THUMBPOSITION: pos = base; break;
    case SB_THUMBTRACK: return TRUE;
    case SB_TOP: pos = min; break;
    case SB_BOTTOM: pos = max; break;
    case SB_ENDSCROLL: return TRUE;
    default: pos = base; break;
    }
    // The bar keeps the position inside its range: -1 becomes 0, 51 becomes 50.
    SetScrollPos(hwndBar, SB_CTL, pos, TRUE);
    return FALSE;
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(hDlg);
        return TRUE;

    case WM_CTLCOLOR:
        if ((HWND)LOWORD(lParam) == GetDlgItem(hDlg, IDC_COLOR_SWATCH))
            return (BOOL)SwatchBrush();
        return FALSE;

    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            SaveSettings(hDlg);
            EndDialog(hDlg, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_PROTECTED:
            ToggleProtection(hDlg);
            return FALSE;
        case IDC_SET_PASSWORD:
            SetPassword(hDlg);
            return FALSE;
        case IDC_HELP_COMMAND:
            MessageBox(hDlg, szHelpText, szDisplayName, MB_OK);
            return FALSE;
        case IDC_CHANGE_COLOR:
            ChangeColor(hDlg);
            return TRUE;
        }
        return FALSE;

    case WM_HSCROLL:
        return CountScroll((HWND)HIWORD(lParam), wParam, (int16_t)LOWORD(lParam));

    case WM_DESTROY:
        // Nothing else deletes the swatch's last brush, and no GDI object
        // should outlive the dialog.
        if (hbrBackground) {
            DeleteObject(hbrBackground);
            hbrBackground = 0;
        }
        return FALSE;
    }
    if (message == wHelpMessage && wHelpMessage) {
        MessageBox(hDlg, szHelpText, szDisplayName, MB_OK);
        return FALSE;
    }
    return FALSE;
}

// The close check of the saver window.
#include "password/may_close.h"

#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"

BOOL MayCloseSaver(HWND hwnd) {
    HINSTANCE hInstance;
    FARPROC lpfnDialog;
    int16_t result;

    hInstance = (HINSTANCE)GetWindowWord(hwnd, GWW_HINSTANCE);

    // Read afresh every time: protection switched on or off while the saver
    // runs counts from the next attempt.
    if (GetPrivateProfileInt(szSectionBuffer, szPWProtectedKey, DEFAULT_PROTECTED, szIniFile) == 0)
        return TRUE;

    lpfnDialog = MakeProcInstance((FARPROC)DLGGETPASSWORD, hInstance);
    if (!lpfnDialog)
        return FALSE;
    result = DialogBox(hInstance, MAKEINTRESOURCE(IDD_GET_PASSWORD), hwnd, lpfnDialog);
    FreeProcInstance(lpfnDialog);

    // Only the right password ends the prompt with 1; a cancelled prompt, a
    // wrong password and a prompt that could not be shown all keep the
    // saver running.
    return result == 1;
}

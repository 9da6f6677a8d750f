// WinMain: the preparations both modes share (pen support, the section
// name, the help message and its hook), one of the two modes, and the
// clean-up.
#include "shell/winmain.h"

#include "animation/saver_proc.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "settings/config_dialog.h"
#include "shell/help_hook.h"
#include "shell/state.h"

typedef void (*REGISTERPENAPP)(WORD flags, BOOL registering);

enum SaverMode {
    MODE_SAVER,               // run the saver
    MODE_CONFIGURE_OWNED,     // configuration dialog owned by the active window
    MODE_CONFIGURE,           // configuration dialog without owner
};

// The desktop starts a saver with one of these, alone on the line. Anything
// else, "/s 5" included, opens the configuration dialog without owner.
static const struct {
    LPCSTR text;
    SaverMode mode;
} CommandLines[] = {
    {"/s", MODE_SAVER},
    {"-s", MODE_SAVER},
    {"s", MODE_SAVER},
    {"/c", MODE_CONFIGURE_OWNED},
    {"-c", MODE_CONFIGURE_OWNED},
    {"c", MODE_CONFIGURE_OWNED},
};

// ---------------------------------------------------------------------------
// Process-wide state of the entry point.
static FARPROC lpfnHelpHook;   // procedure instance of the help hook, for the whole run

// ---------------------------------------------------------------------------

static SaverMode ModeFromCommandLine(LPCSTR lpCmdLine) {
    size_t i;

    for (i = 0; i < sizeof CommandLines / sizeof CommandLines[0]; i++)
        if (lstrcmpi(lpCmdLine, CommandLines[i].text) == 0)
            return CommandLines[i].mode;
    return MODE_CONFIGURE;
}

BOOL IsSaverCommandLine(LPCSTR lpCmdLine) {
    return ModeFromCommandLine(lpCmdLine) == MODE_SAVER;
}

static int16_t RunSaver(HINSTANCE hInstance, HINSTANCE hPrevInstance) {
    MSG msg;

    if (!CreateSaverWindow(hInstance, hPrevInstance))
        return 0;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int16_t)msg.wParam;
}

int16_t WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int16_t nCmdShow) {
    REGISTERPENAPP lpfnRegisterPenApp;
    int16_t result;

    hMainInstance = hInstance;

    lpfnRegisterPenApp = (REGISTERPENAPP)GetProcAddress((HMODULE)GetSystemMetrics(SM_PENWINDOWS),
                                                        "RegisterPenApp");
    if (lpfnRegisterPenApp)
        lpfnRegisterPenApp(RPA_DEFAULT, TRUE);

    LoadString(hInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);

    // The dialogs answer the message registered under the section name; with
    // no such message there is nothing for the hook to post.
    wHelpMessage = RegisterWindowMessage(szSectionBuffer);
    if (wHelpMessage) {
        lpfnHelpHook = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, hInstance);
        lpfnPreviousHook = SetWindowsHook(WH_MSGFILTER, lpfnHelpHook);
    }

    switch (ModeFromCommandLine(lpCmdLine)) {
    case MODE_SAVER:
        result = RunSaver(hInstance, hPrevInstance);
        break;
    case MODE_CONFIGURE_OWNED:
        result = RunConfigureDialog(hInstance, TRUE);
        break;
    default:
        result = RunConfigureDialog(hInstance, FALSE);
        break;
    }

    if (lpfnRegisterPenApp)
        lpfnRegisterPenApp(RPA_DEFAULT, FALSE);
    if (wHelpMessage) {
        UnhookWindowsHook(WH_MSGFILTER, lpfnHelpHook);
        FreeProcInstance(lpfnHelpHook);
    }
    return result;
}

BOOL CreateSaverWindow(HINSTANCE hInstance, HINSTANCE hPrevInstance) {
    WNDCLASS wc;

    // Only the first instance runs a saver.
    if (hPrevInstance)
        return FALSE;

    wc.style = SAVER_CLASS_STYLE;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, MAKEINTRESOURCE(IDI_SAVER));
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = NULL;
    wc.lpszClassName = SAVER_CLASS_NAME;
    if (!RegisterClass(&wc))
        return FALSE;

    hwndSaver = CreateWindowEx(WS_EX_TOPMOST, SAVER_CLASS_NAME, "", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0,
                               hInstance, NULL);
    return hwndSaver != 0;
}

int16_t RunConfigureDialog(HINSTANCE hInstance, BOOL useActiveOwner) {
    FARPROC lpfnDialog;
    HWND hwndOwner;

    lpfnDialog = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, hInstance);
    if (!lpfnDialog)
        return 0;

    hwndOwner = useActiveOwner ? GetActiveWindow() : 0;
    if (RegisterSaverDialogClasses(hInstance)) {
        hwndSaver = 0;
        DialogBox(hInstance, MAKEINTRESOURCE(IDD_CONFIGURE), hwndOwner, lpfnDialog);
    }
    FreeProcInstance(lpfnDialog);
    return 1;
}

// The configuration dialog uses only the system's own controls.
BOOL RegisterSaverDialogClasses(HINSTANCE hInstance) { return TRUE; }

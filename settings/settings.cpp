// Reading and writing the saver's settings in "control.ini", and the texts
// of the string table that the settings and password code share.
#include "settings/settings.h"

#include "platform/win16.h"
#include "shell/state.h"

// ---------------------------------------------------------------------------
// Process-wide state of the settings store.
SAVERSETTINGS SaverSettings;                            // as last read by ReadSaverSettings

char szPWProtectedKey[PWPROTECTED_KEY_LEN];             // key of the protection flag
char szIniFile[INI_FILE_LEN];                           // profile file of every profile call
char szSharedSection[SHARED_SECTION_LEN];               // section shared by all savers
char szPasswordKey[PASSWORD_KEY_LEN];                   // key of the scrambled password
char szPasswordMismatch[MESSAGE_TEXT_LEN];              // change-password: retyped text differs
char szChangePasswordCaption[CAPTION_LEN];              // change-password: message box caption
char szOldPasswordWrong[MESSAGE_TEXT_LEN];              // change-password: old password wrong
char szHelpNoMemory[MESSAGE_TEXT_LEN];                  // help could not be started
char szHelpFile[HELP_FILE_LEN];                         // help file of the change-password dialog
char szDisplayName[DISPLAY_NAME_LEN] = "Solvane";       // caption of help and unlock boxes; never changes

// ---------------------------------------------------------------------------

void LoadSaverStrings() {
    LoadString(hMainInstance, IDS_PWPROTECTED_KEY, szPWProtectedKey, PWPROTECTED_KEY_LEN);
    LoadString(hMainInstance, IDS_INI_FILE, szIniFile, INI_FILE_LEN);
    LoadString(hMainInstance, IDS_SHARED_SECTION, szSharedSection, SHARED_SECTION_LEN);
    LoadString(hMainInstance, IDS_PASSWORD_KEY, szPasswordKey, PASSWORD_KEY_LEN);
    LoadString(hMainInstance, IDS_PASSWORD_MISMATCH, szPasswordMismatch, MESSAGE_TEXT_LEN);
    LoadString(hMainInstance, IDS_CHANGE_PASSWORD_CAPTION, szChangePasswordCaption, CAPTION_LEN);
    LoadString(hMainInstance, IDS_OLD_PASSWORD_WRONG, szOldPasswordWrong, MESSAGE_TEXT_LEN);
    LoadString(hMainInstance, IDS_HELP_FILE, szHelpFile, HELP_FILE_LEN);
    LoadString(hMainInstance, IDS_HELP_NO_MEMORY, szHelpNoMemory, MESSAGE_TEXT_LEN);
}

void ReadSaverSettings() {
    char szColor[COLOR_TEXT_LEN];

    SaverSettings.refreshInterval =
        GetPrivateProfileInt(szSectionBuffer, SZ_REFRESH_SPEED_KEY, DEFAULT_REFRESH_INTERVAL, szIniFile);
    SaverSettings.passwordProtected =
        (int16_t)GetPrivateProfileInt(szSectionBuffer, szPWProtectedKey, DEFAULT_PROTECTED, szIniFile);

    // An empty value is a present key: it converts to 0, black. Only an
    // absent key gets the default colour.
    GetPrivateProfileString(szSectionBuffer, SZ_BACKGROUND_COLOR_READ_KEY, SZ_DEFAULT_BACKGROUND_COLOR,
                            szColor, COLOR_TEXT_LEN, szIniFile);
    SaverSettings.backgroundColor = (COLORREF)crt::strtol(szColor, NULL, 0);

    SaverSettings.spriteCount =
        (int16_t)GetPrivateProfileInt(szSectionBuffer, SZ_SPRITE_COUNT_KEY, DEFAULT_SPRITE_COUNT, szIniFile);

    // A zero interval would stop the timer; any other value, however large,
    // is a valid interval.
    if (SaverSettings.refreshInterval == 0)
        SaverSettings.refreshInterval = DEFAULT_REFRESH_INTERVAL;
    if (SaverSettings.spriteCount < 0)
        SaverSettings.spriteCount = 0;
    if (SaverSettings.spriteCount > MAX_SPRITE_COUNT)
        SaverSettings.spriteCount = MAX_SPRITE_COUNT;
}

void WriteProfileUInt(LPCSTR section, LPCSTR key, UINT value) {
    char szValue[NUMBER_TEXT_LEN];

    wsprintf(szValue, "%u", value);
    WritePrivateProfileString(section, key, szValue, szIniFile);
}

// "0x%lx" has no leading zeros; strtol with base 0 reads it back unchanged
// for every colour whose top byte is 0.
void WriteBackgroundColor(COLORREF color) {
    char szValue[NUMBER_TEXT_LEN];

    wsprintf(szValue, "0x%lx", color);
    WritePrivateProfileString(szSectionBuffer, SZ_BACKGROUND_COLOR_WRITE_KEY, szValue, szIniFile);
}

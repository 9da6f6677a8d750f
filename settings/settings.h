// The settings store: the profile keys with their defaults and limits, the
// texts loaded from the string table, and the formats settings are written in.
#pragma once

#include "platform/win16_types.h"

// String table ids. 1007, the saver's own section, is loaded once by WinMain
// into szSectionBuffer (shell/state.h).
#define IDS_PWPROTECTED_KEY 1000
#define IDS_INI_FILE 1001
#define IDS_SHARED_SECTION 1002
#define IDS_PASSWORD_KEY 1003
#define IDS_PASSWORD_MISMATCH 1004
#define IDS_CHANGE_PASSWORD_CAPTION 1005
#define IDS_OLD_PASSWORD_WRONG 1006
#define IDS_SAVER_SECTION 1007
#define IDS_HELP_NO_MEMORY 1008
#define IDS_HELP_FILE 1009

// Buffer lengths in characters, terminator included.
#define PWPROTECTED_KEY_LEN 22
#define INI_FILE_LEN 13
#define SHARED_SECTION_LEN 22
#define PASSWORD_KEY_LEN 16
#define MESSAGE_TEXT_LEN 255
#define CAPTION_LEN 30
#define HELP_FILE_LEN 13
#define DISPLAY_NAME_LEN 40

// Key names that are fixed in the program rather than loaded. The colour is
// read and written under two spellings; profile names ignore case, so both
// name the same key.
#define SZ_REFRESH_SPEED_KEY "Refresh Speed"
#define SZ_BACKGROUND_COLOR_READ_KEY "Background Color"
#define SZ_BACKGROUND_COLOR_WRITE_KEY "Background color"
#define SZ_SPRITE_COUNT_KEY "Solvane"

// Defaults for keys that are absent.
#define DEFAULT_REFRESH_INTERVAL 10
#define DEFAULT_PROTECTED 0
#define SZ_DEFAULT_BACKGROUND_COLOR "0xffff80"
#define DEFAULT_SPRITE_COUNT 8
#define MAX_SPRITE_COUNT 50

#define COLOR_TEXT_LEN 56    // the colour is read as at most 55 characters
#define NUMBER_TEXT_LEN 40   // what WriteProfileUInt and the colour writer format into

struct SAVERSETTINGS {
    UINT refreshInterval;       // timer interval in ms, 1..65535
    int16_t passwordProtected;  // 0 off, anything else on
    COLORREF backgroundColor;   // 0x00bbggrr as converted from the profile text
    int16_t spriteCount;        // 0..50
};

extern SAVERSETTINGS SaverSettings;

extern char szPWProtectedKey[PWPROTECTED_KEY_LEN];          // 1000 "PWProtected"
extern char szIniFile[INI_FILE_LEN];                        // 1001 "control.ini": every profile access
extern char szSharedSection[SHARED_SECTION_LEN];            // 1002 "ScreenSaver": holds the password
extern char szPasswordKey[PASSWORD_KEY_LEN];                // 1003 "Password"
extern char szPasswordMismatch[MESSAGE_TEXT_LEN];           // 1004
extern char szChangePasswordCaption[CAPTION_LEN];           // 1005 "Change Password"
extern char szOldPasswordWrong[MESSAGE_TEXT_LEN];           // 1006
extern char szHelpNoMemory[MESSAGE_TEXT_LEN];               // 1008
extern char szHelpFile[HELP_FILE_LEN];                      // 1009 "control.hlp"
extern char szDisplayName[DISPLAY_NAME_LEN];                // "Solvane", fixed

void LoadSaverStrings();
void ReadSaverSettings();
void WriteProfileUInt(LPCSTR section, LPCSTR key, UINT value);
void WriteBackgroundColor(COLORREF color);

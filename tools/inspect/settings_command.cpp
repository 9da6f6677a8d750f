// solvane-inspect settings: the four settings as the saver reads them at start.
#include <cstdio>

#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "tools/inspect/inspect.h"

namespace inspect {

int SettingsCommand(int argc, char **argv, std::string &out) {
    if (argc != 1) return UsageError("settings takes no arguments");

    // The same order as the saver: the section name first (WinMain), then
    // the strings and the settings (window creation).
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    LoadSaverStrings();
    ReadSaverSettings();

    char line[160];
    snprintf(line, sizeof line,
             "{\"refresh_interval\": %u, \"protected\": %d, \"background\": \"0x%08x\", \"count\": %d}\n",
             unsigned(SaverSettings.refreshInterval), int(SaverSettings.passwordProtected),
             unsigned(SaverSettings.backgroundColor), int(SaverSettings.spriteCount));
    out += line;
    return kOk;
}

}  // namespace inspect

/*
 * Registers the program's resources, then loads the section name and saver strings from them, so
 * settings code can run against a temporary profile.
 */
#include "tests/support/settings_fixture.h"

#include "platform/kernel/resource_table.h"
#include "platform/win16.h"
#include "resources/resources.h"
#include "settings/settings.h"
#include "shell/state.h"

namespace testsupport {

void SettingsFixture::SetUp() {
    platform::RegisterModuleResources(&kSolvaneResources);
    hMainInstance = platform::ProgramInstance();
    LoadString(hMainInstance, IDS_SAVER_SECTION, szSectionBuffer, SECTION_BUFFER_LEN);
    LoadSaverStrings();
}

void SettingsFixture::WriteSection(const std::string &lines) const {
    // Overwrites the profile, so a second call replaces the earlier lines.
    home.WriteFile(home.ProfilePath(), "[ScreenSaver.Solvane]\n" + lines);
}

}  // namespace testsupport

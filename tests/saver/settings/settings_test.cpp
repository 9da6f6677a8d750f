/*
 * Checks the round trip between the profile file and the global SaverSettings: ReadSaverSettings
 * fills the struct from text, and WriteProfileUInt and WriteBackgroundColor put values back. The
 * reading tests mostly run a table, writing a section for each row, reading it and comparing one
 * field. Because the struct is global and keeps its last contents, each check of a field has to
 * follow a fresh ReadSaverSettings.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win16.h"
#include "settings/settings.h"
#include "shell/state.h"
#include "tests/support/settings_fixture.h"

namespace {

using Settings = testsupport::SettingsFixture;

TEST_F(Settings, StringsAreLoadedIntoTheirBuffers) {
    // The section and file names decide where the settings live: the write tests below pass these
    // same buffers to the profile calls.
    EXPECT_STREQ(szSectionBuffer, "ScreenSaver.Solvane");
    EXPECT_STREQ(szPWProtectedKey, "PWProtected");
    EXPECT_STREQ(szIniFile, "control.ini");
    EXPECT_STREQ(szSharedSection, "ScreenSaver");
    EXPECT_STREQ(szPasswordKey, "Password");
    EXPECT_STREQ(szChangePasswordCaption, "Change Password");
    EXPECT_STREQ(szHelpFile, "control.hlp");
    EXPECT_STREQ(szPasswordMismatch,
                 "The values for New Password and Retype New Password do not match.\n\nTry again.");
    EXPECT_STREQ(szOldPasswordWrong,
                 "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.");
    EXPECT_STREQ(szHelpNoMemory,
                 "Not enough memory to start Help.\n\nQuit one or more applications to increase available "
                 "memory, and then try again.");
    EXPECT_STREQ(szDisplayName, "Solvane");
}

TEST_F(Settings, DefaultsWithoutAProfileFile) {
    // No default equals 1, so a field that the read failed to set would show up here.
    SaverSettings = SAVERSETTINGS{1, 1, 1, 1};
    ReadSaverSettings();
    EXPECT_EQ(SaverSettings.refreshInterval, 10);
    EXPECT_EQ(SaverSettings.passwordProtected, 0);
    EXPECT_EQ(SaverSettings.backgroundColor, 0xFFFF80u);
    EXPECT_EQ(SaverSettings.spriteCount, 8);
}

struct NumberCase {
    const char *text;
    // An int holds both 65535 and -1, so a 16-bit field read with the wrong sign cannot pass as
    // equal.
    int expected;
};

TEST_F(Settings, RefreshIntervalZeroBecomesTheDefault) {
    const NumberCase cases[] = {{"0", 10}, {"5", 5}, {"1", 1}, {"65535", 65535}};
    for (const NumberCase &c : cases) {
        WriteSection(std::string("Refresh Speed=") + c.text + "\n");
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.refreshInterval, c.expected) << "Refresh Speed=" << c.text;
    }
}

TEST_F(Settings, SpriteCountIsClampedAsASigned16BitNumber) {
    // 40000 taken as signed 16 bits is 40000 - 65536 = -25536, and 65535 is -1, so both clamp to
    // 0, while 51 clamps to 50. Unlike the interval, a stored 0 stays 0.
    const NumberCase cases[] = {{"51", 50}, {"40000", 0}, {"50", 50}, {"0", 0}, {"1", 1}, {"65535", 0}};
    for (const NumberCase &c : cases) {
        WriteSection(std::string("Solvane=") + c.text + "\n");
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.spriteCount, c.expected) << "Solvane=" << c.text;
    }
}

TEST_F(Settings, ProtectionFlagIsReadAsStored) {
    // 7 is not reduced to 1, so users of the flag must test for non-zero.
    const NumberCase cases[] = {{"0", 0}, {"1", 1}, {"7", 7}};
    for (const NumberCase &c : cases) {
        WriteSection(std::string("PWProtected=") + c.text + "\n");
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.passwordProtected, c.expected) << "PWProtected=" << c.text;
    }
}

struct ColorCase {
    const char *line;   // the whole profile line, or null for no key
    COLORREF expected;
};

TEST_F(Settings, BackgroundColourConvertsLikeStrtolBaseZero) {
    // The prefix picks the base: 0377 is octal, 3*64 + 7*8 + 7 = 255. Text without digits gives 0,
    // not the default, which is only for a missing key. 0xffffffff stops at the largest 32-bit
    // signed value, and -0x10 wraps to 0xFFFFFFF0.
    const ColorCase cases[] = {
        {"Background Color=255", 0x0000FF},
        {"Background Color=0377", 0x0000FF},
        {"Background Color=0xFF", 0x0000FF},
        {"Background Color=  0x80", 0x000080},
        {"Background Color=blue", 0},
        {"Background Color=0xffffffff", 0x7FFFFFFF},
        {"Background Color=-0x10", COLORREF(-0x10)},
        {"background color=0x123456", 0x123456},
        {"Background Color=", 0},
        {nullptr, 0xFFFF80},
    };
    for (const ColorCase &c : cases) {
        // The row without a colour line still writes another key, so the section exists and only
        // the key is missing.
        WriteSection(c.line ? std::string(c.line) + "\n" : std::string("Solvane=3\n"));
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.backgroundColor, c.expected) << (c.line ? c.line : "(no key)");
    }
}

TEST_F(Settings, WriteProfileUIntWritesUnsignedDecimal) {
    char text[40];
    WriteProfileUInt(szSectionBuffer, SZ_REFRESH_SPEED_KEY, 65535);
    GetPrivateProfileString(szSectionBuffer, SZ_REFRESH_SPEED_KEY, "", text, sizeof text, szIniFile);
    EXPECT_STREQ(text, "65535");

    WriteProfileUInt(szSectionBuffer, SZ_SPRITE_COUNT_KEY, 0);
    GetPrivateProfileString(szSectionBuffer, SZ_SPRITE_COUNT_KEY, "", text, sizeof text, szIniFile);
    EXPECT_STREQ(text, "0");

    // Reading both back also shows that the second write left the first key in place.
    ReadSaverSettings();
    EXPECT_EQ(SaverSettings.refreshInterval, 65535);
    EXPECT_EQ(SaverSettings.spriteCount, 0);
}

TEST_F(Settings, WrittenColoursReadBackUnchanged) {
    struct {
        COLORREF color;
        const char *text;
    } cases[] = {{0, "0x0"}, {0xFFFF80, "0xffff80"}, {0x000080, "0x80"}, {0xFFFFFF, "0xffffff"}, {0x0A0B0C, "0xa0b0c"}};
    for (const auto &c : cases) {
        char text[40];
        WriteBackgroundColor(c.color);
        GetPrivateProfileString(szSectionBuffer, SZ_BACKGROUND_COLOR_WRITE_KEY, "", text, sizeof text, szIniFile);
        // The stored text is compared too, as a writer and reader sharing one mistake would still
        // agree; the digits are lower case without leading zeros.
        EXPECT_STREQ(text, c.text);
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.backgroundColor, c.color) << c.text;
    }
}

}  // namespace

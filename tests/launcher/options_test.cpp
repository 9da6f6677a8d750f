/*
 * Checks how the words and the environment a saver is started with become start options, and how
 * those options change what the saver reads from its profile. Parse feeds words to
 * shell::ParseStartOptions, and the tables of accepted and refused lines run through it. Colour
 * texts are tried against a small database file that the fixture writes. The last group follows a
 * value all the way: parse, then ApplyProfileOverrides, then ReadSaverSettings, which must come
 * last because it fills the global SaverSettings that the checks look at. The overrides outlast a
 * test, so its fixture clears them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/profile_override.h"
#include "platform/win16.h"
#include "settings/settings.h"
#include "launcher/options.h"
#include "shell/state.h"
#include "tests/support/settings_fixture.h"
#include "tests/support/temp_home.h"

namespace {

using shell::StartAction;
using shell::StartOptions;

// One parse with all its results: the returned action, and the options and message that the same
// call fills in.
struct Parsed {
    StartAction action;
    StartOptions options;
    std::string why;
};

// argv as the shell would split words; env is XSCREENSAVER_WINDOW.
Parsed Parse(std::vector<const char *> words, const char *env = nullptr) {
    // The list is a copy, so a table row can be parsed without being changed. The name stands in
    // the argv[0] place; no null pointer follows the last word, so the count passed along is what
    // bounds the list.
    words.insert(words.begin(), "solvane");
    Parsed p;
    p.action = shell::ParseStartOptions(int(words.size()), words.data(), env, p.options, p.why);
    return p;
}

// -------------------------------------------------------------------------
// What WinMain gets, and whether the saver draws into a window of another
// program.

struct ModeCase {
    // Becomes part of the test's name, so two rows must still differ once everything but letters
    // and digits has turned into an underscore.
    const char *name;
    std::vector<const char *> words;
    const char *env;
    const char *commandLine;
    bool foreign;
    // With foreign set, 0 stands for the root window; without it, 0 is just the value when no
    // window was given.
    unsigned long windowId;
};

// The rows also fix who wins. An id from --window-id goes before the environment's, so 0x10 gives
// 16 and not 77. The environment turns an empty line or a plain /s into a saver run in that
// window, but /c and "/s 5" keep their meaning and get no window.
const ModeCase kModes[] = {
    {"no words configure", {}, nullptr, "", false, 0},
    {"desktop saver line", {"/s"}, nullptr, "/s", false, 0},
    {"dash words are command lines", {"-S"}, nullptr, "-S", false, 0},
    {"line with a number keeps its meaning", {"/s", "5"}, nullptr, "/s 5", false, 0},
    {"configure owned", {"/c"}, nullptr, "/c", false, 0},
    {"root alone is the root window", {"--root"}, nullptr, "/s", true, 0},
    {"xsecurelock spelling, decimal id", {"-root"}, "4194305", "/s", true, 4194305},
    {"xscreensaver spelling, hex id", {"--root"}, "0x40000C", "/s", true, 0x40000C},
    {"environment alone runs the saver there", {}, "0x40000c", "/s", true, 0x40000C},
    {"environment with /s", {"/s"}, "77", "/s", true, 77},
    {"environment leaves /c alone", {"/c"}, "77", "/c", false, 0},
    {"environment leaves other lines alone", {"/s", "5"}, "77", "/s 5", false, 0},
    {"empty environment is not set", {"--root"}, "", "/s", true, 0},
    {"window id beats environment", {"--window-id", "0x10"}, "77", "/s", true, 16},
    {"window id with equals", {"-window-id=12"}, nullptr, "/s", true, 12},
    {"window id with /s beside it", {"/s", "--window-id", "12"}, nullptr, "/s", true, 12},
};

// Adds nothing to the base; TEST_P needs a class that carries the parameter type.
class Modes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Modes, CommandLineAndTarget) {
    const ModeCase &c = GetParam();
    Parsed p = Parse(c.words, c.env);
    // Ends the case here, so an unexpected refusal shows its own text and not a row of mismatched
    // options.
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    EXPECT_EQ(p.options.commandLine, c.commandLine);
    EXPECT_EQ(p.options.foreign, c.foreign);
    EXPECT_EQ(p.options.windowId, c.windowId);
}

// The function at the end names each case after its row, which gives
// StartOptions/Modes.CommandLineAndTarget/no_words_configure for the first one.
INSTANTIATE_TEST_SUITE_P(StartOptions, Modes, ::testing::ValuesIn(kModes),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             // googletest takes only letters, digits and underscores in these
                             // names. The cast matters because isalnum is undefined for a negative
                             // char.
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// -------------------------------------------------------------------------
// Values, and the words that are refused with the text that says why.

TEST(StartOptions, ValuesForOneRun) {
    Parsed p = Parse({"--count", "0", "--delay", "20000", "--background", "#336699", "--scale", "2", "/s"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    // Zero is a count that was asked for and must not be taken for a missing option.
    EXPECT_EQ(p.options.spriteCount, 0);
    EXPECT_EQ(p.options.refreshInterval, 20u);
    // Red 0x33 ends up in the lowest byte and blue 0x99 in the highest of the three.
    EXPECT_EQ(p.options.background, 0x996633u);  // 0x00bbggrr
    EXPECT_EQ(p.options.scale, 2);
    EXPECT_EQ(p.options.commandLine, "/s");
}

// The option is in microseconds, the interval in milliseconds. 1500 gives 2, so the fraction is
// not just cut off, and 0 is raised to 1. The largest delay accepted, 65535000, gives 65535, the
// most that 16 bits hold.
TEST(StartOptions, DelayBecomesAnIntervalOfAtLeastOneMillisecond) {
    const struct {
        const char *usec;
        unsigned ms;
    } cases[] = {{"0", 1}, {"499", 1}, {"1500", 2}, {"10000", 10}, {"65535000", 65535}};
    for (const auto &c : cases) {
        Parsed p = Parse({"--root", "--delay", c.usec});
        ASSERT_EQ(p.action, StartAction::Run) << c.usec << ": " << p.why;
        EXPECT_EQ(p.options.refreshInterval, c.ms) << c.usec;
    }
}

// The two spellings, one dash with an equals sign and two dashes with a separate word, must set
// the same value; otherwise 3 would survive here.
TEST(StartOptions, LaterOptionWins) {
    Parsed p = Parse({"--count", "3", "-count=7", "/s"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    EXPECT_EQ(p.options.spriteCount, 7);
}

// Help is the answer even though a complete saver line stands before it.
TEST(StartOptions, HelpAsked) { EXPECT_EQ(Parse({"/s", "--help"}).action, StartAction::Help); }

struct RefusedCase {
    std::vector<const char *> words;
    const char *env;
    const char *says;  // part of the message
};

// Most rows sit just past a limit: 51 sprites, 65535001 microseconds, scale 0 and 4, and
// 0x100000000, the first id that needs more than 32 bits. "--count=3=4" is split at the first
// equals sign, so the value refused is "3=4". The twenty nines do not fit in 64 bits and must be
// refused, not wrapped into range.
const RefusedCase kRefused[] = {
    {{"--count", "51", "/s"}, nullptr, "--count: \"51\" is not a number from 0 to 50"},
    {{"--count", "-1", "/s"}, nullptr, "--count: \"-1\""},
    {{"--count", "5x", "/s"}, nullptr, "--count: \"5x\""},
    {{"--count", "", "/s"}, nullptr, "--count: \"\""},
    {{"--count"}, nullptr, "--count needs a value"},
    {{"--delay", "65535001", "/s"}, nullptr, "from 0 to 65535000"},
    {{"--delay", "99999999999999999999", "/s"}, nullptr, "--delay"},
    {{"--scale", "0"}, nullptr, "--scale: \"0\" is not a number from 1 to 3"},
    {{"--scale", "4"}, nullptr, "--scale"},
    {{"--background", "#12345", "/s"}, nullptr, "\"#12345\" is not a colour"},
    {{"--background", "#gg0000", "/s"}, nullptr, "is not a colour"},
    {{"--window-id", "0"}, nullptr, "--window-id: \"0\" is not a window id"},
    {{"--window-id", "0x"}, nullptr, "not a window id"},
    {{"--window-id", "0x100000000"}, nullptr, "not a window id"},
    {{"--window-id", "12abc"}, nullptr, "not a window id"},
    {{"--root=1"}, nullptr, "--root takes no value"},
    {{"--frobnicate", "/s"}, nullptr, "unknown option --frobnicate"},
    {{"--count=3=4", "/s"}, nullptr, "--count: \"3=4\""},
    {{"--root", "/c"}, nullptr, "\"/c\" cannot go with it"},
    {{"--window-id", "5", "/s", "5"}, nullptr, "cannot go with it"},
    {{"--root"}, "window", "XSCREENSAVER_WINDOW: \"window\" is not a window id"},
    // For a saver run only: the dialog would write them to the profile.
    {{"--count", "5"}, nullptr, "for the saver only"},
    {{"--background", "#000000", "/c"}, nullptr, "for the saver only"},
    {{"--delay", "10000", "/s", "5"}, nullptr, "for the saver only"},
};

TEST(StartOptions, Refusals) {
    for (const RefusedCase &c : kRefused) {
        Parsed p = Parse(c.words, c.env);
        // Puts the words back together for the failure output, as the rows have no names.
        std::string line;
        for (const char *w : c.words) line += std::string(w) + " ";
        EXPECT_EQ(p.action, StartAction::Refused) << line;
        EXPECT_NE(p.why.find(c.says), std::string::npos) << line << "-> " << p.why;
    }
}

// A huge word is quoted by its first 80 characters only, wherever the
// refusal quotes it; a multi-byte character is never cut.
TEST(StartOptions, ARefusalQuotesAtMostEightyCharacters) {
    // The cases hold bare pointers into these strings, so the strings have to outlive the table.
    const std::string huge(120 * 1024, '7');
    const std::string head80(80, '7');
    // The first 80 characters take 81 bytes here. A cut after 80 bytes would leave half of the
    // two-byte letter, so the expected text ends with that letter whole, then the dots.
    const std::string accents = std::string(79, 'x') + "\xC3\xA9\xC3\xA9";  // 79 letters, then two of 2 bytes
    // The two dashes count towards the 80, which leaves 78 of the letters in the message.
    const std::string unknown = "--" + std::string(200, 'z');
    const std::string rest = std::string(100, 'c');
    // The # counts as well, so 79 digits follow it in the quote.
    const std::string hugeHex = "#" + huge;
    struct Case {
        std::vector<const char *> words;
        const char *env;
        std::string says;
    } cases[] = {
        {{"--count", huge.c_str(), "/s"}, nullptr, "--count: \"" + head80 + "...\" is not a number"},
        {{"--background", huge.c_str(), "/s"}, nullptr, "\"" + head80 + "...\" is not a colour"},
        {{"--background", hugeHex.c_str(), "/s"}, nullptr, "\"#" + head80.substr(1) + "...\" is not a colour"},
        {{"--window-id", huge.c_str()}, nullptr, "--window-id: \"" + head80 + "...\" is not"},
        {{"--root"}, huge.c_str(), "XSCREENSAVER_WINDOW: \"" + head80 + "...\""},
        {{unknown.c_str()}, nullptr, "unknown option --" + std::string(78, 'z') + "..."},
        {{"--root", rest.c_str()}, nullptr, "\"" + std::string(80, 'c') + "...\" cannot go with it"},
        {{"--count", accents.c_str(), "/s"}, nullptr, "\"" + std::string(79, 'x') + "\xC3\xA9...\""},
        {{"--count", head80.c_str(), "/s"}, nullptr, "\"" + head80 + "\" is not"},  // 80 exactly: whole
    };
    for (const Case &c : cases) {
        Parsed p = Parse(c.words, c.env);
        EXPECT_EQ(p.action, StartAction::Refused) << c.says;
        EXPECT_NE(p.why.find(c.says), std::string::npos) << p.why.substr(0, 300);
        // Catches a message that has the shortened quote but also repeats the long word elsewhere.
        EXPECT_LT(p.why.size(), 200u) << c.says;
    }
}

// Unlike count, delay and background, which are refused beside /c, scale is accepted with it.
TEST(StartOptions, ScaleAloneLeavesConfigurationAlone) {
    Parsed p = Parse({"--scale", "3", "/c"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    EXPECT_EQ(p.options.commandLine, "/c");
    EXPECT_EQ(p.options.scale, 3);
}

// -------------------------------------------------------------------------
// Colours, against a small colour database of the test's own.

class Colours : public ::testing::Test {
protected:
    // Writes the database anew for each test. The stream is a temporary, closed at the end of the
    // statement, so the file is complete before a test reads it. The "broken" entry has a red of
    // 300, beyond the 255 a colour byte holds.
    void SetUp() override {
        file = home.Root() + "/rgb.txt";
        std::ofstream(file) << "! a comment line\n"
                               "  0   0 128\t\tnavy\n"
                               "173 216 230\t\tlight blue\n"
                               "300   0   0\t\tbroken\n"
                               "255 255 255\t\twhite\n";
    }
    testsupport::TempHome home;
    std::string file;
};

// Three-digit hex doubles each digit: #abc is aa, bb, cc and gives 0xCCBBAA. Names match whatever
// their case and spaces, so LightBlue finds "light blue": 173, 216, 230 are 0xAD, 0xD8, 0xE6,
// hence 0xE6D8AD.
TEST_F(Colours, HexAndNames) {
    const struct {
        const char *text;
        uint32_t colorref;
    } cases[] = {
        {"#ff0000", 0x0000FF}, {"#00Ff00", 0x00FF00}, {"#abc", 0xCCBBAA}, {"navy", 0x800000},
        {"NAVY", 0x800000},    {"LightBlue", 0xE6D8AD}, {"light blue", 0xE6D8AD}, {"White", 0xFFFFFF},
    };
    for (const auto &c : cases) {
        // No case expects 1, so a call that reports success without storing a colour is noticed.
        uint32_t got = 1;
        std::string why;
        EXPECT_TRUE(shell::ParseColour(c.text, file.c_str(), got, why)) << c.text << ": " << why;
        EXPECT_EQ(got, c.colorref) << c.text;
    }
}

// A name has to match whole: "navy2" is not navy, and "comment" from the remark line is no colour.
// An entry with a value out of range counts as unknown.
TEST_F(Colours, UnknownNamesAndAMissingDatabase) {
    uint32_t got = 0;
    std::string why;
    for (const char *text : {"broken", "", "   ", "comment", "#", "#ffff", "navy2"})
        EXPECT_FALSE(shell::ParseColour(text, file.c_str(), got, why)) << text;
    EXPECT_FALSE(shell::ParseColour("navy", (home.Root() + "/absent.txt").c_str(), got, why));
    EXPECT_NE(why.find("give the colour as #rrggbb"), std::string::npos) << why;
    // Hex needs no database.
    EXPECT_TRUE(shell::ParseColour("#010203", (home.Root() + "/absent.txt").c_str(), got, why));
    EXPECT_EQ(got, 0x030201u);
}

TEST(SystemColours, DebianDatabaseKnowsTheCommonNames) {
    uint32_t got = 0;
    std::string why;
    // The system's database may not be installed, and that is no failure of the parser.
    if (!std::ifstream(shell::kRgbFile)) GTEST_SKIP() << "no " << shell::kRgbFile;
    ASSERT_TRUE(shell::ParseColour("DarkSlateGray", shell::kRgbFile, got, why)) << why;
    // The entry is 47, 79, 79, or 0x2F, 0x4F, 0x4F, with red in the low byte.
    EXPECT_EQ(got, 0x4F4F2Fu);
}

// -------------------------------------------------------------------------
// The values reach the saver through its own profile reads, over what the
// file says, and never go into the file.

class Overrides : public testsupport::SettingsFixture {
protected:
    // Runs after a failed ASSERT too, so values laid over the profile here cannot reach the reads
    // of the next test.
    void TearDown() override { platform::ClearProfileOverrides(); }
};

TEST_F(Overrides, LaidOverTheFileAndNeverWritten) {
    WriteSection("Solvane=20\nRefresh Speed=30\nBackground Color=0x123456\nPWProtected=1\n");
    Parsed p = Parse({"--count", "3", "--delay", "50000", "--background", "#ff8000", "/s"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    // The size counts as well: on a screen too small for a frame the count would become 0, so a
    // roomy one is given.
    shell::ApplyProfileOverrides(p.options, 640, 480);

    ReadSaverSettings();
    EXPECT_EQ(SaverSettings.spriteCount, 3);
    EXPECT_EQ(SaverSettings.refreshInterval, 50u);
    EXPECT_EQ(SaverSettings.backgroundColor, 0x0080FFu);
    EXPECT_EQ(SaverSettings.passwordProtected, 1);  // not overridden: from the file

    // A write still goes to the file, and does not change what a read gets.
    WriteProfileUInt(szSectionBuffer, SZ_SPRITE_COUNT_KEY, 9);
    // The three numbers tell the sources apart: 3 is the override, 9 the file and 8 the default.
    EXPECT_EQ(GetPrivateProfileInt(szSectionBuffer, SZ_SPRITE_COUNT_KEY, 8, szIniFile), 3u);
    EXPECT_NE(home.ReadFile(home.ProfilePath()).find("Solvane=9"), std::string::npos);
    EXPECT_EQ(home.ReadFile(home.ProfilePath()).find("Solvane=3"), std::string::npos);
}

// One pixel short in either direction is enough to bring the count to 0, even when the command
// line asks for 5.
TEST_F(Overrides, NoFlockOnAScreenSmallerThanAFrame) {
    WriteSection("Solvane=20\n");
    Parsed p = Parse({"--count", "5", "/s"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    // The sheets' frames are 69 x 100: a preview of 68 x 200 or 200 x 99
    // has no room, 69 x 100 has.
    const struct {
        int width, height, count;
    } cases[] = {{68, 200, 0}, {200, 99, 0}, {1, 1, 0}, {69, 100, 5}, {640, 480, 5}};
    for (const auto &c : cases) {
        // Each call replaces what the one before laid down; the 0 from 1 x 1 must be gone when 69
        // x 100 follows.
        shell::ApplyProfileOverrides(p.options, c.width, c.height);
        ReadSaverSettings();
        EXPECT_EQ(SaverSettings.spriteCount, c.count) << c.width << "x" << c.height;
    }
    // Without a count of its own the profile's counts again once it fits.
    Parsed plain = Parse({"/s"});
    shell::ApplyProfileOverrides(plain.options, 10, 10);
    ReadSaverSettings();
    EXPECT_EQ(SaverSettings.spriteCount, 0);
    // No count is given here, so this call must remove the earlier 0, not merely add nothing, for
    // the file's 20 to show.
    shell::ApplyProfileOverrides(plain.options, 640, 480);
    ReadSaverSettings();
    EXPECT_EQ(SaverSettings.spriteCount, 20);
}

// No section is written first, so there is no profile file, and a value other than the default can
// come only from the override.
TEST_F(Overrides, WithoutAFileAndOnlyForTheirKeys) {
    Parsed p = Parse({"--count", "0", "/s"});
    ASSERT_EQ(p.action, StartAction::Run) << p.why;
    shell::ApplyProfileOverrides(p.options, 640, 480);
    // Names compare as profile names do; other keys and sections give the
    // default as before, and listing reads only the file.
    EXPECT_EQ(GetPrivateProfileInt(" screensaver.SOLVANE ", "solvane", 8, "control.ini"), 0u);
    // The key is overridden, but in another section, so the default comes back.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver", "Solvane", 8, "control.ini"), 8u);
    char buf[16];
    // The result is the length copied without the closing null, 4 for "dflt".
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver.Solvane", "Refresh Speed", "dflt", buf, sizeof buf, "control.ini"), 4);
    EXPECT_STREQ(buf, "dflt");
    // A null key asks for the names of the section's keys; the overridden one must not turn up
    // among them.
    EXPECT_EQ(GetPrivateProfileString("ScreenSaver.Solvane", nullptr, "", buf, sizeof buf, "control.ini"), 0);
    // Neither laying values over the profile nor reading them may create the file.
    EXPECT_FALSE(std::ifstream(home.ProfilePath()));
}

}  // namespace

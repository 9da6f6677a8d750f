// TranslateMessage through the headless host: keys pressed on a keyboard
// layout become the characters that layout types, in Windows-1252.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <functional>
#include <optional>
#include <utility>

#include "platform/user/startup.h"
#include "tests/support/headless_platform.h"
#include "tests/support/keymaps.h"

namespace {

namespace headless = platform::headless;
using testsupport::LoggedMessage;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

using Typed = std::vector<std::pair<UINT, WPARAM>>;

// No SetUp starts the platform, so a test calls Start or StartOnKeymap first; until then rec is
// empty and Chars and KeyDowns have no log to read. Keys are then pressed on the headless host,
// the message loop runs, and the recorder's log is compared with what was expected.
class TranslateTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 200;

    // The platform on this layout, with one focused window; a full-screen
    // topmost one (the kind the host locks the screen for) when asked.
    void Start(const char *layout, const char *options = "", bool fullScreen = false) {
        headless::KeyboardLayout(layout, "", options);
        StartOnKeymap(fullScreen);
    }
    // The same on the keymap already chosen (a layout by names, or a
    // keymap's text).
    void StartOnKeymap(bool fullScreen = false) {
        // The keymap is already chosen when this runs, so the platform starts up on it.
        headless::Configure(kWidth, kHeight);
        std::string why;
        ASSERT_TRUE(platform::StartPlatform(platform::backend::Headless(), &why)) << why;
        rec.emplace();
        window = fullScreen ? rec->Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight})
                            : rec->Create(0, WS_POPUP | WS_VISIBLE, RECT{10, 10, 60, 60});
        // Keyboard messages go to the window with the focus, and Chars and KeyDowns count those of
        // this window alone; without the focus they would find nothing.
        ASSERT_EQ(GetFocus(), window);
    }
    // The tests that loop over cases call this themselves, and the fixture calls it once more at
    // the end, so a second run on a stopped platform has to do no harm. The recorder goes before
    // the platform it made its windows on.
    void TearDown() override {
        rec.reset();
        platform::StopPlatform();
        // Puts back the plain layout, so that a later test does not begin on this one's.
        headless::KeyboardLayout("us");
    }
    // The character messages the window got, in order.
    Typed Chars() {
        // The pressed keys become messages and then characters while the loop runs; reading the
        // log before that would miss them.
        RunMessageLoopFor(1);
        Typed out;
        for (const LoggedMessage &m : rec->log)
            if (m.hwnd == window && (m.message == WM_CHAR || m.message == WM_DEADCHAR || m.message == WM_SYSCHAR ||
                                     m.message == WM_SYSDEADCHAR))
                out.emplace_back(m.message, m.wParam);
        return out;
    }
    // Does not run the message loop itself, so call it after Chars or RunMessageLoopFor.
    // WM_SYSKEYDOWN is left out: a key pressed as a system key lowers the count.
    std::vector<LoggedMessage> KeyDowns() {
        std::vector<LoggedMessage> out;
        for (const LoggedMessage &m : rec->log)
            if (m.hwnd == window && m.message == WM_KEYDOWN) out.push_back(m);
        return out;
    }

    std::optional<Recorder> rec;
    HWND window = 0;
};

Typed Text(const char *s) {
    Typed out;
    // One byte is one Windows-1252 character here. The cast to BYTE matters for those above 0x7F:
    // where char is signed, 0xE9 would otherwise widen to a huge WPARAM and match no message.
    for (; *s; ++s) out.emplace_back(WM_CHAR, BYTE(*s));
    return out;
}

struct TypingCase {
    const char *name;
    const char *layout, *options;
    std::function<void()> keys;
    Typed expected;
};

// Takes UTF-8, unlike Text: the euro sign is the three bytes E2 82 AC here and the single byte
// 0x80 there.
void TypeOrFail(const char *text) { EXPECT_TRUE(headless::Type(text)) << text; }

const TypingCase kTypingCases[] = {
    {"shifted characters", "us", "", [] { TypeOrFail("Hello, World!"); }, Text("Hello, World!")},
    {"letters where the layout has them", "de", "", [] { TypeOrFail("zy"); }, Text("zy")},
    {"AltGr characters", "de", "", [] { TypeOrFail("@\xE2\x82\xAC{"); }, Text("@\x80{")},
    {"a dead key, then the letter it accents", "de", "",
     [] {
         // The accent is announced as WM_DEADCHAR and held back; the e then arrives as the one
         // character 0xE9, not as two.
         EXPECT_TRUE(headless::TypeKeysym(XKB_KEY_dead_acute));
         TypeOrFail("e");
     },
     {{WM_DEADCHAR, 0xB4}, {WM_CHAR, 0xE9}}},
    {"a dead key, then space: the accent alone", "de", "",
     [] {
         EXPECT_TRUE(headless::TypeKeysym(XKB_KEY_dead_circumflex));
         TypeOrFail(" ");
     },
     {{WM_DEADCHAR, '^'}, {WM_CHAR, '^'}}},
    {"a dead key, then a letter it does not accent: both", "de", "",
     [] {
         // Windows-1252 has no x with a circumflex, so the held accent comes out as a WM_CHAR of
         // its own before the x: three messages for two keys.
         EXPECT_TRUE(headless::TypeKeysym(XKB_KEY_dead_circumflex));
         TypeOrFail("x");
     },
     {{WM_DEADCHAR, '^'}, {WM_CHAR, '^'}, {WM_CHAR, 'x'}}},
    {"a compose sequence", "us", "compose:ralt",
     [] {
         EXPECT_TRUE(headless::TypeKeysym(XKB_KEY_Multi_key));
         TypeOrFail("oc");
     },
     {{WM_CHAR, 0xA9}}},
    {"a character Windows-1252 lacks is not typed", "de", "", [] { TypeOrFail("\xC4\x91" "a"); }, Text("a")},
    {"Caps Lock", "us", "",
     [] {
         // Caps Lock shifts the letter but not the digit, so "a1" gives "A1" and not "A!".
         headless::Key(VK_CAPITAL);
         TypeOrFail("a1");
     },
     Text("A1")},
    {"Ctrl with letters types their control codes, with others nothing", "us", "",
     [] {
         // A letter's control code is its place in the alphabet: A gives 1, Z gives 26 (0x1A).
         // Shift held as well changes nothing, so B still gives 2, and the digit gives no message.
         headless::KeyDown(VK_CONTROL);
         headless::Key('A');
         headless::Key('Z');
         headless::Key('1');
         headless::KeyDown(VK_SHIFT);
         headless::Key('B');
         headless::KeyUp(VK_SHIFT);
         headless::KeyUp(VK_CONTROL);
     },
     {{WM_CHAR, 0x01}, {WM_CHAR, 0x1A}, {WM_CHAR, 0x02}}},
    {"Alt with a letter is a system character", "us", "",
     [] {
         // Key takes a virtual key, hence the capital F; the character is a small f because Shift
         // is up.
         headless::KeyDown(VK_MENU);
         headless::Key('F');
         headless::KeyUp(VK_MENU);
     },
     {{WM_SYSCHAR, 'f'}}},
};

TEST_F(TranslateTest, KeysTypeWhatTheLayoutTypes) {
    for (const TypingCase &c : kTypingCases) {
        SCOPED_TRACE(c.name);
        Start(c.layout, c.options);
        c.keys();
        EXPECT_EQ(Chars(), c.expected);
        TearDown();
    }
}

// A key is the key its keysym names, wherever the keymap puts it; keys
// that Windows 3.1 had no code for still have one, and those without a
// character type nothing.
TEST_F(TranslateTest, KeysHaveTheVirtualKeyTheirKeysymNames) {
    // The codes expected where the keysym has no virtual key of its own: the first when the key
    // types a character, the second when it types none, as with AltGr.
    constexpr WORD kOtherCharacter = 0xDF, kOtherKey = 0xE9;
    struct Case {
        const char *name;
        const char *layout, *options, *keymap;
        // Run before the log is cleared, so keys pressed here, such as Num Lock, are not counted
        // with the key under test.
        std::function<void()> before;
        uint32_t keycode;
        WORD vk;
        Typed typed;
    } cases[] = {
        {"Return on Escape's keycode", nullptr, nullptr, testsupport::kSwappedKeymap, {}, 9, VK_RETURN, {{WM_CHAR, '\r'}}},
        {"Escape on Return's keycode", nullptr, nullptr, testsupport::kSwappedKeymap, {}, 36, VK_ESCAPE, {{WM_CHAR, 0x1B}}},
        {"a character on Escape's keycode", nullptr, nullptr, testsupport::kTypedKeymap, {}, 9, kOtherCharacter, Text("!")},
        {"a letter on the digit row", nullptr, nullptr, testsupport::kTypedKeymap, {}, 10, 'A', Text("a")},
        {"Return on a digit's keycode", nullptr, nullptr, testsupport::kTypedKeymap, {}, 11, VK_RETURN, {{WM_CHAR, '\r'}}},
        {"a key the keymap leaves empty", nullptr, nullptr, testsupport::kTypedKeymap, {}, 100, kOtherKey, {}},
        {"Caps Lock made Escape", "us", "caps:swapescape", nullptr, {}, 66, VK_ESCAPE, {{WM_CHAR, 0x1B}}},
        {"Caps Lock made Control", "us", "ctrl:nocaps", nullptr, {}, 66, VK_CONTROL, {}},
        {"Super", "us", "", nullptr, {}, 133, VK_LWIN, {}},
        {"the right Super", "us", "", nullptr, {}, 134, VK_RWIN, {}},
        {"Menu", "us", "", nullptr, {}, 135, VK_APPS, {}},
        {"Mute", "us", "", nullptr, {}, 121, VK_VOLUME_MUTE, {}},
        {"Play", "us", "", nullptr, {}, 172, VK_MEDIA_PLAY_PAUSE, {}},
        {"F13, a launcher key by its keysym", "us", "", nullptr, {}, 191, WORD(VK_F1 + 12), {}},
        {"AltGr", "de", "", nullptr, {}, 108, kOtherKey, {}},
        {"the keypad's 7 without Num Lock", "us", "", nullptr, {}, 79, VK_HOME, {}},
        {"the keypad's 7 with Num Lock", "us", "", nullptr, [] { headless::Key(VK_NUMLOCK); }, 79, WORD(VK_NUMPAD0 + 7),
         Text("7")},
        {"the digit row of a layout with other characters there", "fr", "", nullptr, {}, 10, '1', Text("&")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case gives either a keymap's text or a layout with options; the layout is null in the
        // first kind and must not be passed on.
        if (c.keymap) headless::KeyboardKeymap(c.keymap);
        else headless::KeyboardLayout(c.layout, "", c.options);
        StartOnKeymap();
        // Most cases leave this empty, and calling an empty std::function throws.
        if (c.before) c.before();
        RunMessageLoopFor(1);
        rec->Clear();
        headless::KeycodeDown(c.keycode);
        headless::KeycodeUp(c.keycode);
        // Chars comes first because it runs the loop that delivers the key-down which KeyDowns
        // then looks for.
        Typed typed = Chars();
        ASSERT_EQ(KeyDowns().size(), 1u);
        EXPECT_EQ(KeyDowns()[0].wParam, c.vk);
        EXPECT_EQ(typed, c.typed);
        TearDown();
    }
}

// Letters have the virtual key of the letter, wherever the layout has it;
// the scan code still says which key it was.
TEST_F(TranslateTest, LettersHaveTheVirtualKeyOfTheLayout) {
    Start("de");
    TypeOrFail("z");
    RunMessageLoopFor(1);
    ASSERT_EQ(KeyDowns().size(), 1u);
    EXPECT_EQ(KeyDowns()[0].wParam, WPARAM('Z'));
    // Bits 16 to 23 of lParam hold the scan code. It follows the key's position, while wParam
    // follows the layout.
    EXPECT_EQ((KeyDowns()[0].lParam >> 16) & 0xFF, 0x15) << "the key where a US keyboard has Y";
}

// AltGr chooses the character of the next key: it is no Alt, so no
// system keys and no mnemonics.
TEST_F(TranslateTest, AltGrIsNoAltKey) {
    Start("de");
    TypeOrFail("@");
    RunMessageLoopFor(1);
    for (const LoggedMessage &m : rec->log) EXPECT_NE(m.message, UINT(WM_SYSKEYDOWN));
    // The German @ is AltGr with Q, so two key-downs are due: AltGr first, then Q.
    ASSERT_EQ(KeyDowns().size(), 2u);
    EXPECT_NE(KeyDowns()[0].wParam, WPARAM(VK_MENU));
    EXPECT_EQ(KeyDowns()[1].wParam, WPARAM('Q'));
}

// A password typed in the configuration must be typeable at the prompt:
// the saver's full-screen window gets the same characters as any other.
TEST_F(TranslateTest, TheSaversWindowGetsTheSameCharacters) {
    const char *text = "P\xC3\xA4ss w\xC3\xB6rd@\xE2\x82\xAC";  // "Päss wörd@€"
    Typed got[2];
    // The counter serves as the flag for Start and as the index into got: 0 is the small window, 1
    // the full-screen one.
    for (int fullScreen = 0; fullScreen < 2; ++fullScreen) {
        Start("de", "", fullScreen);
        EXPECT_EQ(headless::ScreenLocked(), fullScreen == 1);
        TypeOrFail(text);
        got[fullScreen] = Chars();
        TearDown();
    }
    EXPECT_EQ(got[0], Text("P\xE4ss w\xF6rd@\x80"));
    // The first result is checked against the text itself, so equality here proves both right, not
    // merely alike.
    EXPECT_EQ(got[1], got[0]);
}

}  // namespace

/*
 * Pins down the password scrambler from single bytes up to the final comparison. It checks which
 * bytes count as acceptable, then how one mixing step keeps or drops a result, then the forms
 * whole passwords take, and last how typed text is matched against a stored form. Expected values
 * come from a separately written byte set and hand-worked results, so a change in the scrambling
 * shows up here as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "password/scramble.h"
#include "platform/win16.h"

namespace {

// The text must be shorter than PASSWORD_LEN, since the copy has no bound of its own and the
// zeroed tail ends the string. The result stops at the first zero byte, so a zero inside a form
// shows up as a shorter string.
std::string Scrambled(const std::string &text) {
    char buf[PASSWORD_LEN] = {0};
    memcpy(buf, text.data(), text.size());
    ScramblePassword(buf);
    return std::string(buf);
}

std::string Hex(const std::string &s) {
    static const char *digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps bytes above 0x7F from giving a negative index; 0xE5 becomes "e5",
    // high half first.
    for (unsigned char c : s) out += digits[c >> 4], out += digits[c & 15];
    return out;
}

// The accepted set written out as ranges, independently of the code.
bool Accepted(int v) {
    if (v >= 0x21 && v <= 0x7E) return v != 0x3D && v != 0x5B && v != 0x5D;
    if (v == 0x91 || v == 0x92) return true;
    return v >= 0xA0 && v <= 0xFF;
}

TEST(Scramble, AcceptedSetIsExactlyTheDocumentedBytes) {
    // The counter is an int because a BYTE would wrap to 0 before reaching 256.
    for (int v = 0; v < 256; ++v) EXPECT_EQ(bool(IsScrambleByte(BYTE(v))), Accepted(v)) << "byte 0x" << std::hex << v;
}

// A refused result leaves the byte alone, so expected equals ch in those rows: 0x41 ^ 0x7C = 0x3D
// is dropped, while 0x41 ^ 0x02 = 0x43 is kept.
struct MixCase {
    BYTE ch;
    int16_t key;
    BYTE expected;
    const char *why;
};

TEST(Scramble, MixCharAppliesOnlyAcceptedResults) {
    const MixCase cases[] = {
        {0x41, 0x02, 0x43, "plain letter result is taken"},
        {0x41, 0x41, 0x41, "zero byte refused"},
        {0x41, 0x61, 0x41, "space refused"},
        {0x41, 0x7C, 0x41, "equals sign refused"},
        {0x41, 0x1A, 0x41, "left bracket refused"},
        {0x41, 0x1C, 0x41, "right bracket refused"},
        {0x41, 0x3E, 0x41, "0x7F refused"},
        {0x41, 0xD1, 0x41, "0x90 refused"},
        {0x41, 0xD0, 0x91, "0x91 taken"},
        {0x41, 0xD3, 0x92, "0x92 taken"},
        {0x41, 0xD2, 0x41, "0x93 refused"},
        {0x41, 0xDE, 0x41, "0x9F refused"},
        {0x41, 0xE1, 0xA0, "0xA0 taken"},
        {0x41, 0x0000, 0x41, "key 0 changes nothing"},
        {0x41, 0x0102, 0x43, "only the key's low byte counts"},
        {0x41, -1, 0xBE, "a negative key is its low byte, 0xFF"},
        {0x05, 0x40, 0x45, "a refused original can still be mixed into the set"},
    };
    for (const MixCase &c : cases) {
        BYTE ch = c.ch;
        MixChar(&ch, c.key);
        EXPECT_EQ(ch, c.expected) << c.why;
    }
}

// Worked by hand from the rules with the built-in constant 0xA5.
TEST(Scramble, PinnedForms) {
    EXPECT_EQ(Scrambled(""), "");
    // One character, one pass: 'A' ^ 1 = '@', then ^ 0xA5 = 0xE5.
    EXPECT_EQ(Hex(Scrambled("a")), "e5");
    // Two characters: pass 2 at position 1 refuses 0xA5 ^ 0xA5 = 0.
    EXPECT_EQ(Hex(Scrambled("ab")), "41a5");
    // Three characters: the last step at position 0 (0xE4 ^ 0xE6 = 0x02) is refused.
    EXPECT_EQ(Hex(Scrambled("abc")), "e4e643");
}

TEST(Scramble, LetterCaseOfTheTypedTextDoesNotMatter) {
    std::string upper = Scrambled("SECRET");
    EXPECT_EQ(Scrambled("secret"), upper);
    EXPECT_EQ(Scrambled("SeCrEt"), upper);
    EXPECT_EQ(Scrambled("\xe9t\xe9"), Scrambled("\xc9T\xc9")) << "accented letters are upper-cased too";
    // Guards against a form that ignores some of its input: only the last letter differs.
    EXPECT_NE(Scrambled("secret"), Scrambled("secreu"));
}

TEST(Scramble, ScrambleInPlaceDoesNotUpperCase) {
    char lower[PASSWORD_LEN] = "abc", upper[PASSWORD_LEN] = "ABC";
    ScrambleInPlace(lower);
    ScrambleInPlace(upper);
    EXPECT_NE(std::string(lower), std::string(upper));
}

// Random texts of every length 1..20, bytes 1..255: the form has the same
// length, no zero byte, and every byte is either accepted or the upper-cased
// original left alone by every step.
TEST(Scramble, FormKeepsLengthAndStaysInTheAcceptedSet) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 gen(7);
    for (int round = 0; round < 2000; ++round) {
        size_t n = 1 + round % 20;
        std::string text;
        // Adding 1 to a remainder of 0..254 avoids zero, which would end the text early.
        for (size_t i = 0; i < n; ++i) text += char(1 + gen() % 255);
        char upper[PASSWORD_LEN] = {0};
        memcpy(upper, text.data(), n);
        AnsiUpper(upper);

        std::string form = Scrambled(text);
        // Stops the test on a short form, because the loop below indexes it up to n.
        ASSERT_EQ(form.size(), n) << "text " << Hex(text);
        for (size_t i = 0; i < n; ++i) {
            unsigned char b = form[i];
            EXPECT_TRUE(Accepted(b) || b == (unsigned char)upper[i])
                << "byte " << i << " of " << Hex(text) << " -> " << Hex(form);
        }
        EXPECT_EQ(Scrambled(text), form) << "deterministic";
    }
}

TEST(Scramble, TwentyCharacterPasswordFillsItsBuffer) {
    std::string form = Scrambled("abcdefghijklmnopqrst");
    EXPECT_EQ(form.size(), 20u);
}

TEST(Scramble, CheckingScramblesTheTypedTextAndIgnoresCase) {
    std::string stored = Scrambled("Open Sesame");
    EXPECT_TRUE(PasswordMatches("open sesame", stored.c_str()));
    EXPECT_TRUE(PasswordMatches("OPEN SESAME", stored.c_str()));
    EXPECT_FALSE(PasswordMatches("open sesam", stored.c_str()));
    // Matching scrambles its first argument, so a stored form passed there is scrambled a second
    // time.
    EXPECT_FALSE(PasswordMatches(stored.c_str(), stored.c_str())) << "a stored value is not itself a password";

    // The stored forms compare without regard to letter case.
    std::string lowered = stored;
    for (char &c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    // Without a capital letter in the form, lowering would change nothing and the next check would
    // prove nothing.
    ASSERT_NE(lowered, stored) << "test needs a form with a letter";
    EXPECT_TRUE(PasswordMatches("open sesame", lowered.c_str()));
}

TEST(Scramble, EmptyStoredValueMatchesOnlyEmptyEntry) {
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("a", ""));
    EXPECT_FALSE(PasswordMatches("", Scrambled("a").c_str()));
}

TEST(Scramble, OverlongTypedTextIsCutAtTwentyCharacters) {
    std::string stored = Scrambled("abcdefghijklmnopqrst");
    // Only a to t count here; the six letters from u to z are dropped before the comparison.
    EXPECT_TRUE(PasswordMatches("abcdefghijklmnopqrstuvwxyz", stored.c_str()));
}

}  // namespace

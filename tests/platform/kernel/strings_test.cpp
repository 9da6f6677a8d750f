/*
 * Checks the kernel's string functions: formatting with wsprintf, upper-casing, comparison without
 * regard to case, length and copy. The results expected are those of 16-bit Windows, so plain
 * integers are cut to 16 bits, lengths and counts are 16-bit signed, and letters follow
 * Windows-1252. The formatting tests go mostly through Format, which also checks the returned
 * count, while the limit test calls wsprintf directly to look at the bytes behind the text. The
 * tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"

namespace {


// wsprintf into a roomy buffer, checking that the count it returns is the
// length it wrote.
template <typename... Args>
std::string Format(const char *format, Args... args) {
    // Must stay larger than the 1024 bytes wsprintf may write, since wsprintf is not told the
    // size.
    char out[1100];
    int16_t n = wsprintf(out, format, args...);
    EXPECT_EQ(n, static_cast<int16_t>(strlen(out))) << format;
    return out;
}

TEST(Wsprintf, TheFormatsTheProgramWrites) {
    // Settings are written with "%u" and colours with "0x%lx".
    EXPECT_EQ(Format("%u", static_cast<UINT>(65535)), "65535");
    EXPECT_EQ(Format("%u", -1), "65535") << "a 16-bit value, never -1";
    EXPECT_EQ(Format("%u", 0), "0");
    // 65546 is 0x1000A, and its low word is 10.
    EXPECT_EQ(Format("%u", 65536 + 10), "10") << "only the low word counts";
    // The l takes all 32 bits; without a width there are no leading zeros, hence six digits.
    EXPECT_EQ(Format("0x%lx", static_cast<DWORD>(0xFFFF80)), "0xffff80");
    EXPECT_EQ(Format("0x%lx", static_cast<DWORD>(0)), "0x0");
    EXPECT_EQ(Format("0x%lx", static_cast<DWORD>(0xFFFFFFFF)), "0xffffffff");
}

TEST(Wsprintf, Conversions) {
    EXPECT_EQ(Format("%d %i", -5, -5), "-5 -5");
    // 40000 is above 32767, so it reads as 40000 - 65536 = -25536.
    EXPECT_EQ(Format("%d", 40000), "-25536") << "16-bit signed";
    EXPECT_EQ(Format("%ld", static_cast<LONG>(-100000)), "-100000");
    // The lowest LONG has no positive counterpart in 32 bits, so printing it by plain negation
    // would overflow.
    EXPECT_EQ(Format("%ld", static_cast<LONG>(INT32_MIN)), "-2147483648");
    EXPECT_EQ(Format("%lu", static_cast<DWORD>(0xFFFFFFFF)), "4294967295");
    EXPECT_EQ(Format("%x %X", 0xABCD, 0xABCD), "abcd ABCD");
    EXPECT_EQ(Format("%x", -1), "ffff");
    EXPECT_EQ(Format("%lX", static_cast<DWORD>(0xDEADBEEF)), "DEADBEEF");
    EXPECT_EQ(Format("%#x %#X", 0x1F, 0x1F), "0x1f 0X1F");
    EXPECT_EQ(Format("%s", "text"), "text");
    EXPECT_EQ(Format("%s", static_cast<const char *>(nullptr)), "(null)");
    EXPECT_EQ(Format("%c", 'A'), "A");
    EXPECT_EQ(Format("%d%%", 100), "100%");
    EXPECT_EQ(Format("plain"), "plain");
    EXPECT_EQ(Format(""), "");
    EXPECT_EQ(Format("%hd", 7), "7");
    EXPECT_EQ(Format("%q"), "q") << "an unknown type gives the character";
    // A percent sign with nothing after it is dropped, and reading stops at the terminator.
    EXPECT_EQ(Format("end%"), "end");
}

TEST(Wsprintf, WidthFlagsAndPrecision) {
    EXPECT_EQ(Format("%5d|", 42), "   42|");
    EXPECT_EQ(Format("%-5d|", 42), "42   |");
    EXPECT_EQ(Format("%05d", 42), "00042");
    EXPECT_EQ(Format("%05d", -42), "-0042") << "zeros go after the sign";
    EXPECT_EQ(Format("%-05d|", -42), "-42  |") << "'-' wins over '0'";
    // The prefix counts towards the width: "0x" and four digits make six, with the zeros between
    // prefix and digits.
    EXPECT_EQ(Format("%#06x", 0xFF), "0x00ff");
    EXPECT_EQ(Format("%08lx", static_cast<DWORD>(0xFF80)), "0000ff80");
    // Precision sets the least number of digits, giving "007"; the width then pads with spaces.
    EXPECT_EQ(Format("%5.3d", 7), "  007");
    EXPECT_EQ(Format("%5s|%-5s|%.2s", "abc", "abc", "abc"), "  abc|abc  |ab");
    EXPECT_EQ(Format("%5c", 'x'), "    x");
    EXPECT_EQ(Format("%1d", 12), "12") << "a width is a minimum";
}

TEST(Wsprintf, StopsAtTheWin16Limit) {
    std::string big(2000, 'a');
    char out[1100];
    memset(out, 'x', sizeof out);
    // 1023 characters and the terminator fill the 1024 bytes, so index 1024 is the first that must
    // stay as it was.
    EXPECT_EQ(wsprintf(out, "%s", big.c_str()), 1023);
    EXPECT_EQ(std::string(out), big.substr(0, 1023));
    EXPECT_EQ(out[1024], 'x') << "nothing written beyond 1024 bytes";
    // Padding falls under the same limit as copied text.
    EXPECT_EQ(wsprintf(out, "%2000d", 1), 1023);
    EXPECT_EQ(wsprintf(nullptr, "%d", 1), 0);
}

// The Windows-1252 upper case: a..z, the accented letters except the division
// sign, and the four letters of 0x80..0x9F; sharp s and micro have none.
uint8_t ExpectedUpper(int c) {
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
    // 0xF7 less 32 would be 0xD7, the multiplication sign. 0xFF is left out of the range because
    // less 32 it would be 0xDF, the sharp s; its upper case is 0x9F.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return static_cast<uint8_t>(c);
    }
}

TEST(AnsiUpper, EveryCharacter) {
    char text[256];
    // Starts at 1, since a zero would end the string. Character c sits at index c - 1, which
    // leaves index 255 for the terminator.
    for (int c = 1; c < 256; ++c) text[c - 1] = static_cast<char>(c);
    text[255] = '\0';
    // Compares the pointers, not the texts; the call also does the conversion that the loop below
    // inspects.
    EXPECT_EQ(AnsiUpper(text), text) << "upper-cased in place";
    for (int c = 1; c < 256; ++c) {
        EXPECT_EQ(static_cast<uint8_t>(text[c - 1]), ExpectedUpper(c)) << "character " << c;
        // A pointer with a zero high word carries one character.
        auto single = reinterpret_cast<uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(c))));
        EXPECT_EQ(single, ExpectedUpper(c)) << "character " << c;
    }
    // These two lines check the expectation itself, so that a wrong entry in it cannot agree with
    // the same mistake in AnsiUpper.
    EXPECT_EQ(ExpectedUpper(0xDF), 0xDF);
    EXPECT_EQ(ExpectedUpper(0xB5), 0xB5);
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

TEST(Lstrcmpi, ComparesThroughTheUpperCaseTable) {
    const struct {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},           {"", "", 0},
        {"Background Color", "background color", 0},
        {"\xE9t\xE9", "\xC9T\xC9", 0},  // accented letters
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", 0},
        {"a", "b", -1},              {"B", "a", 1},
        {"ab", "abc", -1},           {"abc", "ab", 1},
        {"[", "a", 1},               // compared as upper case, so 'A' < '['
        {"z", "\xE9", -1},           // bytes above 0x7F are large, not negative
        {"\xDF", "SS", 1},           // sharp s stays itself
        {"\xF7", "\xD7", 1},         // the division sign is no letter
    };
    for (const auto &c : cases) {
        int r = lstrcmpi(c.a, c.b);
        // Only the sign of the result matters, so it is reduced to -1, 0 or 1. For "[" and "a" the
        // bytes compared are 0x5B and 0x41, giving 1; in lower case, 0x5B against 0x61 would give
        // -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        int back = lstrcmpi(c.b, c.a);
        // Swapping the arguments must flip the sign, which catches a comparison that treats its
        // two sides differently.
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "the other way round";
    }
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST(Lstr, LengthAndCopy) {
    EXPECT_EQ(lstrlen(""), 0);
    EXPECT_EQ(lstrlen("control.ini"), 11);
    EXPECT_EQ(lstrlen("\xFF\x80"), 2);
    EXPECT_EQ(lstrlen(nullptr), 0);
    std::string huge(70000, 'a');
    // Cut to 16 bits, 70000 would become 4464, a believable but wrong length.
    EXPECT_EQ(lstrlen(huge.c_str()), 32767) << "clamped, not wrapped negative";

    char buf[21] = "xxxxxxxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpy(buf, "P4SS"), buf);
    EXPECT_STREQ(buf, "P4SS");
    // Four characters and the terminator use indexes 0 to 4, so index 5 shows that the copy stops
    // there and does not pad.
    EXPECT_EQ(buf[5], 'x');
    EXPECT_EQ(lstrcpy(buf, ""), buf);
    EXPECT_STREQ(buf, "");
}

}  // namespace

// The one Windows-1252 codec: every code to Unicode and back, the five
// holes, and what each direction does with text the other side cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/kernel/cp1252.h"

namespace {

TEST(Cp1252, EveryCodeRoundTripsAndTheHolesHaveNoCharacter) {
    const int holes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int code = 0; code < 256; ++code) {
        char32_t u = platform::UnicodeOf1252(uint8_t(code));
        bool hole = std::find(std::begin(holes), std::end(holes), code) != std::end(holes);
        if (hole) {
            // A hole is reported as 0, so there is no character to convert back and the reverse
            // checks are skipped.
            EXPECT_EQ(u, 0u) << code;
            continue;
        }
        EXPECT_EQ(platform::CodeOf1252(u), code) << code;
        // The UTF-8 converters take C strings, so a string holding just code 0 would read as empty
        // and could not come back as one character.
        if (code == 0) continue;
        std::string one(1, char(code));
        EXPECT_EQ(platform::Utf8To1252(platform::Cp1252ToUtf8(one.c_str()).c_str()), one) << code;
    }
    EXPECT_EQ(platform::UnicodeOf1252(0x80), U'\u20AC');
    EXPECT_EQ(platform::UnicodeOf1252(0x9F), U'\u0178');
    EXPECT_EQ(platform::CodeOf1252(U'\u0100'), -1);
    // The hole 0x81 is dropped and 0x80 grows to the three bytes of the euro sign. The literal is
    // split because b is a hex digit and would otherwise be read as part of the \x81 escape.
    EXPECT_EQ(platform::Cp1252ToUtf8("a\x81" "b\x80"), "ab\xE2\x82\xAC");
    EXPECT_EQ(platform::Cp1252ToUtf8(nullptr), "");
    EXPECT_EQ(platform::Utf8To1252(nullptr), "");
}

// The hosts' text loses what cannot be shown; the tools refuse it whole.
TEST(Cp1252, Utf8ThatWindows1252CannotHold) {
    struct Case {
        // The dropped field is what the lenient conversion must return; a null why means that the
        // exact conversion succeeds too, with the same bytes.
        const char *what, *utf8, *dropped, *why;
    } cases[] = {
        {"plain", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80", nullptr},
        {"a character outside", "a\xE2\x86\x92" "b", "ab", "character U+2192 is not in Windows-1252"},
        {"beyond the plane", "a\xF0\x9F\x98\x80", "a", "character U+1F600 is not in Windows-1252"},
        {"stray continuation", "a\x80" "b", "ab", "invalid UTF-8 at byte 2"},
        {"cut short", "ab\xC3", "ab", "invalid UTF-8 at byte 3"},
        {"overlong", "\xC1\x81z", "z", "invalid UTF-8 at byte 1"},
        {"surrogate", "\xED\xA0\x80z", "z", "invalid UTF-8 at byte 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::Utf8To1252(c.utf8), c.dropped);
        std::string ansi, why;
        // Byte positions in the message count from 1: in "ab\xC3" the unfinished sequence starts
        // at index 2 and is reported as byte 3.
        EXPECT_EQ(platform::Utf8To1252Exactly(c.utf8, &ansi, &why), c.why == nullptr);
        if (c.why) {
            EXPECT_EQ(why, c.why);
        } else {
            // The output of the exact conversion is compared only on success; after a refusal just
            // the message is checked.
            EXPECT_EQ(ansi, c.dropped);
        }
    }
}

}  // namespace

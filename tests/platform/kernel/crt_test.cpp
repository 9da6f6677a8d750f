/*
 * Pins the crt replacements for rand, strtol and time to exact results, so that seeded sequences,
 * colour texts and clock readings stay the same on any host. The random tests compare fixed first
 * draws, then recompute the generator beside it, then reseed. The strtol tests run tables through
 * one case type that checks both the value and where parsing stopped. The clock test sets a fixed
 * time and must clear it before it compares with the host's clock.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "platform/kernel/kernel.h"
#include "platform/kernel/testing.h"

namespace {

TEST(Rand, FirstValuesOfTheSeedsThatMatter) {
    // Sprite 0 is always seeded with 0; these are fixed in every run.
    crt::srand(0);
    // With seed 0 the first state is 2531011, and 2531011 >> 16 is 38.
    EXPECT_EQ(crt::rand(), 38);
    EXPECT_EQ(crt::rand(), 7719);
    EXPECT_EQ(crt::rand(), 21238);
    crt::srand(1);
    // With seed 1 the first state is 214013 + 2531011 = 2745024, whose upper half is 41.
    EXPECT_EQ(crt::rand(), 41);
    EXPECT_EQ(crt::rand(), 18467);
    EXPECT_EQ(crt::rand(), 6334);
}

TEST(Rand, FollowsTheLinearCongruentialRule) {
    for (UINT seed : {0u, 1u, 2u, 32766u, 65535u}) {
        crt::srand(seed);
        uint32_t state = seed;
        for (int i = 0; i < 10000; ++i) {
            // The state relies on unsigned 32-bit arithmetic wrapping round; a wider type would
            // keep the high bits, and a signed one would overflow.
            state = state * 214013u + 2531011u;
            int16_t r = crt::rand();
            // Bits 16 to 30 form the draw, so it lies between 0 and 32767 and fits an int16_t
            // without turning negative.
            ASSERT_EQ(r, static_cast<int16_t>((state >> 16) & 0x7FFF)) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(Rand, ReseedingRepeatsTheSequence) {
    crt::srand(1234);
    int16_t a[5];
    for (auto &v : a) v = crt::rand();
    crt::srand(1234);
    for (int16_t v : a) EXPECT_EQ(crt::rand(), v);
}

struct StrtolCase {
    const char *text;
    int16_t base;
    LONG value;
    // Zero means that end points back at the start of the text, which tells "no number" apart from
    // a parsed 0.
    int consumed;  // characters up to *end
};

// Base 0 takes the base from the prefix: 0x gives 16, a leading 0 gives 8, anything else 10. Too
// large a value is clamped to 0x7FFFFFFF, yet its remaining digits are still consumed, as the 20
// in the long case shows.
TEST(Strtol, BaseZeroAsTheColourTextNeedsIt) {
    const StrtolCase cases[] = {
        {"255", 0, 255, 3},
        {"0377", 0, 255, 4},
        {"0xFF", 0, 255, 4},
        {"0XfF", 0, 255, 4},
        {"0xffff80", 0, 0xFFFF80, 8},
        {"  0x80", 0, 0x80, 6},
        {" \t\n\v\f\r12", 0, 12, 8},
        {"0x0000FF", 0, 0xFF, 8},
        {"0x0", 0, 0, 3},
        {"0", 0, 0, 1},
        {"08", 0, 0, 1},            // 8 is no octal digit
        {"12abc", 0, 12, 2},
        {"+5", 0, 5, 2},
        {"-1", 0, -1, 2},
        {"-0x10", 0, -16, 5},
        {"blue", 0, 0, 0},          // no digit: 0, and nothing is consumed
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {"+", 0, 0, 0},
        {"- 5", 0, 0, 0},
        {"\xA0" "5", 0, 0, 0},      // a no-break space is no white space
        {"0x", 0, 0, 1},            // the "0" is the number
        {"0xg", 0, 0, 1},
        {"-0x", 0, 0, 2},
        {"2147483647", 0, 0x7FFFFFFF, 10},
        {"2147483648", 0, 0x7FFFFFFF, 10},
        {"0xffffffff", 0, 0x7FFFFFFF, 10},
        {"99999999999999999999", 0, 0x7FFFFFFF, 20},
        {"-2147483647", 0, -0x7FFFFFFF, 11},
        {"-2147483648", 0, -0x7FFFFFFF, 11},  // the clamp comes before the sign
        {"-0xffffffff", 0, -0x7FFFFFFF, 11},
        {"037777777777", 0, 0x7FFFFFFF, 12},
    };
    for (const auto &c : cases) {
        LPSTR end = nullptr;
        EXPECT_EQ(crt::strtol(c.text, &end, c.base), c.value) << '"' << c.text << '"';
        EXPECT_EQ(end - c.text, c.consumed) << '"' << c.text << '"';
    }
}

// A top byte of 0 keeps the value at or below 0xFFFFFF, well under the clamp at 0x7FFFFFFF.
TEST(Strtol, ReadsBackEveryColourWrittenAsHex) {
    // Colours are written with "0x%lx" and read with base 0; any colour whose
    // top byte is 0 survives the trip.
    for (DWORD colour : {0x0u, 0xFFu, 0xFFFF80u, 0xFFFFFFu, 0x123456u, 0x800080u, 0x010000u}) {
        char text[40];
        wsprintf(text, "0x%lx", colour);
        EXPECT_EQ(crt::strtol(text, nullptr, 0), static_cast<LONG>(colour)) << text;
    }
}

// A 0x prefix counts in base 16 but not in base 10, where "0x12" stops after the 0. Letters go on
// as digits up to 35, so "zZ" in base 36 is 35 * 36 + 35 = 1295. Bases 1, 37 and -2 give 0 and
// consume nothing.
TEST(Strtol, OtherBases) {
    const StrtolCase cases[] = {
        {"101", 2, 5, 3},         {"102", 2, 2, 2},       {"777", 8, 511, 3},
        {"0777", 8, 511, 4},      {"1f", 16, 31, 2},      {"0x1F", 16, 31, 4},
        {"0x", 16, 0, 1},         {"0x12", 10, 0, 1},     {"zZ", 36, 35 * 36 + 35, 2},
        {"-zzzzzzzz", 36, -0x7FFFFFFF, 9},                {"09", 10, 9, 2},
        {"5", 1, 0, 0},           {"5", 37, 0, 0},        {"5", -2, 0, 0},
    };
    for (const auto &c : cases) {
        LPSTR end = nullptr;
        EXPECT_EQ(crt::strtol(c.text, &end, c.base), c.value) << '"' << c.text << "\" base " << c.base;
        EXPECT_EQ(end - c.text, c.consumed) << '"' << c.text << "\" base " << c.base;
    }
    EXPECT_EQ(crt::strtol("42", nullptr, 0), 42) << "end may be null";
}

TEST(Time, HostClockUnlessATestSetsIt) {
    platform::testing::SetTime(123456);
    crt::time_t out = 0;
    EXPECT_EQ(crt::time(&out), 123456);
    EXPECT_EQ(out, 123456);
    EXPECT_EQ(crt::time(nullptr), 123456);

    // Without this the calls below would still return 123456 and fail against the host's clock.
    platform::testing::ClearTime();
    // The host's clock is read first, so it cannot be later than the time read next; five seconds
    // allow for a slow run.
    int32_t host = static_cast<int32_t>(::time(nullptr));
    crt::time_t now = crt::time(&out);
    EXPECT_EQ(now, out);
    EXPECT_LE(host, now);
    EXPECT_LE(now - host, 5);
}

}  // namespace

// The colour chooser's conversions between RGB and hue, luminosity and
// saturation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/commdlg/color_math.h"

using namespace platform::commdlg;

// Back and forth over the whole cube (in steps, to keep it quick) comes
// within 5 of every channel, and every HLS value is in its field's range.
TEST(ColorMath, RoundTripOverTheCube) {
    int worst = 0;
    for (int r = 0; r <= 255; r += 3)
        for (int g = 0; g <= 255; g += 3)
            for (int b = 0; b <= 255; b += 3) {
                Hls h = RgbToHls(RGB(r, g, b));
                ASSERT_GE(h.hue, 0);
                ASSERT_LE(h.hue, 239);
                ASSERT_GE(h.sat, 0);
                ASSERT_LE(h.sat, 240);
                ASSERT_GE(h.lum, 0);
                ASSERT_LE(h.lum, 240);
                COLORREF back = HlsToRgb(h);
                int d = std::max({std::abs(GetRValue(back) - r), std::abs(GetGValue(back) - g),
                                  std::abs(GetBValue(back) - b)});
                worst = std::max(worst, d);
                ASSERT_LE(d, 5) << r << "," << g << "," << b;
            }
    EXPECT_LE(worst, 5);
}

TEST(ColorMath, KnownColours) {
    struct Case {
        COLORREF rgb;
        Hls hls;
    } cases[] = {
        {RGB(255, 0, 0), {0, 120, 240}},
        {RGB(0, 255, 0), {80, 120, 240}},
        {RGB(0, 0, 255), {160, 120, 240}},
        {RGB(255, 255, 255), {160, 240, 0}},
        {RGB(0, 0, 0), {160, 0, 0}},
        {RGB(128, 128, 128), {160, 120, 0}},
    };
    for (const Case &c : cases) {
        Hls h = RgbToHls(c.rgb);
        EXPECT_EQ(h.hue, c.hls.hue) << std::hex << c.rgb;
        EXPECT_EQ(h.lum, c.hls.lum) << std::hex << c.rgb;
        EXPECT_EQ(h.sat, c.hls.sat) << std::hex << c.rgb;
    }
    EXPECT_EQ(HlsToRgb(Hls{0, 120, 240}), RGB(255, 0, 0));
    // Greys round to the nearest step like every other colour: the
    // middle grey comes back as itself.
    EXPECT_EQ(HlsToRgb(Hls{160, 120, 0}), RGB(128, 128, 128));
    // Out-of-range input is brought into range, never wrapped.
    EXPECT_EQ(HlsToRgb(Hls{500, 500, -3}), RGB(255, 255, 255));
}

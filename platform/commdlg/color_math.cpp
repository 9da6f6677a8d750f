// The integer conversions between RGB and HLS, rounded to the nearest step.
#include "platform/commdlg/color_math.h"

#include <algorithm>

namespace platform::commdlg {
namespace {

// A grey has no hue; the chooser shows it at two thirds of the circle.
constexpr int kUndefinedHue = kHlsMax * 2 / 3;

// One channel's level for a hue: it climbs from n1 to n2 over the first 40 steps, stays at n2 up
// to 119, falls back to n1 by 160 and stays there. One wrap each way is enough, because callers
// shift a hue of 0..239 by at most 80. The added kHlsMax / 12 is half the divisor, which rounds to
// nearest.
int HueToRgb(int n1, int n2, int hue) {
    if (hue < 0) hue += kHlsMax;
    if (hue > kHlsMax) hue -= kHlsMax;
    if (hue < kHlsMax / 6) return n1 + ((n2 - n1) * hue + kHlsMax / 12) / (kHlsMax / 6);
    if (hue < kHlsMax / 2) return n2;
    if (hue < kHlsMax * 2 / 3) return n1 + ((n2 - n1) * (kHlsMax * 2 / 3 - hue) + kHlsMax / 12) / (kHlsMax / 6);
    return n1;
}

int Channel(int n1, int n2, int hue) {
    return std::clamp((HueToRgb(n1, n2, hue) * kRgbMax + kHlsMax / 2) / kHlsMax, 0, kRgbMax);
}

}  // namespace

Hls RgbToHls(COLORREF rgb) {
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
    Hls out{};
    out.lum = ((cMax + cMin) * kHlsMax + kRgbMax) / (2 * kRgbMax);
    // Greys must leave here: diff is zero for them, and it divides every delta below.
    if (cMax == cMin) {
        out.sat = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    int sum = cMax + cMin, diff = cMax - cMin;
    if (out.lum <= kHlsMax / 2) out.sat = (diff * kHlsMax + sum / 2) / sum;
    else out.sat = (diff * kHlsMax + (2 * kRgbMax - sum) / 2) / (2 * kRgbMax - sum);
    // Each delta is a channel's distance from the largest one, scaled to 0..40. Pure green gives
    // 40 for red and blue, so its hue is 80 + 40 - 40 = 80.
    int rDelta = ((cMax - r) * (kHlsMax / 6) + diff / 2) / diff;
    int gDelta = ((cMax - g) * (kHlsMax / 6) + diff / 2) / diff;
    int bDelta = ((cMax - b) * (kHlsMax / 6) + diff / 2) / diff;
    int hue;
    if (r == cMax) hue = bDelta - gDelta;
    else if (g == cMax) hue = kHlsMax / 3 + rDelta - bDelta;
    else hue = 2 * kHlsMax / 3 + gDelta - rDelta;
    // Magenta gets here with 0 - 40 = -40 and becomes 200.
    if (hue < 0) hue += kHlsMax;
    if (hue >= kHlsMax) hue -= kHlsMax;
    out.hue = hue;
    out.sat = std::clamp(out.sat, 0, kHlsMax);
    return out;
}

COLORREF HlsToRgb(Hls hls) {
    // Out-of-range input is clamped, not wrapped: a hue of 240 becomes 239, not 0.
    int hue = std::clamp(hls.hue, 0, kHlsMax - 1), lum = std::clamp(hls.lum, 0, kHlsMax),
        sat = std::clamp(hls.sat, 0, kHlsMax);
    if (sat == 0) {
        int v = (lum * kRgbMax + kHlsMax / 2) / kHlsMax;
        return RGB(v, v, v);
    }
    // m2 is the highest channel level and m1 its mirror image around lum. With lum 120 and sat 240
    // they are 240 and 0, so hue 0 gives RGB(255, 0, 0).
    int m2 = lum <= kHlsMax / 2 ? (lum * (kHlsMax + sat) + kHlsMax / 2) / kHlsMax
                                : lum + sat - (lum * sat + kHlsMax / 2) / kHlsMax;
    int m1 = 2 * lum - m2;
    return RGB(Channel(m1, m2, hue + kHlsMax / 3), Channel(m1, m2, hue), Channel(m1, m2, hue - kHlsMax / 3));
}

}  // namespace platform::commdlg

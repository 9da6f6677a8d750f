// Hue, saturation and luminosity as the colour chooser shows them: hue
// 0..239, saturation and luminosity 0..240.
#pragma once

#include "platform/win16_types.h"

namespace platform::commdlg {

constexpr int kHlsMax = 240;    // saturation and luminosity run to this; hue to one less
constexpr int kRgbMax = 255;

struct Hls {
    int hue, lum, sat;
};

Hls RgbToHls(COLORREF rgb);
COLORREF HlsToRgb(Hls hls);

}  // namespace platform::commdlg

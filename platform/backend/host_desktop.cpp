// What the hosts share about the desktop around them. See display.h.
#include <cmath>
#include <cstdlib>

#include "platform/backend/display.h"

namespace platform::backend {
namespace {

std::vector<RECT> monitors;

constexpr int kMaxScale = 3;

// A positive number, or 0 for none.
double NumberOf(const char *text) {
    if (!text || !*text) return 0;
    char *end = nullptr;
    double v = std::strtod(text, &end);
    // The whole text must be a number: "2x" gives 0. Writing !(v > 0) also turns away NaN.
    return (*end || !(v > 0) || !std::isfinite(v)) ? 0 : v;
}

int Clamped(double factor) {
    // Rounds down before limiting, so 2.75 gives 2, 0.5 gives 1 and 5 gives 3.
    int f = int(std::floor(factor));
    return f < 1 ? 1 : f > kMaxScale ? kMaxScale : f;
}

}  // namespace

void SetMonitors(const std::vector<RECT> &m) { monitors = m; }
const std::vector<RECT> &Monitors() { return monitors; }
std::vector<RECT> HostMonitors() { return monitors; }

int ScaleFactor(int choice, const char *solvaneScale, const char *gdkScale, double xftDpi) {
    // The first usable source wins, from the explicit choice down to the DPI, where 96 is scale 1:
    // 192 gives 2 and 144 gives 1.
    if (choice > 0) return Clamped(choice);
    if (double v = NumberOf(solvaneScale)) return Clamped(v);
    if (double v = NumberOf(gdkScale)) return Clamped(v);
    if (xftDpi > 0) return Clamped(xftDpi / 96);
    return 1;
}

}  // namespace platform::backend

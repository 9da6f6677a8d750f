// Windows on the seams between monitors. A Win16 program knows one screen,
// the bounding box of all monitors, and centres its dialogs on it; on two
// monitors side by side that puts a prompt across the seam, and on three
// on the middle one, wherever the user is. A captioned top-level window
// that straddles monitors when it is shown, or is centred on the whole
// screen, goes to the monitor under the pointer instead, its centre at the
// same fractional place of that monitor as it had on the whole screen,
// kept inside it.
#include <algorithm>
#include <cstdlib>

#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

bool Overlaps(const RECT &a, const RECT &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The monitor under the point, else the one nearest to it.
const RECT &MonitorAt(const std::vector<RECT> &monitors, POINT p) {
    const RECT *best = &monitors.front();
    long bestDistance = -1;
    for (const RECT &m : monitors) {
        if (Contains(m, p)) return m;
        long dx = p.x < m.left ? m.left - p.x : p.x >= m.right ? p.x - m.right + 1 : 0;
        long dy = p.y < m.top ? m.top - p.y : p.y >= m.bottom ? p.y - m.bottom + 1 : 0;
        long d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = &m;
    }
    return *best;
}

// Where a window of length size whose centre was at fraction of the whole
// screen's span [0, screen) starts on the span [low, high), kept inside it
// (at its start when it is the longer).
int Place(int centre, int screen, int size, int low, int high) {
    long c = low + long(centre) * (high - low) / std::max(screen, 1);
    long start = c - size / 2;
    start = std::min<long>(start, high - size);
    return int(std::max<long>(start, low));
}

}  // namespace

POINT CentreOnPointerMonitor(int width, int height) {
    const std::vector<RECT> &monitors = UserState().monitors;
    RECT m{0, 0, int16_t(UserState().screenWidth), int16_t(UserState().screenHeight)};
    if (!monitors.empty()) m = MonitorAt(monitors, UserState().pointer);
    auto start = [](int size, int low, int high) { return std::max(low, std::min((low + high - size) / 2, high - size)); };
    return POINT{int16_t(start(width, m.left, m.right)), int16_t(start(height, m.top, m.bottom))};
}

void PlaceOnOneMonitor(HWND h) {
    const Window *w = Get(h);
    const std::vector<RECT> &monitors = UserState().monitors;
    if (!w || IsChild(*w) || (w->style & WS_CAPTION) != WS_CAPTION || monitors.size() < 2) return;
    RECT r = w->rect;
    int on = 0;
    for (const RECT &m : monitors) on += Overlaps(r, m) ? 1 : 0;
    bool centred = std::abs(r.left + r.right - UserState().screenWidth) <= 1 && std::abs(r.top + r.bottom - UserState().screenHeight) <= 1;
    if (on < 2 && !centred) return;
    const RECT &m = MonitorAt(monitors, UserState().pointer);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = Place((r.left + r.right) / 2, UserState().screenWidth, width, m.left, m.right);
    int y = Place((r.top + r.bottom) / 2, UserState().screenHeight, height, m.top, m.bottom);
    MoveWindow(h, int16_t(x), int16_t(y), int16_t(width), int16_t(height), FALSE);
}

}  // namespace platform::user

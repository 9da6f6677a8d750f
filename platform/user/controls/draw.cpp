// Text and the other drawing the controls do beyond plain fills.
#include <algorithm>

#include "platform/user/controls/control.h"

namespace platform::user::controls {

// Wraps GDI text, inversion and icon calls so that controls can work in int while coordinates and
// counts are narrowed to 16 bits here. A UseFont selects the window's font for its own lifetime,
// so it has to exist before text is measured or drawn.
UseFont::UseFont(HWND h, HDC dc) : dc_(dc) {
    if (HFONT f = HFONT(GetFont(h))) old_ = SelectObject(dc, f);
}

UseFont::~UseFont() {
    if (old_) SelectObject(dc_, old_);
}

int TextWidth(HDC dc, const char *text, int count) {
    if (count <= 0) return 0;
    // The width is the low word of the extent. Capping comes before the cast, since 40000 would
    // otherwise turn into -25536.
    return LOWORD(GetTextExtent(dc, text, int16_t(std::min(count, 32767))));
}

int LineHeight(HDC dc) {
    TEXTMETRIC tm{};
    if (!GetTextMetrics(dc, &tm)) return 13;
    return tm.tmHeight;
}

int DrawLabel(HDC dc, const std::string &text, RECT *r, UINT flags) {
    UINT format = 0;
    if (flags & kCenter) format |= DT_CENTER;
    if (flags & kRight) format |= DT_RIGHT;
    if (flags & kVCenter) format |= DT_VCENTER;
    if (flags & kWordBreak) format |= DT_WORDBREAK;
    if (flags & kSingleLine) format |= DT_SINGLELINE;
    if (flags & kNoPrefix) format |= DT_NOPREFIX;
    // With DT_CALCRECT, DrawText adjusts r to fit the text and draws nothing.
    if (flags & kMeasure) format |= DT_CALCRECT;
    return DrawText(dc, text.c_str(), int16_t(std::min<size_t>(text.size(), 32767)), r, format);
}

void TransparentText(HDC dc) { SetBkMode(dc, TRANSPARENT); }

void DrawTextRun(HDC dc, int x, int y, const char *text, int count) {
    if (count <= 0) return;
    int old = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, int16_t(x), int16_t(y), text, int16_t(std::min(count, 32767)));
    // Zero means SetBkMode failed, leaving no earlier mode to restore.
    if (old) SetBkMode(dc, int16_t(old));
}

void InvertArea(HDC dc, RECT r) { InvertRect(dc, &r); }
// Drawn by XOR, so a second call with the same rectangle erases it.
void DottedFocus(HDC dc, RECT r) { DrawFocusRect(dc, &r); }
void DrawIconAt(HDC dc, int x, int y, HICON icon) { DrawIcon(dc, int16_t(x), int16_t(y), icon); }

}  // namespace platform::user::controls

// Text and the other drawing the controls do beyond plain fills.
//
// Interim: GDI has no text calls yet, so text is measured on a fixed cell
// and not drawn; the controls' logic and tests do not depend on it.
#include "platform/user/controls/control.h"

namespace platform::user::controls {
namespace {
constexpr int kCellWidth = 6, kCellHeight = 13;
}

UseFont::UseFont(HWND h, HDC dc) : dc_(dc) {
    if (HFONT f = HFONT(GetFont(h))) old_ = SelectObject(dc, f);
}

UseFont::~UseFont() {
    if (old_) SelectObject(dc_, old_);
}

int TextWidth(HDC, const char *, int count) { return count * kCellWidth; }
int LineHeight(HDC) { return kCellHeight; }

int DrawLabel(HDC, const std::string &text, RECT *r, UINT flags) {
    if (flags & kMeasure) r->right = int16_t(r->left + TextWidth(0, text.data(), int(text.size())));
    return kCellHeight;
}

void TransparentText(HDC) {}
void DrawTextRun(HDC, int, int, const char *, int, bool) {}
void InvertArea(HDC, RECT) {}
void DottedFocus(HDC, RECT) {}
void DrawIconAt(HDC, int, int, HICON) {}

}  // namespace platform::user::controls

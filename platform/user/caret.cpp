// The caret: one for the whole system, owned by a window, drawn by
// inverting the owner's pixels under it and blinking on a timer of its own.
//
// It is hidden when made and shows only once ShowCaret has undone every
// HideCaret. After a while with no call that moves or shows it, it stops
// blinking and stays drawn: an idle field costs nothing, and a program
// waiting for input really waits.
#include <algorithm>

#include "platform/user/controls/control.h"

namespace platform::user {
namespace {

constexpr UINT kBlinkMs = 530;
constexpr uint32_t kBlinkForMs = 10000;

struct Caret {
    HWND owner = 0;
    int16_t width = 0, height = 0;
    POINT pos{};
    int hidden = 1;          // HideCaret calls not yet undone; the caret starts hidden
    bool drawn = false;      // its pixels are inverted now
    UINT timer = 0;
    uint32_t lastActivity = 0;
};

Caret caret;

bool OwnerAlive() { return caret.owner && IsWindow(caret.owner); }

void Invert() {
    if (!OwnerAlive()) return;
    HDC dc = GetDC(caret.owner);
    if (!dc) return;
    RECT r{caret.pos.x, caret.pos.y, int16_t(caret.pos.x + caret.width), int16_t(caret.pos.y + caret.height)};
    controls::InvertArea(dc, r);
    ReleaseDC(caret.owner, dc);
    caret.drawn = !caret.drawn;
}

void Undraw() {
    if (caret.drawn) Invert();
}

void StopBlinking() {
    if (caret.timer) KillTimer(0, caret.timer);
    caret.timer = 0;
}

void Blink(HWND, UINT, UINT, DWORD);

// Drawn at once, then blinking from now on.
void Restart() {
    StopBlinking();
    if (!OwnerAlive() || caret.hidden > 0) return;
    if (!caret.drawn) Invert();
    caret.lastActivity = GetTickCount();
    caret.timer = SetTimer(0, 0, kBlinkMs, Blink);
}

void Blink(HWND, UINT, UINT, DWORD) {
    if (!OwnerAlive()) {
        DestroyCaret();
        return;
    }
    if (caret.hidden > 0) return;
    if (GetTickCount() - caret.lastActivity >= kBlinkForMs) {
        if (!caret.drawn) Invert();
        StopBlinking();
        return;
    }
    Invert();
}

}  // namespace

bool HideCaretForPaint(HWND h) {
    if (!h || caret.owner != h) return false;
    HideCaret(h);
    return true;
}

void ResetCaret() {
    caret = Caret{};
}

}  // namespace platform::user

using namespace platform::user;

// A width or height of 0 is one pixel; the bitmap is not used: every caret
// is solid.
void CreateCaret(HWND h, HBITMAP, int16_t width, int16_t height) {
    if (!IsWindow(h)) return;
    DestroyCaret();
    caret.owner = h;
    caret.width = std::max<int16_t>(width, 1);
    caret.height = std::max<int16_t>(height, 1);
}

void DestroyCaret() {
    Undraw();
    StopBlinking();
    caret = Caret{};
}

void ShowCaret(HWND h) {
    if (!caret.owner || (h && h != caret.owner)) return;
    if (caret.hidden == 0) return;
    if (--caret.hidden == 0) Restart();
}

void HideCaret(HWND h) {
    if (!caret.owner || (h && h != caret.owner)) return;
    Undraw();
    StopBlinking();
    ++caret.hidden;
}

void SetCaretPos(int16_t x, int16_t y) {
    if (!caret.owner) return;
    if (caret.pos.x == x && caret.pos.y == y) {
        Restart();
        return;
    }
    Undraw();
    caret.pos = POINT{x, y};
    Restart();
}

void GetCaretPos(LPPOINT p) {
    if (p) *p = caret.pos;
}

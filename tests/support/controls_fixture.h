// The system's controls on a headless screen: a recording parent window at
// the screen's origin, controls made as its children, input through the
// headless host, and the parent's WM_COMMAND notifications read back.
#pragma once

#include <memory>
#include <vector>

#include "platform/backend/headless.h"
#include "tests/support/headless_platform.h"

namespace testsupport {

class ControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        parentLog = std::make_unique<Recorder>("ControlParent", HBRUSH(COLOR_WINDOW + 1));
        parent = parentLog->Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, kWidth, kHeight});
        ASSERT_NE(parent, 0);
    }

    void TearDown() override {
        HeadlessTest::TearDown();
        parentLog.reset();
    }

    HWND Make(const char *cls, const char *text, DWORD style, RECT r, WORD id = 100) {
        return CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, int16_t(r.right - r.left),
                            int16_t(r.bottom - r.top), parent, id, 0, nullptr);
    }

    // The notification codes that control h sent its parent, in order;
    // each checked to carry the control's id and handle.
    std::vector<WORD> Codes(HWND h) const {
        std::vector<WORD> out;
        for (const LoggedMessage &m : parentLog->log)
            if (m.message == WM_COMMAND && LOWORD(m.lParam) == h) {
                EXPECT_EQ(m.wParam, GetWindowWord(h, GWW_ID));
                out.push_back(HIWORD(m.lParam));
            }
        return out;
    }

    // Screen coordinates of a point of h's client area.
    static POINT At(HWND h, int x, int y) {
        POINT p{int16_t(x), int16_t(y)};
        ClientToScreen(h, &p);
        return p;
    }

    static void MoveTo(HWND h, int x, int y) {
        POINT p = At(h, x, y);
        platform::headless::MouseMove(p.x, p.y);
    }

    static void Press(HWND h, int x, int y) {
        MoveTo(h, x, y);
        platform::headless::ButtonDown(1);
    }

    static void Click(HWND h, int x, int y) {
        Press(h, x, y);
        platform::headless::ButtonUp(1);
    }

    // Key presses with Ctrl held, for Ctrl+letter.
    static void Ctrl(WORD vk) {
        platform::headless::KeyDown(VK_CONTROL);
        platform::headless::Key(vk);
        platform::headless::KeyUp(VK_CONTROL);
    }

    static void Shifted(WORD vk) {
        platform::headless::KeyDown(VK_SHIFT);
        platform::headless::Key(vk);
        platform::headless::KeyUp(VK_SHIFT);
    }

    static void Settle() { RunMessageLoopFor(1); }

    // What the display shows at a point of h's client area.
    static COLORREF Shown(HWND h, int x, int y) {
        POINT p = At(h, x, y);
        uint32_t rgb = platform::headless::ShownPixel(p.x, p.y);
        return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }

    std::unique_ptr<Recorder> parentLog;
    HWND parent = 0;
};

}  // namespace testsupport

// The screen surface in the pixels of a native window that covers the
// whole screen: USER adopts them when the host lends them, and whatever
// ends the loan leaves the screen's contents where they were. The headless
// host frees a lent buffer as soon as the loan ends and pads its rows, so
// a pointer left behind or a stride taken for the width fails here (loudly
// under the sanitizers).
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "tests/support/headless_platform.h"

namespace {

using platform::gdi::Screen;
using platform::gdi::ScreenBufferAdopted;
using testsupport::HeadlessTest;
using testsupport::Recorder;
using testsupport::RunMessageLoopFor;

constexpr int kW = HeadlessTest::kWidth, kH = HeadlessTest::kHeight;
constexpr RECT kAll{0, 0, kW, kH};

void Fill(HWND h, RECT r, COLORREF c) {
    HDC dc = GetDC(h);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
}

// A colour per row and a stripe down the middle.
void DrawRows(HWND h) {
    for (int16_t y = 0; y < kH; ++y) Fill(h, RECT{0, y, kW, int16_t(y + 1)}, RGB(y, 255 - y, 7));
    Fill(h, RECT{100, 0, 103, kH}, RGB(1, 2, 3));
}

std::vector<COLORREF> ScreenPixels() {
    const platform::gdi::Surface &s = Screen();
    std::vector<COLORREF> out;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            out.push_back(platform::gdi::ColorrefFromPixel(s.pixels[size_t(y) * size_t(s.stride) + size_t(x)]));
    return out;
}

std::vector<COLORREF> ShownPixels() {
    std::vector<COLORREF> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            out.push_back(platform::gdi::ColorrefFromPixel(platform::headless::ShownPixel(x, y)));
    return out;
}

class ScreenLoan : public HeadlessTest {};

TEST_F(ScreenLoan, AFullScreenWindowLendsItsPixelsToTheScreen) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, kAll);
    EXPECT_TRUE(ScreenBufferAdopted()) << "adopted when shown, so that the first paint lands in the lent pixels";
    DrawRows(h);
    std::vector<COLORREF> drawn = ScreenPixels();
    RunMessageLoopFor(1);
    ASSERT_TRUE(ScreenBufferAdopted());
    EXPECT_NE(Screen().stride, kW) << "the headless host pads lent rows";
    EXPECT_EQ(ScreenPixels(), drawn);
    EXPECT_EQ(ShownPixels(), drawn);

    Fill(h, RECT{20, 30, 60, 50}, RGB(9, 8, 7));
    RunMessageLoopFor(1);
    EXPECT_EQ(platform::headless::ShownPixel(59, 49), 0x090807u) << "drawn into the lent pixels and shown";
    EXPECT_EQ(ShownPixels(), ScreenPixels());
}

TEST_F(ScreenLoan, OnlyAWindowCoveringTheWholeScreenLends) {
    Recorder rec;
    for (RECT r : {RECT{0, 0, kW - 1, kH}, RECT{1, 0, kW + 1, kH}, RECT{0, 0, kW, kH + 1}}) {
        HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, r);
        Fill(h, RECT{0, 0, 10, 10}, RGB(255, 0, 0));
        RunMessageLoopFor(1);
        EXPECT_FALSE(ScreenBufferAdopted()) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        DestroyWindow(h);
    }
    HWND hidden = rec.Create(0, WS_POPUP, kAll);
    HWND other = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10});
    Fill(other, RECT{0, 0, 10, 10}, RGB(0, 255, 0));
    RunMessageLoopFor(1);
    EXPECT_FALSE(ScreenBufferAdopted()) << "hidden";
    ShowWindow(hidden, SW_SHOWNA);
    Fill(other, RECT{0, 0, 10, 10}, RGB(0, 0, 255));
    RunMessageLoopFor(1);
    EXPECT_TRUE(ScreenBufferAdopted()) << "shown";
}

// Whatever ends the loan, the screen keeps what was drawn, and what is
// drawn afterwards is shown.
struct LoanEnd {
    const char *name;
    void (*end)(HWND);
};
class ScreenLoanEnds : public ScreenLoan, public ::testing::WithParamInterface<LoanEnd> {};

TEST_P(ScreenLoanEnds, TheScreenKeepsItsPixels) {
    Recorder rec;
    HWND saver = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, kAll);
    HWND below = rec.Create(0, WS_POPUP | WS_VISIBLE, RECT{0, kH - 40, 50, kH});
    DrawRows(saver);
    RunMessageLoopFor(1);
    ASSERT_TRUE(ScreenBufferAdopted());
    std::vector<COLORREF> drawn = ScreenPixels();

    GetParam().end(saver);
    EXPECT_FALSE(ScreenBufferAdopted());
    EXPECT_EQ(Screen().stride, kW);
    EXPECT_EQ(ScreenPixels(), drawn) << "copied into GDI's own buffer";
    Fill(below, RECT{0, 0, 50, 40}, RGB(250, 0, 250));
    RunMessageLoopFor(10);
    EXPECT_FALSE(ScreenBufferAdopted());
    EXPECT_EQ(platform::headless::ShownPixel(0, kH - 1), 0xFA00FAu) << "uncovered in every case";
    EXPECT_EQ(ShownPixels(), ScreenPixels());
}

INSTANTIATE_TEST_SUITE_P(
    All, ScreenLoanEnds,
    ::testing::Values(LoanEnd{"Destroyed", [](HWND h) { DestroyWindow(h); }},
                      LoanEnd{"Hidden", [](HWND h) { ShowWindow(h, SW_HIDE); }},
                      LoanEnd{"Moved", [](HWND h) { MoveWindow(h, 5, 0, kW, kH, FALSE); }},
                      LoanEnd{"Shrunk", [](HWND h) { MoveWindow(h, 0, 0, kW, kH - 1, FALSE); }}),
    [](const ::testing::TestParamInfo<LoanEnd> &i) { return std::string(i.param.name); });

TEST_F(ScreenLoan, AWindowThatCoversTheScreenAgainLendsAgain) {
    Recorder rec;
    HWND h = rec.Create(0, WS_POPUP | WS_VISIBLE, kAll);
    DrawRows(h);
    RunMessageLoopFor(1);
    MoveWindow(h, 0, 10, kW, kH, FALSE);
    std::vector<COLORREF> drawn = ScreenPixels();
    EXPECT_FALSE(ScreenBufferAdopted());
    MoveWindow(h, 0, 0, kW, kH, FALSE);
    EXPECT_EQ(ScreenPixels(), drawn);
    Fill(h, RECT{0, 0, 1, 1}, RGB(4, 5, 6));
    RunMessageLoopFor(1);
    EXPECT_TRUE(ScreenBufferAdopted());
    drawn[0] = RGB(4, 5, 6);
    EXPECT_EQ(ScreenPixels(), drawn);
    EXPECT_EQ(platform::headless::ShownPixel(0, 0), 0x040506u);
}

// Other windows show their part of the screen as before, read from the
// lent pixels.
TEST_F(ScreenLoan, AWindowAboveTheLenderIsShownFromTheLentPixels) {
    Recorder rec;
    HWND saver = rec.Create(0, WS_POPUP | WS_VISIBLE, kAll);
    DrawRows(saver);
    RunMessageLoopFor(1);
    ASSERT_TRUE(ScreenBufferAdopted());
    HWND dialog = rec.Create(WS_EX_TOPMOST, WS_POPUP | WS_VISIBLE, RECT{40, 30, 140, 90});
    Fill(dialog, RECT{0, 0, 100, 60}, RGB(0, 0, 200));
    Fill(saver, kAll, RGB(200, 0, 0));  // clipped to what the dialog leaves visible
    RunMessageLoopFor(1);
    EXPECT_TRUE(ScreenBufferAdopted());
    EXPECT_EQ(platform::headless::ShownPixel(40, 30), 0x0000C8u);
    EXPECT_EQ(platform::headless::ShownPixel(139, 89), 0x0000C8u);
    EXPECT_EQ(platform::headless::ShownPixel(39, 30), 0xC80000u);
    DestroyWindow(dialog);
    EXPECT_TRUE(ScreenBufferAdopted()) << "the dialog lent nothing";
    RunMessageLoopFor(1);
    EXPECT_EQ(ShownPixels(), ScreenPixels());
}

}  // namespace

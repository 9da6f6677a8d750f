// The saver window through the real message path on a headless screen:
// what it shows frame after frame, what it copies, its palette, and what it
// leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "animation/flock.h"
#include "animation/render.h"
#include "animation/sprites.h"
#include "palette/palette_message.h"
#include "platform/backend/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/testing.h"
#include "shell/state.h"
#include "tests/support/saver_fixture.h"

namespace {

using testsupport::FirstDifference;
namespace headless = platform::headless;

constexpr uint32_t kBackground = 0x996633;   // "0x336699" is stored as 0x00bbggrr
constexpr const char *kColour = "Background Color=0x336699";

bool Overlap(const Sprite &a, const Sprite &b) {
    return a.x < b.x + 69 && b.x < a.x + 69 && a.y < b.y + 100 && b.y < a.y + 100;
}

// Each case runs twice: with the screen surface GDI's own (or lent by the
// host), and with a host whose display reads the canvas itself, where a
// frame's copies to the screen are the display's own puts.
class SaverWindowTest : public testsupport::SaverFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { headless::UseDisplayImages(GetParam()); }
    void TearDown() override {
        testsupport::SaverFixture::TearDown();
        headless::UseDisplayImages(false);
    }
};

TEST_P(SaverWindowTest, ShowsTheBackgroundThenTheFlockWithNoTrail) {
    StartScreen(400, 300);
    platform::testing::SetTime(4321);
    WriteSettings(std::string(kColour) + "\nSolvane=20");
    ASSERT_TRUE(StartSaver());

    // Shown and erased, before the first tick: the background alone.
    EXPECT_EQ(FirstDifference(Shown(), std::vector<uint32_t>(400 * 300, kBackground), width), "");

    // Twenty sprites on a small screen overlap all the time, so the
    // reference, drawn in index order, also checks who is on top; after many
    // frames any trail would show.
    bool overlapped = false;
    int done = 0;
    for (int target : {1, 7, 60, 600}) {
        ASSERT_TRUE(RunFrames(target - done));
        done = target;
        for (int i = 0; i < nSpriteCount; ++i)
            for (int j = i + 1; j < nSpriteCount; ++j) overlapped |= Overlap(Flock[i], Flock[j]);
        ASSERT_EQ(FirstDifference(Shown(), Expected(kBackground), width), "") << "after " << target << " frames";
    }
    EXPECT_TRUE(overlapped);
}

// A window the saver owns (as its password prompt is) is drawn on the
// saver's own display, above it, and the animation never paints over it.
TEST_P(SaverWindowTest, AnOwnedWindowStaysAboveTheAnimation) {
    StartScreen(400, 300);
    WriteSettings(std::string(kColour) + "\nSolvane=50");
    HWND saver = StartSaver();
    ASSERT_TRUE(saver);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = HBRUSH(COLOR_HIGHLIGHT + 1);  // 0,0,128
    wc.lpszClassName = "Above";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND above = CreateWindow("Above", "", WS_POPUP | WS_BORDER, 100, 50, 200, 200, saver, 0, 0, nullptr);
    ASSERT_TRUE(above);
    ShowWindow(above, SW_SHOWNA);  // the saver keeps the activation: it would end without
    EXPECT_EQ(headless::Windows().size(), 1u) << "no native window of its own";
    ASSERT_TRUE(RunFrames(200));
    std::vector<uint32_t> shown = Shown();
    size_t inside = 0;
    for (int y = 51; y < 249; ++y)
        for (int x = 101; x < 299; ++x) inside += shown[size_t(y) * 400 + size_t(x)] == 0x000080;
    EXPECT_EQ(inside, 198u * 198u) << "every pixel of its client area is its own";
    EXPECT_TRUE(IsWindow(saver));
    DestroyWindow(above);
}

// What the display loses is shown again: before the first frame, while the
// canvas is still one colour, and with the flock flying.
TEST_P(SaverWindowTest, WhatTheDisplayLosesIsShownAgain) {
    StartScreen(400, 300);
    platform::testing::SetTime(4321);
    WriteSettings(std::string(kColour) + "\nSolvane=20");
    ASSERT_TRUE(StartSaver());
    headless::LosePixels();
    RunFor(1);
    EXPECT_EQ(FirstDifference(Shown(), std::vector<uint32_t>(400 * 300, kBackground), width), "");
    ASSERT_TRUE(RunFrames(30));
    headless::LosePixels();
    RunFor(1);
    EXPECT_EQ(FirstDifference(Shown(), Expected(kBackground), width), "");
}

TEST_P(SaverWindowTest, SpritesLeaveOnTheRightAndComeBackClippedOnTheLeft) {
    StartScreen(300, 240);
    platform::testing::SetTime(777);
    WriteSettings(std::string(kColour) + "\nSolvane=6");
    ASSERT_TRUE(StartSaver());

    int reentries = 0;
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<int16_t> before;
        for (int i = 0; i < nSpriteCount; ++i) before.push_back(Flock[i].x);
        ASSERT_TRUE(RunFrames(1));
        bool reentered = false;
        for (int i = 0; i < nSpriteCount; ++i) reentered |= Flock[i].x == -69 && before[i] > 300 - 69;
        if (!reentered) continue;
        ++reentries;
        // The erase on the right and the re-entry at x = -69 both reached the
        // screen, clipped to it.
        for (const RECT &r : headless::LastPresent()) {
            EXPECT_GE(r.left, 0);
            EXPECT_LE(r.right, 300);
        }
        ASSERT_EQ(FirstDifference(Shown(), Expected(kBackground), width), "") << "frame " << frame;
    }
    EXPECT_GT(reentries, 0);
}

TEST_P(SaverWindowTest, NoSpritesCopyNothingAfterTheFirstErase) {
    StartScreen(320, 200);
    WriteSettings(std::string(kColour) + "\nSolvane=0");
    ASSERT_TRUE(StartSaver());
    size_t presents = headless::PresentCount(), rects = headless::PresentedRectCount();

    ASSERT_TRUE(RunFrames(50));
    EXPECT_EQ(headless::PresentedRectCount(), rects);
    EXPECT_EQ(headless::PresentCount(), presents);
    EXPECT_TRUE(platform::gdi::TakeScreenDamage().empty());
    EXPECT_EQ(FirstDifference(Shown(), std::vector<uint32_t>(320 * 200, kBackground), width), "");
}

TEST_P(SaverWindowTest, TicksComeAtTheConfiguredInterval) {
    StartScreen(320, 200);
    WriteSettings("Refresh Speed=25\nSolvane=1");
    ASSERT_TRUE(StartSaver());
    uint32_t start = headless::Now();
    ASSERT_TRUE(RunFrames(40));
    EXPECT_NEAR(double(headless::Now() - start), 1000.0, 26.0);
}

TEST_P(SaverWindowTest, DestroyReleasesEverythingItMade) {
    StartScreen(320, 200);
    WriteSettings("Solvane=50");
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    ASSERT_TRUE(StartSaver());
    ASSERT_TRUE(RunFrames(20));
    EXPECT_NE(testsupport::CurrentLiveCounts(), before);

    headless::Key('A');
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_FALSE(IsWindow(hwndSaver));
    EXPECT_EQ(testsupport::CurrentLiveCounts(), before);
    EXPECT_EQ(hSaverPalette, 0);
}

// Without its 552-byte header block the saver cannot draw a sprite: it shows
// the background, still closes on input, and releases what it did make.
TEST_P(SaverWindowTest, WithoutTheHeaderBlockItShowsTheBackgroundAndStillCloses) {
    StartScreen(320, 200);
    WriteSettings(std::string(kColour) + "\nSolvane=50");
    testsupport::LiveCounts before = testsupport::CurrentLiveCounts();
    platform::testing::FailAllocationOfSize(552);
    ASSERT_TRUE(StartSaver());
    EXPECT_EQ(lpHeaderBlock, nullptr);
    size_t rects = headless::PresentedRectCount();

    ASSERT_TRUE(RunFrames(30));
    EXPECT_EQ(headless::PresentedRectCount(), rects);
    EXPECT_EQ(FirstDifference(Shown(), std::vector<uint32_t>(320 * 200, kBackground), width), "");

    headless::Key(VK_SPACE);
    EXPECT_EQ(RunUntilQuit(), 0);
    EXPECT_EQ(testsupport::CurrentLiveCounts(), before);
}

TEST_P(SaverWindowTest, PaletteChangesRepaintTheWholeScreenWhenEntriesMove) {
    StartScreen(320, 200);
    platform::testing::SetTime(99);
    WriteSettings(std::string(kColour) + "\nSolvane=8");
    HWND hwnd = StartSaver();
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(RunFrames(5));
    ASSERT_NE(hSaverPalette, 0);
    std::vector<uint32_t> picture = Expected(kBackground);

    // Something else drew over the saver. A realization that maps nothing
    // leaves it be.
    auto scribble = [&] {
        HDC dc = GetDC(hwnd);
        RECT all = {0, 0, 320, 200};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &all, red);
        DeleteObject(red);
        ReleaseDC(hwnd, dc);
        RunFor(1);
    };
    scribble();
    EXPECT_EQ(SendMessage(hwnd, WM_QUERYNEWPALETTE, 0, 0), 0);
    RunFor(1);
    EXPECT_EQ(headless::ShownPixel(0, 0), 0xFF0000u);

    // A palette display that maps entries anew: the saver repaints all of
    // itself from the canvas, through WM_ERASEBKGND.
    platform::gdi::SetRealizeResult(hSaverPalette, 12);
    EXPECT_EQ(SendMessage(hwnd, WM_QUERYNEWPALETTE, 0, 0), 1);
    RunFor(1);
    EXPECT_EQ(FirstDifference(Shown(), picture, width), "");

    // A change it made itself asks for nothing; one made by another window does.
    scribble();
    EXPECT_EQ(SendMessage(hwnd, WM_PALETTECHANGED, hwnd, 0), 0);
    RunFor(1);
    EXPECT_EQ(headless::ShownPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(SendMessage(hwnd, WM_PALETTECHANGED, WPARAM(hwnd + 1), 0), 1);
    RunFor(1);
    EXPECT_EQ(FirstDifference(Shown(), picture, width), "");
}

// With a display that reads the canvas itself, the frames reach it as its
// own puts, and what it alone holds of the screen is read back before
// anything reads or draws over it on the screen.
class SaverDisplayImagesTest : public testsupport::SaverFixture {
protected:
    void SetUp() override { headless::UseDisplayImages(true); }
    void TearDown() override {
        testsupport::SaverFixture::TearDown();
        headless::UseDisplayImages(false);
    }
};

TEST_F(SaverDisplayImagesTest, WhatOnlyTheDisplayHoldsIsReadBackBeforeItIsUsed) {
    StartScreen(400, 300);
    platform::testing::SetTime(4321);
    WriteSettings(std::string(kColour) + "\nSolvane=20");
    HWND saver = StartSaver();
    ASSERT_TRUE(saver);
    ASSERT_TRUE(RunFrames(30));
    EXPECT_GT(headless::ImagePuts(), 0u);
    std::vector<uint32_t> picture = Expected(kBackground);
    ASSERT_EQ(FirstDifference(Shown(), picture, width), "");

    // An inversion reads what it draws over; so does GetPixel.
    HDC dc = GetDC(saver);
    RECT band{0, 100, 400, 140};
    InvertRect(dc, &band);
    for (int yy = 100; yy < 140; ++yy)
        for (int xx = 0; xx < 400; ++xx) picture[size_t(yy) * 400 + xx] ^= 0xFFFFFF;
    const Sprite &s = Flock[0];
    int x = std::clamp<int>(s.x + 34, 0, 399), y = std::clamp<int>(s.y + 50, 0, 299);
    EXPECT_EQ(platform::gdi::PixelFromColorref(GetPixel(dc, int16_t(x), int16_t(y))), picture[size_t(y) * 400 + x]);
    ReleaseDC(saver, dc);
    RunFor(1);
    EXPECT_EQ(FirstDifference(Shown(), picture, width), "");
}

INSTANTIATE_TEST_SUITE_P(Hosts, SaverWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "DisplayImages" : "OwnPixels"; });

// The flight model divides by the screen size less a frame; screens smaller
// than 70 x 174 do not exist, but must not bring the saver down.
class TinyScreenTest : public testsupport::SaverFixture,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TinyScreenTest, RunsAndCloses) {
    StartScreen(GetParam().first, GetParam().second);
    WriteSettings("Solvane=50");
    ASSERT_TRUE(StartSaver());
    ASSERT_TRUE(RunFrames(200));
    headless::Key('A');
    EXPECT_EQ(RunUntilQuit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TinyScreenTest,
                         ::testing::Values(std::pair{1, 1}, std::pair{69, 100}, std::pair{69, 173}, std::pair{70, 174},
                                           std::pair{4, 600}, std::pair{600, 4}));

}  // namespace

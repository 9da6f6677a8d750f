// The saver on a scaled display, headless: the program's screen is the
// display divided by the scale, every pixel it presents is shown as a
// square of the display, and pointer moves in display pixels reach the
// drift rule in the program's pixels.
#include <gtest/gtest.h>

#include "platform/backend/display.h"
#include "platform/backend/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "shell/state.h"
#include "tests/support/modal_script.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

class SaverScaledTest : public testsupport::SaverFixture {
protected:
    // A display of 321 x 201 pixels: the scale leaves a column and a row over.
    void Start(int scale, const std::string &settings) {
        platform::backend::HostChoices choices;
        choices.scale = scale;
        StartScreen(321, 201, choices);
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        WriteSettings(settings);
        ASSERT_TRUE(StartSaver());
    }
    bool Running() { return !RunFor(50) && IsWindow(hwndSaver); }
};

TEST_F(SaverScaledTest, EveryPixelIsASquareOfTheDisplay) {
    for (int scale : {2, 3}) {
        Start(scale, "Background Color=0x336699\nSolvane=12");
        EXPECT_EQ(width, 321 / scale);
        EXPECT_EQ(height, 201 / scale);
        EXPECT_EQ(platform::backend::Monitors().at(0).right, 321 / scale);
        ASSERT_TRUE(RunFrames(30));
        std::vector<uint32_t> want = Expected(0x996633);
        int mismatches = 0;
        for (int y = 0; y < height * scale; ++y)
            for (int x = 0; x < width * scale; ++x)
                if (headless::ShownPixel(x, y) != want[size_t(y / scale) * width + size_t(x / scale)]) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "scale " << scale;
        TearDown();
    }
}

// The password prompt at scale 2 and 3: its text is the program's pixels,
// each a square of the display, drawn once at the program's size and not
// again at the display's.
TEST_F(SaverScaledTest, ThePromptsTextIsTheSamePixelsEnlarged) {
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        Start(scale, "Background Color=0x336699\nSolvane=0\nPWProtected=1");
        int mismatches = 0, text = 0;
        bool shown = false;
        testsupport::ModalScript script;
        headless::Key('A', script.T(10));
        script.At(60, [&] {
            RECT prompt{};
            HWND front = GetActiveWindow();
            shown = front && front != hwndSaver;
            if (shown) GetWindowRect(front, &prompt);
            const platform::gdi::Surface &screen = platform::gdi::Screen();
            for (int y = 0; y < height * scale; ++y)
                for (int x = 0; x < width * scale; ++x) {
                    uint32_t own = screen.pixels[size_t(y / scale) * size_t(screen.stride) + size_t(x / scale)];
                    mismatches += headless::ShownPixel(x, y) != (own & 0xFFFFFF);
                    text += shown && (own & 0xFFFFFF) == 0 && PtInRect(&prompt, POINT{int16_t(x / scale), int16_t(y / scale)});
                }
            headless::Key(VK_ESCAPE);
        });
        RunFor(200);
        EXPECT_TRUE(shown) << "the prompt showed";
        EXPECT_GT(text, 100 * scale * scale) << "with black text in it";
        EXPECT_EQ(mismatches, 0);
        TearDown();
    }
}

TEST_F(SaverScaledTest, DriftCountsTheProgramsPixels) {
    Start(2, "Solvane=4");
    headless::MouseMove(200, 100);  // the program's (100, 50): the reference
    ASSERT_TRUE(Running());
    headless::MouseMove(206, 100);  // 3 of its pixels: not more than 3
    ASSERT_TRUE(Running());
    headless::MouseMove(208, 101);  // 4
    EXPECT_TRUE(RunFor(50));
    EXPECT_EQ(exitCode, 0);
}

}  // namespace

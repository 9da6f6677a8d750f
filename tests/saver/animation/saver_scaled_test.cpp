// The saver on a scaled display, headless: the program's screen is the
// display divided by the scale, every pixel it presents is shown as a
// square of the display, and pointer moves in display pixels reach the
// drift rule in the program's pixels.
#include <gtest/gtest.h>

#include "platform/backend/display.h"
#include "platform/backend/headless.h"
#include "shell/state.h"
#include "tests/support/saver_fixture.h"

namespace {

namespace headless = platform::headless;

class SaverScaledTest : public testsupport::SaverFixture {
protected:
    // A display of 321 x 201 pixels: the scale leaves a column and a row over.
    void Start(int scale, const std::string &settings) {
        platform::backend::HostChoices choices;
        choices.scale = scale;
        platform::backend::SetHostChoices(choices);
        StartScreen(321, 201);
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        WriteSettings(settings);
        ASSERT_TRUE(StartSaver());
    }
    void TearDown() override {
        SaverFixture::TearDown();
        platform::backend::SetHostChoices({});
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

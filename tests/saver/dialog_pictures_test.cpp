// The saver's dialogs as the user sees them, against reference pictures in
// tests/pictures/. Each picture comes from the scene solvane-inspect
// render-dialog draws (the real program through WinMain on the headless
// screen), so a failing picture can be looked at and, when the change is
// meant, the references made again with tools/update-pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/temp_home.h"
#include "tools/inspect/dialog_pictures.h"
#include "tools/inspect/picture.h"

namespace {

using inspect::Picture;

// Anti-aliased glyph edges may move a little with another FreeType or font
// package; a control that moved, an icon or a text that is missing, or a
// colour that changed gives far more than this.
inspect::Tolerance ToleranceFor(const Picture &want) { return {48, want.pixels.size() / 500}; }

std::string ReferencePath(const std::string &name) { return SOLVANE_SOURCE_DIR "/tests/pictures/" + name + ".png"; }

Picture Reference(const std::string &name) {
    Picture want;
    std::string why;
    EXPECT_TRUE(inspect::ReadPng(ReferencePath(name).c_str(), &want, &why)) << why;
    return want;
}

struct Case {
    const char *scene;
    const char *shows;
};

// Dialogs 2001, 2002, 2003 and 2000 in both starting states, a message box
// of 2000, and the colour chooser.
const Case kCases[] = {
    {"prompt", "the unlock prompt: exclamation icon, masked text, OK the default"},
    {"notice", "the wrong-password notice: stop icon, focus rectangle on OK"},
    {"config", "the configuration dialog: group boxes, scroll bar, swatch, check box"},
    {"password", "change password with none stored: Old and OK greyed, Cancel the default"},
    {"password-stored", "change password with one stored: New and Retype greyed"},
    {"password-wrong", "the message box of a wrong old password: stop icon, two paragraphs"},
    {"chooser", "the colour chooser opened fully on the current colour"},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.scene; }

class DialogPictureTest : public ::testing::TestWithParam<Case> {};

TEST_P(DialogPictureTest, LooksAsItsReference) {
    const Case &c = GetParam();
    testsupport::TempHome home;
    Picture got;
    std::string why;
    ASSERT_TRUE(inspect::RenderDialogScene(c.scene, 0, 0, inspect::Crop::kDialog, &got, &why)) << why;
    Picture want = Reference(c.scene);
    ASSERT_FALSE(want.pixels.empty());

    std::string difference = inspect::Compare(got, want, ToleranceFor(want));
    if (!difference.empty()) {
        std::string dir = SOLVANE_PICTURES_OUT, path = dir + "/" + c.scene + ".png";
        mkdir(dir.c_str(), 0755);
        inspect::WritePng(path.c_str(), got, &why);
        ADD_FAILURE() << c.scene << " (" << c.shows << "): " << difference << "\n  this run drew " << path
                      << "\n  the reference is " << ReferencePath(c.scene)
                      << "\n  if the change is meant: tools/update-pictures";
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPictureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             std::string name = info.param.scene;
                             for (char &ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

// The comparison itself: what a font update does passes, what a fault
// does is caught and placed.
TEST(PictureCompare, ToleratesEdgesAndPlacesARealDifference) {
    Picture want = Reference("prompt");
    ASSERT_GT(want.width, 40);
    ASSERT_GT(want.height, 60);

    Picture shaded = want;  // every channel a little off, as other anti-aliasing gives
    for (size_t i = 0; i < shaded.pixels.size(); ++i) shaded.pixels[i] = want.pixels[i] ^ 0x1F1F1F;
    EXPECT_EQ(inspect::Compare(shaded, want, ToleranceFor(want)), "");

    Picture noIcon = want;  // the icon's place painted over
    for (int y = 28; y < 60; ++y)
        for (int x = 8; x < 40; ++x) noIcon.pixels[size_t(y) * size_t(want.width) + size_t(x)] = 0xFFFFFF;
    std::string why = inspect::Compare(noIcon, want, ToleranceFor(want));
    EXPECT_NE(why.find("pixels differ"), std::string::npos) << why;
    EXPECT_NE(why.find("expected #"), std::string::npos) << why;

    Picture smaller = want;
    smaller.height -= 1;
    smaller.pixels.resize(size_t(smaller.width) * size_t(smaller.height));
    EXPECT_NE(inspect::Compare(smaller, want, ToleranceFor(want)).find("expected " + std::to_string(want.width)),
              std::string::npos);
}

}  // namespace

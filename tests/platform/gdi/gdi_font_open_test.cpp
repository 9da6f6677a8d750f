// Fonts cost nothing until text is measured or drawn: a program that never
// shows text (the saver) never starts FreeType or fontconfig. A binary of
// its own, so that no other test has opened a face before.
#include <gtest/gtest.h>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

TEST_F(GdiTest, FacesOpenAtTheFirstTextCallAndOncePerSize) {
    ASSERT_EQ(platform::gdi::OpenFaces(), 0u);
    HDC dc = CreateCompatibleDC(screen);
    HFONT a = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    HFONT b = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(dc, a);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, a);
    EXPECT_EQ(platform::gdi::OpenFaces(), 0u) << "making and selecting fonts opens nothing";
    EXPECT_NE(GetTextExtent(dc, "x", 1), 0u);
    EXPECT_EQ(platform::gdi::OpenFaces(), 1u);
    SelectObject(dc, b);
    EXPECT_NE(GetTextExtent(dc, "x", 1), 0u);
    EXPECT_EQ(platform::gdi::OpenFaces(), 1u) << "the same face at the same size is shared";
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(dc));
}

}  // namespace

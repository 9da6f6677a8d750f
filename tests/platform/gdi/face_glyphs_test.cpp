// A face hands out every glyph the same way before and after its last
// glyph was rendered (the face itself is closed then, its glyphs kept), for
// a bitmap strike and a scalable face alike.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/face.h"

namespace {

using platform::gdi::FaceRequest;
using platform::gdi::Family;

TEST(FaceGlyphs, AllGlyphsStayAfterTheLast) {
    FaceRequest strike;  // the dialogs' sans at its 11-pixel em
    strike.emPixels = 11;
    FaceRequest scalable;
    scalable.family = Family::Serif;
    scalable.emPixels = 15;
    for (const FaceRequest &request : {strike, scalable}) {
        platform::gdi::FaceSize *face = platform::gdi::FaceFor(request);
        ASSERT_NE(face, nullptr) << int(request.family);
        std::vector<platform::gdi::Glyph> first;
        // In the order of the dialogs' start-up: every code but NUL, then NUL.
        for (int c = 1; c < 256; ++c) first.push_back(face->GlyphOf(uint8_t(c)));
        first.insert(first.begin(), face->GlyphOf(0));
        for (int c = 255; c >= 0; --c) {
            const platform::gdi::Glyph &g = face->GlyphOf(uint8_t(c));
            EXPECT_EQ(g.advance, first[c].advance) << c;
            EXPECT_EQ(g.width, first[c].width) << c;
            EXPECT_EQ(g.coverage, first[c].coverage) << c;
        }
        EXPECT_GT(face->GlyphOf('W').width, 0);
    }
}

}  // namespace

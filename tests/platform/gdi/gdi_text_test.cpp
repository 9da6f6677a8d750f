// Text: fonts and their metrics, TextOut and DrawText in small bitmaps
// (extents, alignment, word breaks, prefixes, background modes).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/gdi_fixture.h"

namespace {

using testsupport::GdiTest;

// Differs from both the black text and the white background used below, so Ink counts either as
// ink.
constexpr COLORREF kPaper = RGB(192, 192, 192);

// Gives each test a memory bitmap with the 8 point dialog font selected, transparent background
// mode and the font's metrics in tm. Tests that select another font put this one back before they
// delete theirs.
class TextTest : public GdiTest {
protected:
    static constexpr int16_t kW = 160, kH = 60;

    void SetUp() override {
        GdiTest::SetUp();
        canvas = MakeCanvas(kW, kH, kPaper);
        font = CreateFont(platform::gdi::PointsToHeight(8), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        ASSERT_NE(font, 0);
        oldFont = SelectObject(canvas.dc, font);
        ASSERT_NE(oldFont, 0);
        SetBkMode(canvas.dc, TRANSPARENT);
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
    }
    void TearDown() override {
        // The font has to leave the DC first, because DeleteObject refuses a font that is still
        // selected.
        SelectObject(canvas.dc, oldFont);
        EXPECT_TRUE(DeleteObject(font));
        GdiTest::TearDown();
    }

    void Clear() { Fill(canvas.dc, RECT{0, 0, kW, kH}, kPaper); }

    // The bounding box of the pixels that are not paper; empty if none.
    RECT Ink() const {
        // The box starts inside out, so the first inked pixel sets all four sides and a blank
        // canvas leaves left 160 beyond right 0, which Empty reports. Right and bottom are
        // exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
        RECT r{kW, kH, 0, 0};
        for (int16_t y = 0; y < kH; ++y)
            for (int16_t x = 0; x < kW; ++x)
                if (GetPixel(canvas.dc, x, y) != kPaper) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max<int16_t>(r.right, int16_t(x + 1));
                    r.bottom = std::max<int16_t>(r.bottom, int16_t(y + 1));
                }
        return r;
    }
    static bool Empty(const RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

    // GetTextExtent packs the width in the low word and the height in the high word. The result
    // depends on the font selected at the time of the call.
    int16_t Width(const char *s) { return int16_t(LOWORD(GetTextExtent(canvas.dc, s, int16_t(std::strlen(s))))); }

    // With DT_CALCRECT the rectangle is written back instead of text being drawn. The width goes
    // in as the limit for word breaks, and the height starts at 0, so whatever bottom holds
    // afterwards was computed by DrawText.
    RECT CalcRect(const char *s, int16_t width, UINT format) {
        RECT r{0, 0, width, 0};
        DrawText(canvas.dc, s, -1, &r, format | DT_CALCRECT);
        return r;
    }

    Canvas canvas;
    HFONT font = 0;
    HGDIOBJ oldFont = 0;
    TEXTMETRIC tm{};
};

TEST_F(TextTest, DialogFontHasTheCellAndWidthTheLayoutsAssume) {
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GE(tm.tmAveCharWidth, 5);
    EXPECT_LE(tm.tmAveCharWidth, 6);
    // Internal leading is cell height minus em height, here 13 - 11 = 2.
    EXPECT_EQ(tm.tmInternalLeading, 2) << "an 11-pixel em in a 13-pixel cell";
    // "Helv", the Windows 3.0 name, is the same face.
    HFONT helv = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    // Width measures with the selected font, so helv is selected for one measurement and taken out
    // again before it is deleted.
    SelectObject(canvas.dc, helv);
    int16_t helvWidth = Width("Retype New Password:");
    SelectObject(canvas.dc, font);
    EXPECT_EQ(Width("Retype New Password:"), helvWidth);
    EXPECT_TRUE(DeleteObject(helv));

    // The widest texts of the dialogs fit the boxes their templates give them.
    EXPECT_LE(platform::gdi::MeasureText("MS Sans Serif", 8, "Retype New Password:", 120, DT_SINGLELINE).right, 120);
    EXPECT_LE(platform::gdi::MeasureText("Helv", 8, "Current color:", 67, DT_SINGLELINE).right, 67);
}

// Glyphs are whole pixels of the text colour on the paper, never grey, in
// every family and at sizes the bitmap strikes have and have not; the
// asterisks of a password field stand apart.
TEST_F(TextTest, GlyphsAreSolidPixelsWithoutGreyEdges) {
    struct Case {
        // A negative height asks for that em height and a positive one for that cell height, so
        // -11 is an 11-pixel em while 16 is the whole cell.
        int16_t height, weight;
        BYTE pitchAndFamily;
        const char *face;
    };
    const Case cases[] = {
        {-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"},  // the dialog font
        {16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"},            // captions
        {-15, FW_BOLD, 0, "MS Sans Serif"},                            // help titles
        {-30, FW_NORMAL, 0, "Arial"},                                  // no strike that size
        {-13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier New"},
        {-13, FW_NORMAL, VARIABLE_PITCH | FF_ROMAN, "Times New Roman"},
    };
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    for (const Case &c : cases) {
        HFONT f = CreateFont(c.height, 0, 0, 0, c.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, c.pitchAndFamily, c.face);
        SelectObject(canvas.dc, f);
        Clear();
        TextOut(canvas.dc, 2, 2, "Rag@*&e9", 8);
        // A pixel is black ink, paper, or neither; the last kind is what smoothed edges would
        // leave.
        int ink = 0, grey = 0;
        for (int16_t y = 0; y < kH; ++y)
            for (int16_t x = 0; x < kW; ++x) {
                COLORREF p = GetPixel(canvas.dc, x, y);
                ink += p == RGB(0, 0, 0);
                grey += p != RGB(0, 0, 0) && p != kPaper;
            }
        // Without a minimum of ink, a font that drew nothing would pass the check for grey.
        EXPECT_GT(ink, 20) << c.face << " " << c.height;
        EXPECT_EQ(grey, 0) << c.face << " " << c.height;
        SelectObject(canvas.dc, font);
        EXPECT_TRUE(DeleteObject(f));
    }

    Clear();
    TextOut(canvas.dc, 2, 2, "****", 4);
    // Counts groups of adjacent columns that hold any ink. A run starts where an inked column
    // follows a blank one, so columns blank, ink, ink, blank, ink make two runs. Two asterisks
    // that touched would merge and bring the count below 4.
    int runs = 0;
    for (int16_t x = 0, inkBefore = 0; x < kW; ++x) {
        int16_t inked = 0;
        for (int16_t y = 0; y < kH; ++y) inked |= GetPixel(canvas.dc, x, y) != kPaper;
        runs += inked && !inkBefore;
        inkBefore = inked;
    }
    EXPECT_EQ(runs, 4) << "each asterisk has paper between it and the next";
}

TEST_F(TextTest, ExtentIsWidthAndCellHeightAndTextLandsInsideIt) {
    const char *s = "Hello, World";
    DWORD extent = GetTextExtent(canvas.dc, s, int16_t(std::strlen(s)));
    EXPECT_EQ(HIWORD(extent), tm.tmHeight);
    EXPECT_GT(LOWORD(extent), 40);
    // Zero characters have no width but still the full cell height.
    EXPECT_EQ(GetTextExtent(canvas.dc, s, 0), DWORD(MAKELONG(0, tm.tmHeight)));
    // Only the first 5 characters may count, although the string goes on after them.
    EXPECT_EQ(GetTextExtent(canvas.dc, s, 5), DWORD(MAKELONG(Width("Hello"), tm.tmHeight)));

    ASSERT_TRUE(TextOut(canvas.dc, 10, 20, s, int16_t(std::strlen(s))));
    RECT ink = Ink();
    ASSERT_FALSE(Empty(ink));
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.right, 10 + LOWORD(extent));
    EXPECT_LE(ink.bottom, 20 + HIWORD(extent));
    // The text starts at y 20, so row 20 + tmAscent is the first one under the baseline. Since
    // bottom is exclusive, a greater value means at least that row has ink.
    EXPECT_GT(ink.bottom, 20 + tm.tmAscent) << "the comma goes below the baseline";

    EXPECT_FALSE(TextOut(0, 0, 0, s, 1));
    EXPECT_EQ(GetTextExtent(0, s, 1), 0u);
}

TEST_F(TextTest, OpaqueFillsTheCellWithTheBackgroundColourTransparentLeavesIt) {
    SetTextColor(canvas.dc, RGB(0, 0, 0));
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    EXPECT_EQ(SetBkMode(canvas.dc, OPAQUE), TRANSPARENT);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(SetBkMode(canvas.dc, 3), 0) << "no such mode";
    // The probes below are the cell's corners and their outer neighbours. With a 13-pixel cell
    // drawn at y 5, row 17 is the last one filled and row 18 must still be paper.
    int16_t w = Width("ii");
    TextOut(canvas.dc, 5, 5, "ii", 2);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255)) << "top-left of the cell, no ink there";
    EXPECT_EQ(GetPixel(canvas.dc, int16_t(5 + w - 1), int16_t(5 + tm.tmHeight - 1)), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, int16_t(5 + w), 5), kPaper) << "nothing right of the cell";
    EXPECT_EQ(GetPixel(canvas.dc, 5, int16_t(5 + tm.tmHeight)), kPaper) << "nothing below it";

    Clear();
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 5, 5, "ii", 2);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), kPaper);
    EXPECT_FALSE(Empty(Ink()));

    // The background mode is part of a saved DC state.
    int16_t saved = SaveDC(canvas.dc);
    SetBkMode(canvas.dc, OPAQUE);
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    EXPECT_EQ(GetBkMode(canvas.dc), TRANSPARENT);
}

// Right and centred text is the left-aligned picture moved by the room
// that is left over.
TEST_F(TextTest, AlignmentMovesTheSamePixels) {
    const char *s = "Cancel";
    RECT box{0, 0, 100, 20};
    DrawText(canvas.dc, s, -1, &box, DT_LEFT | DT_SINGLELINE);
    // The left-aligned picture is the reference that both other alignments are compared with,
    // pixel by pixel.
    std::vector<COLORREF> left = Pixels(canvas.dc, kW, kH);
    // If the text were 37 pixels wide, room would be 63: right-aligned text moves by 63 and
    // centred text by 31, as the division drops the half.
    int16_t room = int16_t(100 - Width(s));
    for (UINT format : {UINT(DT_RIGHT), UINT(DT_CENTER)}) {
        SCOPED_TRACE(format);
        int16_t shift = format == DT_RIGHT ? room : int16_t(room / 2);
        Clear();
        DrawText(canvas.dc, s, -1, &box, format | DT_SINGLELINE);
        // Each reference pixel is looked up shift columns further right. The loop ends where that
        // column would leave the 100-pixel box.
        for (int16_t y = 0; y < 20; ++y)
            for (int16_t x = 0; x + shift < 100; ++x)
                ASSERT_EQ(GetPixel(canvas.dc, int16_t(x + shift), y), left[size_t(y) * kW + size_t(x)])
                    << "at " << x << "," << y;
    }
    // Vertical centring of a single line.
    Clear();
    // For a 13-pixel cell the space above is (41 - 13) / 2 = 14, so the ink has to lie within rows
    // 14 to 26.
    RECT tall{0, 0, 100, 41};
    DrawText(canvas.dc, "Cancel", -1, &tall, DT_SINGLELINE | DT_VCENTER);
    RECT ink = Ink();
    EXPECT_GE(ink.top, (41 - tm.tmHeight) / 2);
    EXPECT_LE(ink.bottom, (41 - tm.tmHeight) / 2 + tm.tmHeight);
    Clear();
    // The return value counts from the top of the box, so it is 41 here and not the line height of
    // 13. The cell itself fills rows 28 to 40.
    EXPECT_EQ(DrawText(canvas.dc, "Cancel", -1, &tall, DT_SINGLELINE | DT_BOTTOM), 41)
        << "the distance from the top of the box to the bottom of the text";
    ink = Ink();
    EXPECT_GE(ink.top, 41 - tm.tmHeight);
    EXPECT_LE(ink.bottom, 41);
}

TEST_F(TextTest, CalcRectMeasuresWhatIsDrawn) {
    struct Case {
        const char *text;
        int16_t width;
        UINT format;
        // The number of lines expected, each one cell high. Both a lone newline and a carriage
        // return with newline end a line, and DT_SINGLELINE ignores them.
        int lines;
    } cases[] = {
        {"Password Protected", 150, DT_SINGLELINE, 1},
        {"one two three four", 150, DT_WORDBREAK, 1},
        {"one two three four", 60, DT_WORDBREAK, 0},  // 0: more than one line
        {"first\nsecond\r\nthird", 150, 0, 3},
        {"first\nsecond", 150, DT_SINGLELINE, 1},
        {"&Set Password...", 150, DT_SINGLELINE, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        RECT calc = CalcRect(c.text, c.width, c.format);
        EXPECT_EQ(calc.left, 0);
        EXPECT_EQ(calc.top, 0);
        EXPECT_LE(calc.right, c.width);
        // Lines are stacked without extra spacing, so the height is a whole number of cells.
        EXPECT_EQ(calc.bottom % tm.tmHeight, 0);
        if (c.lines) {
            EXPECT_EQ(calc.bottom, c.lines * tm.tmHeight);
        }
        else EXPECT_GT(calc.bottom, tm.tmHeight);

        Clear();
        // The same text is now drawn in a box as high as the canvas. Drawing must return the
        // height that was calculated and keep its ink inside the calculated rectangle.
        RECT box{0, 0, c.width, kH};
        EXPECT_EQ(DrawText(canvas.dc, c.text, -1, &box, c.format), calc.bottom);
        RECT ink = Ink();
        ASSERT_FALSE(Empty(ink));
        EXPECT_GE(ink.left, 0);
        EXPECT_LE(ink.right, calc.right);
        EXPECT_LE(ink.bottom, calc.bottom);
        // With three lines calc.bottom is 39, so some ink has to lie below row 25, in the third
        // cell.
        EXPECT_GT(ink.bottom, calc.bottom - tm.tmHeight) << "the last line is drawn";
    }
    // Empty text returns height 0, and the right edge passed in stays as it was.
    RECT untouched{1, 2, 3, 4};
    EXPECT_EQ(DrawText(canvas.dc, "", -1, &untouched, DT_CALCRECT), 0);
    EXPECT_EQ(untouched.right, 3);
}

TEST_F(TextTest, WordBreakingKeepsWordsWholeAndCutsOnlyWordsWiderThanTheBox) {
    int16_t word = Width("wwww"), space = Width(" ");
    // Two words and the space between them fit; a third does not.
    RECT r = CalcRect("wwww wwww wwww", int16_t(2 * word + space), DT_WORDBREAK);
    // The box is exactly as wide as two words and a space, so a line that fills it to the last
    // pixel does not break early.
    EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
    EXPECT_EQ(r.right, 2 * word + space);
    // Spaces at a break take no room: exactly one word wide fits one a line.
    r = CalcRect("wwww   wwww", word, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
    EXPECT_EQ(r.right, word);
    // A word wider than the box is cut between letters, each line at most
    // the box wide and never empty.
    r = CalcRect("wwwwwwwwwwww", word, DT_WORDBREAK);
    // Twelve equal letters in a box four letters wide make three lines of four.
    EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
    EXPECT_LE(r.right, word);
    // No letter fits into one pixel, yet each line still takes one, which gives four lines or 52
    // pixels.
    r = CalcRect("wwww", 1, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 4 * tm.tmHeight) << "one letter a line";
    // Without DT_WORDBREAK a line is as long as it is.
    r = CalcRect("wwww wwww wwww", word, 0);
    EXPECT_EQ(r.bottom, tm.tmHeight);
    // The width passed in is no limit here: right grows past it to the length of the whole line.
    EXPECT_EQ(r.right, 3 * word + 2 * space);
}

TEST_F(TextTest, PrefixUnderlinesTheNextLetterAndDoubledShowsOneAmpersand) {
    // The ampersand marks a letter and takes no width itself, unless DT_NOPREFIX makes it an
    // ordinary character.
    EXPECT_EQ(CalcRect("&Help", 150, DT_SINGLELINE).right, Width("Help"));
    EXPECT_EQ(CalcRect("A&&B", 150, DT_SINGLELINE).right, Width("A&B"));
    EXPECT_EQ(CalcRect("&Help", 150, DT_SINGLELINE | DT_NOPREFIX).right, Width("&Help"));

    RECT box{0, 0, 150, 20};
    DrawText(canvas.dc, "Help", -1, &box, DT_SINGLELINE);
    std::vector<COLORREF> plain = Pixels(canvas.dc, kW, kH);
    Clear();
    DrawText(canvas.dc, "&Help", -1, &box, DT_SINGLELINE);
    std::vector<COLORREF> marked = Pixels(canvas.dc, kW, kH);
    // The only difference: one row under the baseline, along the H.
    int16_t h = Width("H");
    // The text starts at y 0, so row tmAscent is the first under the baseline, and the underline
    // sits one row below that.
    int underline = tm.tmAscent + 1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            size_t i = size_t(y) * kW + size_t(x);
            // This test sets no text colour, so the underline is expected in the black the canvas
            // starts with. Everywhere else the two pictures must agree, which also shows that the
            // mark does not move the letters.
            if (y == underline && x < h)
                EXPECT_EQ(marked[i], RGB(0, 0, 0)) << x;
            else
                EXPECT_EQ(marked[i], plain[i]) << x << "," << y;
        }

    Clear();
    DrawText(canvas.dc, "A&&B", -1, &box, DT_SINGLELINE);
    std::vector<COLORREF> doubled = Pixels(canvas.dc, kW, kH);
    Clear();
    // With DT_NOPREFIX a single ampersand is drawn as it is, so this picture shows what the
    // doubled one must look like.
    DrawText(canvas.dc, "A&B", -1, &box, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(Pixels(canvas.dc, kW, kH), doubled);
}

TEST_F(TextTest, DrawTextClipsToItsBoxUnlessNoClip) {
    // The box is 20 pixels wide and one cell high, far too narrow for twelve letters.
    RECT box{10, 10, 30, 10 + 13};
    DrawText(canvas.dc, "wwwwwwwwwwww", -1, &box, DT_SINGLELINE);
    RECT ink = Ink();
    EXPECT_GE(ink.left, 10);
    // Ink right up to the edge means the last letter is cut there, not left out whole.
    EXPECT_EQ(ink.right, 30);
    Clear();
    DrawText(canvas.dc, "wwwwwwwwwwww", -1, &box, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink().right, 30);
}

TEST_F(TextTest, ExtTextOutFillsAndClipsToItsRectangle) {
    SetBkColor(canvas.dc, RGB(255, 255, 255));
    // The text below starts at (5, 3), left of and above this rectangle, so clipping is tested on
    // those sides as well.
    RECT r{10, 5, 30, 15};
    // The fill is the rectangle's whatever the mode; the text is cut at it.
    EXPECT_TRUE(ExtTextOut(canvas.dc, 5, 3, ETO_OPAQUE | ETO_CLIPPED, &r, "wwwwwwww", 8, nullptr));
    RECT ink = Ink();
    // The white fill counts as ink, so the box found is the rectangle itself. SetUp left the mode
    // TRANSPARENT, which shows that ETO_OPAQUE fills regardless of it.
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 15);
    EXPECT_EQ(GetPixel(canvas.dc, 29, 14), RGB(255, 255, 255)) << "below the letters";
    Clear();
    EXPECT_TRUE(ExtTextOut(canvas.dc, 5, 3, 0, nullptr, "wwwwwwww", 8, nullptr));
    EXPECT_EQ(Ink().left, 5);
    // Even an array of zeros is refused: passing one is what counts, not its values.
    int16_t spacing[8] = {};
    EXPECT_FALSE(ExtTextOut(canvas.dc, 5, 3, 0, nullptr, "wwwwwwww", 8, spacing)) << "no character spacing";
    // Clipping needs a rectangle to clip to, so the flag without one makes the call fail.
    EXPECT_FALSE(ExtTextOut(canvas.dc, 5, 3, ETO_CLIPPED, nullptr, "w", 1, nullptr));
}

TEST_F(TextTest, FontsAreObjectsWithStockFontsThatNeverGo) {
    // The fixture holds objects of its own, so the count is compared with this starting value and
    // not with 0.
    size_t before = platform::gdi::LiveObjects();
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    HFONT bold = CreateFontIndirect(&lf);
    ASSERT_NE(bold, 0);
    EXPECT_EQ(platform::gdi::LiveObjects(), before + 1);
    LOGFONT back{};
    EXPECT_EQ(GetObject(bold, sizeof back, &back), int16_t(sizeof back));
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");

    // SelectObject returns the font it replaces, which shows what the DC held before.
    EXPECT_EQ(SelectObject(canvas.dc, bold), font);
    EXPECT_FALSE(DeleteObject(bold)) << "selected";
    EXPECT_GT(Width("Password"), 0);
    int16_t boldWidth = Width("Password");
    EXPECT_EQ(SelectObject(canvas.dc, font), bold);
    // Bold text is wider than normal text in the same face and height, so the measurement follows
    // the selected font.
    EXPECT_LT(Width("Password"), boldWidth);
    EXPECT_TRUE(DeleteObject(bold));
    EXPECT_FALSE(DeleteObject(bold)) << "stale";
    EXPECT_EQ(platform::gdi::LiveObjects(), before);

    // The last stock font stays selected in the canvas when the loop ends. TearDown selects
    // oldFont whatever the DC holds then.
    for (int16_t stock : {int16_t(SYSTEM_FONT), int16_t(ANSI_VAR_FONT)}) {
        HGDIOBJ f = GetStockObject(stock);
        ASSERT_NE(f, 0);
        EXPECT_FALSE(DeleteObject(f));
        SelectObject(canvas.dc, f);
        TEXTMETRIC m{};
        EXPECT_TRUE(GetTextMetrics(canvas.dc, &m));
        EXPECT_EQ(m.tmHeight, stock == SYSTEM_FONT ? 16 : 13);
        EXPECT_EQ(m.tmWeight, stock == SYSTEM_FONT ? FW_BOLD : FW_NORMAL);
    }
    EXPECT_EQ(platform::gdi::LiveObjects(), before);
    HDC fresh = CreateCompatibleDC(screen);
    EXPECT_EQ(SelectObject(fresh, font), GetStockObject(SYSTEM_FONT)) << "a new DC has the system font";
    // Takes font out of this DC again, since TearDown has to be able to delete it.
    SelectObject(fresh, GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteDC(fresh));
}

// The family and the system font's cell come from the face name, which
// matches whatever its case; a longer name is another face.
TEST_F(TextTest, FaceNamesMatchWithoutRegardToCase) {
    struct Case {
        const char *face;
        // Whether narrow and wide letters are expected to have the same width.
        bool mono;
        int16_t height;  // of the cell, for a font that asks for no height
    };
    const Case kCases[] = {
        {"Courier New", true, 13}, {"courier new", true, 13}, {"COURIER", true, 13},
        {"Courier Newer", false, 13}, {"system", false, 16}, {"SYSTEM", false, 16}, {"Systems", false, 13},
    };
    for (const Case &c : kCases) {
        // Height and pitch-and-family are 0, so nothing but the face name can choose the family
        // and the cell.
        HFONT f = CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
        ASSERT_NE(f, 0) << c.face;
        HGDIOBJ old = SelectObject(canvas.dc, f);
        TEXTMETRIC m{};
        EXPECT_TRUE(GetTextMetrics(canvas.dc, &m)) << c.face;
        EXPECT_EQ(m.tmHeight, c.height) << c.face;
        // Four narrow letters are as wide as four wide ones only in a fixed-pitch font.
        EXPECT_EQ(Width("iiii") == Width("WWWW"), c.mono) << c.face;
        SelectObject(canvas.dc, old);
        EXPECT_TRUE(DeleteObject(f));
    }
}

TEST_F(TextTest, TextIsWindows1252) {
    // Draws on cleared paper at a fixed place, so two pictures differ only if their characters do.
    auto picture = [&](const char *s) {
        Clear();
        TextOut(canvas.dc, 2, 2, s, int16_t(std::strlen(s)));
        return Pixels(canvas.dc, 40, 20);
    };
    auto euro = picture("\x80"), undefined = picture("\x81"), control = picture("\x01"), e = picture("\xE9");
    EXPECT_NE(euro, undefined) << "0x80 is the euro sign";
    EXPECT_EQ(undefined, control) << "codes without a character show the same box";
    EXPECT_NE(e, undefined);
    // In Windows-1252, 0xE9 is an e with an acute accent. It must match neither the box for
    // undefined codes nor the plain letter.
    EXPECT_NE(e, picture("e"));
}

}  // namespace

// The sprite sheets as the program loads them: their exact format, and the
// rules the drawing depends on (masks that match their colour pictures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <map>
#include <string>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resource_table.h"
#include "resources/resources.h"

namespace {

// Loads each sprite sheet through the kernel's resource calls and checks its bytes directly. A
// sheet is one 8-bit bitmap holding a 2 by 2 grid of 69 x 100 cells: masks in the upper half,
// colour pictures in the lower, with the frame number choosing the column. One suite runs its
// format, colour table and mask checks on every name in the list; the other compares frames and
// sheets with each other. Both register the program's resources before loading, and a sheet must
// be known to be loaded before its bytes are read. The stride is the width of 138 rounded up to a
// multiple of four.
constexpr int kWidth = 138, kHeight = 200, kCellW = 69, kCellH = 100, kStride = 140;
// Both are indices into the colour table: 215 is the last entry of the cube, 5 * 36 + 5 * 6 + 5,
// so white; 255 lies past the cube and is black.
constexpr uint8_t kClear = 215, kCover = 255;
const char *const kSheets[] = {"DEFAULT", "B0", "B1", "B2", "B3"};

// One sheet loaded and locked through the kernel, as the saver does.
class Sheet {
public:
    // A failed load leaves the pointer null, and the accessors below don't check it, so test
    // Loaded() first.
    explicit Sheet(const char *name) {
        HINSTANCE self = platform::ProgramInstance();
        mem_ = LoadResource(self, FindResource(self, name, RT_BITMAP));
        bytes_ = static_cast<const uint8_t *>(LockResource(mem_));
    }
    ~Sheet() { FreeResource(mem_); }
    // A copy would free the same handle a second time.
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    bool Loaded() const { return bytes_ != nullptr; }
    BITMAPINFOHEADER Header() const {
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes_, sizeof h);
        return h;
    }
    RGBQUAD Colour(int i) const {
        RGBQUAD q;
        // The table follows the 40-byte header, four bytes an entry: entry 215 starts at byte 900.
        std::memcpy(&q, bytes_ + 40 + 4 * i, sizeof q);
        return q;
    }
    const uint8_t *Rows() const { return bytes_ + 40 + 256 * 4; }
    // A pixel as the picture is seen: y = 0 is the top row.
    uint8_t At(int x, int y) const { return Rows()[(kHeight - 1 - y) * kStride + x]; }
    uint8_t Mask(int frame, int x, int y) const { return At(frame * kCellW + x, y); }
    // Frame 1's top left picture pixel is At(69, 100), which the bottom-up rows hold at 99 * 140 +
    // 69 = 13929.
    uint8_t Picture(int frame, int x, int y) const { return At(frame * kCellW + x, kCellH + y); }

private:
    HGLOBAL mem_ = 0;
    const uint8_t *bytes_ = nullptr;
};

class Sheets : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override {
        // Has to come first, since constructing the sheet already looks its resource up.
        platform::RegisterModuleResources(&kSolvaneResources);
        sheet = std::make_unique<Sheet>(GetParam());
        // A fatal failure here keeps the test body from running, so the tests can read the sheet
        // unchecked.
        ASSERT_TRUE(sheet->Loaded()) << GetParam();
    }
    std::unique_ptr<Sheet> sheet;
};

TEST_P(Sheets, HeaderIsExactlyTheSheetFormat) {
    BITMAPINFOHEADER h = sheet->Header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, kWidth);
    EXPECT_EQ(h.biHeight, kHeight) << "positive: rows bottom-up";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(h.biSizeImage, DWORD(kStride * kHeight));
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biClrImportant, 256u);
    HINSTANCE self = platform::ProgramInstance();
    // 40 + 1024 + 28000 = 29064 bytes.
    EXPECT_EQ(SizeofResource(self, FindResource(self, GetParam(), RT_BITMAP)), 40u + 256 * 4 + kStride * kHeight)
        << "no file header, nothing after the rows";
}

TEST_P(Sheets, ColourTableIsTheColourCube) {
    for (int i = 0; i < 256; ++i) {
        RGBQUAD q = sheet->Colour(i);
        bool cube = i < 216;
        // Blue changes fastest, then red, then green: entry 100 has blue 4, red 4 and green 2,
        // giving 204, 204 and 102. Entries 216 to 255 must be black.
        EXPECT_EQ(q.rgbBlue, cube ? 51 * (i % 6) : 0) << "entry " << i;
        EXPECT_EQ(q.rgbRed, cube ? 51 * ((i / 6) % 6) : 0) << "entry " << i;
        EXPECT_EQ(q.rgbGreen, cube ? 51 * (i / 36) : 0) << "entry " << i;
        EXPECT_EQ(q.rgbReserved, 0) << "entry " << i;
    }
}

// The mask decides what shows: where it is white the colour cell must be
// black, or the OR would tint the background around the creature.
TEST_P(Sheets, MasksAreBlackOrWhiteAndMatchTheirPictures) {
    for (int frame = 0; frame < 2; ++frame)
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x) {
                uint8_t m = sheet->Mask(frame, x, y), c = sheet->Picture(frame, x, y);
                ASSERT_TRUE(m == kClear || m == kCover) << "mask " << int(m) << " at " << x << "," << y;
                if (m == kClear) {
                    // Indices 0 and 255 are both black in the table, so either will do.
                    ASSERT_TRUE(c == 0 || c == 255) << "colour " << int(c) << " outside the mask at " << x << "," << y;
                } else {
                    // Under the mask, index 215 (white) fails, as do the black entries 216 to 254.
                    ASSERT_TRUE(c < 215 || c == 255) << "a colour of the cube at " << x << "," << y;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(AllSheets, Sheets, ::testing::ValuesIn(kSheets));

// Facts about the artwork across frames and kinds.
class Artwork : public ::testing::Test {
protected:
    void SetUp() override { platform::RegisterModuleResources(&kSolvaneResources); }

    struct Extent {
        // The bounds start inside out so that the first covered pixel sets all four. They are
        // inclusive, and an empty mask leaves them as they are here.
        int covered = 0, top = kCellH, bottom = -1, left = kCellW, right = -1;
    };
    static Extent MaskExtent(const Sheet &s, int frame) {
        Extent e;
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x)
                if (s.Mask(frame, x, y) == kCover) {
                    ++e.covered;
                    e.top = std::min(e.top, y);
                    e.bottom = std::max(e.bottom, y);
                    e.left = std::min(e.left, x);
                    e.right = std::max(e.right, x);
                }
        return e;
    }
    // The colour covering most of the creature, outline and black left out.
    static int MainColour(const Sheet &s) {
        std::map<int, int> count;
        for (int frame = 0; frame < 2; ++frame)
            for (int y = 0; y < kCellH; ++y)
                for (int x = 0; x < kCellW; ++x)
                    if (s.Mask(frame, x, y) == kCover && s.Picture(frame, x, y) != 0) ++count[s.Picture(frame, x, y)];
        // The map is walked in rising index order and only a larger count wins, so a tie goes to
        // the lower index. With nothing counted the result is -1.
        int best = -1, most = 0;
        for (auto [colour, n] : count)
            if (n > most) best = colour, most = n;
        return best;
    }
};

TEST_F(Artwork, DefaultHasThePixelsOfB0) {
    Sheet reference("DEFAULT"), b0("B0");
    ASSERT_TRUE(reference.Loaded() && b0.Loaded());
    // Compares the rows alone, including the two padding bytes that end each one.
    EXPECT_EQ(std::memcmp(reference.Rows(), b0.Rows(), kStride * kHeight), 0);
}

TEST_F(Artwork, EachFrameIsACreatureWithWingsUpThenDown) {
    for (const char *name : {"B0", "B1", "B2", "B3"}) {
        Sheet s(name);
        ASSERT_TRUE(s.Loaded());
        Extent up = MaskExtent(s, 0), down = MaskExtent(s, 1);
        for (const Extent &e : {up, down}) {
            // A cell has 6900 pixels, so the covered count must lie strictly between 862 and 4600.
            EXPECT_GT(e.covered, kCellW * kCellH / 8) << name << ": a creature, not a speck";
            EXPECT_LT(e.covered, kCellW * kCellH * 2 / 3) << name << ": with background around it";
            // A creature touching its cell's edge would be cut off there, outline and all.
            EXPECT_TRUE(e.left > 0 && e.top > 0 && e.right < kCellW - 1 && e.bottom < kCellH - 1)
                << name << ": inside its cell";
        }
        // y grows downwards, so raised wings give the smaller top: with up.top at 5, down.top must
        // be at least 16.
        EXPECT_LT(up.top + 10, down.top) << name << ": frame 0 has its wings up";
        EXPECT_GT(down.bottom, up.bottom + 10) << name << ": frame 1 has them down";
    }
}

TEST_F(Artwork, TheFourKindsHaveColoursOfTheirOwn) {
    int main[4];
    for (int n = 0; n < 4; ++n) {
        Sheet s(("B" + std::to_string(n)).c_str());
        ASSERT_TRUE(s.Loaded());
        // Comparing bare indices is enough because every sheet has to carry the same colour table.
        main[n] = MainColour(s);
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(main[a], main[b]) << "B" << a << " and B" << b;
}

}  // namespace

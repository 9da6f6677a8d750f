// solvane-artwork: draws the sprite sheets and the program icon.
//
//   solvane-artwork <resources folder>
//
// Writes B0.bmp .. B3.bmp, DEFAULT.bmp (the pixels of B0) and solvane.ico.
// The files are committed; the build only packs them (solvane-rescomp), so
// this runs by hand after the drawings change.
//
// A sheet is 138 x 200, 8 bits, the 6 x 6 x 6 colour cube as colour table.
// As seen, its upper row of 69 x 100 cells holds the masks (white 215 where
// the background shows, black 255 over the creature) and the lower row the
// colour pictures (black 0 around the creature); the left column is frame 0
// (wings up), the right one frame 1 (wings down).
//
// The icon is a one-image .ico: 32 x 32, 8 bits with the same colour
// table, and the usual 1-bit AND mask after the pixels (1 = transparent).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "creatures.h"
#include "raster.h"

namespace {

using artwork::Canvas;
using artwork::kCreatures;
using artwork::Wings;

constexpr int kCellW = 69, kCellH = 100;
constexpr int kSheetW = 2 * kCellW, kSheetH = 2 * kCellH;
constexpr uint8_t kMaskClear = 215, kMaskCover = 255;

// Pixels as seen, top row first.
struct Image {
    int width, height;
    std::vector<uint8_t> pixels;
    Image(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
    uint8_t &at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

Image DrawSheet(const artwork::Creature &creature) {
    Image sheet(kSheetW, kSheetH);
    for (int frame = 0; frame < 2; ++frame) {
        Canvas cell(kCellW, kCellH);
        creature.draw(cell, frame == 0 ? Wings::Up : Wings::Down);
        for (int y = 0; y < kCellH; ++y)
            for (int x = 0; x < kCellW; ++x) {
                bool covered = cell.Covered(x, y);
                sheet.at(frame * kCellW + x, y) = covered ? kMaskCover : kMaskClear;
                sheet.at(frame * kCellW + x, kCellH + y) = covered ? cell.Colour(x, y) : 0;
            }
    }
    return sheet;
}

// The icon: the bluebird with its wings up, drawn small enough to fill 32 x 32.
Image DrawIcon(std::vector<uint8_t> &andMask) {
    const int size = 32;
    // Find the creature's extent at full size first.
    Canvas probe(kCellW, kCellH);
    kCreatures[0].draw(probe, Wings::Up);
    int x0 = kCellW, y0 = kCellH, x1 = 0, y1 = 0;
    for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < kCellW; ++x)
            if (probe.Covered(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    // One pixel of the small picture's own outline on each side.
    float scale = float(size - 2) / float(std::max(x1 - x0, y1 - y0));
    artwork::Vec origin{(float(x0 + x1) - float(size) / scale) / 2, (float(y0 + y1) - float(size) / scale) / 2};
    Canvas icon(size, size, scale, origin);
    kCreatures[0].draw(icon, Wings::Up);
    Image out(size, size);
    andMask.assign(size_t(size) * size, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (icon.Covered(x, y)) {
                out.at(x, y) = icon.Colour(x, y);
                andMask[size_t(y) * size + x] = 0;
            }
    return out;
}

void Put16(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// BITMAPINFOHEADER and the colour table of every sheet and of the icon.
void PutInfoAndColours(std::vector<uint8_t> &b, int width, int height, uint32_t imageSize, uint32_t colours) {
    Put32(b, 40);
    Put32(b, uint32_t(width));
    Put32(b, uint32_t(height));
    Put16(b, 1);  // planes
    Put16(b, 8);  // bits per pixel
    Put32(b, 0);  // BI_RGB
    Put32(b, imageSize);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, colours);
    Put32(b, colours);
    for (int i = 0; i < 256; ++i) {
        bool cube = i < 216;
        b.push_back(uint8_t(cube ? 51 * (i % 6) : 0));         // blue
        b.push_back(uint8_t(cube ? 51 * (i / 36) : 0));        // green
        b.push_back(uint8_t(cube ? 51 * ((i / 6) % 6) : 0));   // red
        b.push_back(0);
    }
}

// Rows bottom-up, each padded to a multiple of 4 bytes.
void PutRows(std::vector<uint8_t> &b, const Image &img) {
    for (int y = img.height - 1; y >= 0; --y) {
        for (int x = 0; x < img.width; ++x) b.push_back(img.pixels[size_t(y) * img.width + x]);
        for (int pad = img.width; pad % 4; ++pad) b.push_back(0);
    }
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "solvane-artwork: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WriteSheet(const std::string &path, const Image &sheet) {
    const uint32_t stride = (uint32_t(sheet.width) + 3) & ~3u;
    const uint32_t imageSize = stride * uint32_t(sheet.height);  // 28000
    const uint32_t offBits = 14 + 40 + 256 * 4;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offBits + imageSize);
    Put32(b, 0);
    Put32(b, offBits);
    PutInfoAndColours(b, sheet.width, sheet.height, imageSize, 256);
    PutRows(b, sheet);
    WriteFile(path, b);
}

void WriteIcon(const std::string &path, const Image &icon, const std::vector<uint8_t> &andMask) {
    const int n = icon.width;
    const uint32_t maskStride = ((uint32_t(n) + 31) / 32) * 4;
    const uint32_t imageSize = uint32_t(n) * uint32_t(n) + maskStride * uint32_t(n);
    std::vector<uint8_t> image;
    // An icon image's header counts the pixels and the mask together: twice the height.
    PutInfoAndColours(image, n, 2 * n, imageSize, 256);
    PutRows(image, icon);
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < n; ++x)
            if (andMask[size_t(y) * n + x]) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        image.insert(image.end(), row.begin(), row.end());
    }
    std::vector<uint8_t> b;
    Put16(b, 0);  // reserved
    Put16(b, 1);  // an icon
    Put16(b, 1);  // one image
    b.push_back(uint8_t(n));
    b.push_back(uint8_t(n));
    b.push_back(0);  // 256 colours
    b.push_back(0);
    Put16(b, 1);  // planes
    Put16(b, 8);  // bits per pixel
    Put32(b, uint32_t(image.size()));
    Put32(b, 6 + 16);  // the image follows this one directory entry
    b.insert(b.end(), image.begin(), image.end());
    WriteFile(path, b);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: solvane-artwork <resources folder>\n");
        return 2;
    }
    std::string dir = argv[1];
    for (int n = 0; n < 4; ++n) {
        Image sheet = DrawSheet(kCreatures[n]);
        WriteSheet(dir + "/B" + std::to_string(n) + ".bmp", sheet);
        // The reference sheet whose header and colour table draw all four.
        if (n == 0) WriteSheet(dir + "/DEFAULT.bmp", sheet);
    }
    std::vector<uint8_t> andMask;
    Image icon = DrawIcon(andMask);
    WriteIcon(dir + "/solvane.ico", icon, andMask);
    return 0;
}

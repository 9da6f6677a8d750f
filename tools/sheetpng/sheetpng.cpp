// solvane-sheetpng: draws the four sprite sheets into one enlarged PNG.
//
//   solvane-sheetpng <folder with B0.bmp .. B3.bmp> <out.png> [scale]
//
// The upper band shows each sheet as it is stored (masks above, colour
// cells below, on a neutral grey so the black of the colour cells stays
// visible). The lower band shows both frames of every kind as the saver
// puts them on the screen: the mask ANDed into the default background
// colour, then the colour cell ORed in. A mask that does not match its
// colour picture shows there as a fringe.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

struct Sheet {
    int width = 0, height = 0;
    Rgb colours[256] = {};
    std::vector<uint8_t> pixels;  // top row first, one index per pixel

    Rgb At(int x, int y) const { return colours[pixels[size_t(y) * width + x]]; }
};

uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "solvane-sheetpng: %s\n", what.c_str());
    std::exit(1);
}

Sheet ReadSheet(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot open " + path);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 14 + 40 || file[0] != 'B' || file[1] != 'M') Fail(path + ": not a BMP file");
    const uint8_t *info = file.data() + 14;
    uint32_t offBits = Le32(file.data() + 10);
    Sheet s;
    s.width = int32_t(Le32(info + 4));
    s.height = int32_t(Le32(info + 8));
    if (Le32(info) != 40 || Le16(info + 14) != 8 || Le32(info + 16) != 0 || s.width <= 0 || s.height <= 0)
        Fail(path + ": not an uncompressed bottom-up 8-bit BMP");
    uint32_t used = Le32(info + 32) ? Le32(info + 32) : 256;
    size_t stride = (size_t(s.width) + 3) & ~size_t(3);
    if (used > 256 || 14 + 40 + used * 4 > offBits || offBits + stride * s.height > file.size())
        Fail(path + ": truncated");
    for (uint32_t i = 0; i < used; ++i) {
        const uint8_t *q = info + 40 + 4 * i;
        s.colours[i] = {q[2], q[1], q[0]};
    }
    s.pixels.resize(size_t(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        std::memcpy(&s.pixels[size_t(y) * s.width], file.data() + offBits + stride * (s.height - 1 - y), s.width);
    return s;
}

struct Picture {
    int width, height;
    std::vector<Rgb> pixels;
    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}

    void Block(int x, int y, int scale, Rgb c) {
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) pixels[size_t(y + dy) * width + x + dx] = c;
    }
};

void WritePng(const Picture &pic, const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!png || !info || setjmp(png_jmpbuf(png))) Fail("libpng failed on " + path);
    png_init_io(png, f);
    png_set_IHDR(png, info, pic.width, pic.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pic.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(&pic.pixels[size_t(y) * pic.width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

constexpr Rgb kNeutral{128, 128, 128};
constexpr Rgb kSaverBackground{128, 255, 255};  // the saver's default background colour
constexpr int kGap = 8;                           // in sheet pixels

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: solvane-sheetpng <folder with B0.bmp..B3.bmp> <out.png> [scale]\n");
        return 2;
    }
    int scale = argc == 4 ? std::atoi(argv[3]) : 3;
    if (scale < 1 || scale > 16) Fail("scale must be 1..16");

    std::vector<Sheet> sheets;
    for (int n = 0; n < 4; ++n) sheets.push_back(ReadSheet(std::string(argv[1]) + "/B" + std::to_string(n) + ".bmp"));
    const int w = sheets[0].width, h = sheets[0].height, cellH = h / 2;
    for (const Sheet &s : sheets)
        if (s.width != w || s.height != h) Fail("the sheets differ in size");

    const int columnW = w + kGap;
    Picture pic(scale * (kGap + 4 * columnW), scale * (kGap + h + kGap + cellH + kGap), kNeutral);
    for (int n = 0; n < 4; ++n) {
        const Sheet &s = sheets[n];
        int left = kGap + n * columnW;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pic.Block(scale * (left + x), scale * (kGap + y), scale, s.At(x, y));
        // Composited frames: (background AND mask) OR colour, as the saver draws them.
        int top = kGap + h + kGap;
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < w; ++x) {
                Rgb m = s.At(x, y), c = s.At(x, y + cellH);
                Rgb out{uint8_t((kSaverBackground.r & m.r) | c.r), uint8_t((kSaverBackground.g & m.g) | c.g),
                        uint8_t((kSaverBackground.b & m.b) | c.b)};
                pic.Block(scale * (left + x), scale * (top + y), scale, out);
            }
    }
    WritePng(pic, argv[2]);
    return 0;
}

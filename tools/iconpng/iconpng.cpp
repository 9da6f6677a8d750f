// solvane-iconpng: one picture of a Windows icon file as a PNG of any size.
//
//   solvane-iconpng <icon.ico> <out.png> <size>
//
// The largest picture of the icon is taken, its AND mask made the alpha
// channel, and it is scaled to size x size nearest-neighbour, so the icon's
// pixels stay sharp squares at 2x, 4x and 8x. Pictures with a colour table
// (1, 4 or 8 bits) and 24- and 32-bit ones are read.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string &what) {
    std::fprintf(stderr, "solvane-iconpng: %s\n", what.c_str());
    std::exit(1);
}

uint32_t Le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;  // top row first, 0xAABBGGRR as bytes R, G, B, A
};

Picture Decode(const std::vector<uint8_t> &file) {
    if (file.size() < 6 || Le16(&file[0]) != 0 || Le16(&file[2]) != 1 || Le16(&file[4]) == 0)
        Fail("not an icon file");
    size_t count = Le16(&file[4]), best = 0, bestArea = 0;
    if (6 + count * 16 > file.size()) Fail("truncated directory");
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *e = &file[6 + i * 16];
        size_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
        if (w * h > bestArea) bestArea = w * h, best = i;
    }
    const uint8_t *e = &file[6 + best * 16];
    size_t size = Le32(e + 8), offset = Le32(e + 12);
    if (offset > file.size() || size > file.size() - offset || size < 40) Fail("truncated picture");
    const uint8_t *info = &file[offset];
    if (Le32(info) != 40) Fail("not a BITMAPINFOHEADER picture (PNG inside an icon is not read)");
    Picture p;
    p.width = int32_t(Le32(info + 4));
    p.height = int32_t(Le32(info + 8)) / 2;  // colour picture and mask, one above the other
    int bits = Le16(info + 14);
    if (p.width <= 0 || p.height <= 0 || p.width > 256 || p.height > 256 || Le32(info + 16) != 0)
        Fail("unsupported picture");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) Fail("unsupported bit depth");
    size_t colours = bits <= 8 ? (Le32(info + 32) ? Le32(info + 32) : size_t(1) << bits) : 0;
    size_t xorStride = (size_t(p.width) * bits + 31) / 32 * 4, andStride = (size_t(p.width) + 31) / 32 * 4;
    size_t need = 40 + colours * 4 + (xorStride + andStride) * size_t(p.height);
    if (colours > 256 || need > size) Fail("truncated picture");
    const uint8_t *table = info + 40, *xorBits = table + colours * 4, *andBits = xorBits + xorStride * p.height;
    p.rgba.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t *row = xorBits + xorStride * size_t(p.height - 1 - y);  // stored bottom-up
        const uint8_t *mask = andBits + andStride * size_t(p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            uint8_t r, g, b, a = 255;
            if (bits <= 8) {
                unsigned index = (row[size_t(x) * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
                if (index >= colours) Fail("colour index outside the table");
                b = table[index * 4], g = table[index * 4 + 1], r = table[index * 4 + 2];
            } else {
                const uint8_t *px = row + size_t(x) * (bits / 8);
                b = px[0], g = px[1], r = px[2];
                if (bits == 32) a = px[3];
            }
            if (mask[x / 8] & (0x80 >> (x % 8))) a = 0;  // a set mask bit: the screen shows through
            p.rgba[size_t(y) * p.width + x] = r | g << 8 | b << 16 | uint32_t(a) << 24;
        }
    }
    return p;
}

void WritePng(const std::string &path, const Picture &src, int size) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) Fail("cannot write " + path);
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        int sy = y * src.height / size;
        for (int x = 0; x < size; ++x) {
            uint32_t v = src.rgba[size_t(sy) * src.width + size_t(x * src.width / size)];
            for (int c = 0; c < 4; ++c) row[size_t(x) * 4 + c] = uint8_t(v >> (8 * c));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) Fail("usage: solvane-iconpng <icon.ico> <out.png> <size>");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) Fail(std::string("cannot open ") + argv[1]);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int size = std::atoi(argv[3]);
    if (size < 1 || size > 1024) Fail("size must be 1 to 1024");
    WritePng(argv[2], Decode(file), size);
    return 0;
}

/*
 * Carries pictures between the headless display, PNG files and memory, and judges whether two of
 * them match. All the functions share one layout: pixel (x, y) sits at index y * width + x, with
 * red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The PNG functions convert between
 * that and three bytes per pixel, and report failure by returning false with a reason in why.
 * TakeShown reads the display at the moment of the call, so the commands call it before they stop
 * the platform.
 */
#include "tools/inspect/picture.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/headless.h"

namespace inspect {
namespace {

// Masks to 24 bits so that the text is at most "#" and six digits, which with the terminator fills
// buf exactly.
std::string Hex(uint32_t p) {
    char buf[8];
    snprintf(buf, sizeof buf, "#%06x", unsigned(p & 0xFFFFFF));
    return buf;
}

// The largest difference of the three channels, not their sum: 0x804020 against 0x7F4428 differs
// by 1, 4 and 8, which gives 8.
int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

}  // namespace

Picture TakeShown(int left, int top, int width, int height) {
    Picture p;
    // A negative size becomes 0 and yields an empty picture instead of a huge allocation once cast
    // to size_t.
    p.width = std::max(width, 0);
    p.height = std::max(height, 0);
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = platform::headless::ShownPixel(left + x, top + y);
    return p;
}

bool WritePng(const char *path, const Picture &picture, std::string *why) {
    FILE *f = fopen(path, "wb");
    if (!f) {
        *why = std::string(path) + ": " + strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before setjmp, so that a jump out of libpng does not skip the construction or
    // destruction of the vector.
    std::vector<png_byte> row(size_t(picture.width) * 3);
    // With no error handler installed, libpng reports an error by jumping back to this setjmp,
    // which then returns nonzero; ok becomes false and control goes straight to the clean-up
    // below.
    bool ok = png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                uint32_t p = picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)];
                row[size_t(x) * 3] = png_byte(p >> 16);
                row[size_t(x) * 3 + 1] = png_byte(p >> 8);
                row[size_t(x) * 3 + 2] = png_byte(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    if (fclose(f) != 0) ok = false;
    if (!ok) *why = std::string(path) + ": the picture could not be written";
    return ok;
}

bool ReadPng(const char *path, Picture *picture, std::string *why) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        *why = std::string(path) + ": " + image.message;
        return false;
    }
    // Asks libpng to convert whatever the file holds to 8-bit RGB. The row stride of 0 passed
    // below means tightly packed rows, so pixel i starts at byte i * 3.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        *why = std::string(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    picture->width = int(image.width);
    picture->height = int(image.height);
    picture->pixels.resize(size_t(image.width) * image.height);
    for (size_t i = 0; i < picture->pixels.size(); ++i)
        picture->pixels[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return true;
}

std::string Compare(const Picture &got, const Picture &want, Tolerance tolerance) {
    if (got.width != want.width || got.height != want.height)
        return "the picture is " + std::to_string(got.width) + " x " + std::to_string(got.height) + ", expected " +
               std::to_string(want.width) + " x " + std::to_string(want.height);
    size_t count = 0, first = 0;
    // The box starts inside out, so the first differing pixel sets all four edges; they are
    // inclusive.
    int worst = 0, left = got.width, top = got.height, right = -1, bottom = -1;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            size_t i = size_t(y) * size_t(got.width) + size_t(x);
            int d = ChannelDistance(got.pixels[i], want.pixels[i]);
            if (d <= tolerance.channel) continue;
            // The scan runs row by row, so this is the topmost differing pixel, and the leftmost
            // in its row. Its index is split again for the message: 1290 at width 640 is (10, 2).
            if (count++ == 0) first = i;
            worst = std::max(worst, d);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (count <= tolerance.pixels) return "";
    char line[300];
    snprintf(line, sizeof line,
             "%zu of %zu pixels differ by more than %d in a channel (at most %zu may), between (%d, %d) and (%d, %d); "
             "the first at (%zu, %zu) is %s, expected %s; the largest difference is %d",
             count, got.pixels.size(), tolerance.channel, tolerance.pixels, left, top, right, bottom,
             first % size_t(got.width), first / size_t(got.width), Hex(got.pixels[first]).c_str(),
             Hex(want.pixels[first]).c_str(), worst);
    return line;
}

}  // namespace inspect

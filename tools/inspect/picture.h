// Pictures of the headless screen: taken from what the display shows,
// written and read as 8-bit RGB PNGs, and compared with a tolerance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inspect {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};

// The part of the headless display from (left, top), width x height, as it
// is shown now; what lies off the display reads as black.
Picture TakeShown(int left, int top, int width, int height);

bool WritePng(const char *path, const Picture &picture, std::string *why);
bool ReadPng(const char *path, Picture *picture, std::string *why);

// How far two pictures of the same scene may differ: a pixel differs when
// one of its channels is more than `channel` apart, and at most `pixels`
// of them may (anti-aliased glyph edges move a little between font
// versions; a moved control, a missing icon or a wrong colour does not fit).
struct Tolerance {
    int channel;
    size_t pixels;
};

// Empty when `got` matches `want` within the tolerance; otherwise one line
// that says what differed: the sizes, or how many pixels, where, and the
// first of them.
std::string Compare(const Picture &got, const Picture &want, Tolerance tolerance);

}  // namespace inspect

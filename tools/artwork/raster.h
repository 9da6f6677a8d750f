// A tiny pixel painter for the sprite artwork.
//
// Shapes are tested at pixel centres in creature coordinates (one unit is
// one pixel of a 69 x 100 sprite cell), so the same drawing can be rendered
// into the sprite cells and, scaled down, into the icon. Without
// antialiasing (the masks are one bit) the look comes from shading with a
// few colours of the 6 x 6 x 6 colour cube, ordered dithering between them,
// and dark lines where one part overlaps another.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace artwork {

// Palette index of a colour-cube colour, each level 0..5 (0, 51, .., 255).
constexpr int Cube(int r, int g, int b) { return 36 * g + 6 * r + b; }

struct Vec {
    float x, y;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
inline Vec operator*(Vec a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Vec FromAngle(float degrees);  // unit vector; y grows downwards

// A light-to-dark run of cube colours. At(t) picks along it, t = 0 darkest,
// t = 1 lightest, dithering with a 4 x 4 Bayer pattern between two steps.
struct Ramp {
    std::vector<int> steps;
    int At(float t, int px, int py) const;
};

// A point's place on a unit ellipsoid seen from the front, lit from the
// upper right: 0 in shadow .. 1 in the highlight. u and v run -1..1 across
// the shape.
float Lit(float u, float v);

// An oriented frame: u along `d`, v along `n`, at right angles; their
// lengths scale the local units (a unit vector: one pixel).
struct Frame {
    Vec origin, d, n;
    Vec Local(Vec p) const { return {Dot(p - origin, d) / Dot(d, d), Dot(p - origin, n) / Dot(n, n)}; }
    Vec World(Vec l) const { return origin + d * l.x + n * l.y; }
};

using Region = std::function<bool(Vec)>;
// Colour of a pixel: its point in creature coordinates and the pixel itself
// (for dithering).
using Shader = std::function<int(Vec, int px, int py)>;

Region Circle(Vec c, float r);
Region Ellipse(Vec c, float rx, float ry, float degrees);
Region Polygon(std::vector<Vec> points);
Region Capsule(Vec a, Vec b, float ra, float rb);  // a tapered stroke, rounded ends
float SegmentDistance(Vec p, Vec a, Vec b, float *along = nullptr);
Shader Flat(int colour);

struct PartStyle {
    int edge = -1;          // colour of this part where a later outlined part borders it; -1: none
    bool outlined = true;   // whether this part draws an edge on the parts behind it
};

class Canvas {
public:
    // A w x h grid; pixel (px, py) samples creature point origin + (px + 0.5, py + 0.5) / scale.
    Canvas(int w, int h, float scale = 1, Vec origin = {0, 0});

    // Paints every pixel whose centre lies in the region, over what is there.
    void Paint(const Region &region, const Shader &shader, PartStyle style = {});

    // Draws the part edges, then grows the silhouette by one pixel of outline.
    void Finish(int outlineColour);

    // Drawn well below full size (the icon), where small details (part
    // edges, eye highlights) would only add noise and are left out.
    bool Small() const { return scale_ < 0.75f; }

    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Covered(int x, int y) const { return at(x, y).part >= 0; }
    uint8_t Colour(int x, int y) const { return at(x, y).colour; }

private:
    struct Pixel {
        uint8_t colour = 0;
        int part = -1;
    };
    Pixel &at(int x, int y) { return pixels_[size_t(y) * w_ + x]; }
    const Pixel &at(int x, int y) const { return pixels_[size_t(y) * w_ + x]; }

    int w_, h_;
    float scale_;
    Vec origin_;
    std::vector<Pixel> pixels_;
    std::vector<PartStyle> parts_;
};

}  // namespace artwork

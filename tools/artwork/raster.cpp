/*
 * Turns shapes into pixels. Shape functions return regions, predicates on a point, and a canvas
 * runs each region and its shader over the pixel grid, recording a colour and a part number per
 * pixel. Painting order is depth order: a later part overwrites earlier ones and counts as in
 * front. Finishing comes after the last part, since it reads those numbers to find overlaps and
 * the silhouette, and its outline then counts as covered too.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace artwork {

Vec FromAngle(float degrees) {
    float a = degrees * 3.14159265f / 180.0f;
    return {std::cos(a), std::sin(a)};
}

// Needs at least one step. With five steps, t = 0.6 scales to 2.4: low is 2 and frac 0.3, so the 5
// of 16 Bayer cells below that threshold take step 3 and the rest step 2.
int Ramp::At(float t, int px, int py) const {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    t = std::clamp(t, 0.0f, 1.0f) * float(steps.size() - 1);
    int low = int(t);
    if (low >= int(steps.size()) - 1) return steps.back();
    // Only the middle of each step is dithered: wide flat bands with a short
    // checkered seam read better at this size than noise everywhere.
    float frac = (t - float(low) - 0.25f) * 2.0f;
    float threshold = (float(bayer[py & 3][px & 3]) + 0.5f) / 16.0f;
    return steps[size_t(low + (frac > threshold ? 1 : 0))];
}

float Lit(float u, float v) {
    float rr = u * u + v * v;
    // Height of the unit sphere above (u, v); points beyond the rim get 0 instead of the root of a
    // negative number.
    float z = rr < 1 ? std::sqrt(1 - rr) : 0;
    const float lx = 0.38f, ly = -0.62f, lz = 0.69f;  // from the upper right, towards the viewer
    float d = u * lx + v * ly + z * lz;
    return std::clamp(0.18f + 0.82f * d, 0.0f, 1.0f);
}

Region Circle(Vec c, float r) {
    return [=](Vec p) { return Dot(p - c, p - c) <= r * r; };
}

Region Ellipse(Vec c, float rx, float ry, float degrees) {
    Frame f{c, FromAngle(degrees), FromAngle(degrees + 90)};
    return [=](Vec p) {
        Vec l = f.Local(p);
        return (l.x * l.x) / (rx * rx) + (l.y * l.y) / (ry * ry) <= 1;
    };
}

Region Polygon(std::vector<Vec> pts) {
    return [pts = std::move(pts)](Vec p) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vec &a = pts[i], &b = pts[j];
            // An edge counts only if its ends lie on different sides of p.y, so a shared corner is
            // not counted twice and a horizontal edge never reaches the division.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
}

float SegmentDistance(Vec p, Vec a, Vec b, float *along) {
    Vec ab = b - a;
    float len2 = Dot(ab, ab);
    // A segment of zero length gives t = 0, the distance to a, so a capsule with equal ends is a
    // circle of radius ra.
    float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
    if (along) *along = t;
    Vec q = a + ab * t - p;
    return std::sqrt(Dot(q, q));
}

Region Capsule(Vec a, Vec b, float ra, float rb) {
    return [=](Vec p) {
        float t;
        float d = SegmentDistance(p, a, b, &t);
        return d <= ra + (rb - ra) * t;
    };
}

Shader Flat(int colour) {
    return [=](Vec, int, int) { return colour; };
}

Canvas::Canvas(int w, int h, float scale, Vec origin)
    : w_(w), h_(h), scale_(scale), origin_(origin), pixels_(size_t(w) * h) {}

void Canvas::Paint(const Region &region, const Shader &shader, PartStyle style) {
    // The index into parts_ doubles as depth, so the style must be pushed even if the region
    // covers no pixel.
    int part = int(parts_.size());
    parts_.push_back(style);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            Vec p{origin_.x + (float(x) + 0.5f) / scale_, origin_.y + (float(y) + 0.5f) / scale_};
            if (!region(p)) continue;
            at(x, y) = {uint8_t(shader(p, x, y)), part};
        }
}

void Canvas::Finish(int outlineColour) {
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w_ && y < h_; };

    // Part edges: a pixel of a part behind becomes its edge colour where it
    // touches an outlined part in front of it.
    std::vector<Pixel> edged = pixels_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Pixel &p = at(x, y);
            if (Small() || p.part < 0 || parts_[size_t(p.part)].edge < 0) continue;
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (!inside(nx, ny)) continue;
                int q = at(nx, ny).part;
                // Only the pixel behind is recoloured, with its own part's edge colour; the part
                // in front keeps its full shape.
                if (q > p.part && parts_[size_t(q)].outlined) {
                    edged[size_t(y) * w_ + x].colour = uint8_t(parts_[size_t(p.part)].edge);
                    break;
                }
            }
        }
    pixels_ = edged;

    // The outline grows the silhouette outwards, so thin strokes keep their width.
    int outlinePart = int(parts_.size());
    // Gives the outline's part number an entry in parts_, so looking up any covered pixel's style
    // stays in range.
    parts_.push_back({-1, false});
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            if (at(x, y).part >= 0) continue;
            for (int k = 0; k < 4; ++k) {
                int nx = x + dx[k], ny = y + dy[k];
                if (inside(nx, ny) && pixels_[size_t(ny) * w_ + nx].part >= 0 &&
                    pixels_[size_t(ny) * w_ + nx].part != outlinePart) {
                    // Written to the copy while neighbours are read from pixels_; otherwise new
                    // outline pixels would spread further within the same pass.
                    edged[size_t(y) * w_ + x] = {uint8_t(outlineColour), outlinePart};
                    break;
                }
            }
        }
    pixels_ = edged;
}

}  // namespace artwork

/*
 * Paints four side-view winged creatures, each in a wings-up and a wings-down pose, onto a Canvas.
 * Each draw function sets up its colour ramps, then paints back to front: the far wing first, then
 * the body parts, then the near wing, because a part painted later covers what lies under it. Wing
 * shapes are written once in wing coordinates and placed by a frame from WingFrame, so one set of
 * points serves both poses and both wings. The canvas is the only thing that carries state between
 * the steps, and Finish with the outline colour has to be the last call. The table at the end is
 * how the draw functions leave the file.
 */
#include "creatures.h"

#include <algorithm>
#include <cmath>

namespace artwork {
namespace {

// ---------------------------------------------------------------------------
// Shared helpers.

// The frame of a wing rooted at the shoulder: u runs out along the wing at
// `degrees`, v runs towards the trailing edge, which always faces the tail.
Frame WingFrame(Vec shoulder, float degrees, float size = 1) {
    // The creatures face right, so the tail side is negative x and n must point that way. At 98
    // degrees n lies at 188 and already has a negative x; at -82 it lies at 8 and is flipped. The
    // flip mirrors the wing between the two poses, which keeps the leading edge in front in both.
    Vec d = FromAngle(degrees), n = FromAngle(degrees + 90);
    if (n.x > 0) n = n * -1;
    // The size goes into both axes, so a wing's points stay as written while the painted wing
    // shrinks around its shoulder.
    return {shoulder, d * size, n * size};
}

// A lit ellipsoid; below `split` (in -1..1 across the short axis) it takes
// the under colours, so a body can have a pale belly.
void PaintBody(Canvas &c, Vec centre, float rx, float ry, float degrees, const Ramp &top, const Ramp &under,
               float split, PartStyle style) {
    // The second axis is the first turned by 90 degrees, so for the small tilts used here positive
    // v is the lower side of the body.
    Frame f{centre, FromAngle(degrees), FromAngle(degrees + 90)};
    c.Paint(Ellipse(centre, rx, ry, degrees),
            [=](Vec p, int px, int py) {
                // Dividing by the radii brings the point to the unit ellipse, where v stays within
                // -1 to 1. A split of 2 is therefore never reached and the body takes only the top
                // colours; the callers here pass 2 with the same ramp twice.
                Vec l = f.Local(p);
                float u = l.x / rx, v = l.y / ry;
                return (v > split ? under : top).At(Lit(u, v), px, py);
            },
            style);
}

// A tapered stroke, lighter along its middle.
void PaintStroke(Canvas &c, const Frame &f, Vec a, Vec b, float ra, float rb, const Ramp &ramp, float light,
                 PartStyle style) {
    // Measures a point against the stroke in the frame's own coordinates. The radius is
    // interpolated from ra to rb by the position t along the segment, and q becomes 0 on the
    // centre line and 1 at the rim. Coverage and shading share this one function so that they
    // agree on the shape; coverage passes null because it has no use for q.
    auto measure = [=](Vec p, float *q) {
        float t;
        float d = SegmentDistance(f.Local(p), a, b, &t);
        float r = ra + (rb - ra) * t;
        if (q) *q = d / r;
        return d <= r;
    };
    c.Paint([=](Vec p) { return measure(p, nullptr); },
            [=](Vec p, int px, int py) {
                float q;
                measure(p, &q);
                // The rim is 0.55 darker than the middle: a stroke with light 0.8 falls from 0.8
                // on its centre line to 0.25 at its edge.
                return ramp.At(light - 0.55f * q, px, py);
            },
            style);
}

// The identity frame, for strokes whose end points are given directly in canvas coordinates.
const Frame kWorld{{0, 0}, {1, 0}, {0, 1}};

// A concave edge of a membrane between two finger tips, bowed towards `pull`.
void Scallop(std::vector<Vec> &out, Vec a, Vec b, Vec pull, float depth) {
    // A quadratic curve whose control point is moved from the middle of a-b towards pull by the
    // fraction depth. The curve itself goes half as far there: a depth of 0.55 bows the middle of
    // the edge 27.5% of the way to pull.
    Vec mid = (a + b) * 0.5f;
    Vec ctrl = mid + (pull - mid) * depth;
    // Starts at 1, so a itself is not added: the caller must already have it as the last point.
    // The last step has t = 1 and adds b, which lets calls be chained without doubled points.
    for (int i = 1; i <= 8; ++i) {
        float t = float(i) / 8;
        out.push_back(a * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + b * (t * t));
    }
}

// Regions such as Polygon are tested in canvas coordinates, so wing outlines have to be converted
// before use, while PaintStroke takes wing coordinates and converts for itself.
std::vector<Vec> ToWorld(const Frame &f, const std::vector<Vec> &local) {
    std::vector<Vec> out;
    for (Vec l : local) out.push_back(f.World(l));
    return out;
}

// ---------------------------------------------------------------------------
// A bat-like membrane wing: arm to the wrist, fingers out to the tips, the
// skin between them scalloped. Bird-free creatures (bat, dragon) share it.

struct MembraneWing {
    // All points are in the wing's frame, with the shoulder at the origin.
    Vec wrist;
    // Must not be empty: the outline uses the first and the last tip directly.
    std::vector<Vec> tips;  // leading tip first
    Vec rootBack;           // where the skin meets the body
    float scallop;          // how deep the trailing edge bows in
    Ramp skin, bone;
    int skinEdge, boneEdge;
};

// Paints the skin first and then the bones over it, so that the fingers stay visible.
void PaintMembraneWing(Canvas &c, const Frame &f, const MembraneWing &w) {
    // The outline runs from the shoulder over the wrist to the leading tip, from tip to tip along
    // the trailing edge, and back to the body. Each Scallop call continues from the point the one
    // before it ended on, so the order of the tips matters.
    std::vector<Vec> outline{{0, -1.5f}, w.wrist, w.tips[0]};
    for (size_t i = 0; i + 1 < w.tips.size(); ++i) Scallop(outline, w.tips[i], w.tips[i + 1], w.wrist, w.scallop);
    // The last panel, between the rearmost finger and the body, bows in less than the others.
    Scallop(outline, w.tips.back(), w.rootBack, w.wrist, w.scallop * 0.6f);
    Region skin = Polygon(ToWorld(f, outline));
    // Lighter towards the leading edge, darker into the loose trailing skin.
    float reach = 0;
    // The depth of the wing at its rearmost tip, used to scale the shading. It starts at 0, so the
    // divisor reach + 2 below is at least 2.
    for (Vec t : w.tips) reach = std::max(reach, t.y);
    c.Paint(skin,
            [=](Vec p, int px, int py) {
                Vec l = f.Local(p);
                // Shade falls from 0.9 at v = -2 to 0.15 at the reach. For the bat the reach is
                // 27, so a point at v = 12.5 is halfway and gets 0.525.
                float t = 0.9f - 0.75f * std::clamp((l.y + 2) / (reach + 2), 0.0f, 1.0f);
                // Each panel of skin is a little lighter where it leaves a finger.
                float nearBone = 1e9f;
                // The distance to the closest finger, each taken as the segment from the wrist to
                // its tip.
                for (Vec tip : w.tips) nearBone = std::min(nearBone, SegmentDistance(l, w.wrist, tip));
                if (nearBone < 2.5f) t += 0.15f;
                return w.skin.At(t, px, py);
            },
            {w.skinEdge, true});
    // Counts down so that the leading finger is painted last and lies over the others where they
    // meet at the wrist. The decrement sits in the condition because an unsigned i can't go below
    // 0 to end the loop.
    for (size_t i = w.tips.size(); i-- > 0;)
        PaintStroke(c, f, w.wrist, w.tips[i], 1.1f, 0.55f, w.bone, 0.9f, {w.boneEdge, false});
    // Comes after the fingers so that the thicker arm covers their roots at the wrist.
    PaintStroke(c, f, {0, -1.5f}, w.wrist, 2.1f, 1.5f, w.bone, 1.0f, {w.boneEdge, false});
    // The thumb claw.
    Vec claw = w.wrist + Vec{2.5f, -3.0f};
    PaintStroke(c, f, w.wrist, claw, 1.3f, 0.5f, w.bone, 0.6f, {w.boneEdge, true});
}

// ---------------------------------------------------------------------------
// Kind 0: a bluebird. Blue back and wings, rust breast, pale belly.

struct FeatherColours {
    // The coverts are shaded across the wing's depth and the feathers from their middle line
    // outwards, so each has its own ramp, listed from dark to light.
    Ramp coverts, feathers;
    int covertEdge, featherEdge;
};

// Builds the wing from the back layer to the front one: secondaries, primaries, then the coverts,
// which hide the roots of both sets of feathers.
void PaintFeatheredWing(Canvas &c, const Frame &f, const FeatherColours &col) {
    // Secondaries along the arm, the inner ones on top.
    for (int i = 5; i >= 0; --i)
        PaintStroke(c, f, {3.0f + 4.0f * float(i), 4}, {2.0f + 4.3f * float(i), 18.5f - 0.7f * float(i)}, 3.0f, 2.5f,
                    col.feathers, 0.8f, {col.featherEdge, true});
    // Primaries fan out from the hand, the leading one on top.
    const Vec tips[5] = {{45, -1.5f}, {43, 3.5f}, {40, 8}, {36, 12}, {31, 15.5f}};
    // Counting down puts feather 0, the leading one, on top. The roots shift by only 0.3 and 2
    // units per feather while the tips spread much further, which makes the fan.
    for (int k = 4; k >= 0; --k)
        PaintStroke(c, f, {24.0f + 0.3f * float(k), 0.5f + 2.0f * float(k)}, tips[k], 2.8f, 1.6f, col.feathers, 0.85f,
                    {col.featherEdge, true});
    // Coverts: the smooth shoulder of the wing with a scalloped lower row.
    Region base = Polygon(ToWorld(f, {{-2, -3.5f}, {10, -4.5f}, {22, -4}, {30, -2.5f}, {33, 0}, {30, 4}, {24, 7.5f},
                                      {14, 9}, {4, 9.5f}, {-2, 8}}));
    // The circles are about 4.6 units apart and 5.2 wide, so neighbours overlap and the lower edge
    // has no gaps. Their radius is in canvas units and does not follow the size of the frame.
    std::vector<Region> row;
    for (int j = 0; j < 6; ++j) row.push_back(Circle(f.World({3.0f + 4.6f * float(j), 9.0f - 0.4f * float(j)}), 2.6f));
    c.Paint(
        [=](Vec p) {
            // The base and the row of circles form one region, so they are shaded as a single
            // surface and not as separate overlapping parts.
            if (base(p)) return true;
            for (const Region &r : row)
                if (r(p)) return true;
            return false;
        },
        [=](Vec p, int px, int py) {
            Vec l = f.Local(p);
            // Shade runs from 1.0 at v = -4 down to 0.3 at v = 11; v = 3.5 gives 0.65.
            return col.coverts.At(1.0f - 0.7f * std::clamp((l.y + 4) / 15, 0.0f, 1.0f), px, py);
        },
        {col.covertEdge, true});
}

void DrawBluebird(Canvas &c, Wings wings) {
    const int outline = Cube(0, 0, 1);
    const Ramp back{{Cube(0, 0, 2), Cube(0, 1, 3), Cube(0, 2, 4), Cube(1, 3, 5), Cube(2, 4, 5)}};
    const Ramp breast{{Cube(3, 1, 0), Cube(4, 2, 1), Cube(5, 3, 1), Cube(5, 4, 2)}};
    const Ramp belly{{Cube(4, 4, 4), Cube(5, 5, 4)}};
    const Ramp beak{{Cube(1, 1, 1), Cube(2, 2, 2), Cube(3, 3, 3)}};
    const FeatherColours nearWing{{{Cube(0, 1, 3), Cube(0, 2, 4), Cube(1, 3, 5), Cube(2, 4, 5), Cube(3, 5, 5)}},
                                  {{Cube(0, 0, 2), Cube(0, 0, 3), Cube(0, 1, 4), Cube(1, 2, 5)}},
                                  Cube(0, 0, 2),
                                  Cube(0, 0, 1)};
    // The far wing keeps the shape but uses darker and shorter ramps, which sets it apart from the
    // near wing.
    const FeatherColours farWing{{{Cube(0, 0, 2), Cube(0, 1, 3), Cube(0, 2, 4)}},
                                 {{Cube(0, 0, 1), Cube(0, 0, 2), Cube(0, 1, 3)}},
                                 Cube(0, 0, 1),
                                 Cube(0, 0, 1)};
    bool up = wings == Wings::Up;

    PaintFeatheredWing(c, WingFrame({37, 49}, up ? -82.0f : 98.0f), farWing);
    // A forked tail of three feathers.
    const Vec tailTips[3] = {{3.5f, 47.5f}, {3.5f, 62.5f}, {8.5f, 55}};
    // The middle feather comes last in the list, so it lies over the two outer ones; its tip ends
    // further right, which leaves the notch of the fork.
    for (Vec tip : tailTips)
        PaintStroke(c, kWorld, {20, 54.5f}, tip, 3.4f, 1.8f, back, 0.8f, {Cube(0, 0, 2), true});
    // Body: blue above, rust breast in front, pale belly behind it.
    Frame bodyFrame{{32, 54}, FromAngle(-10), FromAngle(80)};
    // The frame repeats the centre and tilt of this ellipse, so both must be changed together or
    // the colour borders slide off the body.
    c.Paint(Ellipse({32, 54}, 16, 8.5f, -10),
            [=](Vec p, int px, int py) {
                Vec l = bodyFrame.Local(p);
                float u = l.x / 16, v = l.y / 8.5f;
                float t = Lit(u, v);
                // The border of the blue slopes: it lies at v = 0.4 at the tail end (u = -1) and
                // at v = -0.2 at the front (u = 1). At u = 0.5 it is at -0.05, so a point with v =
                // 0 there is already breast.
                if (v < 0.1f - 0.3f * u) return back.At(t, px, py);
                return (u > -0.25f ? breast : belly).At(t, px, py);
            },
            {Cube(0, 0, 2), true});
    // Head, with the breast colour running up the throat.
    c.Paint(Circle({48.5f, 47}, 7.5f),
            [=](Vec p, int px, int py) {
                float u = (p.x - 48.5f) / 7.5f, v = (p.y - 47) / 7.5f;
                float t = Lit(u, v);
                // The rust starts at v = 0.05 on the beak side and only at 0.85 at the nape, so it
                // covers the throat and leaves the crown blue.
                if (v > 0.45f - 0.4f * u) return breast.At(t, px, py);
                return back.At(t + 0.1f, px, py);
            },
            {-1, false});
    // The root of the beak lies inside the head circle, which reaches x = 56, so no gap can show
    // between them.
    c.Paint(Polygon({{54.5f, 44.5f}, {63.5f, 48}, {54.5f, 50.5f}}),
            [=](Vec p, int px, int py) { return beak.At(p.y < 47.8f ? 0.9f : 0.35f, px, py); }, {-1, true});
    // A small canvas drops the ring and the glint and gets a larger pupil instead, 2.2 against
    // 1.7.
    if (!c.Small()) c.Paint(Circle({51.2f, 45.3f}, 2.6f), Flat(Cube(4, 4, 4)), {-1, false});  // eye ring
    c.Paint(Circle({51.5f, 45.5f}, c.Small() ? 2.2f : 1.7f), Flat(0), {-1, false});
    if (!c.Small()) c.Paint(Circle({52.0f, 44.9f}, 0.6f), Flat(Cube(5, 5, 4)), {-1, false});

    // The near shoulder sits 4 units further back than the far one and its angles differ, so part
    // of the far wing stays in view.
    PaintFeatheredWing(c, WingFrame({33, 49}, up ? -100.0f : 104.0f), nearWing);
    c.Finish(outline);
}

// ---------------------------------------------------------------------------
// Kind 1: a bat. Violet wings on fingers, brown fur, big ears, red eye.

void DrawBat(Canvas &c, Wings wings) {
    const int outline = Cube(1, 0, 1);
    const Ramp fur{{Cube(2, 1, 1), Cube(3, 1, 1), Cube(3, 2, 2), Cube(4, 3, 2)}};
    const Ramp ear{{Cube(2, 1, 1), Cube(3, 1, 2), Cube(4, 2, 3)}};
    // The points are the wrist, four finger tips from front to back, and the place where the skin
    // joins the body.
    const MembraneWing nearWing{{18, -3},
                                {{44, -6}, {40, 10}, {30, 21}, {16, 27}},
                                {-10, 11},
                                0.55f,
                                {{Cube(2, 0, 2), Cube(3, 1, 3), Cube(3, 1, 4), Cube(4, 2, 4), Cube(4, 2, 5)}},
                                {{Cube(1, 0, 1), Cube(2, 0, 2)}},
                                Cube(1, 0, 1),
                                Cube(1, 0, 1)};
    // A copy, so that changes to the shape reach both wings; only the skin and bone colours are
    // replaced.
    MembraneWing farWing = nearWing;
    farWing.skin = {{Cube(1, 0, 1), Cube(2, 0, 2), Cube(2, 0, 3), Cube(3, 1, 3)}};
    farWing.bone = {{Cube(1, 0, 1)}};
    bool up = wings == Wings::Up;

    PaintMembraneWing(c, WingFrame({37, 48}, up ? -80.0f : 100.0f), farWing);
    // Tail membrane and legs, behind the body.
    c.Paint(Polygon({{25, 55}, {12, 60}, {16, 63}, {24, 61}}), Flat(Cube(2, 0, 2)), {Cube(1, 0, 1), true});
    PaintStroke(c, kWorld, {24, 57}, {13, 60}, 1.2f, 0.8f, fur, 0.6f, {-1, true});
    PaintBody(c, {32, 53}, 12.5f, 8, -5, fur, fur, 2, {Cube(1, 0, 1), true});
    // Ears, then the head over their roots.
    c.Paint(Polygon({{44.5f, 45}, {47.5f, 35.5f}, {49.5f, 45}}), [=](Vec p, int px, int py) { return ear.At(0.5f, px, py); },
            {Cube(1, 0, 1), true});
    // Two tones in one triangle: the part right of x = 40.2 and below y = 38 is the light inner
    // ear. A point at (41, 42) gets 1.0, one at (39, 42) gets 0.35.
    c.Paint(Polygon({{38.5f, 46}, {38.0f, 35}, {44.5f, 44}}),
            [=](Vec p, int px, int py) { return ear.At(p.x > 40.2f && p.y > 38 ? 1.0f : 0.35f, px, py); },
            {Cube(1, 0, 1), true});
    PaintBody(c, {43.5f, 49}, 6.5f, 6.2f, 0, fur, fur, 2, {-1, false});
    PaintBody(c, {49.5f, 50.5f}, 3.4f, 2.6f, 10, fur, fur, 2, {-1, false});  // snout
    c.Paint(Circle({52.4f, 49.6f}, 0.8f), Flat(Cube(1, 0, 1)), {-1, false});  // nose
    c.Paint(Polygon({{48.2f, 52.6f}, {49.0f, 55.5f}, {49.8f, 52.6f}}), Flat(Cube(5, 5, 4)), {-1, true});  // fang
    c.Paint(Circle({46.3f, 47.3f}, 1.4f), Flat(Cube(5, 0, 0)), {-1, false});
    c.Paint(Circle({46.6f, 46.8f}, 0.55f), Flat(Cube(5, 4, 3)), {-1, false});

    PaintMembraneWing(c, WingFrame({34, 48}, up ? -102.0f : 112.0f), nearWing);
    c.Finish(outline);
}

// ---------------------------------------------------------------------------
// Kind 2: a dragon. Green scales, yellow belly plates, horns, red-orange
// wings and a spaded tail.

void DrawDragon(Canvas &c, Wings wings) {
    const int outline = Cube(0, 1, 0);
    const Ramp scales{{Cube(0, 1, 0), Cube(0, 2, 1), Cube(1, 3, 1), Cube(1, 4, 1), Cube(3, 5, 2)}};
    const Ramp belly{{Cube(3, 3, 1), Cube(4, 4, 1), Cube(5, 5, 2)}};
    const Ramp horn{{Cube(3, 3, 2), Cube(4, 4, 3), Cube(5, 5, 4)}};
    const MembraneWing nearWing{{18, -2.5f},
                                {{44, -1}, {39, 13}, {28, 21}},
                                {-9, 10},
                                0.38f,
                                {{Cube(2, 0, 0), Cube(4, 1, 0), Cube(5, 2, 0), Cube(5, 3, 1), Cube(5, 4, 2)}},
                                {{Cube(0, 2, 1), Cube(1, 3, 1), Cube(2, 4, 1)}},
                                Cube(2, 0, 0),
                                Cube(0, 1, 0)};
    MembraneWing farWing = nearWing;
    farWing.skin = {{Cube(2, 0, 0), Cube(3, 0, 0), Cube(4, 1, 0), Cube(4, 2, 0)}};
    farWing.bone = {{Cube(0, 1, 0), Cube(0, 2, 1)}};
    bool up = wings == Wings::Up;

    // The far wing is drawn at 0.86 and the near one at 0.92, which adds some depth.
    PaintMembraneWing(c, WingFrame({33, 49}, up ? -80.0f : 98.0f, 0.86f), farWing);
    // Tail: two tapering segments and a spade.
    PaintStroke(c, kWorld, {18, 56}, {9, 60.5f}, 3.8f, 2.4f, scales, 0.8f, {Cube(0, 1, 0), true});
    // Starts at the end point and radius of the segment before it, so the taper runs on without a
    // step.
    PaintStroke(c, kWorld, {9, 60.5f}, {5.5f, 67}, 2.4f, 1.5f, scales, 0.8f, {-1, false});
    c.Paint(Polygon({{5.5f, 65.5f}, {9.5f, 71}, {5, 77}, {2.5f, 70.5f}}),
            [=](Vec p, int px, int py) { return scales.At(p.x > 5.5f ? 0.8f : 0.4f, px, py); }, {Cube(0, 1, 0), true});
    // Legs.
    PaintStroke(c, kWorld, {23, 59}, {21, 65.5f}, 2.4f, 1.4f, scales, 0.6f, {Cube(0, 1, 0), true});
    PaintStroke(c, kWorld, {37, 58}, {40, 63}, 1.8f, 1.1f, scales, 0.6f, {Cube(0, 1, 0), true});
    // Spines along the back.
    for (int i = 0; i < 4; ++i) {
        // The spines are 5 units apart and rise 0.7 each, a slope of about 8 degrees that matches
        // the tilt of the body. Change one with the other.
        float x = 20 + 5.0f * float(i), y = 48.5f - 0.7f * float(i);
        c.Paint(Polygon({{x - 2.2f, y + 2}, {x - 1, y - 3}, {x + 2.2f, y + 2}}), Flat(Cube(4, 4, 1)),
                {Cube(0, 1, 0), true});
    }
    // Body with belly plates.
    Frame bodyFrame{{29, 55}, FromAngle(-8), FromAngle(82)};
    c.Paint(Ellipse({29, 55}, 13.5f, 7.2f, -8),
            [=](Vec p, int px, int py) {
                Vec l = bodyFrame.Local(p);
                float u = l.x / 13.5f, v = l.y / 7.2f;
                float t = Lit(u, v);
                // Every third unit along the body is 0.4 darker, which draws the grooves between
                // the plates. Rounding down matters left of the centre: cutting off the fraction
                // would turn both -0.5 and 0.5 into 0 and make one groove twice as wide.
                if (v > 0.35f) return belly.At(int(std::floor(l.x)) % 3 == 0 ? t - 0.4f : t, px, py);
                return scales.At(t, px, py);
            },
            {Cube(0, 1, 0), true});
    // Neck and head.
    PaintStroke(c, kWorld, {38, 52}, {47.5f, 43}, 5.0f, 3.6f, scales, 0.9f, {-1, false});
    // Both horns come before the head so that it covers their roots; this one is the far horn and
    // is darker.
    c.Paint(Polygon({{46, 38.5f}, {39.5f, 32.5f}, {49, 36.5f}}), [=](Vec p, int px, int py) { return horn.At(0.4f, px, py); },
            {Cube(0, 1, 0), true});
    c.Paint(Polygon({{49, 36.5f}, {44.5f, 30.5f}, {52, 36}}), [=](Vec p, int px, int py) { return horn.At(0.9f, px, py); },
            {Cube(0, 1, 0), true});
    PaintBody(c, {51.5f, 40.5f}, 6.2f, 4.3f, 10, scales, scales, 2, {-1, false});
    PaintStroke(c, kWorld, {53, 41}, {61, 43.5f}, 3.3f, 2.3f, scales, 0.95f, {-1, false});  // snout
    c.Paint(Polygon({{52, 43.5f}, {61, 45}, {53, 45.5f}}), Flat(Cube(0, 1, 0)), {-1, false});  // mouth line
    c.Paint(Circle({60.6f, 41.8f}, 0.7f), Flat(Cube(0, 1, 0)), {-1, false});                  // nostril
    c.Paint(Circle({53.3f, 39.0f}, 1.5f), Flat(Cube(5, 5, 0)), {-1, false});
    // An upright slit pupil over the yellow disc.
    c.Paint(Capsule({53.5f, 38.0f}, {53.5f, 40.0f}, 0.55f, 0.55f), Flat(0), {-1, false});

    PaintMembraneWing(c, WingFrame({30, 49}, up ? -102.0f : 106.0f, 0.92f), nearWing);
    c.Finish(outline);
}

// ---------------------------------------------------------------------------
// Kind 3: a butterfly. Orange wings with dark veins and a dark margin set
// with white spots; a slim dark body with antennae.

struct ButterflyWing {
    std::vector<Vec> shape;   // in the wing's frame
    // Repeats points of the shape in the same order; when the shape's outer edge moves, these have
    // to move with it, or the dark band leaves the edge.
    std::vector<Vec> margin;  // the outer edge, as a polyline along the shape
    std::vector<Vec> veinEnds;
};

void PaintButterflyWing(Canvas &c, const Frame &f, const ButterflyWing &w, const Ramp &orange, int dark,
                        bool spots) {
    // The distance to the nearest segment of the margin. With fewer than two margin points it
    // stays at 1e9 and the wing gets no dark band.
    auto marginDistance = [=](Vec l) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < w.margin.size(); ++i) d = std::min(d, SegmentDistance(l, w.margin[i], w.margin[i + 1]));
        return d;
    };
    c.Paint(Polygon(ToWorld(f, w.shape)),
            [=](Vec p, int px, int py) {
                Vec l = f.Local(p);
                float m = marginDistance(l);
                if (m < 3.2f) {
                    // Spots sit in the dark margin at even steps along it.
                    if (spots && m > 1.0f && m < 2.6f) {
                        // Finds how far along the margin the point lies: full lengths of the
                        // segments passed, plus the part t of the nearest one. The 0.01 allows for
                        // rounding when the distance is compared with the minimum.
                        float along = 0;
                        for (size_t i = 0; i + 1 < w.margin.size(); ++i) {
                            float t;
                            float d = SegmentDistance(l, w.margin[i], w.margin[i + 1], &t);
                            if (d <= m + 0.01f) {
                                Vec seg = w.margin[i + 1] - w.margin[i];
                                along += t * std::sqrt(Dot(seg, seg));
                                break;
                            }
                            Vec seg = w.margin[i + 1] - w.margin[i];
                            along += std::sqrt(Dot(seg, seg));
                        }
                        // A spot fills the first 1.6 of every 5 units. On the fore wing the first
                        // segment is 7.28 long and the second 5.10, so a point 0.6 along the
                        // second is at 10.34, leaves 0.34 and is white.
                        if (std::fmod(along, 5.0f) < 1.6f) return Cube(5, 5, 4);
                    }
                    return dark;
                }
                // The veins all start at (1, 2) near the wing root and are 1.2 units wide.
                for (Vec end : w.veinEnds)
                    if (SegmentDistance(l, {1, 2}, end) < 0.6f) return dark;
                // Fades from 0.95 at the root to 0.35 at 40 units out; 20 units give 0.65.
                float t = 0.95f - 0.6f * std::clamp(std::sqrt(Dot(l, l)) / 40, 0.0f, 1.0f);
                return orange.At(t, px, py);
            },
            {dark, true});
}

void DrawButterfly(Canvas &c, Wings wings) {
    const int dark = Cube(1, 0, 0);
    const Ramp orange{{Cube(4, 1, 0), Cube(5, 2, 0), Cube(5, 3, 0), Cube(5, 4, 1)}};
    const Ramp orangeFar{{Cube(3, 1, 0), Cube(4, 1, 0), Cube(5, 2, 0)}};
    const Ramp body{{Cube(1, 1, 1), Cube(2, 2, 2), Cube(3, 3, 3)}};
    const ButterflyWing fore{{{0, -1}, {16, -4}, {34, -5}, {41, -3}, {42, 2}, {38, 10}, {30, 18}, {20, 20}, {8, 14}, {0, 6}},
                             {{34, -5}, {41, -3}, {42, 2}, {38, 10}, {30, 18}, {20, 20}},
                             {{38, 1}, {32, 12}, {21, 17}}};
    const ButterflyWing hind{{{0, 0}, {10, -3}, {22, -2}, {28, 4}, {28, 12}, {22, 19}, {12, 21}, {4, 17}, {-1, 8}},
                             {{22, -2}, {28, 4}, {28, 12}, {22, 19}, {12, 21}, {4, 17}},
                             {{25, 6}, {18, 16}, {7, 16}}};
    bool up = wings == Wings::Up;

    // In each pair the hind wing is painted first, so the fore wing overlaps it. The far pair has
    // no spots and a darker ramp.
    PaintButterflyWing(c, WingFrame({41, 52}, up ? -130.0f : 128.0f, 0.95f), hind, orangeFar, dark, false);
    PaintButterflyWing(c, WingFrame({43, 52}, up ? -72.0f : 74.0f, 0.95f), fore, orangeFar, dark, false);
    // Abdomen, thorax and head.
    PaintBody(c, {33.5f, 55.5f}, 11, 3.3f, -12, body, body, 2, {dark, true});
    PaintBody(c, {44, 52.5f}, 4.5f, 3.3f, -10, body, body, 2, {-1, false});
    PaintBody(c, {49.5f, 50.5f}, 2.6f, 2.6f, 0, body, body, 2, {-1, false});
    c.Paint(Circle({50.6f, 50}, 1.0f), Flat(Cube(0, 0, 0)), {-1, false});
    // Antennae with clubbed tips, and thin legs.
    PaintStroke(c, kWorld, {50, 48.5f}, {54.5f, 40}, 0.6f, 0.6f, body, 0.3f, {-1, false});
    // Continues from the end of the lower piece, which gives the antenna its bend.
    PaintStroke(c, kWorld, {54.5f, 40}, {56.5f, 35}, 0.6f, 0.6f, body, 0.3f, {-1, false});
    c.Paint(Circle({56.7f, 34.6f}, 1.3f), Flat(Cube(1, 1, 1)), {-1, false});
    PaintStroke(c, kWorld, {43, 55}, {46.5f, 59.5f}, 0.6f, 0.6f, body, 0.3f, {-1, false});
    PaintStroke(c, kWorld, {41.5f, 55.5f}, {41, 60}, 0.6f, 0.6f, body, 0.3f, {-1, false});

    PaintButterflyWing(c, WingFrame({38, 51.5f}, up ? -132.0f : 130.0f, 0.95f), hind, orange, dark, true);
    PaintButterflyWing(c, WingFrame({41, 51}, up ? -78.0f : 80.0f, 0.95f), fore, orange, dark, true);
    c.Finish(dark);
}

}  // namespace

// The position in the table is the kind number used in the section headings above, so the order
// matters.
const Creature kCreatures[4] = {
    {"bluebird", DrawBluebird},
    {"bat", DrawBat},
    {"dragon", DrawDragon},
    {"butterfly", DrawButterfly},
};

}  // namespace artwork

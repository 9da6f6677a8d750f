// Pens, lines and the rectangle calls: CreatePen, MoveTo, LineTo,
// Rectangle, FrameRect, InvertRect and DrawFocusRect.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace platform::gdi {
namespace {

template <typename T>
const T *Selected(const SavedObject &slot) {
    const Object *o = Resolve(slot);
    return o && o->kind == T::kKind ? static_cast<const T *>(o) : nullptr;
}

uint32_t PixelFor(const Target &t, COLORREF c) {
    uint32_t p = PixelFromColorref(c);
    return t.mono ? MonoPixel(p) : p;
}

// Calls plot(x, y) for the pixels of the line from (x0, y0) to (x1, y1),
// in order, leaving the end point out, so that lines drawn end to end
// touch each pixel once.
template <typename F>
void LinePixels(int x0, int y0, int x1, int y1, F plot) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    while (x0 != x1 || y0 != y1) {
        plot(x0, y0);
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Strokes the lines between successive points (surface coordinates) with a
// pen. A dotted pen's pattern runs on from one line to the next; its gaps
// take the background colour in opaque mode.
void Stroke(const Target &t, const Dc &d, const Pen &pen, const int (*points)[2], int count) {
    if (pen.hollow || count < 2) return;
    Box box{points[0][0], points[0][1], points[0][0] + 1, points[0][1] + 1};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, points[i][0]);
        box.top = std::min(box.top, points[i][1]);
        box.right = std::max(box.right, points[i][0] + 1);
        box.bottom = std::max(box.bottom, points[i][1] + 1);
    }
    uint32_t ink = PixelFor(t, pen.color), gap = PixelFor(t, d.state.bkColor);
    bool fillGaps = d.state.bkMode == OPAQUE;
    Write(t, box, [&](const Box &piece, const Rows &rows) {
        int step = 0;
        for (int i = 1; i < count; ++i)
            LinePixels(points[i - 1][0], points[i - 1][1], points[i][0], points[i][1], [&](int x, int y) {
                bool on = !pen.dotted || step++ % 2 == 0;
                if (x < piece.left || x >= piece.right || y < piece.top || y >= piece.bottom) return;
                if (on)
                    rows.Row(y)[x] = ink;
                else if (fillGaps)
                    rows.Row(y)[x] = gap;
            });
    });
}

Box Normalized(int l, int t, int r, int b) { return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

void FillBox(const Target &t, const Box &box, uint32_t pixel) {
    Write(t, box, [&](const Box &p, const Rows &rows) {
        for (int y = p.top; y < p.bottom; ++y) RopRow(Rop::PatCopy, rows.Row(y) + p.left, nullptr, pixel, p.Width());
    });
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    if ((style != PS_SOLID && style != PS_DOT && style != PS_NULL) || width < 0 || width > 1) return 0;
    auto p = std::make_unique<Pen>();
    p->color = color & 0x00FFFFFF;
    p->hollow = style == PS_NULL;
    p->dotted = style == PS_DOT;
    return AddObject(std::move(p));
}

DWORD MoveTo(HDC dc, int16_t x, int16_t y) {
    Dc *d = GetDc(dc);
    if (!d) return 0;
    POINT old = d->state.position;
    d->state.position = POINT{x, y};
    return DWORD(MAKELONG(old.x, old.y));
}

BOOL LineTo(HDC dc, int16_t x, int16_t y) {
    Dc *d = GetDc(dc);
    Target t;
    if (!d || !TargetOf(dc, &t)) return FALSE;
    const Pen *pen = Selected<Pen>(d->state.pen);
    POINT from = d->state.position;
    d->state.position = POINT{x, y};
    if (!pen) return FALSE;
    int points[2][2] = {{from.x + t.originX, from.y + t.originY}, {x + t.originX, y + t.originY}};
    Stroke(t, *d, *pen, points, 2);
    return TRUE;
}

// The pen draws the outline on the rectangle's outermost pixels and the
// brush fills what lies inside it; without a pen the fill reaches one
// pixel less far to the right and the bottom, as Windows draws it.
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    Dc *d = GetDc(dc);
    Target t;
    if (!d || !TargetOf(dc, &t)) return FALSE;
    const Pen *pen = Selected<Pen>(d->state.pen);
    const Brush *brush = Selected<Brush>(d->state.brush);
    if (!pen || !brush) return FALSE;
    Box r = Offset(Normalized(left, top, right, bottom), t.originX, t.originY);
    if (r.Empty()) return TRUE;
    bool outline = !pen->hollow;
    if (!brush->hollow) {
        Box inside = outline ? Box{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                             : Box{r.left, r.top, r.right - 1, r.bottom - 1};
        FillBox(t, inside, PixelFor(t, brush->color));
    }
    if (outline) {
        int l = r.left, tp = r.top, rr = r.right - 1, b = r.bottom - 1;
        int points[5][2] = {{l, tp}, {rr, tp}, {rr, b}, {l, b}, {l, tp}};
        Stroke(t, *d, *pen, points, 5);
        if (rr == l && b == tp) FillBox(t, Box{l, tp, l + 1, tp + 1}, PixelFor(t, pen->color));
    }
    return TRUE;
}

int16_t FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
    Target t;
    const Brush *b = Get<Brush>(brush);
    if (!rect || !b || !TargetOf(dc, &t)) return 0;
    Box r = Offset(BoxOf(*rect), t.originX, t.originY);
    if (r.Empty() || b->hollow) return 1;
    uint32_t pixel = PixelFor(t, b->color);
    FillBox(t, Box{r.left, r.top, r.right, r.top + 1}, pixel);
    FillBox(t, Box{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    FillBox(t, Box{r.left, r.top + 1, r.left + 1, r.bottom - 1}, pixel);
    FillBox(t, Box{r.right - 1, r.top + 1, r.right, r.bottom - 1}, pixel);
    return 1;
}

void InvertRect(HDC dc, LPCRECT rect) {
    if (rect) PatBlt(dc, rect->left, rect->top, int16_t(rect->right - rect->left), int16_t(rect->bottom - rect->top), DSTINVERT);
}

// Every other pixel of the rectangle's outline inverted, the pattern fixed
// to the DC's origin, so that drawing it twice gives back what was there.
void DrawFocusRect(HDC dc, LPCRECT rect) {
    Target t;
    if (!rect || !TargetOf(dc, &t)) return;
    Box r = Offset(BoxOf(*rect), t.originX, t.originY);
    if (r.Empty()) return;
    auto dotted = [&](int x, int y) { return ((x - t.originX + y - t.originY) & 1) == 0; };
    Write(t, r, [&](const Box &p, const Rows &rows) {
        for (int y = p.top; y < p.bottom; ++y) {
            uint32_t *row = rows.Row(y);
            if (y == r.top || y == r.bottom - 1) {
                for (int x = p.left; x < p.right; ++x)
                    if (dotted(x, y)) row[x] ^= 0xFFFFFF;
                continue;
            }
            for (int x : {r.left, r.right - 1}) {
                if (x >= p.left && x < p.right && dotted(x, y)) row[x] ^= 0xFFFFFF;
                if (r.right - 1 == r.left) break;
            }
        }
    });
}

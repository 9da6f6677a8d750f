// Rectangle helpers. Right and bottom are exclusive; a rectangle with no
// area is empty and intersects nothing.
#include <algorithm>

#include "platform/user/user.h"

void SetRect(LPRECT r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!r) return;
    *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT r) { SetRect(r, 0, 0, 0, 0); }

BOOL IsRectEmpty(LPCRECT r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
    if (!out) return FALSE;
    if (IsRectEmpty(a) || IsRectEmpty(b)) {
        SetRectEmpty(out);
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top),
           std::min(a->right, b->right), std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
    if (!out) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(out);
        return FALSE;
    }
    if (ea) { *out = *b; return TRUE; }
    if (eb) { *out = *a; return TRUE; }
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL PtInRect(LPCRECT r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

void OffsetRect(LPRECT r, int16_t dx, int16_t dy) {
    if (!r) return;
    r->left = int16_t(r->left + dx);
    r->right = int16_t(r->right + dx);
    r->top = int16_t(r->top + dy);
    r->bottom = int16_t(r->bottom + dy);
}

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

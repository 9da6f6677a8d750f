// Rectangle helpers; the emptiness, intersection and union tests are
// inline in user.h. Right and bottom are exclusive; a rectangle with no
// area is empty and intersects nothing.
#include "platform/user/user.h"

void SetRect(LPRECT r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!r) return;
    *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT r) { SetRect(r, 0, 0, 0, 0); }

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

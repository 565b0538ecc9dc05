// The rectangle helpers. Rectangles exclude their right and bottom edges.
#include <algorithm>

#include "windows.h"

// Works out rectangles by plain arithmetic on their four edges. On a null pointer the setters and
// movers do nothing and the tests answer FALSE, except that a null rectangle counts as empty.
// IntersectRect and UnionRect rest on that emptiness test, and both write an all-zero rectangle
// and return FALSE when nothing is left.
void SetRect(RECT *r, int left, int top, int right, int bottom) {
    if (r) *r = {left, top, right, bottom};
}
void SetRectEmpty(RECT *r) {
    if (r) *r = {0, 0, 0, 0};
}
void CopyRect(RECT *dst, const RECT *src) {
    if (dst && src) *dst = *src;
}
BOOL IsRectEmpty(const RECT *r) { return !r || r->right <= r->left || r->bottom <= r->top; }
BOOL PtInRect(const RECT *r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
void OffsetRect(RECT *r, int dx, int dy) {
    if (!r) return;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}
void InflateRect(RECT *r, int dx, int dy) {
    if (!r) return;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
}
BOOL IntersectRect(RECT *dst, const RECT *a, const RECT *b) {
    if (!dst || !a || !b) return FALSE;
    // Built in a local first, so dst may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = {0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
BOOL UnionRect(RECT *dst, const RECT *a, const RECT *b) {
    if (!dst || !a || !b) return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = {0, 0, 0, 0};
        return FALSE;
    }
    // An empty side is left out, since its edges would still stretch the result: {0,0,0,0} with
    // {10,10,20,20} gives {10,10,20,20}, not {0,0,20,20}.
    if (ea)
        *dst = *b;
    else if (eb)
        *dst = *a;
    else
        *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    return TRUE;
}
BOOL EqualRect(const RECT *a, const RECT *b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

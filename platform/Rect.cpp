// Rectangle helpers with the platform's answers (empty results are zeroed).
#include "platform/Types.h"

#include <algorithm>

namespace plat {

// Does arithmetic on rectangles held as four edges, where right and bottom lie just outside the
// area. Null pointers are answered with 0, except by IsRectEmpty, which counts null as empty.
// IntersectRect and UnionRect both rely on IsRectEmpty, so they agree that a rectangle without
// width or height is empty.
BOOL SetRect(RECT* r, int left, int top, int right, int bottom)
{
    if (!r)
        return 0;
    *r = {left, top, right, bottom};
    return 1;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src)
        return 0;
    *dst = *src;
    return 1;
}

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL EqualRect(const RECT* a, const RECT* b)
{
    if (!a || !b)
        return 0;
    return *a == *b;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return 0;
    // Built in a local, so dst may be a or b. Spans 0..10 and 10..20 give left 10 and right 10,
    // which is empty.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        *dst = {0, 0, 0, 0};
        return 0;
    }
    *dst = r;
    return 1;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!dst || !a || !b)
        return 0;
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        *dst = {0, 0, 0, 0};
        return 0;
    }
    // An empty rectangle must not take part, or {0, 0, 0, 0} would stretch the result to the
    // origin.
    if (emptyA) {
        *dst = *b;
    } else if (emptyB) {
        *dst = *a;
    } else {
        *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    }
    return 1;
}

BOOL OffsetRect(RECT* r, int dx, int dy)
{
    if (!r)
        return 0;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return 1;
}

BOOL InflateRect(RECT* r, int dx, int dy)
{
    if (!r)
        return 0;
    // Both sides move: dx 2 turns 10..20 into 8..22, and a negative dx shrinks.
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return 1;
}

BOOL PtInRect(const RECT* r, POINT p)
{
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

} // namespace plat

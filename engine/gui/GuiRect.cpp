/*
 * Builds each result from half-open rectangles in a local first and stores it last, so out may be
 * one of the inputs, as ClipToPainter does when it clips an area in place.
 */
#include "engine/gui/GuiRect.h"

#include <algorithm>

int RectSet(plat::RECT* rect, int left, int top, int right, int bottom)
{
    if (!rect) return 0;
    *rect = plat::RECT{left, top, right, bottom};
    return 1;
}

bool RectIsEmpty(const plat::RECT* rect)
{
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom;
}

int RectIntersect(plat::RECT* out, const plat::RECT* a, const plat::RECT* b)
{
    plat::RECT r{0, 0, 0, 0};
    int answer = 0;
    if (!RectIsEmpty(a) && !RectIsEmpty(b)) {
        plat::RECT t{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                     std::min(a->bottom, b->bottom)};
        // {0,0,10,10} and {10,0,20,10} give left 10 and right 10, which is empty, so touching
        // edges answer 0.
        if (!RectIsEmpty(&t)) {
            r = t;
            answer = 1;
        }
    }
    if (out) *out = r;
    return answer;
}

int RectUnion(plat::RECT* out, const plat::RECT* a, const plat::RECT* b)
{
    // Empty inputs are left out, otherwise {0,0,0,0} would stretch the bounds to the origin.
    const bool hasA = !RectIsEmpty(a), hasB = !RectIsEmpty(b);
    plat::RECT r{0, 0, 0, 0};
    if (hasA && hasB) {
        r = plat::RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                       std::max(a->bottom, b->bottom)};
    } else if (hasA) {
        r = *a;
    } else if (hasB) {
        r = *b;
    }
    if (out) *out = r;
    return hasA || hasB ? 1 : 0;
}

// Rectangle helpers of the control tree and the painter: {left, top, right,
// bottom}, right and bottom exclusive; an empty rectangle stands for none.
#pragma once

#include "platform/Types.h"

// 0 for a null rectangle, else the four values are stored and 1.
int RectSet(plat::RECT* rect, int left, int top, int right, int bottom);

// True for null, left >= right or top >= bottom.
bool RectIsEmpty(const plat::RECT* rect);

// The overlap of two non-empty rectangles (edges that only touch do not
// overlap) and 1; otherwise {0, 0, 0, 0} and 0.
int RectIntersect(plat::RECT* out, const plat::RECT* a, const plat::RECT* b);

// The bounding rectangle of the non-empty ones and 1; {0, 0, 0, 0} and 0
// when both are empty or null.
int RectUnion(plat::RECT* out, const plat::RECT* a, const plat::RECT* b);

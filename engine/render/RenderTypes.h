// The platform types the render code takes (rectangles, device contexts).
#pragma once

struct RECT {
    int left, top, right, bottom;
};

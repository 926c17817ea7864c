// The skin control: slice i is frame i of the bound animation, whatever the
// current frame is; edges and the centre are tiled over their span by the
// painter.
#include "engine/gui/uiStyleCtrl.h"

#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

KV_DEFINE_RUNTIME_CLASS(uiStyleCtrl, GUI);

uiStyleCtrl::uiStyleCtrl() = default;
uiStyleCtrl::~uiStyleCtrl() = default;

int uiStyleCtrl::SetVertical(int on)
{
    int old = m_bVertical;
    m_bVertical = on ? 1 : 0;
    Invalidate(nullptr, 0);
    return old;
}

namespace {

// One slice: where it goes and the size it is drawn over.
struct Slice {
    int frame;
    int x, y;
    int w, h;
};

} // namespace

int uiStyleCtrl::Draw(int x, int y, int w, int h)
{
    const int L = x, T = y, R = x + w, B = y + h;
    plat::RECT area{L, T, R, B};
    Painter* painter = GetPainter();
    if (!painter || !ClipToPainter(&area, nullptr, 0)) return 1;
    const int n = GetFrameCount();
    if (n != 2 && n != 3 && n != 4 && n != 8 && n != 9) return GUI::Draw(x, y, w, h);

    int fw[9] = {}, fh[9] = {};
    const TextureRegion* regions[9] = {};
    for (int i = 0; i < n; ++i) {
        regions[i] = GetFrameRegion(i);
        if (regions[i]) {
            fw[i] = regions[i]->width;
            fh[i] = regions[i]->height;
        }
    }
    const int W = w, H = h;
    Slice s[9];
    int count = 0;
    auto add = [&](int frame, int sx, int sy, int sw, int sh) { s[count++] = Slice{frame, sx, sy, sw, sh}; };
    auto own = [&](int frame, int sx, int sy) { add(frame, sx, sy, fw[frame], fh[frame]); };
    switch (n) {
    case 2:
        own(0, L, T);
        if (m_bVertical)
            own(1, L, B - fh[1]);
        else
            own(1, R - fw[1], T);
        break;
    case 3:
        own(0, L, T);
        if (m_bVertical) {
            add(1, L, T + fh[0], fw[1], H - fh[0] - fh[2]);
            own(2, L, B - fh[2]);
        } else {
            add(1, L + fw[0], T, W - fw[0] - fw[2], fh[1]);
            own(2, R - fw[2], T);
        }
        break;
    case 4:
        own(0, L, T);
        own(1, R - fw[1], T);
        own(2, L, B - fh[2]);
        own(3, R - fw[3], B - fh[3]);
        break;
    case 8:
        own(0, L, T);
        add(1, L + fw[0], T, W - fw[0] - fw[2], fh[1]);
        own(2, R - fw[2], T);
        add(3, L, T + fh[0], fw[3], H - fh[0] - fh[5]);
        add(4, R - fw[4], T + fh[2], fw[4], H - fh[2] - fh[7]);
        own(5, L, B - fh[5]);
        add(6, L + fw[5], B - fh[6], W - fw[5] - fw[7], fh[6]);
        own(7, R - fw[7], B - fh[7]);
        break;
    case 9:
        own(0, L, T);
        add(1, L + fw[0], T, W - fw[0] - fw[2], fh[1]);
        own(2, R - fw[2], T);
        add(3, L, T + fh[0], fw[3], H - fh[0] - fh[6]);
        add(4, L + fw[3], T + fh[1], W - fw[3] - fw[5], H - fh[1] - fh[7]);
        add(5, R - fw[5], T + fh[2], fw[5], H - fh[2] - fh[8]);
        own(6, L, B - fh[6]);
        add(7, L + fw[6], B - fh[7], W - fw[6] - fw[8], fh[7]);
        own(8, R - fw[8], B - fh[8]);
        break;
    }
    for (int i = 0; i < count; ++i) {
        const TextureRegion* region = regions[s[i].frame];
        if (!region) continue;
        int sw = s[i].w, sh = s[i].h;
        // A span the ends leave no room for draws nothing (the painter would
        // draw a zero span once at the region's own size).
        if (sw <= 0 || sh <= 0) continue;
        painter->DrawImage(nullptr, s[i].x, s[i].y, sw, sh, 0, 0, region);
    }
    return 1;
}

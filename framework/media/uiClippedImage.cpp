// Drawing cut to a control's rectangle.
#include "framework/media/uiClippedImage.h"

#include "engine/render/Painter.h"

KV_DEFINE_RUNTIME_CLASS(uiClippedImage, GUI);

uiClippedImage::uiClippedImage() = default;
uiClippedImage::~uiClippedImage() = default;

int uiClippedImage::Draw(int x, int y, int w, int h)
{
    DrawClipped(this, x, y, w, h, false);
    return 1; // the children, if any, as usual
}

int DrawClipped(GUI* control, int x, int y, int w, int h, bool children)
{
    Painter* painter = control->GetPainter();
    if (!painter) return 0;
    plat::RECT old{0, 0, 0, 0};
    painter->GetClipRect(&old);
    plat::RECT clip{x, y, x + w, y + h};
    // An empty clip means none; inside another clip only the overlap is left.
    const bool outer = old.right > old.left && old.bottom > old.top;
    if (outer && !plat::IntersectRect(&clip, &clip, &old)) return 0;
    if (clip.right <= clip.left || clip.bottom <= clip.top) return 0;
    painter->SetClipRect(&clip, nullptr);
    control->GUI::Draw(x, y, w, h);
    if (children) control->DrawChildren();
    painter->SetClipRect(&old, nullptr);
    return 0;
}

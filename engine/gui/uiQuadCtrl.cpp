// The single-region control.
#include "engine/gui/uiQuadCtrl.h"

#include "engine/render/Painter.h"

KV_DEFINE_RUNTIME_CLASS(uiQuadCtrl, GUI);

uiQuadCtrl::uiQuadCtrl() = default;
uiQuadCtrl::~uiQuadCtrl() = default;

int uiQuadCtrl::SetRegion(const TextureRegion* region)
{
    if (region && region->texture != 0) {
        // Tested before m_region is touched, so a refused region leaves the old one on display.
        if (region->x < 0 || region->y < 0 || region->width <= 0 || region->height <= 0) return 0;
        m_region = *region;
    } else {
        m_region = TextureRegion{0, 0, 0, 0, 0, 0};
    }
    // Clearing the region also shrinks the control, to 0 by 0.
    SetSize(m_region.width, m_region.height);
    Invalidate(nullptr, 0);
    return 1;
}

int uiQuadCtrl::SetRegionValues(int texture, int x, int y, int width, int height, int alpha)
{
    // Only the low 8 bits of alpha are kept: 255 stays 255, 256 becomes 0.
    TextureRegion r{texture, x, y, width, height, static_cast<uint8_t>(alpha)};
    return SetRegion(&r);
}

const TextureRegion* uiQuadCtrl::GetRegion() const
{
    return m_region.texture ? &m_region : nullptr;
}

int uiQuadCtrl::Draw(int x, int y, int w, int h)
{
    if (!m_region.texture) return 1;
    return DrawControlRegion(this, m_region, x, y, w, h);
}

int DrawControlRegion(GUI* control, const TextureRegion& region, int x, int y, int w, int h)
{
    Painter* painter = control->GetPainter();
    if (!painter) return 1;
    const bool fit = control->IsFitToControl() != 0;
    // The area tested for visibility has to match what is drawn: a 64 x 64 region in a 200 x 100
    // control covers 200 x 100 with the fit flag and 64 x 64 without.
    const int aw = fit ? w : region.width;
    const int ah = fit ? h : region.height;
    plat::RECT area{x, y, x + aw, y + ah};
    if (!control->ClipToPainter(&area, nullptr, 0)) return 1;
    // A size of 0 by 0 stands for the region's own size.
    painter->DrawImage(nullptr, x, y, fit ? aw : 0, fit ? ah : 0, 0, 0, &region);
    return 1;
}

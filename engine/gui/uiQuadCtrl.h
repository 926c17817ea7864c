// uiQuadCtrl: draws one texture region that its owner sets directly (a
// user's video picture, for one).
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"
#include "engine/render/Texture.h"

class uiQuadCtrl : public GUI {
    KV_RUNTIME_CLASS(uiQuadCtrl)
public:
    uiQuadCtrl();
    ~uiQuadCtrl() override;
    int Draw(int x, int y, int w, int h) override;

    // A region with a texture needs x, y >= 0 and a positive size, else 0
    // and nothing changes; null or no texture clears it. The control takes
    // the region's size; 1.
    int SetRegion(const TextureRegion* region);
    int SetRegionValues(int texture, int x, int y, int width, int height, int alpha);
    // Null while there is no texture.
    const TextureRegion* GetRegion() const;

private:
    TextureRegion m_region{0, 0, 0, 0, 0, 0};
};

// Draws region at (x, y) in its own size or, with the fit flag, over the
// control's size; shared by the quad and paint controls.
int DrawControlRegion(GUI* control, const TextureRegion& region, int x, int y, int w, int h);

// uiClippedImage: a plain control whose animation frame is drawn cut to
// the control's own rectangle, so that a narrower control shows only the
// left part of its frame (the voice meter's bar). DrawClipped does the same
// for a control's whole subtree.
#pragma once

#include "engine/gui/GUI.h"

class uiClippedImage : public GUI {
    KV_RUNTIME_CLASS(uiClippedImage)

    uiClippedImage();
    ~uiClippedImage() override;
    int Draw(int x, int y, int w, int h) override;
};

// Draws control (its own Draw of the base class, then, with children, its
// subtree) with the painter's clip narrowed to (x, y, w, h) and restored
// after. Answers 0, so the caller's Draw tells the pass that the children
// are drawn already.
int DrawClipped(GUI* control, int x, int y, int w, int h, bool children);

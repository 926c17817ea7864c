// uiStyleCtrl: a resizable skin drawn from the first frames of the bound
// animation: two or three slices along one axis, or four, eight or nine
// slices around a rectangle. Any other frame count draws as a plain control.
#pragma once

#include "engine/gui/GUI.h"

class uiStyleCtrl : public GUI {
    KV_RUNTIME_CLASS(uiStyleCtrl)
public:
    uiStyleCtrl();
    ~uiStyleCtrl() override;
    int Draw(int x, int y, int w, int h) override;

    // Two- and three-slice skins run top to bottom; answers the old flag.
    int SetVertical(int on);
    int IsVertical() const { return m_bVertical; }

private:
    int m_bVertical = 0;
};

// The face panel: the popup grid of the 96 faces opened from the chat
// panel's face button, framed by nine parts. A click on a face tells the
// panel's receiver (the Framework) with EV_FACE_CHOSEN (ShellEvents.h) and
// the face's number.
#pragma once

#include "engine/gui/ControlKit.h"
#include "engine/gui/GUI.h"
#include "framework/social/FaceArchive.h"

// One cell of the grid: 20 x 20, the face's picture and a hover frame shown
// while the mouse is over it.
class uiFaceIcon : public GUI {
    KV_RUNTIME_CLASS(uiFaceIcon)
public:
    uiFaceIcon();
    ~uiFaceIcon() override;

    int OnInitialize(int w, int h) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The picture of face n ("Emotion.e%d"), 20 x 20, centred.
    void SetFace(int n);

    int IsHovered() const;
    GUI* GetPicture() const;
    GUI* GetHoverFrame() const;

private:
    struct Data;
    ControlData<Data> m_data;
};

class uiFacePanel : public GUI {
    KV_RUNTIME_CLASS(uiFacePanel)
public:
    // The frame parts, in this order.
    enum Part { TL, TC, TR, ML, MC, MR, BL, BC, BR, kPartCount };

    uiFacePanel();
    ~uiFacePanel() override;

    // The nine frame parts and the 96 cells, then the layout; 0 when a part
    // or a cell cannot be made (that one is deleted, the others stay).
    int OnInitialize(int w, int h) override;
    // A click (EV_LBUTTON with BTN_CLICK) from a cell sends EV_FACE_CHOSEN
    // with the cell's face number; 0.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Columns x 20 + 12 by rows x 20 + 12, the frame around, the cells
    // 20 pixels apart from (6, 6).
    void Layout();

    uiFaceIcon* GetCell(int face) const;
    GUI* GetPart(int part) const;

private:
    struct Data;
    ControlData<Data> m_data;
};

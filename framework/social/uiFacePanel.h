// The face panel: the popup grid of the 96 faces opened from the chat
// panel's face button, framed by nine parts. A click on a face tells the
// panel's receiver (the Framework) with event 4137 and the face's number.
#pragma once

#include "engine/gui/GUI.h"
#include "framework/social/FaceArchive.h"

// Sent by the face panel: wparam the face number, lparam 0.
enum : int { EV_FACE_CHOSEN = 4137 };

// One cell of the grid: 20 x 20, the face's picture and a hover frame shown
// while the mouse is over it.
class uiFaceIcon : public GUI {
public:
    uiFaceIcon();
    ~uiFaceIcon() override;

    int OnInitialize(int w, int h) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // The picture of face n ("Emotion.e%d"), 20 x 20, centred.
    void SetFace(int n);

    int IsHovered() const { return m_bHovered; }
    GUI* GetPicture() const { return m_pPicture; }
    GUI* GetHoverFrame() const { return m_pHoverFrame; }

private:
    // Children, owned by the control tree.
    GUI* m_pPicture = nullptr;
    GUI* m_pHoverFrame = nullptr;
    int m_bHovered = 0;
};

class uiFacePanel : public GUI {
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

    uiFaceIcon* GetCell(int face) const { return face >= 0 && face < kFaceCount ? m_pCells[face] : nullptr; }
    GUI* GetPart(int part) const { return part >= 0 && part < kPartCount ? m_pParts[part] : nullptr; }

private:
    // Children, owned by the control tree.
    uiFaceIcon* m_pCells[kFaceCount] = {};
    int m_nColumns = 10;
    int m_nRows = 10;
    GUI* m_pParts[kPartCount] = {};
};

// uiHeaderCell: the column header of the list grid, a button drawn in three
// parts (left end, middle, right end) of the look of its state, with its
// title as an outlined caption. uiOutlineText: that caption, text drawn with
// GDI into a paint control, outlined by eight copies around it.
#pragma once

#include <cstdint>

#include "engine/gui/uiPaintCtrl.h"
#include "framework/shell/uiButton.h"

class uiOutlineText : public uiPaintCtrl {
public:
    uiOutlineText();
    ~uiOutlineText() override;
    void OnSized(int w, int h) override;

    // text cut to 255 bytes; format a DrawText format; (x, y) its offset.
    void SetText(const char* text, unsigned format, int x, int y);
    void SetColors(uint32_t fill, uint32_t outline);
    const char* GetText() const { return m_text; }
    uint32_t GetFillColor() const { return m_fill; }
    uint32_t GetOutlineColor() const { return m_outline; }

    // Instances alive; the shared GDI font lives while there is one.
    static int InstanceCount();

private:
    void Redraw();

    char m_text[256] = {};
    unsigned m_format = 0x24; // DT_VCENTER | DT_SINGLELINE
    int m_x = 0;
    int m_y = 0;
    uint32_t m_outline = 0xFF010101;
    uint32_t m_fill = 0xFFFFFFFF;
};

class uiHeaderCell : public uiButton {
public:
    uiHeaderCell();
    ~uiHeaderCell() override;
    int OnInitialize(int w, int h) override;
    int Draw(int x, int y, int w, int h) override;
    void OnSized(int w, int h) override;
    // A header reports only its EV_LBUTTON; a click is no button click.
    int OnClick() override;
    // 1 and 2 are kept, anything else is 0.
    int SetState(int state, int mute) override;

    void SetColors(uint32_t fill, uint32_t outline);
    int GetState() const { return m_nState; }
    uiOutlineText* GetCaption() const { return m_pCaption; }

private:
    int m_nState = 0;
    uiOutlineText* m_pCaption = nullptr; // a child
};

// uiTextCtrl: the engine's static text. One text in one font and colour,
// aligned inside the control, over the bound animation's frame when there
// is one; by default the control takes the size of its text.
#pragma once

#include <cstdint>

#include "engine/gui/ControlKit.h"
#include "engine/gui/GUI.h"

class uiTextCtrl : public GUI {
    KV_RUNTIME_CLASS(uiTextCtrl)
public:
    uiTextCtrl();
    ~uiTextCtrl() override;
    int Draw(int x, int y, int w, int h) override;

    // The first charCount characters (0: all); measured again through
    // SetFont with the current font. Null or empty empties the text, keeps
    // the size and answers 0; else the characters stored.
    int SetText(const char* text, int charCount);
    // printf-style; the result is never cut.
    int SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Empties the text; size and measured extent stay.
    void ClearText();
    const char* GetText() const;
    int GetTextLength() const;

    // 0: the painter's default font (kept 0 without a painter). Measures and,
    // with auto-size, resizes. Answers the previous handle.
    int SetFont(int fontHandle);
    int GetFont() const;
    void SetAutoSize(int on);
    // A text colour of 0 draws no text; a back colour without alpha no
    // background. Each answers the previous colour.
    uint32_t SetTextColor(uint32_t argb);
    uint32_t GetTextColor() const;
    uint32_t SetBackColor(uint32_t argb);
    // -1 left/top, 0 centre, 1 right/bottom; any value is taken by its sign.
    void SetAlign(int horizontal, int vertical);
    int GetHorizontalAlign() const;
    int GetVerticalAlign() const;
    // The text's extent in the current font (0 x 0 before the first measure).
    plat::SIZE GetExtent() const;

private:
    struct Data;
    Data* D() const { return m_data.get(); }
    void Measure();

    ControlData<Data> m_data;
};

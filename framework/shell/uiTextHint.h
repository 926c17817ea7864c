// uiTextHint: the framework's small tooltip, a skinned background
// ("Framework.TextHint", laid vertically) with one line of text 5 pixels
// from the left and 2 from the top. The Framework owns one and shows it
// under a video panel's button as the kernel's ROLE_POPUP.
#pragma once

#include "engine/gui/GUI.h"

class uiStyleCtrl;
class uiTextCtrl;

class uiTextHint : public GUI {
    KV_RUNTIME_CLASS(uiTextHint)
public:
    uiTextHint();
    ~uiTextHint() override;

    // Builds the background and the text; 0 when the animation is missing
    // or a part cannot be made (the attachment then fails).
    int OnInitialize(int w, int h) override;

    // The text, and the background sized to the text's width + 10 by 16.
    void SetText(const char* text);

private:
    uiStyleCtrl* m_pBack = nullptr; // observes: children of the hint
    uiTextCtrl* m_pText = nullptr;
};

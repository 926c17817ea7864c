// The tooltip: background and text.
#include "framework/shell/uiTextHint.h"

#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"

// Builds the tooltip from a background and a text control, both handed to the control tree as
// children, and refits the background at each text change.
KV_DEFINE_RUNTIME_CLASS(uiTextHint, GUI);

uiTextHint::uiTextHint() = default;
uiTextHint::~uiTextHint() = default;

int uiTextHint::OnInitialize(int, int)
{
    auto back = std::make_unique<uiStyleCtrl>();
    if (!back->FromAnimation("背景", "Framework.TextHint", 0, 0, nullptr, 0))
        return 0;
    m_pBack = AdoptChild(this, std::move(back), 0, 0);
    if (!m_pBack)
        return 0;
    m_pBack->SetVertical(1);
    m_pBack->Enable(0);
    auto text = std::make_unique<uiTextCtrl>();
    if (!text->Create("Text", 1, 1, nullptr, 0))
        return 0;
    m_pText = AdoptChild(this, std::move(text), 5, 2);
    if (!m_pText)
        return 0;
    m_pText->SetAutoSize(1);
    return 1;
}

void uiTextHint::SetText(const char* text)
{
    if (m_pText)
        m_pText->SetText(text, 0);
    // Read after the text is set, since the width comes from the self-sizing text: one 40 wide
    // gives a background of 50, the text's 5 pixels at the left and 5 more at the right.
    if (m_pBack)
        m_pBack->SetSize((m_pText ? m_pText->GetWidth() : 0) + 10, 16);
}

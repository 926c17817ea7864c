// AwardDialog ("奖状"): the award certificate shown after a game in which
// the own player made a special hand: the name, the hand, the address
// where the award is claimed (a link), the telephone and the date. It
// slides in while it fades in. Its small parts: TextLayer (a text centred
// in a fixed box) and LinkCaption (a button drawn only as its caption).
#pragma once

#include <cstdint>

#include "framework/shell/uiButton.h"
#include "game/AnimatedPanel.h"
#include "game/PanelParts.h"

class uiTextCtrl;

// A text centred in the layer's box, in the font the layer was given.
class TextLayer : public GUI {
public:
    explicit TextLayer(int font);
    ~TextLayer() override;
    // The text control "文本层" at the layer's size, empty and disabled.
    int OnInitialize(int w, int h) override;
    // The text control takes the layer's size, centred both ways.
    void OnSized(int w, int h) override;

    void SetText(const char* text);
    uiTextCtrl* GetTextCtrl() const { return m_pText; }

private:
    int m_font;
    uiTextCtrl* m_pText = nullptr;
};

// A button without frames that shows a caption: a text control "caption"
// of the button's width and 12 px high, centred over it once and disabled,
// so the mouse stays with the button.
class LinkCaption : public uiButton {
public:
    LinkCaption();
    ~LinkCaption() override;
    int OnInitialize(int w, int h) override;

    void SetCaption(const char* text);
    void SetCaptionFont(int font);
    void SetCaptionColour(std::uint32_t argb);
    uiTextCtrl* GetCaption() const { return m_pCaption; }

private:
    uiTextCtrl* m_pCaption = nullptr;
    int m_font = 0;
    std::uint32_t m_colour = 0xFFFFFFFF;
};

class AwardDialog : public AnimatedPanel {
public:
    // Makes its bold 12 px font (released by the destructor).
    AwardDialog();
    ~AwardDialog() override;
    // The background "奖状背景" (the dialog takes its size) and the texts; 0
    // on failure (nothing left behind).
    int OnInitialize(int w, int h) override;
    // From the address link: entering shows the hand cursor over it,
    // leaving the arrow; a left release on it sends EV_LBUTTON (0, 1) to
    // the dialog's receiver, which opens the address. Every other event of
    // the link (its click included) is ignored.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam) override;

    // Sets the texts, places them by the dialog's size and, when hidden,
    // slides it 20 px right while it fades in over 10 steps.
    void Fill(const char* name, const char* handText, const char* address, const char* telephone, const char* date);

    GUI* GetBackground() const { return m_pBackground; }
    TextLayer* GetHandType() const { return m_pHand; }
    uiTextCtrl* GetName() const { return m_pName; }
    uiTextCtrl* GetAddressLabel() const { return m_pAddressLabel; }
    LinkCaption* GetAddressLink() const { return m_pLink; }
    uiTextCtrl* GetTelephone() const { return m_pTelephone; }
    uiTextCtrl* GetDate() const { return m_pDate; }
    int GetFont() const { return m_font.Get(); }

private:
    int MakeChildren();

    OwnedFont m_font;
    GUI* m_pBackground = nullptr;
    TextLayer* m_pHand = nullptr;
    uiTextCtrl* m_pName = nullptr;
    uiTextCtrl* m_pAddressLabel = nullptr;
    LinkCaption* m_pLink = nullptr;
    uiTextCtrl* m_pTelephone = nullptr;
    uiTextCtrl* m_pDate = nullptr;
};

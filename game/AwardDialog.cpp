// The award certificate, its centred text layer and its link.
#include "game/AwardDialog.h"

#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "game/GameFonts.h"
#include "platform/Window.h"

namespace {

// Opaque red in ARGB order: alpha FF, red FF, green and blue 00. The date alone is made in black.
constexpr std::uint32_t kRed = 0xFFFF0000;

} // namespace

// [TextLayer] --------------------------------------------------------------------

TextLayer::TextLayer(int font) : m_font(font) {}
TextLayer::~TextLayer() = default;

int TextLayer::OnInitialize(int w, int h)
{
    m_pText = AttachText(this, "文本层", w, h, 0, 0, 0xFFFFFFFF, m_font, 0);
    return m_pText ? 1 : 0;
}

void TextLayer::OnSized(int w, int h)
{
    if (!m_pText) return;
    m_pText->SetSize(w, h);
    // Set again on each resize. Fill relies on it when it gives the layer its own size once more.
    m_pText->SetAlign(0, 0);
}

void TextLayer::SetText(const char* text)
{
    if (m_pText) m_pText->SetText(text, 0);
}

// [LinkCaption] ------------------------------------------------------------------

LinkCaption::LinkCaption() = default;
LinkCaption::~LinkCaption() = default;

int LinkCaption::OnInitialize(int w, int)
{
    // Built from the stored colour and font, so both setters also work before the caption exists.
    m_pCaption = AttachText(this, "caption", w, 12, 0, 0, m_colour, m_font, 0);
    if (!m_pCaption) return 0;
    // A 12 px caption in an 18 px high button leaves 3 px above and below.
    m_pCaption->CenterOn(this, 0, 0);
    return 1;
}

void LinkCaption::SetCaption(const char* text)
{
    if (m_pCaption) m_pCaption->SetText(text, 0);
}

void LinkCaption::SetCaptionFont(int font)
{
    // Kept even without a caption, since OnInitialize reads it later.
    m_font = font;
    if (m_pCaption) (void)m_pCaption->SetFont(font); // the font is the caller's
}

void LinkCaption::SetCaptionColour(std::uint32_t argb)
{
    m_colour = argb;
    if (m_pCaption) m_pCaption->SetTextColor(argb);
}

// [AwardDialog] ------------------------------------------------------------------

AwardDialog::AwardDialog() : m_font(CreateXFont("宋体", 12, XFONT_BOLD, 0)) {}
AwardDialog::~AwardDialog() = default;

// The size passed in is unused: MakeChildren takes the background's.
int AwardDialog::OnInitialize(int, int)
{
    if (MakeChildren()) return 1;
    // MakeChildren can stop halfway. The children made so far go first, then the pointers to them
    // are cleared, because Fill and OnEvent take a non-null pointer as a living control.
    RemoveAllChildren(1);
    m_pBackground = nullptr;
    m_pHand = nullptr;
    m_pName = m_pAddressLabel = m_pTelephone = m_pDate = nullptr;
    m_pLink = nullptr;
    return 0;
}

// Each child is made only if the one before it was, so a non-null m_pDate proves that the whole
// set exists.
int AwardDialog::MakeChildren()
{
    m_pBackground = AttachImage(this, "奖状背景", "game.GiftBack", this, 0, 0);
    if (!m_pBackground) return 0;
    SetSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
    const int big = GetGameFont(GAME_FONT_AWARD), small = m_font.Get();
    auto hand = std::make_unique<TextLayer>(big);
    // If Create fails, the unique_ptr still owns the layer and deletes it on return.
    m_pHand = hand->Create("牌型", 280, 16, this, 0) ? AdoptChild(this, std::move(hand), 0, 0) : nullptr;
    if (!m_pHand) return 0;
    // The layer makes its text white, so red can only be set once the control is there.
    m_pHand->GetTextCtrl()->SetTextColor(kRed);
    m_pName = AttachText(this, "名字", 0, 0, 0, 0, kRed, big, 1);
    m_pAddressLabel = m_pName ? AttachText(this, "网址", 0, 0, 0, 0, kRed, small, 1) : nullptr;
    if (!m_pAddressLabel) return 0;
    m_pAddressLabel->SetText("领奖网址：", 0);
    auto link = std::make_unique<LinkCaption>();
    // Font and colour go in before Create, as the caption is built from them.
    link->SetCaptionFont(small);
    link->SetCaptionColour(kRed);
    m_pLink = link->Create("网址按钮", 200, 18, this, 0) ? AdoptChild(this, std::move(link), 0, 0) : nullptr;
    m_pTelephone = m_pLink ? AttachText(this, "电话", 200, 18, 0, 0, kRed, small, 1) : nullptr;
    m_pDate = m_pTelephone ? AttachText(this, "日期", 0, 0, 0, 0, 0xFF000000, 0, 1) : nullptr;
    return m_pDate ? 1 : 0;
}

void AwardDialog::Fill(const char* name, const char* handText, const char* address, const char* telephone,
                       const char* date)
{
    // The date is made last: without it the dialog is incomplete.
    if (!m_pDate) return;
    m_pName->SetText(name, 0);
    m_pHand->SetText(handText);
    // Resized to its own size: the text takes the layer's box, centred.
    m_pHand->SetSize(m_pHand->GetWidth(), m_pHand->GetHeight());
    m_pLink->SetCaption(address);
    m_pTelephone->SetText(telephone, 0);
    m_pDate->SetText(date, 0);

    // The lower rows hang from the bottom edge. With h = 300 the label is at y 244 and the link at
    // 240; the link's caption sits 3 px lower, at 243, level with the label.
    const int w = GetWidth(), h = GetHeight();
    m_pBackground->SetPosition(0, 0);
    m_pHand->SetPosition(80, 177);
    m_pName->SetPosition(80, 127);
    m_pAddressLabel->SetPosition(85, h - 56);
    m_pLink->SetPosition(150, h - 60);
    m_pTelephone->SetPosition(85, h - 40);
    m_pDate->SetPosition(w - 100, h - 40);
    SetFullSize(w, h);
    // A certificate already on screen only changes its texts.
    if (!IsVisible()) Transit(1, 1, 1, 0, GetX() + 20, GetY(), 10);
}

int AwardDialog::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    if (!m_pLink || sender != m_pLink) return AnimatedPanel::OnEvent(sender, code, wparam, lparam);
    switch (code) {
    case EV_MOUSE_ENTER:
        m_pLink->SetCursor(plat::LoadCursorA(nullptr, plat::IDC_HAND));
        break;
    case EV_MOUSE_LEAVE:
        m_pLink->SetCursor(plat::LoadCursorA(nullptr, plat::IDC_ARROW));
        break;
    case EV_LBUTTON:
        if (static_cast<int>(wparam) == BTN_UP) SendEvent(EV_LBUTTON, 0, 1);
        break;
    default:
        break; // the link's own click (528) and the rest
    }
    // Ignored link events answer 1 too and do not reach AnimatedPanel.
    return 1;
}

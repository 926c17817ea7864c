// The game information panel: its values and the called card's slide.
#include "game/GameInfoPanel.h"

#include <memory>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/PanelParts.h"
#include "game/uiPlayCards.h"

// Builds the panel's children, centres its two numbers, and slides the called card in through a
// queue that ShowCalledCard fills and Update empties one step a call. The children are made in a
// fixed order, so a set pointer means the earlier ones exist too; that is why the setters test one
// pointer, often m_pRound, before using several.
GameInfoPanel::GameInfoPanel() = default;
GameInfoPanel::~GameInfoPanel() = default;

int GameInfoPanel::OnInitialize(int, int)
{
    if (MakeChildren()) {
        SetSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
        return 1;
    }
    // A failure part way leaves some children made; once they are removed, the pointers must be
    // cleared, since the other methods take a non-null one as usable.
    RemoveAllChildren(1);
    m_pBackground = m_pRoundCaption = m_pCalledCaption = nullptr;
    m_pCalled = nullptr;
    m_pBase = m_pRound = nullptr;
    return 0;
}

int GameInfoPanel::MakeChildren()
{
    m_pBackground = AttachImage(this, "底", "game.gameinfodi", nullptr, 0, 0);
    if (!m_pBackground) return 0;
    m_pRoundCaption = AttachImage(this, "本轮分", "game.gameinfoturn", nullptr, 0, m_pBackground->GetHeight() + 1);
    if (!m_pRoundCaption) return 0;
    m_pCalledCaption = AttachImage(this, "叫牌", "game.gameinfopai", nullptr, 0,
                                   m_pRoundCaption->GetY() + m_pRoundCaption->GetHeight() + 1);
    auto strip = std::make_unique<CardStrip>();
    // A missing caption does not return here: the null passes on through m_pCalled, m_pBase and
    // m_pRound, and the single test below answers 0.
    m_pCalled = m_pCalledCaption && strip->Create("叫牌", 0, 0, nullptr, 0) ? AdoptChild(this, std::move(strip), 0, 0)
                                                                            : nullptr;
    m_pBase = m_pCalled ? AttachText(this, "底分", 0, 0, 0, 0, 0xFFFFFFFF, 0, 1) : nullptr;
    m_pRound = m_pBase ? AttachText(this, "本轮分数", 0, 0, 0, 5, 0xFFFFFFFF, 0, 1) : nullptr;
    if (!m_pRound) return 0;
    m_pRoundCaption->Show(0);
    m_pCalledCaption->Show(0);
    m_pRound->Show(0);
    return 1;
}

void GameInfoPanel::SetBaseScore(int n)
{
    if (!m_pBase) return;
    m_pBase->SetTextF("%d", n);
    // The text is set first because the left edge depends on its width: 30 wide gives x 120 - 15 =
    // 105.
    m_pBase->SetPosition(120 - m_pBase->GetWidth() / 2, 2);
}

void GameInfoPanel::SetRoundPoints(int n)
{
    if (!m_pRound) return;
    if (!m_pRoundCaption->IsVisible()) {
        m_pRound->Show(0);
        return;
    }
    m_pRound->SetTextF("%d", n);
    m_pRound->SetPosition(120 - m_pRound->GetWidth() / 2, 32);
    m_pRound->Show(1);
}

void GameInfoPanel::SetTurnSign(int sign)
{
    if (m_pBackground && (sign == 0 || sign == 1)) m_pBackground->SeekFrame(sign, 1, 0);
}

void GameInfoPanel::HideCalledCard(int hide)
{
    if (!m_pRound) return;
    // Touches the captions alone; the number follows at the next SetRoundPoints, which reads the
    // round caption's visibility.
    m_pRoundCaption->Show(hide ? 0 : 1);
    m_pCalledCaption->Show(hide ? 0 : 1);
}

void GameInfoPanel::SetTextStyle(int font, std::uint32_t argb)
{
    if (!m_pRound) return;
    for (uiTextCtrl* value : {m_pBase, m_pRound}) {
        (void)value->SetFont(font); // the font is the caller's: the old handle is not ours to free
        value->SetTextColor(argb);
    }
}

void GameInfoPanel::ClearValues()
{
    if (!m_pRound) return;
    m_pCalled->Show(0);
    m_pRound->Show(0);
}

void GameInfoPanel::ShowCalledCard(std::uint8_t card)
{
    if (!m_pCalled) return;
    (void)m_pCalled->SetCards(&card, 1); // without the small faces the strip stays empty
    m_pCalled->SetAlpha(0);
    m_pCalled->Show(1);
    // Steps left from an earlier slide are dropped, so the new one starts from the right again.
    m_steps.clear();
    for (int i = 1; i <= 15; ++i) m_steps.push_back(Step{220 - 4 * i, 60, 17 * i});
    m_steps.push_back(Step{120, 60, 255});
    m_bActive = 1;
}

int GameInfoPanel::Update(float dt)
{
    if (!m_steps.empty()) {
        const Step step = m_steps.front();
        m_steps.pop_front();
        m_pCalled->SetPosition(step.x, step.y);
        m_pCalled->SetAlpha(step.alpha);
    }
    // Tested after the step is taken, so the flag falls in the same call that places the card at x
    // 120.
    if (m_steps.empty()) m_bActive = 0;
    return GUI::Update(dt);
}

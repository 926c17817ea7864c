// The result panel: its children, the filled texts and signs, the layout
// from the background's size and the slide in and out.
#include "game/ResultPanel.h"

#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/uiButton.h"
#include "game/GameEvents.h"
#include "game/GameFonts.h"

namespace {

constexpr unsigned kWhite = 0xFFFFFFFF;
constexpr unsigned kHeaderColour = 0xFFEE9B0F;
// The x of each multiple's text; its sign stands 20 px further left, so the first column has its
// sign at 145 and its text at 165.
constexpr int kColumnX[3] = {165, 230, 295};

} // namespace

ResultPanel::ResultPanel() = default;
ResultPanel::~ResultPanel() = default;

int ResultPanel::OnInitialize(int, int)
{
    if (MakeChildren()) {
        SetSize(m_pBackground->GetWidth(), m_pBackground->GetHeight());
        return 1;
    }
    // Whatever was made before the failure goes, and the pointers are cleared with it: Fill takes
    // a null m_pHeader to mean that there is nothing to fill.
    RemoveAllChildren(1);
    m_pBackground = m_pWin = m_pLose = m_pTopSign = nullptr;
    m_pOk = nullptr;
    for (Row& row : m_rows) row = Row{};
    m_pTotal = m_pHeader = nullptr;
    return 0;
}

int ResultPanel::MakeChildren()
{
    m_pBackground = AttachImage(this, "背景", "game.endback", this, 0, 0);
    if (!m_pBackground) return 0;
    // Each child is made only if the one before it was, so a null m_pOk stands for a failure
    // anywhere in this chain.
    m_pWin = AttachImage(this, "win", "game.win", this, 0, 0);
    m_pLose = m_pWin ? AttachImage(this, "lose", "game.lose", this, 0, 0) : nullptr;
    m_pTopSign = m_pLose ? AttachImage(this, "顶部胜利失败标志", "game.endsigntop", this, 0, 0) : nullptr;
    m_pOk = m_pTopSign ? AttachButton(this, "确定按钮", "game.dlgbuttonok", this, 0, 0) : nullptr;
    if (!m_pOk) return 0;
    m_pWin->Show(0);
    m_pLose->Show(0);
    for (Row& row : m_rows) {
        row.name = AttachText(this, "昵称", 0, 0, 0, 0, kWhite, 0, 0);
        row.score = row.name ? AttachText(this, "总计分", 0, 0, 0, 0, kWhite, 0, 0) : nullptr;
        if (!row.score) return 0;
        for (int c = 0; c < 3; ++c) {
            row.sign[c] = AttachImage(this, "标志", "game.checkbutton", this, 0, 0);
            row.multiple[c] = row.sign[c] ? AttachText(this, "玩家特殊倍", 0, 0, 0, 0, kWhite, 0, 0) : nullptr;
            if (!row.multiple[c]) return 0;
        }
    }
    const int font = GetGameFont(GAME_FONT_RESULT);
    m_pTotal = AttachText(this, "总倍数", 0, 0, 415, 132, kWhite, font, 0);
    m_pHeader = m_pTotal ? AttachText(this, "文本层", 0, 0, 95, 105, kHeaderColour, font, 0) : nullptr;
    // The header is the last child made, so a non-null m_pHeader means that all the others exist
    // too.
    if (!m_pHeader) return 0;
    // Presses on the images and texts drag the panel; the OK button and the
    // column signs keep theirs.
    m_pBackground->Enable(0);
    m_pWin->Enable(0);
    m_pLose->Enable(0);
    m_pTopSign->Enable(0);
    return 1;
}

void ResultPanel::Layout()
{
    const int w = m_pBackground->GetWidth(), h = m_pBackground->GetHeight();
    // The background starts 60 px down, leaving a strip above it for the top sign. The size comes
    // from the background and not from the panel, so a repeated Fill does not add another 60: a
    // 500 x 300 background gives 500 x 360 each time.
    SetSize(w, h + 60);
    m_pBackground->SetPosition(0, 60);
    m_pTopSign->SetPosition((w - m_pTopSign->GetWidth()) / 2, 0);
    // Centred on the panel's upper edge: a sign 80 px high starts at y -40, half of it above the
    // panel.
    for (GUI* sign : {m_pWin, m_pLose}) sign->SetPosition((w - sign->GetWidth()) / 2, -sign->GetHeight() / 2);
    m_pOk->SetPosition((w - m_pOk->GetWidth()) / 2, h + 60 - m_pOk->GetHeight() - 15);
    for (int i = 0; i < 4; ++i) {
        const int y = 185 + 20 * i;
        Row& row = m_rows[i];
        row.name->SetPosition(45, y);
        row.score->SetPosition(385, y);
        for (int c = 0; c < 3; ++c) {
            row.multiple[c]->SetPosition(kColumnX[c], y);
            row.sign[c]->SetPosition(kColumnX[c] - 20, y - 2);
        }
    }
}

void ResultPanel::Fill(const ResultSummary& summary, const char names[4][kNameFieldBytes], const std::int64_t scores[4],
                       const std::uint8_t sevens[4], const std::uint8_t eights[4], const std::uint8_t jokers[4])
{
    if (!m_pHeader) return;
    // Any outcome other than 1 is shown as lost.
    const int won = summary.outcome == 1;
    m_pTopSign->SeekFrame(won ? 1 : 0, 1, 0);
    GUI* shown = won ? m_pWin : m_pLose;
    (won ? m_pLose : m_pWin)->Show(0);
    shown->PlayAnimationFromStart(-1, 1, 0);
    shown->Show(1);

    // Kind 1 with bind and bald gives "找朋友×1 绑×2 光头×4   "; with nothing present the header is
    // empty.
    const char* kind = summary.kind == 1 ? "找朋友×1 " : summary.kind == 2 ? "硬牌×4 " : "";
    m_pHeader->SetTextF("%s%s%s%s", kind, summary.bind ? "绑×2 " : "", summary.clear ? "清×2 " : "",
                        summary.bald ? "光头×4   " : "");
    m_pTotal->SetTextF("%d", summary.totalMultiple);

    for (int i = 0; i < 4; ++i) {
        Row& row = m_rows[i];
        row.name->SetText(CutPlayerName(names[i]).c_str(), 0);
        // Seven of a kind, eight of a kind, four jokers: a sign and the multiple.
        const int counts[3] = {sevens[i], eights[i], jokers[i]};
        static const char* const kFormats[3] = {"7喜×%d", "8喜×%d", "天炸×%d"};
        // The factor multiplies the count: two sevens read "7喜×6", one eight "8喜×6". A count of 0
        // reads "×0" beside a sign on frame 0.
        static const int kFactors[3] = {3, 6, 3};
        for (int c = 0; c < 3; ++c) {
            const int some = counts[c] > 0;
            row.sign[c]->SeekFrame(some ? 1 : 0, 1, 0);
            row.multiple[c]->SetTextF(kFormats[c], some ? kFactors[c] * counts[c] : 0);
        }
        // The cast matches %lld where int64_t is a plain long.
        row.score->SetTextF("%lld", static_cast<long long>(scores[i]));
    }

    Layout();
    SetDraggable(1);
    if (PanelsAppearAtOnce()) {
        Show(1);
    } else if (!IsVisible()) {
        Transit(1, 1, 1, 0, GetX(), GetY() + 20, 8);
    }
    BringToFront();
}

int ResultPanel::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    // The null test on m_pOk matters before the children exist, when an event with a null sender
    // would otherwise match it.
    if (sender != m_pOk || code != EV_BUTTON_CLICK || !m_pOk) return AnimatedPanel::OnEvent(sender, code, wparam, lparam);
    SendEvent(EV_DIALOG_RESULT, 0, 0);
    // A second click during the slide out still sends the result event, but starts no second slide
    // from a position already on its way.
    const bool leaving = IsTransitionActive() && !IsShowing();
    if (IsVisible() && !leaving) Transit(0, 1, 1, 0, GetX(), GetY() - 20, 8);
    return 1;
}

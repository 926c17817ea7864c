// What the player does at the table: the buttons, the own hand's selection,
// the answer to a request to see cards and the results of the dialogs. Each
// action sends at most one game message; senders never check the answer.
//
// [SECTION] Notifications
// [SECTION] Playing
// [SECTION] The other buttons
// [SECTION] A new game
// [SECTION] Button sets
// [SECTION] Dialogs and prompts
#include "game/GameUI.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/gui/ControlKit.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "framework/shell/uiButton.h"
#include "game/AwardDialog.h"
#include "game/GameDialogs.h"
#include "game/GameEvents.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Window.h"

namespace {

// Any other result of the prompt counts as a refusal, because OnConfirmResult sends 0 for it.
constexpr int kShowCardsOk = 1;

} // namespace

// [SECTION] Notifications -------------------------------------------------------------

int GameUI::OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM lparam)
{
    const GameChildren& c = m_children;
    // A case returns 1 only when its handler recognises the sender. The same code from any other
    // control breaks out of the switch and goes to the base class, so a new child with its own
    // events needs a sender check here.
    switch (code) {
    case EV_BUTTON_CLICK:
        if (OnButtonClick(sender)) return 1;
        break;
    case EV_CARD_SELECTION:
        // View 1 is the own seat. A selection event from another hand must not touch the play
        // button, which judges the own cards only.
        if (sender && sender == c.hand[1]) {
            OnSelectionChanged();
            return 1;
        }
        break;
    case EV_CARD_RCLICK:
        if (sender && sender == c.hand[1]) {
            OnCardRightClick();
            return 1;
        }
        break;
    case EV_CONFIRM_RESULT:
        if (OnConfirmResult(sender, static_cast<int>(wparam))) return 1;
        break;
    case EV_DIALOG_RESULT:
        if (OnDialogResult(sender, static_cast<int>(wparam))) return 1;
        break;
    case EV_LBUTTON:
        // The award certificate's address link.
        if (sender && sender == c.award && lparam == 1) {
            // The press is taken even while the award flag is off; it just opens nothing then.
            if (m_state.awardFlag) (void)OpenWebAddress(m_state.awardLink); // a refused link is only logged
            return 1;
        }
        break;
    case EV_ANIMATION_END:
    case EV_MOVE_END:
        if (OnEffectEnded(sender, code)) return 1;
        break;
    case EV_HAND_SETTLED:
        if (OnHandSettled(sender)) return 1;
        break;
    case EV_HAND_MOVED:
        if (OnDealStackMoved(sender)) return 1;
        break;
    default:
        break;
    }
    return GameViewBase::OnEvent(sender, code, wparam, lparam);
}

int GameUI::OnButtonClick(GUI* sender)
{
    // A null sender has to go here, since it would otherwise match the first table entry whose
    // child pointer is still null.
    if (!sender) return 0;
    struct Action {
        uiButton* GameChildren::*button;
        void (GameUI::*action)();
    };
    // The table holds pointers to members rather than the buttons themselves, so it can be static
    // and still find the buttons of the current area. A button without a row here has no action,
    // and its click goes on to the base class.
    static const Action kActions[] = {
        {&GameChildren::start, &GameUI::OnStartButton},
        {&GameChildren::play, &GameUI::OnPlayButton},
        {&GameChildren::hint, &GameUI::OnHintButton},
        {&GameChildren::pass, &GameUI::OnPassButton},
        {&GameChildren::roar, &GameUI::OnRoarButton},
        {&GameChildren::noRoar, &GameUI::OnNoRoarButton},
        {&GameChildren::arrange, &GameUI::OnArrangeButton},
        {&GameChildren::sort, &GameUI::OnSortButton},
        {&GameChildren::seeCards, &GameUI::OnShowCardsButton},
        {&GameChildren::trust, &GameUI::OnTrustButton},
        {&GameChildren::untrust, &GameUI::OnUntrustButton},
        {&GameChildren::lastRound, &GameUI::OnLastRoundButton},
        {&GameChildren::historyDown, &GameUI::ToggleHistory},
        {&GameChildren::historyUp, &GameUI::ToggleHistory},
    };
    for (const Action& a : kActions) {
        if (sender != m_children.*a.button) continue;
        (this->*a.action)();
        return 1;
    }
    return 0;
}

// The visibility test also keeps a play from being sent twice: OnPlayButton and OnPassButton hide
// the button, so this answers false until UpdateTurnButtons shows it again, even while the turn is
// still the own one. True also implies that the play button exists, which the callers rely on.
bool GameUI::MayPlayNow() const
{
    const uiButton* play = m_children.play;
    return m_state.phase == 2 && play && play->IsVisible() && IsOwnTurn() && !IsOnlooker();
}

// Only the verdict of CheckSelection is used here; OnPlayButton runs the check again for the
// cards, the type and the joker map it sends. The play button must exist.
void GameUI::CheckPlayButton()
{
    std::uint8_t cards[kCardArraySize];
    int count = 0, declared = 0;
    JokerMap map{};
    const bool ok = CheckSelection(cards, &count, &map, m_state.lastDeclaredType, &declared);
    m_children.play->Enable(ok ? 1 : 0);
}

void GameUI::OnSelectionChanged()
{
    PlaySound("game.snd_selected");
    if (MayPlayNow()) CheckPlayButton();
}

// A right click is a shortcut for the two turn buttons. It plays when the play button is enabled,
// and passes only when passing is offered and no card is selected. A selection that cannot be
// played therefore does nothing and is never turned into a pass.
void GameUI::OnCardRightClick()
{
    PlaySound("game.snd_selected");
    if (!MayPlayNow()) return;
    const GameChildren& c = m_children;
    if (c.play->IsEnabled()) {
        OnPlayButton();
        return;
    }
    std::uint8_t selected[kCardArraySize];
    if (c.pass->IsVisible() && c.pass->IsEnabled() && c.hand[1]->GetSelectedCards(selected, kMaxHandCards) == 0)
        OnPassButton();
}

void GameUI::OnRButton(int, int, int state)
{
    uiPlayCards* own = m_children.hand[1];
    if (!own) return;
    // The selection goes before the check below, so that the play button is judged on the emptied
    // selection. Only the press clears; the check runs for the other button states too.
    if (state == BTN_DOWN) (void)own->ClearSelection(0); // how many went is not needed
    if (MayPlayNow()) CheckPlayButton();
}

// [SECTION] Playing ----------------------------------------------------------------

bool GameUI::CheckSelection(std::uint8_t cards[kCardArraySize], int* count, JokerMap* map, int lastDeclaredType,
                            int* declared)
{
    // CheckPlay is given no card count and SendPlay copies the whole array, so the bytes after the
    // selection must be zero.
    std::memset(cards, 0, kCardArraySize);
    uiPlayCards* own = m_children.hand[1];
    const int n = own ? own->GetSelectedCards(cards, kMaxHandCards) : 0;
    if (count) *count = n;
    // View 4 stands for a free lead and is also one past the last index of currentPlays, so this
    // flag guards the copy below. With lastPlayView 2 the selection is compared with
    // currentPlays[2]; with 4 it is compared with an empty play of type 0.
    const bool freeLead = m_state.lastPlayView >= kViewCount;
    if (freeLead) lastDeclaredType = 0;
    // The rules sort what they are given: the last play is looked at in a
    // copy.
    std::uint8_t last[kCardArraySize] = {};
    if (!freeLead) std::memcpy(last, m_state.currentPlays[m_state.lastPlayView], kCardArraySize);
    HandType type = HT_INVALID;
    JokerMap jokers{};
    // The selection is passed directly, not as a copy, so the caller gets it back in the order the
    // rules left it in. That order is what OnPlayButton sends.
    const bool ok =
        CardAnalyser::CheckPlay(last, cards, static_cast<HandType>(lastDeclaredType), type, freeLead, &jokers);
    if (map) *map = jokers;
    if (declared) *declared = type;
    return ok;
}

// Plays and passes share this message. A pass has null cards and count 0, which leaves the card
// bytes zero. Cards that are given must point to a full kCardArraySize array, whatever the count
// is.
void GameUI::SendPlay(const std::uint8_t* cards, int count, int declared, const JokerMap& map)
{
    PlayMsg msg{};
    msg.chair = static_cast<std::uint8_t>(MyChair());
    msg.count = static_cast<std::uint8_t>(count);
    msg.noVoice = 0;
    msg.handType = declared;
    if (cards) std::memcpy(msg.cards, cards, kCardArraySize);
    std::memcpy(msg.jokerMap, map.bytes, sizeof msg.jokerMap);
    Send(msg);
}

void GameUI::OnPlayButton()
{
    GameChildren& c = m_children;
    std::uint8_t cards[kCardArraySize];
    int count = 0, declared = 0;
    JokerMap map{};
    const bool ok = CheckSelection(cards, &count, &map, m_state.lastDeclaredType, &declared);
    // An accepted but empty selection is not a play: nothing is sent, and the buttons stay so the
    // player can still choose cards or pass.
    if (ok && count == 0) return;
    if (ok)
        SendPlay(cards, count, declared, map);
    else
        c.play->Enable(0);
    c.play->Show(0);
    c.pass->Show(0);
    c.hint->Show(0);
}

void GameUI::OnPassButton()
{
    GameChildren& c = m_children;
    PlaySound("game.sndbutton");
    SendPlay(nullptr, 0, 0, JokerMap{});
    (void)c.hand[1]->ClearSelection(0); // how many went is not needed
    c.play->Enable(0);
    c.pass->Show(0);
    c.play->Show(0);
    c.hint->Show(0);
}

void GameUI::OnHintButton()
{
    if (!IsOwnTurn()) return;
    GameChildren& c = m_children;
    PlaySound("game.sndbutton");
    const int n = static_cast<int>(m_state.hints.size());
    if (n > 0) {
        // The index is kept apart from the list, so a list that has become shorter can leave it
        // past the end.
        if (m_state.hintIndex >= n) m_state.hintIndex = 0;
        const HintCandidate& hint = m_state.hints[m_state.hintIndex];
        (void)c.hand[1]->SelectCards(hint.cards, hint.count); // the hint's cards are the hand's own
        // Each click moves on to the next hint and wraps round: with three hints the index runs 0,
        // 1, 2, 0.
        m_state.hintIndex = static_cast<std::uint8_t>((m_state.hintIndex + 1) % n);
        CheckPlayButton();
        return;
    }
    // Without a hint the click counts as a pass, but only while the pass button could be clicked
    // itself. Otherwise the hint button does nothing.
    if (c.pass->IsVisible() && c.pass->IsEnabled()) {
        (void)c.hand[1]->ClearSelection(0);
        OnPassButton();
    }
}

// [SECTION] The other buttons ---------------------------------------------------------

void GameUI::AnswerRoar(int roared)
{
    PlaySound("game.sndbutton");
    // Both buttons go before the answer is sent, without waiting for the server, so a second click
    // cannot send another answer.
    m_children.roar->Show(0);
    m_children.noRoar->Show(0);
    Send(RoarMsg{static_cast<std::uint8_t>(MyChair()), static_cast<std::uint8_t>(roared)});
}

void GameUI::OnRoarButton() { AnswerRoar(1); }

void GameUI::OnNoRoarButton() { AnswerRoar(0); }

// State 1 asks for trust and 2 ends it. The click sounds even when the request is then dropped for
// an onlooker or outside a game.
void GameUI::RequestTrust(int state)
{
    PlaySound("game.sndbutton");
    if (IsOnlooker() || m_state.phase == 0) return;
    // The buttons change when the server's answer (1032) arrives.
    Send(TrustMsg{static_cast<std::uint8_t>(MyChair()), static_cast<std::uint8_t>(state)});
}

void GameUI::OnTrustButton() { RequestTrust(1); }

void GameUI::OnUntrustButton() { RequestTrust(2); }

void GameUI::OnShowCardsButton()
{
    if (!IsOnlooker()) return;
    SeeCardsRequestMsg msg{};
    // View 1 maps back to the own chair: with own chair 2, (1 + 3 + 2) mod 4 is 2. An onlooker's
    // own chair is that of the player being watched.
    msg.chair = ViewToChair(1); // the chair the onlooker watches
    Send(msg);
    // Disabled after sending so that the same request is not repeated by further clicks.
    m_children.seeCards->Enable(0);
}

void GameUI::OnArrangeButton()
{
    GameChildren& c = m_children;
    if (m_state.phase == 1 || m_state.phase == 2) {
        PlaySound("game.sndbutton");
        // The selected cards first, then the others, each in their order.
        std::uint8_t cards[2 * kCardArraySize] = {};
        const int selected = c.hand[1]->GetSelectedCards(cards, kMaxHandCards);
        // The others are written straight after the selected cards, with the limit lowered by as
        // many. With 3 of 20 cards selected, they fill places 3 to 19 and the hand is set with 20
        // cards again.
        const int others = c.hand[1]->GetUnselectedCards(cards + selected, kMaxHandCards - selected);
        (void)c.hand[1]->SetCards(cards, selected + others, 0, 1); // every card is placed again
        LayoutPlayArea(GetWidth(), GetHeight(), 1);
    }
    // The play button stays off until a later check, such as the one after the next selection
    // change, enables it again.
    c.play->Enable(0);
}

// A view out of range or without a hand is ignored. The hand control is the source of the cards,
// and m_state.hands is brought into line with the sorted result.
void GameUI::ReanalyseHand(int view)
{
    if (view < 0 || view >= kViewCount || !m_children.hand[view]) return;
    uiPlayCards* hand = m_children.hand[view];
    std::uint8_t cards[kCardArraySize] = {};
    const int n = hand->GetCards(cards, kMaxHandCards);
    CardAnalyser::SortByRank(cards, n, false);
    // The array was zeroed before it was filled, so copying its full size also clears what a
    // longer earlier hand left behind the last card.
    std::memcpy(m_state.hands[view], cards, kCardArraySize);
    (void)hand->SetCards(cards, n, hand->HasFaceDownCards(), 1); // every card is placed again
}

void GameUI::OnSortButton()
{
    GameChildren& c = m_children;
    PlaySound("game.sndbutton");
    // The button alternates: from 0 or 2 it arranges by groups, from 1 it sorts by rank, giving 1,
    // 2, 1 and so on. Only the rank sort goes through ReanalyseHand and so also rewrites the kept
    // hand in m_state.
    if (m_state.sortKind != 1) {
        std::uint8_t cards[kCardArraySize] = {};
        const int n = c.hand[1]->GetCards(cards, kMaxHandCards);
        CardAnalyser::ArrangeByGroups(cards, n);
        (void)c.hand[1]->SetCards(cards, n, 0, 1); // every card is placed again
        m_state.sortKind = 1;
    } else {
        ReanalyseHand(1);
        m_state.sortKind = 2;
    }
    c.play->Enable(0);
}

void GameUI::OnLastRoundButton()
{
    GameChildren& c = m_children;
    PlaySound("game.sndbutton");
    if (m_state.phase != 2) return;
    std::uint8_t plays[kViewCount][kCardArraySize];
    int counts[kViewCount];
    int total = 0;
    for (int view = 0; view < kViewCount; ++view) {
        // Packing and sorting work on local copies, so the kept plays of the previous round are
        // not changed by looking at them.
        counts[view] = PackCards(m_state.previousPlays[view], plays[view]);
        CardAnalyser::SortByRank(plays[view], counts[view], false);
        total += counts[view];
    }
    // All four views are collected before anything is shown, so an empty previous round leaves the
    // table exactly as it was.
    if (total == 0) return;
    for (int view = 0; view < kViewCount; ++view) {
        c.playArea[view]->Show(0);
        if (counts[view] > 0) {
            uiPlayCards* previous = c.previousArea[view];
            (void)previous->SetCards(plays[view], counts[view], 0, 1); // every card is placed
            previous->Show(1);
            previous->BringToFront();
            // Placed after SetCards, so the layout works with the cards now in the area.
            LayoutPlayArea(GetWidth(), GetHeight(), view);
        } else {
            c.passSign2[view]->Show(1);
        }
    }
    m_state.lastRoundShown = 1;
    // The view is temporary: when this countdown of two seconds reaches 0, EndLastRound brings the
    // current plays back.
    if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_LAST_ROUND, 2);
}

// The current play areas were only hidden, not emptied, so showing them again is enough to restore
// the present round. Children that do not exist are skipped.
void GameUI::EndLastRound()
{
    GameChildren& c = m_children;
    for (int view = 0; view < kViewCount; ++view) {
        if (c.previousArea[view]) (void)c.previousArea[view]->Clear(0);
        if (c.playArea[view]) c.playArea[view]->Show(1);
        if (c.passSign2[view]) c.passSign2[view]->Show(0);
    }
    m_state.lastRoundShown = 0;
}

void GameUI::RefreshHistory(int excludedChair)
{
    if (!m_children.history) return;
    HistoryEntries entries;
    for (int chair = 0; chair < kChairCount; ++chair) {
        entries.totals[chair] = m_state.totalScores[chair];
        entries.lastGames[chair] = m_state.lastScores[chair];
        // The scores above are filled in for the excluded chair too; it only gets no name and is
        // not counted. With players at chairs 0, 1 and 2 and chair 2 excluded, the count is 2.
        if (chair == excludedChair) continue;
        const Player* player = UserAtChair(chair);
        if (!player) continue;
        std::strncpy(entries.names[chair], player->GetNickname(), kNameFieldBytes);
        ++entries.count;
    }
    m_children.history->SetEntries(entries);
}

void GameUI::ToggleHistory()
{
    GameChildren& c = m_children;
    PlaySound("game.sndbutton");
    // The flag is flipped first and flipped back at the end if the panel refuses to slide. The up
    // and down buttons change places only once a slide has started, so flag and buttons stay in
    // step.
    m_state.historyShown = m_state.historyShown ? 0 : 1;
    if (m_state.historyShown) {
        // kChairCount is one past the last chair, so nobody is excluded.
        RefreshHistory(kChairCount);
        if (c.history->SlideDown()) {
            c.historyUp->Show(1);
            c.historyDown->Show(0);
            return;
        }
    } else if (c.history->SlideUp()) {
        c.historyUp->Show(0);
        c.historyDown->Show(1);
        return;
    }
    // The panel is moving: the toggle did not happen.
    m_state.historyShown = m_state.historyShown ? 0 : 1;
}

// [SECTION] A new game --------------------------------------------------------------

void GameUI::EmptyTableViews()
{
    // Only the controls are emptied. The cards, turn and phase in m_state stay as they are, so a
    // caller that needs a fresh state must reset it separately. All children of the four views
    // must exist.
    GameChildren& c = m_children;
    for (int view = 0; view < kViewCount; ++view) {
        (void)c.playArea[view]->Clear(0);
        (void)c.hand[view]->Clear(0);
        c.passSign[view]->Show(0);
        (void)c.shownHand[view]->SetCards(nullptr, 0);
        c.seat[view]->Reset();
    }
    c.info->ClearValues();
}

void GameUI::ClearTable()
{
    GameChildren& c = m_children;
    c.start->Show(0);
    CloseResultPanel();
    AwardDialog* award = c.award;
    // The certificate leaves the way it came: sliding on 20 px to the right.
    if (award->IsVisible()) (void)award->Transit(0, 1, 1, 0, award->GetX() + 20, award->GetY(), 10);
    // These signs belong to the last-round view, and EmptyTableViews does not hide them.
    for (GUI* second : c.passSign2) second->Show(0);
    EmptyTableViews();
}

void GameUI::OnStartButton()
{
    GameChildren& c = m_children;
    if (m_pServices) (void)m_pServices->SendReady(); // always 1
    ClearTable();
    const int mode = m_pServices ? m_pServices->GetRoomMode() : 0;
    // Being ready cancels the automatic leave, as a countdown set to 0 seconds is stopped. In room
    // modes 300, 200 and 3 this countdown is left alone.
    if (mode != 300 && mode != 200 && mode != 3 && m_pServices)
        (void)m_pServices->SetCountdown(COUNTDOWN_LEAVE, 0); // 0 when it was not running
    LayoutChildren(GetWidth(), GetHeight());
    c.clock->Show(0);
    c.ownTrustSign->Show(0);
}

// [SECTION] Button sets ---------------------------------------------------------------

void GameUI::UpdateStatusButtons(int status)
{
    GameChildren& c = m_children;
    const int onlooker = status == kOnlookerStatus ? 1 : 0;
    for (uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust}) b->Show(onlooker ? 0 : 1);
    // Hidden for players and onlookers alike; UpdateTurnButtons shows it again when the own seat
    // is under trust.
    c.untrust->Show(0);
    c.seeCards->Show(onlooker);
}

void GameUI::EnableTableButtons(int on)
{
    if (IsOnlooker()) return;
    GameChildren& c = m_children;
    for (uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust, c.untrust}) b->Enable(on);
}

// Sets visibility only, not whether a button is enabled. Under trust every turn button goes and
// only the way out of trust is offered. In phase 0 without trust nothing changes.
void GameUI::UpdateTurnButtons(int trusted)
{
    if (IsOnlooker()) return;
    GameChildren& c = m_children;
    if (trusted) {
        c.trust->Show(0);
        c.untrust->Show(1);
        for (uiButton* b : {c.play, c.hint, c.pass, c.roar, c.noRoar}) b->Show(0);
        return;
    }
    // The own turn decides on the whole set: in phase 1 it shows or hides the two roar buttons, in
    // phase 2 play, pass and hint. The set of the other phase is always hidden.
    const int own = IsOwnTurn() ? 1 : 0;
    if (m_state.phase == 1) {
        c.trust->Show(1);
        c.untrust->Show(0);
        for (uiButton* b : {c.play, c.pass, c.hint}) b->Show(0);
        c.roar->Show(own);
        c.noRoar->Show(own);
    } else if (m_state.phase == 2) {
        c.trust->Show(1);
        c.untrust->Show(0);
        c.roar->Show(0);
        c.noRoar->Show(0);
        for (uiButton* b : {c.play, c.pass, c.hint}) b->Show(own);
    }
}

// [SECTION] Dialogs and prompts -----------------------------------------------------------

int GameUI::OnDialogResult(GUI* sender, int value)
{
    GameChildren& c = m_children;
    if (!sender) return 0;
    if (sender == c.result) {
        // The table is emptied only for result 0; other values of the result panel are taken
        // without any effect.
        if (value == 0) EmptyTableViews();
        return 1;
    }
    if (sender == c.onlookerNotice) {
        // The watched player left: the onlooker leaves at once.
        if (value == 1 && m_pServices) (void)m_pServices->Close(0);
        return 1;
    }
    if (sender == c.settings) {
        // The value carries one bit per setting: 13 is 8 + 4 + 1, so sound, top-most and flash are
        // on and animations are off. The screen setting has no bit and keeps its value.
        GameSettings& s = m_state.settings;
        s.sound = value & 1 ? 1 : 0;
        s.animations = value & 2 ? 1 : 0;
        s.onTop = value & 4 ? 1 : 0;
        s.flash = value & 8 ? 1 : 0;
        (void)EnableSound(s.sound); // the old flag is not needed
        // Sound and top-most take effect at once, while the flash and animation settings are only
        // stored here.
        SetTopMost(s.onTop);
        return 1;
    }
    // The refusal notice and the exit dialog only inform.
    return sender == c.refusalNotice || sender == c.exitDialog ? 1 : 0;
}

ConfirmDialog* GameUI::OpenShowCardsPrompt(int requestValue, const char* nickname)
{
    std::unique_ptr<ConfirmDialog> made = AcquireConfirmDialog(this, requestValue);
    ConfirmDialog* prompt = made ? AdoptChild(this, std::move(made), 0, 0) : nullptr;
    if (!prompt) return nullptr;
    prompt->CenterOn(this, 30, 0);
    char text[128];
    // A long nickname is cut by the buffer, as snprintf writes at most 127 bytes and the
    // terminator.
    std::snprintf(text, sizeof text, "玩家%s\n申请看你的牌,是否允许", nickname ? nickname : "");
    prompt->ShowText(text);
    // OnConfirmResult answers only for prompts in this list, so a prompt missing from it would
    // never send its result. Several prompts can be open at once, each with its own request value.
    m_prompts.push_back(prompt);
    return prompt;
}

int GameUI::OnConfirmResult(GUI* sender, int answer)
{
    auto it = std::find(m_prompts.begin(), m_prompts.end(), sender);
    if (!sender || it == m_prompts.end()) return 0;
    ConfirmDialog* prompt = *it;
    // Taken off the list first, so a second result from the same prompt is no longer recognised
    // and cannot send another answer.
    m_prompts.erase(it);
    SeeCardsAnswerMsg msg{};
    msg.answer = answer == kShowCardsOk ? 1 : 0;
    // The value given when the prompt was opened goes back with the answer, which ties it to its
    // request. It is read before the prompt returns to the pool.
    msg.requestValue = prompt->GetUserData();
    Send(msg);
    prompt->Show(0);
    (void)ReleaseConfirmDialog(prompt); // back to the pool, which owns it now
    return 1;
}

bool GameUI::OpenWebAddress(const std::string& address)
{
    // Server text: only a web page reaches the shell, never a file, a
    // program or another scheme.
    if (!IsWebAddress(address)) {
        LogPrintf(LOG_INFO, "Not a web address: %s", address.c_str());
        return false;
    }
    (void)plat::ShellExecuteA(FrameworkWindow(), "open", address.c_str(), nullptr, nullptr, plat::SW_SHOWNORMAL);
    // True means that the address was handed to the shell, not that a page opened; the shell's own
    // result is ignored.
    return true;
}

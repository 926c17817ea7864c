// The server's messages that drive a game at the table: game start, hand
// cards and the deal, turns, plays and passes, roars and their outcome, new
// rounds, trust, hands shown face up and the onlooker's watched hand.
//
// [SECTION] Clock and table
// [SECTION] Game start and hand cards
// [SECTION] The deal
// [SECTION] Turns
// [SECTION] Plays
// [SECTION] Roars, rounds, trust and shown hands
#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/gui/GuiEvents.h"
#include "engine/render/Font.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "game/GameEffects.h"
#include "game/GameEvents.h"
#include "game/GameInfoPanel.h"
#include "game/GameUI.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiCard.h"
#include "game/uiFloatText.h"
#include "game/uiPlayCards.h"

namespace {

// In this room mode and the next PutAwayResult only hides the result panel; the other modes go
// through CloseResultPanel.
constexpr int kRoomModeQuiet3 = 3;
constexpr int kRoomModeQuiet200 = 200;

// The cards 1 to 54 among the 27 bytes.
int CountPlayed(const std::uint8_t* cards)
{
    // Bytes outside 1 to 54 count as empty places, so a play kept as three cards followed by 24
    // zeros gives 3. The count is right only while the unused tail of the array is zero, which
    // HandlePlay and HandleNewDeal see to.
    int n = 0;
    for (std::size_t i = 0; i < kCardArraySize; ++i)
        if (cards[i] >= 1 && cards[i] <= 54) ++n;
    return n;
}

// A count that indexes a 27-card array.
int CardCount(int n) { return std::clamp(n, 0, kMaxHandCards); }

} // namespace

GameUI::OwnedFontHandle::~OwnedFontHandle()
{
    if (handle) (void)ReleaseXFont(handle); // the font goes with the area whatever it answers
}

// [SECTION] Clock and table ----------------------------------------------------------

void GameUI::StartClock(int view, int seconds)
{
    // Starting the clock sets two countdowns that run side by side: for a turn of 15 seconds the
    // digits get 14 and the hiding of the clock gets 15. The view may be kNoView, which EndDeal
    // passes when no seat has the turn yet.
    TurnClock* clock = m_children.clock;
    PlaceClock(view);
    clock->Show(1);
    clock->SetSeconds(seconds);
    clock->SetSeat(view);
    if (!m_pServices) return;
    // The seconds come from the server: the lowest int has no predecessor.
    const int digits = seconds == std::numeric_limits<int>::min() ? seconds : seconds - 1;
    (void)m_pServices->SetCountdown(COUNTDOWN_CLOCK, digits); // 0 for a one-second turn: no digits to count
    (void)m_pServices->SetCountdown(COUNTDOWN_HIDE_CLOCK, seconds);
}

// Hiding the clock is not enough: both countdowns that StartClock set are put back to 0 as well,
// so neither runs on for a turn that is over.
void GameUI::StopClock()
{
    m_children.clock->Show(0);
    if (!m_pServices) return;
    (void)m_pServices->SetCountdown(COUNTDOWN_CLOCK, 0); // 0 when it was not running
    (void)m_pServices->SetCountdown(COUNTDOWN_HIDE_CLOCK, 0);
}

void GameUI::ResetTableView()
{
    GameChildren& c = m_children;
    for (GUI* sign : c.startSign) sign->Show(0);
    c.clock->Show(0);
    EmptyTableViews();
}

void GameUI::PutAwayResult()
{
    const int mode = RoomMode();
    if (mode == kRoomModeQuiet200 || mode == kRoomModeQuiet3)
        m_children.result->Show(0);
    else
        CloseResultPanel();
}

// The trust count is refilled here for each game and HandleTrustState takes one off for every
// trust of the own seat. An onlooker has no trust buttons to set and leaves early.
void GameUI::PrepareNewGame()
{
    GameChildren& c = m_children;
    m_state.trustsLeft = m_state.trustAllowance;
    PutAwayResult();
    if (IsOnlooker()) return;
    c.trust->Show(1);
    c.untrust->Show(0);
    if (m_state.trustAllowance <= 0) c.untrust->Enable(0);
}

// [SECTION] Game start and hand cards ------------------------------------------------

int GameUI::HandleGameStart(const GameStartMsg&)
{
    GameChildren& c = m_children;
    c.start->Show(0);
    if (IsOnlooker()) c.result->GetOkButton()->Show(0);
    PutAwayResult();
    ResetState();
    // The flag belongs to one deal. Left over from the game before, it would let the first turn
    // end the new deal before its hands have landed.
    m_dealWaitsForTurn = false;
    ResetTableView();
    PlaySound("game.snd_start");
    PrepareNewGame();
    // This comes last because the buttons are to follow the state that the reset and
    // PrepareNewGame have just set up.
    UpdateTurnButtons(m_state.trusted[1]);
    return 1;
}

namespace {

// The view's kept cards as the hand shows them: backs for the other views.
void ShowKeptCards(uiPlayCards* hand, const std::uint8_t* kept, int count)
{
    (void)hand->SetCards(kept, CardCount(count), 1, 1); // every card is placed
}

} // namespace

// The message's kind decides what happens to the cards: 0 adds them to a hand, 1 takes them out, 3
// places the whole own hand at once, and 2 stores the hand and starts the shuffle, after which
// DealAfterShuffle deals it out. A chair of kNoView asks for a new layout alone, and a chair above
// that is ignored.
int GameUI::HandleHandCards(const HandCardsMsg& msg)
{
    GameChildren& c = m_children;
    const int w = GetWidth(), h = GetHeight();
    if (msg.chair == kNoView) {
        LayoutPlayArea(w, h, kNoView);
        LayoutChildren(w, h);
        return 1;
    }
    if (msg.chair > kNoView) return 1;
    const int view = ChairToView(msg.chair);
    const int n = CardCount(msg.count);
    std::uint8_t cards[kCardArraySize] = {};
    // Only the clamped count is copied, so the tail stays zero. Kinds 2 and 3 then copy the whole
    // array into the state, which wipes what a longer hand left there.
    std::memcpy(cards, msg.cards, static_cast<std::size_t>(n));

    switch (msg.kind) {
    case 0:
        (void)c.hand[view]->AddCards(cards, n, 1); // how many went in is not needed
        // Only the own hand, view 1, is analysed; the other seats' cards are not needed for hints.
        if (view == 1) ReanalyseHand(1);
        break;
    case 1:
        (void)c.hand[view]->RemoveCards(cards, n, 1);
        break;
    case 3:
        // No shuffle and no deal run for this kind: the own cards go straight into the hand, and
        // the other three hands are filled again from the cards and counts already kept in the
        // state.
        CardAnalyser::SortByRank(cards, n, false);
        std::memcpy(m_state.hands[1], cards, kCardArraySize);
        m_state.cardsLeft[1] = static_cast<std::uint8_t>(n);
        (void)c.hand[1]->SetCards(cards, n, 0, 1);
        for (int v = 0; v < kViewCount; ++v)
            if (v != 1) ShowKeptCards(c.hand[v], m_state.hands[v], m_state.cardsLeft[v]);
        if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_RECENTRE, 1);
        break;
    case 2:
        CardAnalyser::SortByRank(cards, n, false);
        // The cards go into the state only. The visible hand stays as it is until DealToView reads
        // them from here once the shuffle is over.
        std::memcpy(m_state.hands[1], cards, kCardArraySize);
        m_state.cardsLeft[1] = static_cast<std::uint8_t>(n);
        // OnHandSettled counts the hands that land, so the count has to start at 0 for this deal;
        // reports left from earlier moves would bring it to four too soon.
        m_state.handsSettled = 0;
        // While this is set HandleTurn holds back the clock and the turn buttons, and EndDeal
        // makes up for both. It must be set before the first turn of the game arrives.
        m_state.dealing = 1;
        m_dealWaitsForTurn = false;
        (void)c.shuffle->PlayAnimationFromStart(1, 1, IsSoundMuted()); // a shuffle still running starts over
        c.shuffle->Show(1);
        (void)c.shuffle->BringToFront();
        break;
    default:
        break;
    }
    // The layout runs for each kind, an unknown one included, since a hand that grew or shrank
    // needs its place worked out again.
    LayoutPlayArea(w, h, view);
    LayoutChildren(w, h);
    (void)c.hand[1]->SetEnabledFlag(IsOnlooker() ? 0 : 1);
    return 1;
}

// [SECTION] The deal --------------------------------------------------------------

void GameUI::DealAfterShuffle()
{
    // The shuffle and the result panel leave the table first, then the four views are dealt in one
    // pass, from the cards that HandleHandCards stored before the shuffle.
    m_children.shuffle->Show(0);
    m_children.result->Show(0);
    for (int view = 0; view < kViewCount; ++view) DealToView(view);
}

// The deal stack is filled and centred on the area first, and only then does the hand take the
// cards from it. The layout comes in between so that the hand has its place before the cards are
// arranged in it.
void GameUI::DealToView(int view)
{
    uiPlayCards* stack = m_children.dealStack[view];
    // Every seat gets its 27 cards; the own seat the cards it was dealt.
    const int n = view == 1 ? CardCount(m_state.cardsLeft[1]) : kMaxHandCards;
    (void)stack->SetCards(m_state.hands[view], n, 1, 1);
    (void)stack->FitSize(n);
    (void)stack->CenterOn(this, 0, 0);
    // The other seats' counts are set here to 27, as the server sends no cards for them in this
    // message; the own count is written back clamped. ShowKeptCards later relies on these counts.
    m_state.cardsLeft[view] = static_cast<std::uint8_t>(n);
    LayoutPlayArea(GetWidth(), GetHeight(), view);
    FillHandFromDealStack(view);
}

// Cards move one at a time from the front of the stack into the emptied hand, until 27 are taken
// or the stack runs out.
void GameUI::FillHandFromDealStack(int view)
{
    uiPlayCards* stack = m_children.dealStack[view];
    uiPlayCards* hand = m_children.hand[view];
    (void)hand->Clear(0);
    hand->Show(1);
    for (int i = 0; i < kMaxHandCards; ++i) {
        uiCard* card = stack->TakeFirstCard(0).release(); // the hand takes it over
        if (!card) break;
        // AddCard owns the card from here on, even when it refuses it, so a refused card must not
        // be touched again. Its index is skipped: if the fourth card is refused, the stack indices
        // run 0, 1, 2, 4.
        if (!hand->AddCard(card, 0)) continue; // back in its pool
        card->ReturnHome();
        card->SetStackIndex(i);
        (void)card->SetOwner(hand);
    }
    // The own cards turn face up one by one as they land.
    if (view == 1)
        hand->ArrangeAlt(0, 1);
    else
        hand->Arrange(0, 0);
}

// This makes up for what HandleTurn held back during the deal: the clock for the seat on turn and
// the buttons. Several paths lead here, and the dealing flag lets only the first of them through,
// so the clock is not started twice.
void GameUI::EndDeal()
{
    if (!m_state.dealing) return;
    // The turn is kept as chair plus one, with 0 for nobody: a turn of 3 means chair 2, while 0
    // gives kNoView and not chair -1.
    const int view = m_state.turn ? ChairToView(m_state.turn - 1) : kNoView;
    StartClock(view, m_state.turnSeconds);
    if ((m_state.phase == 1 || m_state.phase == 2) && !IsOnlooker()) {
        if (IsOwnTurn()) UpdateTurnButtons(m_state.trusted[1]);
        EnableTableButtons(1);
    }
    m_state.dealing = 0;
    m_dealWaitsForTurn = false;
}

// Each hand reports here when its cards have come to rest. The answer is 0 for a sender that is
// not one of the four hands, and 1 once the report has been dealt with.
int GameUI::OnHandSettled(GUI* sender)
{
    GameChildren& c = m_children;
    const auto* hand = std::find(std::begin(c.hand), std::end(c.hand), sender);
    if (hand == std::end(c.hand)) return 0;
    // After a snapshot there is no deal to count: the other seats' hands are hidden as soon as
    // they report, and the own hand stays.
    if (m_state.snapshotReceived) {
        m_state.handsSettled = 0;
        if (sender != c.hand[1]) sender->Show(0);
        return 1;
    }
    // While dealing every report counts, whatever the phase: the first turn
    // may come after the hands have landed.
    const bool playing = m_state.phase == 1 || m_state.phase == 2;
    if (!playing && !m_state.dealing) return 1;
    ++m_state.handsSettled;
    // One count serves two stages. The fourth report of a deal means that all four hands have
    // landed, which sets the recentre countdown and ends the deal or leaves that to the first
    // turn. The count is not reset there: three more reports bring it to 7, and then the other
    // three hands are hidden and it goes back to 0.
    if (m_state.handsSettled == 4 && m_state.dealing) {
        if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_RECENTRE, 1);
        if (playing)
            EndDeal();
        else
            m_dealWaitsForTurn = true; // the first turn of the roar or the play ends it
    } else if (m_state.handsSettled == 7) {
        for (int view : {0, 2, 3}) c.hand[view]->Show(0);
        m_state.handsSettled = 0;
    }
    return 1;
}

int GameUI::OnDealStackMoved(GUI* sender)
{
    GameChildren& c = m_children;
    const auto* stack = std::find(std::begin(c.dealStack), std::end(c.dealStack), sender);
    if (stack == std::end(c.dealStack)) return 0;
    // The distance from the start of the array is the view, since the stacks are stored in view
    // order.
    const int view = static_cast<int>(stack - std::begin(c.dealStack));
    // The hand is filled before EndDeal runs, so the buttons are worked out with the own cards
    // already in the hand.
    FillHandFromDealStack(view);
    if (view == 1) EndDeal();
    return 1;
}

// [SECTION] Turns -------------------------------------------------------------------

void GameUI::RebuildHints()
{
    // The old hints and the place in them go first: they were worked out for another hand or
    // another play to beat, and an index kept from a longer list could point past the new one.
    m_state.hints.clear();
    m_state.hintIndex = 0;
    std::uint8_t hand[kCardArraySize] = {};
    (void)m_children.hand[1]->GetCards(hand, kMaxHandCards);
    // The analyser keeps the hand it is given, and both searches below work on it, so this call
    // has to come before them.
    m_analyser.AnalyseHand(hand);
    CardGroupList groups;
    // A view outside the four means that nobody has played in this round, so the hints are leads;
    // otherwise they have to beat the last play under the type declared for it.
    if (m_state.lastPlayView >= kViewCount) {
        (void)m_analyser.FindLeadPlay(groups); // an empty hand leaves no hint
    } else {
        std::uint8_t last[kCardArraySize];
        std::memcpy(last, m_state.currentPlays[m_state.lastPlayView], kCardArraySize); // the rules sort it
        (void)m_analyser.FindHints(last, static_cast<HandType>(m_state.lastDeclaredType), groups);
    }
    for (const CardGroup& group : groups) {
        if (group.cards.empty()) continue;
        HintCandidate hint;
        // The group is cut to 27 cards before the copy, so that it cannot run past the hint's
        // array.
        const int n = CardCount(static_cast<int>(group.cards.size()));
        hint.count = static_cast<std::uint8_t>(n);
        std::copy_n(group.cards.begin(), n, hint.cards);
        m_state.hints.push_back(hint);
    }
}

int GameUI::HandleTurn(const TurnMsg& msg)
{
    GameChildren& c = m_children;
    // The seconds and the turn are stored even while the deal is running, because EndDeal starts
    // the clock from them later.
    m_state.turnSeconds = msg.seconds;
    m_state.turn = msg.chairPlusOne;
    const int view = ChairToView(msg.chairPlusOne - 1);
    if (!m_state.dealing) StartClock(view, msg.seconds);
    (void)c.playArea[view]->Clear(0);
    // What the seat showed in its last turn, cards or pass sign, is taken away as its new turn
    // begins.
    c.passSign[view]->Show(0);
    // Hands that settled before the first turn end the deal with it.
    const bool endsDeal = m_state.dealing && m_dealWaitsForTurn && (msg.phase == 1 || msg.phase == 2);
    // An onlooker has no buttons, hints or automatic pass, and the phase is not set here. That is
    // why endsDeal is worked out from the message's phase and not from the stored one.
    if (IsOnlooker()) {
        if (endsDeal) EndDeal();
        return 1;
    }
    // An automatic pass still counting from an earlier turn is cancelled before anything else, or
    // it would pass in a turn it was not meant for.
    if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_AUTO_PASS, 0);
    const bool own = IsOwnTurn();
    if (own) AlertOwnTurn();
    if (msg.phase == 1) {
        m_state.phase = 1;
        if (own && !m_state.dealing) UpdateTurnButtons(m_state.trusted[1]);
    } else if (msg.phase == 2) {
        m_state.phase = 2;
        if (!own) {
            for (uiButton* b : {c.pass, c.play, c.hint, c.roar, c.noRoar}) b->Show(0);
        } else {
            const int held = c.hand[1]->CountCards();
            const int last = m_state.lastPlayView < kViewCount ? CountPlayed(m_state.currentPlays[m_state.lastPlayView]) : 0;
            // Holding 2 cards against a play of 5 sets the automatic pass after 3 seconds and
            // builds no hints. Holding 2 against a pair goes on to the hints, and so does holding
            // 4 against 5, as the rule covers hands of one or two cards only. With no play to beat
            // the count is 0 and the rule cannot apply.
            if ((held == 1 || held == 2) && last > held) {
                // The hand cannot follow: the pass comes by itself.
                if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_AUTO_PASS, 3);
            } else {
                RebuildHints();
            }
            // Whoever leads the round has to play, so passing is possible only when there is a
            // play to follow.
            c.pass->Enable(m_state.lastPlayView < kViewCount ? 1 : 0);
            if (!m_state.dealing) UpdateTurnButtons(m_state.trusted[1]);
            CheckPlayButton();
        }
    }
    // This comes after the phase has been stored, since EndDeal checks it before it brings up the
    // own buttons.
    if (endsDeal) EndDeal();
    return 1;
}

// [SECTION] Plays -------------------------------------------------------------------

void GameUI::ShowPlayWithJokers(std::uint8_t* cards, int n, const JokerMap& map)
{
    // The map holds four pairs of bytes, a joker and the card it stands for. The cards are ordered
    // as if each joker were that card, but keep their own faces. Single cards have no order to
    // find and are left alone.
    if (!cards || n < 2 || n > kMaxHandCards) return;
    int named = 0;
    for (int k = 0; k < 4; ++k)
        if (CardAnalyser::IsJoker(map.bytes[2 * k])) ++named;
    if (named == 0) {
        CardAnalyser::SortByRank(cards, n, false);
        return;
    }
    int jokers = 0;
    for (int i = 0; i < n; ++i)
        if (CardAnalyser::IsJoker(cards[i])) ++jokers;
    // When the map names a different number of jokers than the play holds, they cannot be paired
    // off, so the order is not changed.
    if (jokers != named) return; // shown as received
    struct Shown {
        std::uint8_t card;
        std::uint8_t shows;
    };
    Shown pairs[kCardArraySize];
    for (int i = 0; i < n; ++i) pairs[i] = {cards[i], cards[i]};
    for (int k = 0; k < 4; ++k) {
        const std::uint8_t joker = map.bytes[2 * k];
        if (!CardAnalyser::IsJoker(joker)) continue;
        for (int i = 0; i < n; ++i) {
            // The comparison is with what the card shows so far, not with the card itself. With
            // two equal jokers the first pair changes the first of them, which then no longer
            // matches, so the second pair reaches the second joker.
            if (pairs[i].shows != joker) continue;
            pairs[i].shows = map.bytes[2 * k + 1];
            break;
        }
    }
    // The highest shown rank comes first, and equal ranks go by the higher card number. A joker
    // standing for a card thus lands among the cards of that rank.
    std::stable_sort(pairs, pairs + n, [](const Shown& a, const Shown& b) {
        const int va = CardAnalyser::CardRankValue(a.shows), vb = CardAnalyser::CardRankValue(b.shows);
        return va != vb ? va > vb : a.shows > b.shows;
    });
    // The real cards are written back, not the ones they stand for: HandlePlay looks for these
    // very cards in the own hand.
    for (int i = 0; i < n; ++i) cards[i] = pairs[i].card;
}

// A count of 0 is a pass. Otherwise the play is stored for the hints and the next round, its cards
// are moved from the hand to the play area, and the type found for it picks the effect and the
// voice.
int GameUI::HandlePlay(const PlayMsg& msg)
{
    GameChildren& c = m_children;
    if (msg.chair > 3) return 0;
    for (uiButton* b : {c.play, c.pass, c.hint, c.roar, c.noRoar}) b->Show(0);
    c.clock->Show(0);
    const int view = ChairToView(msg.chair);
    const int n = CardCount(msg.count);

    if (n == 0) {
        // The seat's play is wiped, but lastPlayView and the declared type stay, so the next seat
        // still has to beat the play before the pass.
        std::memset(m_state.currentPlays[view], 0, kCardArraySize);
        c.passSign[view]->Show(1);
        PlayVoice("pass", msg.chair);
        return 1; // the round still follows the last play
    }

    m_state.lastDeclaredType = msg.handType;
    c.passSign[view]->Show(0);
    // The whole array is cleared first; otherwise a pair played after five cards would leave three
    // old ones behind, and CountPlayed would give 5.
    std::memset(m_state.currentPlays[view], 0, kCardArraySize);
    std::memcpy(m_state.currentPlays[view], msg.cards, static_cast<std::size_t>(n));
    std::uint8_t shown[kCardArraySize] = {};
    std::memcpy(shown, msg.cards, static_cast<std::size_t>(n));
    JokerMap map{};
    std::memcpy(map.bytes, msg.jokerMap, sizeof map.bytes);
    ShowPlayWithJokers(shown, n, map);

    // The played cards fly from the hand: another seat's backs turn into
    // the played faces, the own hand gives the cards themselves.
    uiPlayCards* hand = c.hand[view];
    uiPlayCards* area = c.playArea[view];
    (void)area->Clear(0);
    // This is asked once, before any card leaves, and holds for the whole play. A hand of backs
    // gives up any back, which is then given the played face; a face-up hand must hold the card
    // itself.
    const bool backs = hand->HasFaceDownCards() != 0;
    for (int i = 0; i < n; ++i) {
        uiCard* card = hand->FindCard(backs ? kCardBack : shown[i], 0).release(); // the play area takes it over
        // A card that the hand does not hold is left out, and the others still move.
        if (!card) continue;
        if (backs) (void)card->SetCard(shown[i]);
        if (!area->AddCard(card, 0)) continue; // back in its pool
        card->ReturnHome();
        card->SetStackIndex(i);
        (void)card->Select(0, 1); // the old flag is not needed
        (void)card->SetOwner(area);
    }
    LayoutPlayArea(GetWidth(), GetHeight(), view);
    if (!backs) area->Show(1);
    area->Arrange(0, 0);
    // The hand is arranged again after the play area, to close the gaps that the played cards
    // left.
    hand->Arrange(0, 1);

    HandInfo info;
    std::uint8_t classified[kCardArraySize] = {};
    // The classifier gets the cards in the order received, not in the order worked out for showing
    // them.
    std::memcpy(classified, msg.cards, static_cast<std::size_t>(n));
    CardAnalyser::ClassifyHand(info, classified, n, static_cast<HandType>(msg.handType), nullptr);
    const HandType type = ShownHandType(info.type, msg.handType);
    PlayPlayEffect(type, info.count, info.key);
    // This must be read before lastPlayView is set below; afterwards each play would look like an
    // answer to another one.
    const int freeLead = m_state.lastPlayView >= kViewCount ? 1 : 0;
    if (!msg.noVoice) PlayPlayVoice(type, info.count, info.key, msg.chair, freeLead);
    m_state.lastPlayView = static_cast<std::uint8_t>(view);
    return 1;
}

// [SECTION] Roars, rounds, trust and shown hands -------------------------------------

int GameUI::HandleRoar(const RoarMsg& msg)
{
    SeatPanel* seat = m_children.seat[ChairToView(msg.chair)];
    seat->ShowRoar(msg.roared ? 1 : 0, 1);
    // A roar marks the seat as host as well; a refusal leaves the host sign as it is.
    if (msg.roared) seat->ShowHost(1);
    PlayVoice(msg.roared ? "hou" : "nohou", msg.chair);
    return 1;
}

void GameUI::ShowCalledCardHint()
{
    // The font is made on first use and kept for later hints; m_hintFont releases it when the area
    // goes.
    if (!m_hintFont.handle) m_hintFont.handle = CreateXFont("宋体", 30, XFONT_BOLD, 0);
    std::unique_ptr<uiFloatText> made = AcquireFloatText();
    // Once adopted the text belongs to this area, and the plain pointer only borrows it. With no
    // text to be had the hint is simply not shown.
    uiFloatText* text = made ? AdoptChild(this, std::move(made), 0, 0) : nullptr;
    if (!text) return;
    text->SetFont(m_hintFont.handle); // 0 draws in the painter's font
    text->SetTextColor(0xFFFF0000);
    (void)text->SetText("【温馨提示】您手中有明鸡牌！", 0);
    text->Enable(0);
    (void)text->CenterOn(this, 30, 100);
    // The target is worked out from the text's own position, so the text has to be centred before
    // this.
    text->Start(text->GetX(), text->GetY() - 100, 100, 1);
}

// This closes the roaring and opens the play, phase 2. A roarer from 1 to 4 is a chair plus one:
// that seat roared, and no card is called. Any other value means that nobody roared, and a called
// card may come with the message.
int GameUI::HandleCalledCard(const RoarOutcomeMsg& msg)
{
    GameChildren& c = m_children;
    // Reports counted during the deal or the roar must not add to those of the hands that move
    // from now on.
    m_state.handsSettled = 0;
    m_state.phase = 2;
    for (int view = 0; view < kViewCount; ++view) {
        if (view == 1) continue;
        if (c.hand[view]->IsVisible() || m_state.centredHandShown[view]) c.hand[view]->Show(0);
        m_state.centredHandShown[view] = 0;
    }
    StopClock();
    c.roar->Show(0);
    c.noRoar->Show(0);
    m_state.host = msg.hostPlusOne;

    if (msg.roarerPlusOne >= 1 && msg.roarerPlusOne <= 4) {
        c.info->HideCalledCard(1);
        m_state.calledCard = 0;
        const int roarer = ChairToView(msg.roarerPlusOne - 1);
        for (int view = 0; view < kViewCount; ++view) {
            if (view == roarer) {
                c.seat[view]->ShowRoar(1, 1);
                c.seat[view]->ShowHost(1);
            } else {
                c.seat[view]->ShowRoar(0, 0);
            }
        }
    } else {
        c.info->HideCalledCard(0);
        // Only a real card number is stored and shown; anything else leaves the panel without a
        // new card.
        if (msg.calledCard >= 1 && msg.calledCard <= 54) {
            m_state.calledCard = msg.calledCard;
            c.info->ShowCalledCard(msg.calledCard);
            std::uint8_t held[kCardArraySize] = {};
            const int n = c.hand[1]->GetCards(held, kMaxHandCards);
            const bool holds = std::find(held, held + n, msg.calledCard) != held + n;
            // The hint is for a holder who is not the host. The own chair is raised by one to
            // match the message, where chair 2 is sent as 3.
            if (msg.hostPlusOne != MyChair() + 1 && holds) ShowCalledCardHint();
        }
        for (SeatPanel* seat : c.seat) seat->ShowRoar(0, 0);
    }
    // The host may be set without a roar, so the sign is put up here for both cases; a value of 0
    // names nobody and would give no valid chair.
    if (msg.hostPlusOne >= 1 && msg.hostPlusOne <= 4) c.seat[ChairToView(msg.hostPlusOne - 1)]->ShowHost(1);
    return 1;
}

int GameUI::HandleNewDeal(const NewRoundMsg& msg)
{
    GameChildren& c = m_children;
    m_state.turn = msg.leaderPlusOne;
    // With no last play the next turn counts as a lead: RebuildHints looks for leads, HandleTurn
    // disables the pass button, and HandlePlay reports a free lead to the voice.
    m_state.lastPlayView = kNoView;
    for (int view = 0; view < kViewCount; ++view) {
        // The plays are packed away as the previous ones in this loop, before the loop below wipes
        // them; the other way round nothing would be left to keep.
        c.passSign[view]->Show(0);
        (void)PackCards(m_state.currentPlays[view], m_state.previousPlays[view]); // the count is not needed
        (void)c.playArea[view]->Clear(0);
    }
    for (auto& play : m_state.currentPlays) std::memset(play, 0, kCardArraySize);
    return 1;
}

int GameUI::HandleTrustState(const TrustMsg& msg)
{
    GameChildren& c = m_children;
    const int view = ChairToViewOf(msg.chair);
    const bool playing = m_state.phase == 1 || m_state.phase == 2;
    // Each seat's trust sign follows the message while a game is on, for onlookers too. What comes
    // after concerns the player at the table and the own buttons.
    if (playing) c.seat[view]->ShowTrust(msg.state == 1 ? 1 : 0);
    if (!playing || IsOnlooker()) return 1;
    const bool own = view == 1;
    if (msg.state == 1) {
        m_state.trusted[view] = 1;
        if (own) {
            c.ownTrustSign->Show(1);
            // With an allowance of 2 the first trust leaves 1 and the untrust button works; the
            // second leaves 0, and that button is disabled.
            --m_state.trustsLeft;
            c.seat[view]->ShowTrust(1);
            c.trust->Show(0);
            c.untrust->Show(1);
            if (m_state.trustsLeft <= 0) {
                c.untrust->Enable(0);
                c.trust->Show(1);
            }
        }
    } else if (msg.state == 2) {
        m_state.trusted[view] = 0;
        if (own) {
            c.ownTrustSign->Show(0);
            c.seat[view]->ShowTrust(0);
            c.trust->Show(1);
            c.untrust->Show(0);
            if (m_state.trustsLeft <= 0) c.untrust->Enable(0);
        }
    } else {
        // A state other than 1 or 2 changes neither the trust flags nor the buttons.
        return 1;
    }
    if (own) UpdateTurnButtons(m_state.trusted[1]);
    return 1;
}

int GameUI::HandleShownHand(const ShowHandMsg& msg)
{
    if (IsOnlooker()) return 1;
    const int n = CardCount(msg.count);
    std::uint8_t cards[kCardArraySize] = {};
    std::memcpy(cards, msg.cards, static_cast<std::size_t>(n));
    // The message is constant, so the sorting is done on the copy.
    CardAnalyser::SortByRank(cards, n, false);
    const int view = ChairToView(msg.chair);
    CardStrip* strip = m_children.shownHand[view];
    (void)strip->SetCards(nullptr, 0);
    // The own hand shows these cards face up already, and its strip has no
    // place by the seat: filled, it would stand over the game information.
    if (view != 1) (void)strip->SetCards(cards, n); // as many as there are images for
    // The layout follows the filling because the strip's place depends on the cards it now holds.
    LayoutChildren(GetWidth(), GetHeight());
    return 1;
}

int GameUI::HandleWatchedHand(const WatchedHandMsg& msg)
{
    GameChildren& c = m_children;
    // Only an onlooker takes this message; for a player the answer is 0 and the own hand is not
    // touched.
    if (!IsOnlooker()) return 0;
    const int n = CardCount(msg.count);
    std::uint8_t cards[kCardArraySize] = {};
    std::memcpy(cards, msg.cards, static_cast<std::size_t>(n));
    // The watched seat's cards take the place of the own hand in view 1, in the state and on the
    // table, so the code for the own hand serves them as well.
    std::memcpy(m_state.hands[1], cards, kCardArraySize);
    m_state.cardsLeft[1] = static_cast<std::uint8_t>(n);
    (void)c.hand[1]->SetCards(cards, n, 0, 1);
    (void)c.hand[1]->SetEnabledFlag(0);
    for (int v = 0; v < kViewCount; ++v)
        if (v != 1) ShowKeptCards(c.hand[v], m_state.hands[v], m_state.cardsLeft[v]);
    if (m_pServices) (void)m_pServices->SetCountdown(COUNTDOWN_RECENTRE, 1);
    // The analysis comes after the hand has been filled, so that it works on the cards just
    // received.
    ReanalyseHand(1);
    LayoutPlayArea(GetWidth(), GetHeight(), 1);
    return 1;
}

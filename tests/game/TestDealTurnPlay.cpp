// The server's messages that drive a game at the table, through the game
// area's dispatch with the recording framework (countdowns ticked by the
// test) and real frames of the kernel: the game start, the deal in both
// orders of its first turn, the clock through the settled reports of play,
// the shuffle restarted, turns with hints and the automatic pass, plays and
// passes from every side, plays with jokers, new rounds, trust, roars and
// their outcome with the called-card hint, shown hands and the onlooker's
// watched hand. The own user sits at chair 2 (view 1); chair 3 is the right
// seat (view 2), chair 0 the top (view 3), chair 1 the left (view 0).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/render/Image32.h"
#include "engine/render/PainterScene.h"
#include "framework/shell/uiButton.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameEvents.h"
#include "game/GameInfoPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiCard.h"
#include "game/uiFloatText.h"
#include "game/uiPlayCards.h"

namespace {

using areatest::GameAreaBench;

// The area's size matters beyond attaching it: the called-card hint is checked against the centre
// of 805 by 560.
constexpr int kW = 805, kH = 560;
constexpr std::uint8_t kOwnChair = 2;
// Chairs count from 0, while the turn, new round and roar outcome messages name seats from 1,
// hence the "+ 1" at their uses. With the own user at chair 2 the view is (chair + 3) % 4: chair 3
// gives 6 % 4 = 2 and chair 0 gives 3.
constexpr std::uint8_t kRight = 3, kTop = 0, kLeft = 1; // chairs at views 2, 3 and 0

// The own 27 cards of the deal, as the server sends them (unsorted).
const std::vector<std::uint8_t> kDealt = {3,  16, 29, 42, 4,  17, 30, 5,  18, 31, 44, 6,  19, 7,
                                          20, 8,  21, 9,  22, 10, 23, 11, 24, 12, 25, 1,  53};

// The kind chooses what the message does to the hand: 0 adds the cards, 1 removes them, 2 deals
// them after a shuffle and 3 sets the hand at once. The count is the length of the list given, so
// a list should fit kCardArraySize, where the copying stops.
HandCardsMsg Cards(std::uint8_t kind, std::uint8_t chair, const std::vector<std::uint8_t>& cards)
{
    HandCardsMsg m{};
    m.kind = kind;
    m.chair = chair;
    m.count = static_cast<std::uint8_t>(cards.size());
    for (std::size_t i = 0; i < cards.size() && i < kCardArraySize; ++i) m.cards[i] = cards[i];
    return m;
}

// An empty card list with a declared type of 0 makes a pass. Jokers come as pairs, the joker's
// byte and then the card it stands for, so {53, 4} plays joker 53 as card 4. The map is cut at 8
// bytes, but the cards are copied as given and must fit the message's array.
PlayMsg Play(std::uint8_t chair, const std::vector<std::uint8_t>& cards, int declared,
             std::vector<std::uint8_t> jokers = {})
{
    PlayMsg m{};
    m.chair = chair;
    m.count = static_cast<std::uint8_t>(cards.size());
    m.noVoice = 1;
    m.handType = declared;
    for (std::size_t i = 0; i < cards.size(); ++i) m.cards[i] = cards[i];
    for (std::size_t i = 0; i < jokers.size() && i < 8; ++i) m.jokerMap[i] = jokers[i];
    return m;
}

// Each test gets a fresh table with four players seated and the area attached. Messages go
// straight to the area and act before Send returns. Movements need frames from the harness, and
// countdowns move only when a test ticks them, so the two kinds of time can be checked apart.
class TableTest : public ::testing::Test {
protected:
    // The players are seated before the area is attached, and one frame is run so that a test
    // starts from a table that has already been drawn once.
    TableTest()
    {
        bench.SeatOwn(kOwnChair);
        bench.Seat(2003, kRight, 0, "right");
        bench.Seat(2000, kTop, 0, "top");
        bench.Seat(2001, kLeft, 0, "left");
        area = bench.Attach(kW, kH);
        EXPECT_NE(area, nullptr);
        bench.harness.Frames(1);
    }

    // Returns the dispatch's own answer: 1 for a message that was taken, 0 for one that was
    // refused. A message can be taken and still change nothing, as hand cards for chair 4 show.
    template <typename Msg>
    int Send(const Msg& msg)
    {
        return areatest::Deliver(area, msg);
    }
    const GameChildren& C() const { return area->Children(); }
    GameTableState& S() { return area->State(); }
    // A countdown that was stopped or has run out reads -1, which the tests use to tell "not
    // running" from a running value.
    int Countdown(int id) const { return areatest::Countdown(*bench.fw, id); }
    // Frames until the deal has ended or waits for its first turn.
    int RunDeal(int limit = 300)
    {
        for (int i = 1; i <= limit; ++i) {
            bench.harness.Frames(1);
            if (!S().dealing || area->DealWaitsForTurn()) return i;
        }
        return -1;
    }
    // Gives the bytes in the hand's own order, so a comparison checks the sorting as well as the
    // cards. Whether a card shows its face does not matter here; Faces checks that.
    static std::vector<std::uint8_t> CardsOf(const uiPlayCards* hand)
    {
        std::uint8_t b[27];
        const int n = hand->GetCards(b, 27);
        return std::vector<std::uint8_t>(b, b + n);
    }
    // The cards of a hand as they show: the byte, or "b" for a back.
    static std::string Faces(const uiPlayCards* hand)
    {
        std::string out;
        for (int i = 0; i < hand->GetChildCount(); ++i) {
            const GUI* card = hand->GetChild(i);
            // Hidden card sprites remain children of the hand and must not count as shown.
            if (!card->IsVisible()) continue;
            std::string name = card->GetName();
            // The byte is cut out of the sprite's name: "CARD[40]" has 8 characters, so 2 are
            // taken from position 5, giving "40". Byte 55 is the back and becomes "b".
            out += (out.empty() ? "" : " ") + (name == "CARD[55]" ? std::string("b") : name.substr(5, name.size() - 6));
        }
        return out;
    }
    // Builds the text Faces gives for n backs, so 3 yields "b b b" and 0 an empty string.
    static std::string Backs(int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i) out += i ? " b" : "b";
        return out;
    }
    // The own hand's cards face up, the other views 27 backs each.
    void ExpectDealtTable()
    {
        std::vector<std::uint8_t> sorted = kDealt;
        CardAnalyser::SortByRank(sorted.data(), 27, false);
        EXPECT_EQ(CardsOf(C().hand[1]), sorted);
        EXPECT_EQ(Faces(C().hand[1]).find('b'), std::string::npos) << Faces(C().hand[1]);
        for (int view : {0, 2, 3}) {
            EXPECT_EQ(C().hand[view]->CountCards(), 27) << view;
            EXPECT_EQ(C().hand[view]->IsVisible(), 1) << view;
            EXPECT_EQ(Faces(C().hand[view]), Backs(27)) << view;
            EXPECT_EQ(C().hand[view]->HasFaceDownCards(), 1) << view;
        }
    }
    // The other seats hold n backs each, the own hand the cards.
    void SetTable(const std::vector<std::uint8_t>& own, int others = 27)
    {
        // The counts go in before the message, because hand cards of kind 3 also lay out the other
        // three hands from cardsLeft. Set afterwards, they would leave those hands at their old
        // sizes.
        for (int view : {0, 2, 3}) S().cardsLeft[view] = static_cast<std::uint8_t>(others);
        EXPECT_EQ(Send(Cards(3, kOwnChair, own)), 1);
        bench.harness.Frames(1);
    }

    GameAreaBench bench;
    GameUI* area = nullptr;
};

// [SECTION] the deal ---------------------------------------------------------------------

class DealOrderTest : public TableTest, public ::testing::WithParamInterface<bool> {};

// Runs twice. With the turn first, it is stored while the deal runs and used when the hands
// settle. With the hands first, the deal stays open until the turn arrives. From there on the
// checks are shared, which is what proves both paths equal.
TEST_P(DealOrderTest, the_first_turn_before_or_after_the_hands_settle_gives_the_same_table)
{
    const bool turnFirst = GetParam();
    EXPECT_EQ(Send(GameStartMsg{}), 1);
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    EXPECT_EQ(S().dealing, 1);
    EXPECT_EQ(C().shuffle->IsVisible(), 1);
    // Seat 3 is the own chair 2 counted from 1, with 15 seconds, in phase 1, where the roar is
    // decided.
    const TurnMsg turn{kOwnChair + 1, 15, 1};
    if (turnFirst) {
        EXPECT_EQ(Send(turn), 1);
        EXPECT_EQ(C().clock->IsVisible(), 0) << "no clock while dealing";
        EXPECT_EQ(C().roar->IsVisible(), 0);
    }
    // RunDeal stops here for a different reason in each run: the deal has ended when the turn was
    // known, or it waits for the turn when it was not.
    ASSERT_GT(RunDeal(), 0);
    if (!turnFirst) {
        // The hands landed before any turn: the deal waits for the first.
        EXPECT_TRUE(area->DealWaitsForTurn());
        EXPECT_EQ(S().dealing, 1);
        EXPECT_EQ(C().clock->IsVisible(), 0);
        EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), 1);
        EXPECT_EQ(Send(turn), 1);
    }
    EXPECT_EQ(S().dealing, 0);
    EXPECT_FALSE(area->DealWaitsForTurn());
    EXPECT_EQ(S().phase, 1);
    // The clock at the own seat with the turn's full seconds.
    EXPECT_EQ(C().clock->IsVisible(), 1);
    EXPECT_EQ(C().clock->GetSeat(), 1);
    // Each digit is an animation whose frame index is the figure shown, so 15 seconds is tens
    // frame 1 and units frame 5.
    EXPECT_EQ(C().clock->GetTens()->GetPlayer()->GetIndex(), 1);
    EXPECT_EQ(C().clock->GetUnits()->GetPlayer()->GetIndex(), 5);
    // The clock's own countdown starts one below the turn's seconds, 15 - 1 = 14, while the one
    // that hides the clock gets the full 15.
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 14);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), 15);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), 1);
    // The roar buttons on the own turn, the table's buttons enabled.
    EXPECT_EQ(C().roar->IsVisible(), 1);
    EXPECT_EQ(C().noRoar->IsVisible(), 1);
    // The play button belongs to phase 2 and has to stay hidden while roars are still being asked
    // for.
    EXPECT_EQ(C().play->IsVisible(), 0);
    EXPECT_EQ(C().trust->IsVisible(), 1);
    for (const uiButton* b : {C().arrange, C().lastRound, C().sort, C().trust, C().untrust}) EXPECT_EQ(b->IsEnabled(), 1);
    ExpectDealtTable();
    EXPECT_EQ(S().cardsLeft[1], 27);
    EXPECT_EQ(S().cardsLeft[0], 27);
}

INSTANTIATE_TEST_SUITE_P(FirstTurn, DealOrderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "turn_first" : "hands_first"; });

// Follows one deal through its stages: the shuffle, the cards passing from the stack to the hand
// as backs, and the faces showing once they have landed.
TEST_F(TableTest, the_own_cards_turn_face_up_as_they_land)
{
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    // The shuffle plays once, then every seat is dealt.
    int frames = 0;
    // The bound keeps a shuffle that would not end from hanging the test; the assertion after the
    // loop then reports it.
    while (C().shuffle->IsVisible() && frames < 50) {
        bench.harness.Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 50);
    EXPECT_EQ(C().dealStack[1]->CountCards(), 0) << "the hand took the stack's cards over";
    ASSERT_EQ(C().hand[1]->CountCards(), 27);
    EXPECT_EQ(Faces(C().hand[1]), Backs(27)) << "face down at the stack";
    // While still showing its back, each card already carries landing value 1, the mark that it is
    // to show its face on arrival. Checking it before the movement ties the later faces to the
    // landing.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(static_cast<const uiCard*>(C().hand[1]->GetChild(i))->GetLandingValue(), 1) << i;
    ASSERT_GT(RunDeal(), 0);
    EXPECT_EQ(Faces(C().hand[1]).find('b'), std::string::npos);
}

// Without the restart, two shuffles' worth of dealing could reach the hands. A count of 27 and not
// 54 at the end shows that the first deal left nothing behind.
TEST_F(TableTest, a_deal_while_the_shuffle_runs_starts_it_again_and_deals_once)
{
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    bench.harness.Frames(1);
    EXPECT_GT(C().shuffle->GetPlayer()->GetIndex(), 0);
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    EXPECT_EQ(C().shuffle->GetPlayer()->GetIndex(), 0) << "from its start";
    EXPECT_EQ(C().shuffle->IsVisible(), 1);
    // The last child is drawn over the others, so the restarted shuffle must be moved to the end
    // of the list.
    EXPECT_EQ(area->GetChild(area->GetChildCount() - 1), C().shuffle) << "in front";
    ASSERT_GT(RunDeal(), 0);
    EXPECT_EQ(C().hand[1]->CountCards(), 27);
    EXPECT_EQ(C().hand[0]->CountCards(), 27);
}

// The hands report that they have settled both in the deal and after landings in play. Taking a
// later report for the end of the deal would start the clock again from the turn's full seconds
// and set the recentring again, so both countdowns are moved off their starting values first.
TEST_F(TableTest, during_play_the_clock_counts_on_through_the_hands_settled_reports)
{
    EXPECT_EQ(Send(GameStartMsg{}), 1);
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 15, 1}), 1);
    ASSERT_GT(RunDeal(), 0);
    ASSERT_EQ(S().dealing, 0);
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kOwnChair + 1, 0}), 1);
    EXPECT_EQ(Send(TurnMsg{kRight + 1, 20, 2}), 1);
    EXPECT_EQ(C().clock->GetSeat(), 2);
    for (int i = 0; i < 3; ++i) bench.fw->TickCountdowns();
    // The turn of 20 seconds starts this countdown at 19, and three ticks bring it to 16. The
    // hiding countdown goes from 20 to 17 in the same ticks.
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 16);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), -1) << "ran out";

    // Reports of the hands in the play phase, as each play's landings give
    // them: the deal does not end again.
    for (int i = 0; i < 4; ++i) area->OnEvent(C().hand[i], EV_HAND_SETTLED, 0, 0);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 16);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), 17);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), -1);
    EXPECT_EQ(C().clock->GetSeat(), 2);
    EXPECT_EQ(S().handsSettled, 4);
    // A real play and its landings.
    EXPECT_EQ(Send(Play(kRight, {40}, HT_ONE)), 1);
    EXPECT_EQ(Send(TurnMsg{kTop + 1, 20, 2}), 1);
    bench.fw->TickCountdowns();
    bench.harness.Frames(60);
    // The new turn set 19 and one tick took it to 18. The 60 frames in which the card lands do not
    // move countdowns, so any other value would mean the landing had touched the clock.
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 18);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), -1);
    EXPECT_EQ(C().clock->GetSeat(), 3);
    // The seventh report hides the other hands and starts the count again.
    while (S().handsSettled != 0) area->OnEvent(C().hand[1], EV_HAND_SETTLED, 0, 0);
    for (int view : {0, 2, 3}) EXPECT_EQ(C().hand[view]->IsVisible(), 0) << view;
}

// Reaches the end of a deal without the shuffle. The turn has to be set by hand as well, since a
// deal with no turn known would go on waiting when its cards arrive.
TEST_F(TableTest, a_deal_stack_that_moves_gives_its_cards_to_the_hand_and_the_own_one_ends_the_deal)
{
    S().dealing = 1; // as a deal leaves it, without the shuffle's own deal
    S().turn = kRight + 1;
    S().turnSeconds = 9;
    S().phase = 1;
    uiPlayCards* stack = C().dealStack[1];
    const std::uint8_t backs[3] = {55, 55, 55};
    (void)stack->SetCards(backs, 3, 1, 1);
    (void)stack->MoveTo(stack->GetX() + 10, stack->GetY(), 3, 0);
    for (int i = 0; i < 5; ++i) bench.harness.Frames(1);
    EXPECT_EQ(stack->CountCards(), 0);
    EXPECT_EQ(C().hand[1]->CountCards(), 3) << "the hand took the stack's cards";
    EXPECT_EQ(S().dealing, 0);
    EXPECT_EQ(C().clock->GetSeat(), 2);
    // The 9 seconds stored in the state reach the countdown, which shows that the end of the deal
    // takes the clock's time from there and not from a message.
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), 9);
}

// After a snapshot there is no run of reports to count, so a single one is enough to set the count
// from 3 back to 0 and hide the hand. The own hand has to stay visible.
TEST_F(TableTest, after_a_snapshot_every_report_clears_the_count_and_hides_a_hand_other_than_the_own)
{
    S().snapshotReceived = 1;
    S().phase = 2;
    S().handsSettled = 3;
    C().hand[0]->Show(1);
    area->OnEvent(C().hand[0], EV_HAND_SETTLED, 0, 0);
    EXPECT_EQ(S().handsSettled, 0);
    EXPECT_EQ(C().hand[0]->IsVisible(), 0);
    area->OnEvent(C().hand[1], EV_HAND_SETTLED, 0, 0);
    EXPECT_EQ(C().hand[1]->IsVisible(), 1);
    // Outside the deal and the phases nothing is counted.
    S().snapshotReceived = 0;
    S().phase = 0;
    area->OnEvent(C().hand[1], EV_HAND_SETTLED, 0, 0);
    EXPECT_EQ(S().handsSettled, 0);
}

// [SECTION] hand cards -------------------------------------------------------------------

TEST_F(TableTest, hand_cards_are_added_removed_and_set_at_once_and_chair_4_only_lays_out)
{
    SetTable({5, 40, 18}, 20);
    EXPECT_EQ(CardsOf(C().hand[1]), (std::vector<std::uint8_t>{40, 18, 5}));
    EXPECT_EQ(C().hand[0]->CountCards(), 20);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), 1);
    EXPECT_EQ(C().hand[1]->IsEnabled(), 1);
    EXPECT_EQ(Send(Cards(0, kOwnChair, {13, 1})), 1);
    // The added cards take their places by rank and not at the end: 1 and 13 go between 40 and 18.
    // Cards of one rank lie 13 apart, and the higher byte comes first, so 40 stands before 1 and
    // 18 before 5.
    EXPECT_EQ(CardsOf(C().hand[1]), (std::vector<std::uint8_t>{40, 1, 13, 18, 5})) << "sorted by rank again";
    // Card 7 is not in the hand. Removing it does nothing and does not stop 18 from being removed.
    EXPECT_EQ(Send(Cards(1, kOwnChair, {18, 7})), 1);
    EXPECT_EQ(CardsOf(C().hand[1]), (std::vector<std::uint8_t>{40, 1, 13, 5}));
    EXPECT_EQ(Send(Cards(0, kRight, {55, 55})), 1);
    EXPECT_EQ(C().hand[2]->CountCards(), 22);
    EXPECT_EQ(Send(Cards(9, kRight, {55})), 1) << "another kind changes no cards";
    EXPECT_EQ(C().hand[2]->CountCards(), 22);
    // Chairs beyond 3 have no hand to change, yet the message is still answered with 1, unlike a
    // play from such a chair, which is refused.
    EXPECT_EQ(Send(Cards(0, 4, {55})), 1);
    EXPECT_EQ(Send(Cards(0, 5, {55})), 1);
    EXPECT_EQ(C().hand[2]->CountCards(), 22);
    EXPECT_EQ(C().hand[1]->CountCards(), 4);
}

// cardsLeft is a byte that can hold up to 255, but a hand has 27 cards at most, so laying out must
// cut the count. The 27 in the third view checks that the limit itself still passes whole.
TEST_F(TableTest, cards_left_beyond_27_reach_no_hand_past_its_27_cards)
{
    // As a 1043 with -1 or 200 would have left them.
    S().cardsLeft[0] = 255;
    S().cardsLeft[2] = 200;
    S().cardsLeft[3] = 27;
    EXPECT_EQ(Send(Cards(3, kOwnChair, {5})), 1);
    for (int view : {0, 2, 3}) EXPECT_EQ(C().hand[view]->CountCards(), 27) << view;
}

// [SECTION] turns ----------------------------------------------------------------------

TEST_F(TableTest, a_turn_moves_the_clock_clears_that_seats_play_and_other_phases_change_nothing)
{
    SetTable({5, 18, 40});
    S().phase = 1;
    EXPECT_EQ(Send(Play(kTop, {7}, HT_ONE)), 1);
    // Shown by hand so that its disappearance can be put down to the turn.
    C().passSign[3]->Show(1);
    EXPECT_EQ(Send(TurnMsg{kTop + 1, 12, 3}), 1);
    EXPECT_EQ(C().clock->IsVisible(), 1);
    EXPECT_EQ(C().clock->GetSeat(), 3);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), 11);
    EXPECT_EQ(C().playArea[3]->CountCards(), 0);
    EXPECT_EQ(C().passSign[3]->IsVisible(), 0);
    EXPECT_EQ(S().phase, 1) << "phase 3 changes no phase";
    EXPECT_EQ(S().turn, kTop + 1);
    EXPECT_EQ(S().turnSeconds, 12);
}

// The clock's countdown is the seconds less one, which the lowest int cannot give, so that value
// is kept as it is. Elsewhere the subtraction goes through: -1 becomes -2 and the highest int
// loses one. The hiding countdown takes the seconds unchanged.
TEST_F(TableTest, a_turn_of_any_seconds_the_server_names_runs_the_clock_without_overflow)
{
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    const struct {
        const char* name;
        int seconds;
        int clock; // countdown 1
    } cases[] = {
        {"the lowest int", kLowest, kLowest},
        {"minus one", -1, -2},
        {"the highest int", kHighest, kHighest - 1},
    };
    for (const auto& c : cases) {
        // The turn goes to the top seat in phase 3, which keeps the own turn's hints and buttons
        // out of the cases.
        EXPECT_EQ(Send(TurnMsg{kTop + 1, c.seconds, 3}), 1) << c.name;
        EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), c.clock) << c.name;
        EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), c.seconds) << c.name;
        EXPECT_EQ(S().turnSeconds, c.seconds) << c.name;
    }
}

// The same hand gets two turns. With no play on the table the user must lead, so the pass shows
// but is disabled; after the right seat's card, passing becomes possible.
TEST_F(TableTest, the_own_turn_of_the_play_builds_hints_and_a_free_lead_keeps_the_pass_disabled)
{
    SetTable({5, 18, 40, 41});
    S().phase = 2;
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 20, 2}), 1);
    EXPECT_EQ(C().play->IsVisible(), 1);
    EXPECT_EQ(C().pass->IsVisible(), 1);
    EXPECT_EQ(C().pass->IsEnabled(), 0) << "a free lead cannot be passed";
    EXPECT_EQ(C().hint->IsVisible(), 1);
    EXPECT_FALSE(S().hints.empty());
    EXPECT_EQ(S().hintIndex, 0);
    EXPECT_EQ(C().play->IsEnabled(), 0) << "nothing selected";

    // Following a single 3: every hint beats it, the pass is enabled.
    EXPECT_EQ(Send(Play(kRight, {3}, HT_ONE)), 1);
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 20, 2}), 1);
    EXPECT_EQ(C().pass->IsEnabled(), 1);
    ASSERT_FALSE(S().hints.empty());
    // A candidate's count is its number of cards, so a 0 here would offer the user an empty play.
    for (const HintCandidate& h : S().hints) EXPECT_GE(h.count, 1);
    // Another seat's turn hides the own turn's buttons.
    EXPECT_EQ(Send(TurnMsg{kTop + 1, 20, 2}), 1);
    for (const uiButton* b : {C().play, C().pass, C().hint, C().roar, C().noRoar}) EXPECT_EQ(b->IsVisible(), 0);
}

// Two cards cannot answer a play of three, so no hints are worked out and the pass is only a
// matter of time. The buttons stay usable meanwhile, so the user need not wait for it.
TEST_F(TableTest, two_cards_against_three_start_the_automatic_pass_of_3_seconds_and_keep_the_hints)
{
    SetTable({5, 40});
    S().phase = 2;
    // A marker: had the turn built hints anew, this entry would have been replaced or joined by
    // others.
    S().hints.push_back(HintCandidate{1, {5}});
    EXPECT_EQ(Send(Play(kRight, {9, 22, 35}, HT_THREE)), 1);
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 20, 2}), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_AUTO_PASS), 3);
    ASSERT_EQ(S().hints.size(), 1u) << "left as they were";
    EXPECT_EQ(S().hints[0].cards[0], 5);
    EXPECT_EQ(C().pass->IsVisible(), 1);
    EXPECT_EQ(C().pass->IsEnabled(), 1);
    // The next turn stops it.
    EXPECT_EQ(Send(TurnMsg{kTop + 1, 20, 2}), 1);
    EXPECT_EQ(Countdown(COUNTDOWN_AUTO_PASS), -1);
}

// Goes on from the same position to the end of the countdown. It takes four ticks: three bring it
// from 3 down to 0 with nothing sent, and the fourth sends the pass.
TEST_F(TableTest, two_cards_against_three_pass_by_themselves_3_seconds_later)
{
    SetTable({5, 40});
    S().phase = 2;
    EXPECT_EQ(Send(Play(kRight, {9, 22, 35}, HT_THREE)), 1);
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 20, 2}), 1);
    // Drops whatever was sent before, so that the single message counted below must be the pass.
    bench.fw->sent.clear();
    for (int second = 3; second > 0; --second) {
        bench.fw->TickCountdowns();
        EXPECT_TRUE(bench.fw->sent.empty()) << second << " s left";
    }
    bench.fw->TickCountdowns();
    ASSERT_EQ(bench.fw->sent.size(), 1u);
    EXPECT_EQ(bench.fw->sent[0].id, GM_PLAY);
    // The play message is 42 bytes long. A pass leaves them at 0 except the first, which holds the
    // sender's chair, counted from 0.
    std::vector<std::uint8_t> pass(42, 0);
    pass[0] = kOwnChair;
    EXPECT_EQ(bench.fw->sent[0].data, pass) << "the own chair, no cards";
    for (const uiButton* b : {C().play, C().pass, C().hint}) EXPECT_EQ(b->IsVisible(), 0);
}

// [SECTION] plays ------------------------------------------------------------------------

TEST_F(TableTest, another_seats_play_turns_its_backs_into_the_played_faces_and_its_hand_shrinks)
{
    SetTable({5, 18, 40});
    for (uiButton* b : {C().play, C().pass, C().hint}) b->Show(1);
    C().clock->Show(1);
    EXPECT_EQ(Send(Play(kRight, {5 + 13, 5}, HT_TWO)), 1);
    for (const uiButton* b : {C().play, C().pass, C().hint, C().roar, C().noRoar}) EXPECT_EQ(b->IsVisible(), 0);
    EXPECT_EQ(C().clock->IsVisible(), 0);
    EXPECT_EQ(C().hand[2]->CountCards(), 25);
    EXPECT_EQ(Faces(C().playArea[2]), "18 5") << "in display order, face up";
    EXPECT_EQ(S().lastPlayView, 2);
    EXPECT_EQ(S().lastDeclaredType, HT_TWO);
    EXPECT_EQ(S().currentPlays[2][0], 18);
    EXPECT_EQ(S().currentPlays[2][1], 5);
    // The counts are read again after the landing, because cards must be neither added nor dropped
    // when the movement ends.
    bench.harness.Frames(60);
    EXPECT_EQ(C().playArea[2]->CountCards(), 2);
    EXPECT_EQ(C().hand[2]->CountCards(), 25);
}

// For the own seat the cards are known, so the very sprites are moved and not replaced. The
// pointer to card 5 is taken before the play and compared afterwards, which a copy with the same
// byte would fail.
TEST_F(TableTest, the_own_play_takes_the_cards_themselves_from_the_own_hand)
{
    SetTable({5, 18, 40, 44});
    const GUI* five = nullptr;
    for (int i = 0; i < C().hand[1]->GetChildCount(); ++i)
        if (static_cast<const uiCard*>(C().hand[1]->GetChild(i))->GetByte() == 5) five = C().hand[1]->GetChild(i);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(Send(Play(kOwnChair, {5, 18}, HT_TWO)), 1);
    EXPECT_EQ(CardsOf(C().hand[1]), (std::vector<std::uint8_t>{40, 44}));
    EXPECT_EQ(C().playArea[1]->IsVisible(), 1);
    // Index 1 follows from the display order, where 18 comes before 5.
    EXPECT_EQ(C().playArea[1]->GetChild(1), five) << "the same sprite";
    EXPECT_EQ(static_cast<const uiCard*>(five)->IsSelected(), 0);
    EXPECT_EQ(static_cast<const uiCard*>(five)->GetOwnerHand(), C().playArea[1]);
}

// A pass clears the seat's own current play but leaves the play to be beaten, its view and its
// type, as they were. Were the view overwritten, the next seat would be measured against an empty
// play.
TEST_F(TableTest, a_pass_keeps_the_last_play_view_and_chair_4_is_refused)
{
    SetTable({5, 18, 40});
    EXPECT_EQ(Send(Play(kRight, {7}, HT_ONE)), 1);
    EXPECT_EQ(Send(Play(kTop, {}, 0)), 1);
    EXPECT_EQ(C().passSign[3]->IsVisible(), 1);
    EXPECT_EQ(S().lastPlayView, 2) << "the next seat still follows the right seat's 7";
    EXPECT_EQ(S().currentPlays[3][0], 0);
    EXPECT_EQ(S().lastDeclaredType, HT_ONE);

    C().play->Show(1);
    // The play button was shown just before because an accepted play hides it. Its staying visible
    // shows that the chair is checked before anything on the table is touched.
    for (std::uint8_t chair : {4, 5, 255}) EXPECT_EQ(Send(Play(chair, {8}, HT_ONE)), 0) << int(chair);
    EXPECT_EQ(C().play->IsVisible(), 1) << "a refused play changes nothing";
    EXPECT_EQ(S().lastPlayView, 2);
    // A play after a pass hides that seat's pass sign.
    EXPECT_EQ(Send(Play(kTop, {9}, HT_ONE)), 1);
    EXPECT_EQ(C().passSign[3]->IsVisible(), 0);
}

// The round's end moves the current plays to the previous ones and sets the last play's view to
// kNoView. That value is what makes the own turn below a free lead, with the pass shown but
// disabled.
TEST_F(TableTest, a_new_round_keeps_the_plays_as_the_previous_round_and_makes_the_next_a_free_lead)
{
    SetTable({5, 18, 40});
    S().phase = 2;
    EXPECT_EQ(Send(Play(kRight, {7}, HT_ONE)), 1);
    EXPECT_EQ(Send(Play(kTop, {}, 0)), 1);
    EXPECT_EQ(Send(NewRoundMsg{kRight + 1}), 1);
    EXPECT_EQ(S().turn, kRight + 1);
    EXPECT_EQ(S().lastPlayView, kNoView);
    EXPECT_EQ(S().previousPlays[2][0], 7);
    for (int view = 0; view < 4; ++view) {
        EXPECT_EQ(C().playArea[view]->CountCards(), 0) << view;
        EXPECT_EQ(C().passSign[view]->IsVisible(), 0) << view;
        EXPECT_EQ(S().currentPlays[view][0], 0) << view;
    }
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 20, 2}), 1);
    EXPECT_EQ(C().pass->IsVisible(), 1);
    EXPECT_EQ(C().pass->IsEnabled(), 0);
}

// One play as received, its joker pairs and the order expected on the table. An empty map means
// that no joker is named.
struct JokerCase {
    const char* name;
    std::vector<std::uint8_t> cards;
    std::vector<std::uint8_t> map;
    std::vector<std::uint8_t> shown;
};

// In the second case joker 53 counts as a 4, so the ranks run 4, 4, 3, 3 and the joker stands
// after the real 4. In the third, 53 as a 13 comes first and 54 as a 3 last. When the map names a
// joker that is not among the cards, as 54 in the fourth, the order received is kept.
const JokerCase kJokerCases[] = {
    {"no_joker_named_sorts_by_rank", {3, 40, 13, 53}, {}, {53, 40, 13, 3}},
    {"a_joker_stands_where_its_card_belongs", {3, 16, 4, 53}, {53, 4}, {4, 53, 16, 3}},
    {"two_jokers_as_a_king_and_a_three", {54, 53, 12, 25}, {53, 13, 54, 3}, {53, 25, 12, 54}},
    {"two_named_one_held_keeps_the_order_received", {53, 3, 16, 4}, {53, 4, 54, 3}, {53, 3, 16, 4}},
    {"a_single_card_is_left_alone", {53}, {53, 4}, {53}},
};

// Needs no table, as the ordering is a static function that works on the cards alone.
class JokerOrderTest : public ::testing::TestWithParam<JokerCase> {};

TEST_P(JokerOrderTest, a_play_with_jokers_is_shown_with_each_joker_in_the_place_of_its_card)
{
    const JokerCase& c = GetParam();
    std::vector<std::uint8_t> cards = c.cards;
    // Starts zeroed, so pairs a case does not give read as no joker.
    JokerMap map{};
    for (std::size_t i = 0; i < c.map.size(); ++i) map.bytes[i] = c.map[i];
    // Reorders the cards in place, which is why the case's list is copied first.
    GameUI::ShowPlayWithJokers(cards.data(), static_cast<int>(cards.size()), map);
    EXPECT_EQ(cards, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Plays, JokerOrderTest, ::testing::ValuesIn(kJokerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reordering is for display alone. The state keeps the play in the order it came, with joker
// 53 still last at index 3.
TEST_F(TableTest, a_play_with_jokers_lands_in_the_play_area_in_its_shown_order)
{
    SetTable({5, 18});
    EXPECT_EQ(Send(Play(kRight, {3, 16, 4, 53}, HT_TWOSTR, {53, 4})), 1);
    EXPECT_EQ(Faces(C().playArea[2]), "4 53 16 3");
    EXPECT_EQ(S().currentPlays[2][3], 53) << "the play is kept as received";
}

// [SECTION] roars, trust, shown hands -----------------------------------------------------

TEST_F(TableTest, a_roar_shows_the_roar_sign_and_the_host_sign_and_no_roar_the_other_frame)
{
    EXPECT_EQ(Send(RoarMsg{kRight, 1}), 1);
    EXPECT_EQ(C().seat[2]->GetRoarSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[2]->GetRoarSign()->GetPlayer()->GetIndex(), 0);
    EXPECT_EQ(C().seat[2]->GetHostSign()->IsVisible(), 1);
    EXPECT_EQ(Send(RoarMsg{kTop, 0}), 1);
    EXPECT_EQ(C().seat[3]->GetRoarSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[3]->GetRoarSign()->GetPlayer()->GetIndex(), 1);
    EXPECT_EQ(C().seat[3]->GetHostSign()->IsVisible(), 0);
}

// The message names the roarer's seat, the host's seat and a called card. With a roarer given, the
// card 7 it carries must be dropped and 0 kept.
TEST_F(TableTest, a_roared_outcome_marks_the_roarer_host_and_ends_the_roar_phase)
{
    SetTable({5, 18});
    S().phase = 1;
    // The clock and the two buttons are put in use first, so that the outcome has something to
    // stop and hide.
    area->StartClock(1, 10);
    for (uiButton* b : {C().roar, C().noRoar}) b->Show(1);
    // Gives the left seat a sign for its refusal, which the outcome then has to remove while
    // keeping the right seat's.
    EXPECT_EQ(Send(RoarMsg{kLeft, 0}), 1);
    EXPECT_EQ(Send(RoarOutcomeMsg{kRight + 1, kRight + 1, 7}), 1);
    EXPECT_EQ(S().phase, 2);
    EXPECT_EQ(S().host, kRight + 1);
    EXPECT_EQ(S().calledCard, 0) << "a roared game has no called card";
    EXPECT_EQ(C().clock->IsVisible(), 0);
    EXPECT_EQ(Countdown(COUNTDOWN_CLOCK), -1);
    EXPECT_EQ(Countdown(COUNTDOWN_HIDE_CLOCK), -1);
    EXPECT_EQ(C().roar->IsVisible(), 0);
    EXPECT_EQ(C().noRoar->IsVisible(), 0);
    for (int view : {0, 2, 3}) EXPECT_EQ(C().hand[view]->IsVisible(), 0) << view;
    EXPECT_EQ(C().hand[1]->IsVisible(), 1);
    EXPECT_EQ(C().seat[2]->GetRoarSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[2]->GetHostSign()->IsVisible(), 1);
    EXPECT_EQ(C().seat[0]->GetRoarSign()->IsVisible(), 0) << "the other roar signs go";
    EXPECT_EQ(C().info->GetCalledCaption()->IsVisible(), 0);
    EXPECT_EQ(CountFloatTexts(), 0);
}

// The hint needs three things at once: no roarer, a called card in the own hand, and a host other
// than the own user. The messages at the end each break one of them.
TEST_F(TableTest, without_a_roar_the_called_card_shows_and_its_holder_who_is_no_host_gets_the_hint)
{
    SetTable({5, 18, 40});
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kTop + 1, 18}), 1);
    EXPECT_EQ(S().calledCard, 18);
    EXPECT_EQ(C().info->GetCalledCaption()->IsVisible(), 1);
    EXPECT_EQ(C().seat[3]->GetHostSign()->IsVisible(), 1);
    for (int view = 0; view < 4; ++view) EXPECT_EQ(C().seat[view]->GetRoarSign()->IsVisible(), 0) << view;
    ASSERT_EQ(CountFloatTexts(), 1);
    // The hint is added last, in front of the table, so it is found as the area's last child.
    const GUI* hint = area->GetChild(area->GetChildCount() - 1);
    ASSERT_TRUE(hint->IsKindOf(&uiFloatText::kClass));
    const auto* text = static_cast<const uiFloatText*>(hint);
    EXPECT_EQ(text->IsActive(), 1);
    EXPECT_EQ(text->IsEnabled(), 0);
    EXPECT_STREQ(text->GetText(), "【温馨提示】您手中有明鸡牌！");
    EXPECT_EQ(text->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(text->GetX(), (kW - text->GetWidth()) / 2 + 30);
    // No frame has run since the message, so this is the place the text starts from, before it
    // begins to rise.
    EXPECT_EQ(text->GetY(), (kH - text->GetHeight()) / 2 + 100);
    EXPECT_EQ(text->GetQueuedSteps(), 101) << "rising 100 px over 100 steps, then its last";

    // The own host, a card not held, a card out of range: no hint.
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kOwnChair + 1, 18}), 1);
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kTop + 1, 7}), 1);
    EXPECT_EQ(S().calledCard, 7);
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kTop + 1, 60}), 1);
    // An outcome with an invalid card is still accepted, but the card named before it stays in the
    // state.
    EXPECT_EQ(S().calledCard, 7) << "60 is no card";
    // The first hint is still there because no frame has run, so a count of 1 means that none was
    // added.
    EXPECT_EQ(CountFloatTexts(), 1);
}

// A second value of 1 puts a seat in trust and 2 takes it out. The own trust uses up one of
// trustsLeft, here the last, and this is what disables untrust.
TEST_F(TableTest, trust_with_no_trusts_left_disables_untrust_and_only_the_phases_show_the_seats_sign)
{
    S().phase = 0;
    EXPECT_EQ(Send(TrustMsg{kRight, 1}), 1);
    EXPECT_EQ(C().seat[2]->GetTrustSign()->IsVisible(), 0) << "no game, no sign";
    EXPECT_EQ(S().trusted[2], 0);

    S().phase = 2;
    S().turn = kRight + 1;
    S().trustAllowance = 1;
    S().trustsLeft = 1;
    // Enabled beforehand, so that finding it disabled is the work of the message.
    C().untrust->Enable(1);
    EXPECT_EQ(Send(TrustMsg{kOwnChair, 1}), 1);
    EXPECT_EQ(S().trusted[1], 1);
    EXPECT_EQ(S().trustsLeft, 0);
    EXPECT_EQ(C().ownTrustSign->IsVisible(), 1);
    EXPECT_EQ(C().seat[1]->GetTrustSign()->IsVisible(), 1);
    EXPECT_EQ(C().untrust->IsVisible(), 1);
    EXPECT_EQ(C().untrust->IsEnabled(), 0) << "no trusts left: the seat cannot be taken back";
    EXPECT_EQ(C().trust->IsVisible(), 0) << "the trusted turn's buttons";
    EXPECT_EQ(Send(TrustMsg{kOwnChair, 2}), 1);
    EXPECT_EQ(S().trusted[1], 0);
    EXPECT_EQ(C().ownTrustSign->IsVisible(), 0);
    EXPECT_EQ(C().seat[1]->GetTrustSign()->IsVisible(), 0);
    EXPECT_EQ(C().trust->IsVisible(), 1);
    EXPECT_EQ(C().untrust->IsVisible(), 0);
    // Leaving trust does not give the used one back, so the button stays disabled even while
    // hidden.
    EXPECT_EQ(C().untrust->IsEnabled(), 0);
    // Another seat: its sign and flag only.
    EXPECT_EQ(Send(TrustMsg{kRight, 1}), 1);
    EXPECT_EQ(S().trusted[2], 1);
    EXPECT_EQ(C().seat[2]->GetTrustSign()->IsVisible(), 1);
    EXPECT_EQ(C().ownTrustSign->IsVisible(), 0);
    EXPECT_EQ(S().trustsLeft, 0);
}

// A second showing of the same seat replaces the first: the strip goes from 3 cards to 1 and not
// to 4.
TEST_F(TableTest, a_hand_shown_face_up_fills_that_seats_strip_sorted)
{
    EXPECT_EQ(Send(ShowHandMsg{kTop, 3, {5, 40, 18}}), 1);
    EXPECT_EQ(C().shownHand[3]->GetChildCount(), 3);
    EXPECT_EQ(Send(ShowHandMsg{kTop, 1, {7}}), 1);
    EXPECT_EQ(C().shownHand[3]->GetChildCount(), 1) << "emptied first";
}

// Window coordinates are compared, as the counter and the play areas have different parents. The
// frames let the card come to rest first, and each visible card is measured as well as the area
// holding it.
TEST_F(TableTest, the_top_seats_play_lands_below_its_counter_in_the_window)
{
    // The top seat follows the area's place in the window, which lies
    // below the window's top; its plays would cover its counter.
    ASSERT_GT(area->GetAbsY(), 0);
    SetTable({5, 18, 40});
    S().phase = 2;
    EXPECT_EQ(Send(Play(kTop, {7}, HT_ONE)), 1);
    bench.harness.Frames(60);
    const GUI* counter = C().seat[3]->GetCounter();
    const int below = counter->GetAbsY() + counter->GetHeight();
    for (const uiPlayCards* play : {C().playArea[3], C().previousArea[3]}) EXPECT_GE(play->GetAbsY(), below);
    ASSERT_GT(C().playArea[3]->CountCards(), 0);
    for (int i = 0; i < C().playArea[3]->GetChildCount(); ++i) {
        const GUI* card = C().playArea[3]->GetChild(i);
        if (card->IsVisible()) {
            EXPECT_GE(card->GetAbsY(), below) << "a card at rest";
        }
    }
}

// The message is still accepted for the own chair, so the answer of 1 alone does not tell whether
// a strip was filled.
TEST_F(TableTest, the_own_hand_shown_face_up_stays_in_the_own_hand_and_its_strip_stays_empty)
{
    // The strip of the own view has no place by its seat and would stand at
    // the area's corner, over the game information.
    EXPECT_EQ(Send(ShowHandMsg{kOwnChair, 3, {5, 40, 18}}), 1);
    EXPECT_EQ(C().shownHand[1]->GetChildCount(), 0);
    EXPECT_EQ(Send(ShowHandMsg{kLeft, 3, {5, 40, 18}}), 1);
    EXPECT_EQ(C().shownHand[0]->GetChildCount(), 3) << "another seat's still shows";
}

// Leftovers of an earlier game are set first: a hand, phase 2, unused trusts, the ready signs and
// the result. Every one of them has to be gone or reset after a single message.
TEST_F(TableTest, the_game_start_resets_the_table_and_prepares_the_trust_buttons)
{
    SetTable({5, 18});
    S().phase = 2;
    S().trustAllowance = 0;
    // With an allowance of 0 the new game must begin with none left, whatever this held.
    S().trustsLeft = 5;
    C().start->Show(1);
    C().startSign[0]->Show(1);
    C().untrust->Enable(1);
    C().result->Show(1);
    EXPECT_EQ(Send(GameStartMsg{}), 1);
    EXPECT_EQ(C().start->IsVisible(), 0);
    EXPECT_EQ(C().startSign[0]->IsVisible(), 0);
    EXPECT_EQ(S().phase, 0);
    EXPECT_EQ(S().trustsLeft, 0);
    for (int view = 0; view < 4; ++view) EXPECT_EQ(C().hand[view]->CountCards(), 0) << view;
    EXPECT_EQ(C().trust->IsVisible(), 1);
    EXPECT_EQ(C().untrust->IsVisible(), 0);
    EXPECT_EQ(C().untrust->IsEnabled(), 0);
    EXPECT_EQ(C().result->IsTransitionActive(), 1) << "the result panel slides away";
    // In room mode 3 it goes at once.
    C().result->StopTransition();
    C().result->Show(1);
    bench.fw->SetRoomMode(3);
    EXPECT_EQ(Send(GameStartMsg{}), 1);
    EXPECT_EQ(C().result->IsVisible(), 0);
}

// The base class has already seated four players and attached the area, so they are cleared here
// and replaced. The own user shares chair 2 with the player being watched, which keeps the views
// as in the other tests; chairs 0 and 1 are left empty.
class OnlookerTableTest : public TableTest {
protected:
    OnlookerTableTest()
    {
        bench.fw->ClearPlayers();
        bench.players.clear();
        bench.Seat(3000, kOwnChair, 5, "onlooker", true);
        bench.Seat(2002, kOwnChair, 0, "watched");
        bench.Seat(2003, kRight, 0, "right");
    }
};

// The watched cards are sorted and shown like an own hand, but the hand is disabled because an
// onlooker must not play from it. The other hands are laid out from cardsLeft with the same limit:
// 255 gives 27, 10 stays and 0 leaves an empty hand.
TEST_F(OnlookerTableTest, the_watched_hand_shows_face_up_and_disabled_and_shown_hands_are_ignored)
{
    S().cardsLeft[0] = 255;
    S().cardsLeft[2] = 10;
    S().cardsLeft[3] = 0;
    EXPECT_EQ(Send(WatchedHandMsg{3, {5, 40, 18}}), 1);
    EXPECT_EQ(CardsOf(C().hand[1]), (std::vector<std::uint8_t>{40, 18, 5}));
    EXPECT_EQ(Faces(C().hand[1]), "40 18 5");
    EXPECT_EQ(C().hand[1]->IsEnabled(), 0);
    EXPECT_EQ(C().hand[0]->CountCards(), 27) << "never past 27 cards";
    EXPECT_EQ(C().hand[2]->CountCards(), 10);
    EXPECT_EQ(C().hand[3]->CountCards(), 0);
    EXPECT_EQ(Countdown(COUNTDOWN_RECENTRE), 1);
    EXPECT_EQ(Send(ShowHandMsg{kTop, 3, {5, 40, 18}}), 1);
    // The message was answered with 1 all the same, so the empty strip is the sign that it was
    // ignored.
    EXPECT_EQ(C().shownHand[3]->GetChildCount(), 0);
    // Hand cards disable the own hand for an onlooker.
    EXPECT_EQ(Send(Cards(0, kRight, {55})), 1);
    EXPECT_EQ(C().hand[1]->IsEnabled(), 0);
}

// The counterpart to the onlooker's test: the same message to a seated player is answered with 0
// and must leave the own hand empty.
TEST_F(TableTest, the_watched_hand_is_refused_to_a_player)
{
    EXPECT_EQ(Send(WatchedHandMsg{3, {5, 40, 18}}), 0);
    EXPECT_EQ(C().hand[1]->CountCards(), 0);
}

// [SECTION] the idle table -----------------------------------------------------------------

// The area the painter copies to the window, counted while installed.
struct PresentCounter {
    // Static because the painter takes a plain function, which has no object to count in. Two
    // counters alive together would therefore share these totals.
    static inline long long pixels = 0;
    static inline int presents = 0;
    // Adds up the area of each copy and then passes it on, so the window is painted as it would be
    // without the counter.
    static int Count(plat::HWND window, const Image32& image, const plat::RECT& dst, const plat::RECT& src)
    {
        pixels += static_cast<long long>(dst.right - dst.left) * (dst.bottom - dst.top);
        ++presents;
        return PresentToWindow(window, image, dst, src);
    }
    // Installs the counting function, keeps the one it replaces and starts the totals at 0, so
    // each counter measures its own lifetime. Nested counters must end in reverse order for the
    // right function to come back.
    PresentCounter() : m_old(SetPainterPresent(&Count)) { pixels = 0, presents = 0; }
    ~PresentCounter() { (void)SetPainterPresent(m_old); }
    // A copy would put the old function back a second time when it ended.
    PresentCounter(const PresentCounter&) = delete;
    PresentCounter& operator=(const PresentCounter&) = delete;

private:
    PainterPresentFn m_old;
};

// Brings the table to an ordinary moment of play and then leaves it alone. No countdown is ticked,
// so the clock's digits stand still and any copying in the last 60 frames would come from
// something redrawn without need.
TEST_F(TableTest, a_table_where_nothing_changes_draws_and_presents_nothing_once_its_animations_have_run_out)
{
    EXPECT_EQ(Send(GameStartMsg{}), 1);
    EXPECT_EQ(Send(Cards(2, kOwnChair, kDealt)), 1);
    EXPECT_EQ(Send(TurnMsg{kOwnChair + 1, 15, 1}), 1);
    ASSERT_GT(RunDeal(), 0);
    EXPECT_EQ(Send(RoarOutcomeMsg{0, kOwnChair + 1, 0}), 1);
    EXPECT_EQ(Send(Play(kRight, {40}, HT_ONE)), 1);
    EXPECT_EQ(Send(TurnMsg{kTop + 1, 20, 2}), 1);
    {
        // While the play lands, frames copy what moved.
        PresentCounter moving;
        bench.harness.Frames(5);
        EXPECT_GT(PresentCounter::pixels, 0);
    }
    // Gives the landing and the other movements time to finish before counting begins.
    bench.harness.Frames(120);
    PresentCounter idle;
    bench.harness.Frames(60);
    EXPECT_EQ(PresentCounter::pixels, 0) << PresentCounter::presents << " presents in 60 idle frames";
}

} // namespace

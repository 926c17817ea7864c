// The player's actions through real clicks on the game area's buttons and
// the own hand's cards (the platform's input through the kernel), with the
// own user at chair 2: playing a valid and an invalid selection (the 42
// bytes of 1036 written out by hand), passing, hints, right clicks, trust,
// roar, asking to see cards, arranging and sorting the hand, the last
// round, the history, starting a new game; the dialogs' results, the answer
// to a request to see cards, and the award link.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/shell/uiButton.h"
#include "game/AwardDialog.h"
#include "game/GameAreaTestSupport.h"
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
#include "platform/headless/HeadlessBackend.h"

namespace {

using areatest::Bytes;
using areatest::GameAreaBench;
using gametest::TakePlayedEffects;

// Deal passes the same width and height to LayoutPlayArea as the constructor passes to Attach. If
// they differed, the hand would be laid out for another size than the area has.
constexpr int kW = 805, kH = 560;
// Three numberings meet in these tests. The own user is chair 2, appears in view 1 (hand[1],
// cardsLeft[1]), and has the turn when State().turn is 3, since turn holds the chair plus 1.
constexpr int kOwnChair = 2;

// 1036 as the client sends it, byte by byte: chair, count, no voice, the
// declared type (4 bytes), 27 cards, the joker map (8 bytes).
std::vector<std::uint8_t> Play(std::uint8_t chair, std::vector<std::uint8_t> cards, std::uint8_t type)
{
    // The zero fill does part of the work: unused card slots, the joker map and the upper bytes of
    // the type stay 0. The sizes add up as 7 bytes of head, 27 of cards and 8 of map, which is 42.
    std::vector<std::uint8_t> m(42, 0);
    m[0] = chair;
    m[1] = static_cast<std::uint8_t>(cards.size());
    // The type takes bytes 3 to 6, low byte first, so a pair is 2, 0, 0, 0 and writing byte 3 is
    // enough for the small values used here.
    m[3] = type;
    // Callers must pass at most 27 cards, already in the order the client sends them, because
    // nothing is sorted or cut here. An empty list with type 0 gives the message of a pass.
    for (std::size_t i = 0; i < cards.size(); ++i) m[7 + i] = cards[i];
    return m;
}

// googletest builds a new fixture for each test, so state changed in one test does not reach the
// next. Tests set up the table through State() and the helpers, act by clicks, and then read back
// the controls, the sent messages and the played effects.
class ActionsTest : public ::testing::Test {
protected:
    ActionsTest()
    {
        // The four chairs are taken before Attach, so the area comes up with a full table and with
        // the own user as a player. Tests about onlookers replace the own player later.
        bench.SeatOwn(kOwnChair);
        bench.Seat(2003, 3, 0, "right");
        bench.Seat(2000, 0, 0, "top");
        bench.Seat(2001, 1, 0, "left");
        area = bench.Attach(kW, kH);
        // EXPECT is used because googletest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_NE(area, nullptr);
        bench.harness.Frames(1);
        // Reading the effects also empties the list. Dropping what the setup played lets a test
        // compare the complete list with its own clicks.
        TakePlayedEffects();
    }

    // The reference is const but holds pointers, so tests can still change the controls through
    // it, as in C().play->Enable(1).
    const GameChildren& C() const { return area->Children(); }
    uiPlayCards* Own() const { return area->Children().hand[1]; }

    // A real click in the middle of a control; the next click is no double
    // click.
    void ClickOn(const GUI* control, plat::input::Button b = plat::input::Button::Left)
    {
        // The click goes to a screen position, not to the control itself. A control at x 100 with
        // width 60 is clicked at 130, and whatever lies in front at that point gets the click, so
        // the target must be visible and uncovered.
        bench.harness.Click(control->GetAbsX() + control->GetWidth() / 2, control->GetAbsY() + control->GetHeight() / 2,
                            b);
        // The wait moves the clock but does not finish slides or fades, which advance with the
        // frames. After ClickOn a panel that began to slide is therefore still moving, and tests
        // that need its end run more frames.
        bench.harness.Wait(1000);
        bench.harness.Frames(1);
    }
    // A real click on the visible strip of the own hand's card k.
    void ClickCard(int k, plat::input::Button b = plat::input::Button::Left)
    {
        // k is a position in the hand's present order, not a card number. After arranging or
        // sorting, the same k means another card.
        const GUI* card = Own()->GetChild(k);
        // The point is near the left edge because the cards overlap: the middle of a card can lie
        // under the next one, which would then get the click.
        bench.harness.Click(card->GetAbsX() + 5, card->GetAbsY() + 40, b);
        bench.harness.Wait(1000);
        bench.harness.Frames(1);
    }
    void Deal(const std::vector<std::uint8_t>& cards)
    {
        Own()->SetCards(cards.data(), static_cast<int>(cards.size()), 0, 0);
        Own()->ArrangeNow();
        // The count in the state is kept equal to the hand before the layout for view 1 runs. The
        // frame at the end brings the cards to their places, so that ClickCard can aim at them.
        area->State().cardsLeft[1] = static_cast<std::uint8_t>(cards.size());
        area->LayoutPlayArea(kW, kH, 1);
        bench.harness.Frames(1);
    }
    // The result follows the order of the hand, not the order of the clicks: clicking 18 and then
    // 5 in the hand 3, 5, 18, 40 gives 5, 18.
    std::vector<std::uint8_t> Selected() const
    {
        std::uint8_t b[27];
        const int n = Own()->GetSelectedCards(b, 27);
        return std::vector<std::uint8_t>(b, b + n);
    }
    // This works for any card control, so tests use it for the previous plays too. The order
    // returned is the order in the control, which the tests for arranging and sorting rely on.
    std::vector<std::uint8_t> HandCards(const uiPlayCards* hand) const
    {
        std::uint8_t b[27];
        const int n = hand->GetCards(b, 27);
        return std::vector<std::uint8_t>(b, b + n);
    }
    // The own turn of the play phase, as the turn's handler leaves it: play,
    // pass and hint shown, the pass enabled unless a free lead.
    void OwnTurnToPlay(int lastPlayView = kNoView)
    {
        // Phase and turn are set before UpdateTurnButtons because the buttons it shows follow from
        // them. The cards to be beaten are not set here: a test that follows a play must fill
        // currentPlays and lastDeclaredType itself, and pass the view that played.
        GameTableState& s = area->State();
        s.phase = 2;
        s.turn = kOwnChair + 1;
        s.lastPlayView = static_cast<std::uint8_t>(lastPlayView);
        area->UpdateTurnButtons(0);
        C().pass->Enable(lastPlayView == kNoView ? 0 : 1);
        // Play starts disabled, and the clicks on cards that follow enable it once the selection
        // may be played. A test that finds it enabled therefore knows the selection was checked.
        C().play->Enable(0);
        bench.harness.Frames(1);
    }
    // The messages sent since the last call, as "id: bytes".
    std::vector<std::string> Sent() { return areatest::TakeSent(*bench.fw); }
    // This builds the same text as Sent() returns, for example a string starting with "1037: " for
    // id 1037, so a failed comparison prints both messages in readable form.
    static std::string Msg(int id, const std::vector<std::uint8_t>& bytes) { return std::to_string(id) + ": " + Bytes(bytes); }

    GameAreaBench bench;
    // Set from Attach in the constructor and not deleted by the fixture.
    GameUI* area = nullptr;
};

// [SECTION] playing ----------------------------------------------------------------

TEST_F(ActionsTest, a_valid_selection_played_sends_the_42_bytes_of_1036_and_hides_play_pass_and_hint)
{
    Deal({3, 5, 18, 40}); // 3, 5 of diamonds, 5 of clubs, A of spades
    OwnTurnToPlay();
    // The higher card is clicked first on purpose: the message must still carry 5 before 18.
    ClickCard(2); // the 5 of clubs
    ClickCard(1); // the 5 of diamonds
    EXPECT_EQ(Selected(), (std::vector<std::uint8_t>{5, 18}));
    EXPECT_EQ(TakePlayedEffects(), "game.snd_selected, game.snd_selected");
    // An ASSERT, because a click on the disabled button would send nothing and the checks below
    // would fail for a misleading reason.
    ASSERT_EQ(C().play->IsEnabled(), 1) << "a pair may lead";
    // The expected bytes are spelled out here instead of being built with Play, which gives the
    // layout a check of its own. Nine leading bytes and 33 zeros make the 42.
    ClickOn(C().play);
    // Chair 2, two cards, voice on, declared a pair (2), the cards sorted,
    // no jokers.
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1036, {2, 2, 0, 2, 0, 0, 0, 5, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0})}));
    // No answer from the server is fed in, so the buttons are hidden by the click itself.
    EXPECT_EQ(C().play->IsVisible(), 0);
    EXPECT_EQ(C().pass->IsVisible(), 0);
    EXPECT_EQ(C().hint->IsVisible(), 0);
}

TEST_F(ActionsTest, a_play_that_may_not_follow_the_last_one_is_refused_and_the_disabled_button_sends_nothing)
{
    Deal({3, 4, 9, 10});
    // The left seat led a pair of Ks.
    area->State().currentPlays[0][0] = 13;
    // Cards 13 apart have the same rank in different suits: 13 and 26 are both Ks. Slots left at 0
    // hold no card.
    area->State().currentPlays[0][1] = 26;
    area->State().lastDeclaredType = HT_TWO;
    OwnTurnToPlay(0);
    ClickCard(0);
    ClickCard(1); // 3 and 4: no play at all
    EXPECT_EQ(C().play->IsEnabled(), 0);
    EXPECT_EQ(C().play->GetPlayer()->GetIndex(), 3) << "the disabled look";
    // Here the click is stopped by the disabled button, so the three turn buttons stay as they
    // were. The second half of the test gets past that to the check behind it.
    ClickOn(C().play);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(C().play->IsVisible(), 1) << "a refused click changes nothing";

    // The play button's own check: a single does not follow a pair.
    ClickCard(1);
    EXPECT_EQ(Selected(), (std::vector<std::uint8_t>{3}));
    // Card 4 was deselected by its second click, which leaves the single 3 against a pair.
    // Enabling the button by hand lets the click through, so the refusal has to come from the
    // check of the selection.
    C().play->Enable(1); // as a stale look would leave it
    bench.harness.Frames(1);
    ClickOn(C().play);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(C().play->IsEnabled(), 0);
    EXPECT_EQ(C().play->GetPlayer()->GetIndex(), 3);
    // Unlike the click on the disabled button, this refused click does take the turn's buttons
    // away, although no message went out.
    EXPECT_EQ(C().play->IsVisible(), 0);
    EXPECT_EQ(C().pass->IsVisible(), 0);
    EXPECT_EQ(C().hint->IsVisible(), 0);
    // Shown again it still refuses the click.
    C().play->Show(1);
    bench.harness.Frames(1);
    ClickOn(C().play);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ActionsTest, pass_sends_1036_without_cards_clears_the_selection_and_hides_the_turns_buttons)
{
    Deal({3, 4, 9});
    area->State().currentPlays[3][0] = 40;
    area->State().lastDeclaredType = HT_ONE;
    // View 3 is passed to match the row of currentPlays filled above. With a view given the pass
    // is enabled; with kNoView the click on it would do nothing.
    OwnTurnToPlay(3);
    // A card is selected so that the test can see it left out of the message, which must have
    // count 0, and deselected afterwards.
    ClickCard(0);
    TakePlayedEffects();
    ClickOn(C().pass);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1036, Play(kOwnChair, {}, 0))}));
    EXPECT_EQ(TakePlayedEffects(), "game.sndbutton");
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(C().play->IsEnabled(), 0);
    for (const uiButton* b : {C().pass, C().play, C().hint}) EXPECT_EQ(b->IsVisible(), 0) << b->GetName();
}

std::vector<HintCandidate> Singles(const std::vector<std::uint8_t>& cards)
{
    // The candidates are made by hand and pushed into the state, so the hint tests cover stepping
    // through a list and do not depend on how the game finds its hints.
    std::vector<HintCandidate> out;
    for (std::uint8_t c : cards) {
        HintCandidate h;
        h.count = 1;
        h.cards[0] = c;
        out.push_back(h);
    }
    return out;
}

TEST_F(ActionsTest, hints_cycle_through_the_candidates_and_start_again_at_0)
{
    // The hand holds an 8 that is not among the five candidates. A hint that walked through the
    // hand would reach it on the sixth click, while one that walks through the list returns to 3.
    Deal({3, 4, 5, 6, 7, 8});
    OwnTurnToPlay(kNoView); // a free lead: every single may lead
    for (const HintCandidate& h : Singles({3, 4, 5, 6, 7})) area->State().hints.push_back(h);
    area->State().hintIndex = 0;
    std::vector<std::uint8_t> shown;
    for (int i = 0; i < 6; ++i) {
        ClickOn(C().hint);
        // One card after each click shows that a hint replaces the previous selection instead of
        // adding to it.
        ASSERT_EQ(Selected().size(), 1u);
        shown.push_back(Selected()[0]);
        EXPECT_EQ(C().play->IsEnabled(), 1);
    }
    EXPECT_EQ(shown, (std::vector<std::uint8_t>{3, 4, 5, 6, 7, 3}));
    // Finding the name at position 0 only requires the list of effects to begin with the button's
    // sound. What follows it is left open.
    EXPECT_EQ(TakePlayedEffects().find("game.sndbutton"), 0u);

    // A new own turn makes three candidates and starts at 0.
    area->State().hints.clear();
    // The candidates run against the order of the hand, so getting 8 first shows that the order of
    // the list counts.
    for (const HintCandidate& h : Singles({8, 7, 6})) area->State().hints.push_back(h);
    area->State().hintIndex = 0;
    ClickOn(C().hint);
    EXPECT_EQ(Selected(), (std::vector<std::uint8_t>{8}));
    // An index the candidates do not reach restarts at 0.
    area->State().hintIndex = 4;
    ClickOn(C().hint);
    EXPECT_EQ(Selected(), (std::vector<std::uint8_t>{8}));
    EXPECT_EQ(area->State().hintIndex, 1);

    // Not the own turn: the hint does nothing.
    area->State().turn = 1;
    // The selection is emptied first so that a hint taking effect out of turn would be seen.
    Own()->ClearSelection(1);
    TakePlayedEffects();
    ClickOn(C().hint);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(TakePlayedEffects(), "");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ActionsTest, a_hint_without_candidates_passes_only_while_the_pass_button_is_shown_and_enabled)
{
    Deal({3, 4});
    area->State().currentPlays[0][0] = 54; // the big joker: nothing follows
    area->State().lastDeclaredType = HT_ONE;
    // The list of hints is still empty, so the hint can only turn into a pass. The test then tries
    // the two conditions in turn: shown but disabled, enabled but hidden, and finally both met.
    OwnTurnToPlay(kNoView);
    ASSERT_EQ(C().pass->IsEnabled(), 0) << "a free lead cannot pass";
    ClickOn(C().hint);
    EXPECT_TRUE(Sent().empty());

    C().pass->Enable(1);
    C().pass->Show(0);
    bench.harness.Frames(1);
    ClickOn(C().hint);
    EXPECT_TRUE(Sent().empty()) << "hidden";

    C().pass->Show(1);
    // The selected card gives the pass something to clear, and must not appear in the message.
    ClickCard(0);
    bench.harness.Frames(1);
    ClickOn(C().hint);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1036, Play(kOwnChair, {}, 0))}));
    EXPECT_TRUE(Selected().empty());
}

// [SECTION] right clicks ----------------------------------------------------------------

TEST_F(ActionsTest, a_right_click_on_a_card_plays_a_valid_selection_or_passes_with_nothing_selected)
{
    Deal({3, 4, 9, 22});
    area->State().currentPlays[0][0] = 8;
    area->State().currentPlays[0][1] = 21;
    area->State().lastDeclaredType = HT_TWO;
    OwnTurnToPlay(0);
    ClickCard(2);
    ClickCard(3); // the 9s follow the 8s
    ASSERT_EQ(C().play->IsEnabled(), 1);
    TakePlayedEffects();
    // The card under the pointer is the unselected 3, yet the selected pair 9 and 22 is what gets
    // played. The right click acts on the selection, not on the card it hits.
    ClickCard(0, plat::input::Button::Right);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1036, Play(kOwnChair, {9, 22}, 2))}));
    EXPECT_EQ(TakePlayedEffects(), "game.snd_selected");

    // Nothing selected, the pass shown and enabled: a pass.
    Own()->ClearSelection(1);
    // The play before hid the turn's buttons, so the turn is set up again. Without that the hidden
    // pass would block the second case.
    OwnTurnToPlay(0);
    ClickCard(1, plat::input::Button::Right);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1036, Play(kOwnChair, {}, 0))}));

    // On a free lead the pass is disabled: nothing.
    OwnTurnToPlay(kNoView);
    ClickCard(1, plat::input::Button::Right);
    EXPECT_TRUE(Sent().empty());
    // Not the own turn: only the sound.
    area->State().turn = 1;
    // The pass is enabled so that the turn alone is left to prevent the message.
    C().pass->Enable(1);
    TakePlayedEffects();
    ClickCard(1, plat::input::Button::Right);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(TakePlayedEffects(), "game.snd_selected");
}

TEST_F(ActionsTest, a_right_click_on_the_bare_area_clears_the_selection_and_checks_the_play_button)
{
    Deal({3, 16, 9});
    area->State().turn = 1; // not the own turn
    area->State().phase = 2;
    // 3 and 16 are both 3s and so a pair, which matters in the second half, where the selection
    // must enable the play button.
    ClickCard(0);
    ClickCard(1);
    ASSERT_EQ(Selected().size(), 2u);
    // The point is given directly because it must hit the area itself, away from cards and
    // buttons. No wait is needed, since the next click comes from ClickCard with the other mouse
    // button.
    bench.harness.Click(area->GetAbsX() + 700, area->GetAbsY() + 150, plat::input::Button::Right);
    bench.harness.Frames(1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(Sent().empty());

    // On the own turn with a valid selection the play button goes off too.
    OwnTurnToPlay();
    ClickCard(0);
    ClickCard(1);
    ASSERT_EQ(C().play->IsEnabled(), 1);
    bench.harness.Click(area->GetAbsX() + 700, area->GetAbsY() + 150, plat::input::Button::Right);
    bench.harness.Frames(1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(C().play->IsEnabled(), 0) << "nothing selected does not pass";
    EXPECT_TRUE(Sent().empty());
}

// [SECTION] the other buttons ------------------------------------------------------------

TEST_F(ActionsTest, trust_and_untrust_ask_the_server_but_not_in_phase_0_nor_for_an_onlooker)
{
    area->UpdateStatusButtons(0);
    area->EnableTableButtons(1);
    bench.harness.Frames(1);
    ClickOn(C().trust);
    // The sound is played although nothing is sent, so the effect alone does not show that a
    // request went out.
    EXPECT_TRUE(Sent().empty()) << "phase 0";
    EXPECT_EQ(TakePlayedEffects(), "game.sndbutton");

    area->State().phase = 2;
    ClickOn(C().trust);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1032, {2, 1})}));
    EXPECT_EQ(C().trust->IsVisible(), 1) << "the buttons wait for the server's 1032";
    // The server's answer would swap the two buttons. As none arrives here, untrust is shown by
    // hand; the second byte of the message is 1 for trust and 2 for untrust.
    C().untrust->Show(1);
    bench.harness.Frames(1);
    ClickOn(C().untrust);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1032, {2, 2})}));

    bench.fw->ClearPlayers();
    // The user keeps chair and id but now has status 5, an onlooker. The buttons are not updated
    // on purpose: untrust is still there to click, so it must be the status that stops the
    // message.
    bench.Seat(1000 + kOwnChair, kOwnChair, 5, "me", true);
    ClickOn(C().untrust);
    EXPECT_TRUE(Sent().empty()) << "an onlooker";
}

TEST_F(ActionsTest, roar_and_no_roar_send_1037_and_hide_both_buttons)
{
    area->State().phase = 1;
    area->State().turn = kOwnChair + 1;
    area->UpdateTurnButtons(0);
    bench.harness.Frames(1);
    ASSERT_EQ(C().roar->IsVisible(), 1);
    ClickOn(C().roar);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1037, {2, 1})}));
    EXPECT_EQ(C().roar->IsVisible(), 0);
    EXPECT_EQ(C().noRoar->IsVisible(), 0);
    // The first answer hid both buttons, so they are brought back before the other one can be
    // clicked. The state still says phase 1 and own turn, which makes this call show them again.
    area->UpdateTurnButtons(0);
    bench.harness.Frames(1);
    ClickOn(C().noRoar);
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1037, {2, 0})}));
    EXPECT_EQ(C().roar->IsVisible(), 0);
    EXPECT_EQ(C().noRoar->IsVisible(), 0);
}

TEST_F(ActionsTest, see_cards_asks_for_the_watched_chair_and_only_an_onlooker_asks)
{
    // For a player this button is normally hidden. Showing it by hand lets the click arrive, so
    // the check of the status is what is tested.
    C().seeCards->Show(1);
    bench.harness.Frames(1);
    ClickOn(C().seeCards);
    EXPECT_TRUE(Sent().empty()) << "a player sees his own cards";

    bench.fw->ClearPlayers();
    bench.Seat(1000 + kOwnChair, kOwnChair, 5, "me", true); // watching chair 2
    area->UpdateStatusButtons(5);
    bench.harness.Frames(1);
    ClickOn(C().seeCards);
    // The request has a fixed 40 bytes with the watched chair in byte 0; the rest must be 0.
    std::vector<std::uint8_t> request(40, 0);
    request[0] = 2;
    EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1029, request)}));
    // The button goes off with the request, so another click does not send a second one.
    EXPECT_EQ(C().seeCards->IsEnabled(), 0);
}

TEST_F(ActionsTest, arrange_puts_the_selected_cards_first_in_play_phases_and_always_disables_play)
{
    Deal({3, 4, 5, 6, 7});
    area->UpdateStatusButtons(0);
    area->EnableTableButtons(1);
    area->State().phase = 2;
    ClickCard(2);
    ClickCard(4);
    // Enabled by hand, so that the 0 below must come from the arranging and not from the earlier
    // check of the selection.
    C().play->Enable(1);
    TakePlayedEffects();
    ClickOn(C().arrange);
    EXPECT_EQ(HandCards(Own()), (std::vector<std::uint8_t>{5, 7, 3, 4, 6}));
    EXPECT_EQ(C().play->IsEnabled(), 0);
    EXPECT_EQ(TakePlayedEffects(), "game.sndbutton");

    area->State().phase = 0;
    // Position 4 now holds the 6, because the order changed above. If phase 0 still arranged, the
    // 6 would move forward.
    ClickCard(4);
    C().play->Enable(1);
    TakePlayedEffects();
    ClickOn(C().arrange);
    EXPECT_EQ(HandCards(Own()), (std::vector<std::uint8_t>{5, 7, 3, 4, 6})) << "phase 0: the order stays";
    EXPECT_EQ(C().play->IsEnabled(), 0);
    EXPECT_EQ(TakePlayedEffects(), "");
}

TEST_F(ActionsTest, sort_arranges_by_groups_first_and_by_rank_the_next_time)
{
    // 5 of diamonds, K of diamonds, three 3s, the big joker.
    Deal({5, 13, 3, 16, 29, 54});
    area->UpdateStatusButtons(0);
    area->EnableTableButtons(1);
    bench.harness.Frames(1);
    // The three 3s are what tells the two orders apart: by groups they come before the K and the
    // 5, by rank after them. The joker leads in both.
    ClickOn(C().sort);
    const std::vector<std::uint8_t> grouped = HandCards(Own());
    ASSERT_EQ(grouped.size(), 6u);
    EXPECT_EQ(grouped[0], 54) << "the joker first";
    // Within a group the higher card number comes first, here 29, 16, 3.
    EXPECT_EQ((std::vector<std::uint8_t>(grouped.begin() + 1, grouped.begin() + 4)),
              (std::vector<std::uint8_t>{29, 16, 3}))
        << "then the largest group";
    EXPECT_EQ((std::vector<std::uint8_t>(grouped.begin() + 4, grouped.end())), (std::vector<std::uint8_t>{13, 5}))
        << "then the singles, highest first";
    EXPECT_EQ(C().play->IsEnabled(), 0);
    ClickOn(C().sort);
    EXPECT_EQ(HandCards(Own()), (std::vector<std::uint8_t>{54, 13, 5, 29, 16, 3})) << "by rank, highest first";
    ClickOn(C().sort);
    EXPECT_EQ(HandCards(Own()), grouped) << "and by groups again";
}

TEST_F(ActionsTest, the_last_round_shows_the_previous_plays_for_two_seconds_and_its_end_restores_the_table)
{
    area->UpdateStatusButtons(0);
    area->EnableTableButtons(1);
    GameTableState& s = area->State();
    s.phase = 0;
    s.previousPlays[0][0] = 5;
    s.previousPlays[0][1] = 40;
    // The 55 stands before the 9 so that the test shows it is skipped and does not end the row.
    s.previousPlays[2][0] = 55; // a hidden card is not shown
    s.previousPlays[2][1] = 9;
    bench.harness.Frames(1);
    ClickOn(C().lastRound);
    EXPECT_EQ(bench.fw->countdowns.count(COUNTDOWN_LAST_ROUND), 0u) << "only in the play phase";

    s.phase = 2;
    ClickOn(C().lastRound);
    // The countdown starts at 2 and ends on the tick that reaches 0, so the three ticks further
    // down see 2, 1 and 0. After two of them the table must still be covered.
    EXPECT_EQ(bench.fw->countdowns[COUNTDOWN_LAST_ROUND], 2);
    EXPECT_EQ(HandCards(C().previousArea[0]), (std::vector<std::uint8_t>{40, 5})) << "highest first";
    EXPECT_EQ(HandCards(C().previousArea[2]), (std::vector<std::uint8_t>{9}));
    EXPECT_EQ(HandCards(C().previousArea[1]).size(), 0u);
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        EXPECT_EQ(C().playArea[view]->IsVisible(), 0);
        // Views 1 and 3 have rows of zeros in previousPlays, and an empty row counts as a pass.
        // The signs of the current round stay hidden meanwhile.
        EXPECT_EQ(C().passSign2[view]->IsVisible(), view == 1 || view == 3 ? 1 : 0) << "passed in the last round";
        EXPECT_EQ(C().passSign[view]->IsVisible(), 0);
    }
    // Children with a higher index are drawn later, so this one lies over the play areas.
    EXPECT_EQ(area->GetChildIndex(C().previousArea[0]) > area->GetChildIndex(C().playArea[3]), true) << "in front";

    bench.fw->TickCountdowns(); // 2
    bench.fw->TickCountdowns(); // 1
    EXPECT_EQ(C().playArea[0]->IsVisible(), 0);
    bench.fw->TickCountdowns(); // 0: the end
    EXPECT_EQ(bench.fw->countdowns.count(COUNTDOWN_LAST_ROUND), 0u);
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE(view);
        EXPECT_EQ(HandCards(C().previousArea[view]).size(), 0u);
        EXPECT_EQ(C().playArea[view]->IsVisible(), 1);
        EXPECT_EQ(C().passSign2[view]->IsVisible(), 0);
    }

    // With no previous plays at all nothing happens.
    std::memset(s.previousPlays, 0, sizeof s.previousPlays);
    ClickOn(C().lastRound);
    EXPECT_EQ(bench.fw->countdowns.count(COUNTDOWN_LAST_ROUND), 0u);
    EXPECT_EQ(C().playArea[0]->IsVisible(), 1);
}

TEST_F(ActionsTest, the_history_slides_down_and_up_and_a_click_while_it_moves_is_refused)
{
    area->State().totalScores[3] = 120;
    ClickOn(C().historyDown);
    EXPECT_EQ(area->State().historyShown, 1);
    EXPECT_EQ(C().history->IsSliding(), 1);
    EXPECT_EQ(C().historyUp->IsVisible(), 1);
    EXPECT_EQ(C().historyDown->IsVisible(), 0);
    // The entries are ordered by chair, not by view: the own name is at 2, and the 120 put into
    // totalScores[3] appears beside the name seated at chair 3.
    const HistoryEntries& entries = C().history->GetTable()->GetEntries();
    EXPECT_EQ(entries.count, 4) << "every chair";
    EXPECT_STREQ(entries.names[3], "right");
    EXPECT_STREQ(entries.names[2], "me");
    EXPECT_EQ(entries.totals[3], 120);

    ClickOn(C().historyUp); // still moving
    // The refused click must leave the flag in step with the panel. If it stayed flipped, the next
    // click would move the history the wrong way.
    EXPECT_EQ(area->State().historyShown, 1) << "flipped back";
    EXPECT_EQ(C().historyUp->IsVisible(), 1);

    // Twelve frames let the slide finish. The ASSERT guards the next click, which would be refused
    // again if the panel were still moving.
    bench.harness.Frames(12);
    ASSERT_EQ(C().history->IsDown(), 1);
    ClickOn(C().historyUp);
    EXPECT_EQ(area->State().historyShown, 0);
    EXPECT_EQ(C().historyUp->IsVisible(), 0);
    EXPECT_EQ(C().historyDown->IsVisible(), 1);
}

// [SECTION] a new game -------------------------------------------------------------------

TEST_F(ActionsTest, start_tells_the_server_the_player_is_ready_and_clears_the_table)
{
    // Mode 0 stands for the rooms where the start cancels the automatic leave; in 300, 200 and 3
    // the countdown must survive it.
    for (int mode : {0, 300, 200, 3}) {
        SCOPED_TRACE("room mode " + std::to_string(mode));
        bench.fw->SetRoomMode(mode);
        // One bench serves all four modes, so the counter is reset and the table filled again on
        // each pass.
        bench.fw->readies = 0;
        bench.fw->SetCountdown(COUNTDOWN_LEAVE, 10);
        const std::uint8_t cards[3] = {3, 4, 5};
        for (int view = 0; view < 4; ++view) {
            C().playArea[view]->SetCards(cards, 3, 0, 0);
            C().hand[view]->SetCards(cards, 3, view != 1, 0);
            C().shownHand[view]->SetCards(cards, 3);
            C().passSign[view]->Show(1);
            C().passSign2[view]->Show(1);
            C().seat[view]->Show(1);
            C().seat[view]->ShowHost(1);
        }
        C().clock->Show(1);
        C().ownTrustSign->Show(1);
        // Both away from the start button, which they would cover.
        C().result->SetPosition(0, 0);
        C().award->SetPosition(420, 0);
        C().result->Show(1);
        C().award->Show(1);
        // The positions are taken before the click because the slides are measured against them.
        const int resultY = C().result->GetY(), awardX = C().award->GetX();
        C().start->Show(1);
        bench.harness.Frames(1);
        ClickOn(C().start);

        EXPECT_EQ(bench.fw->readies, 1) << "framework message 8";
        EXPECT_EQ(C().start->IsVisible(), 0);
        for (int view = 0; view < 4; ++view) {
            SCOPED_TRACE(view);
            EXPECT_EQ(C().playArea[view]->CountCards(), 0);
            EXPECT_EQ(C().hand[view]->CountCards(), 0);
            EXPECT_EQ(C().shownHand[view]->GetChildCount(), 0);
            EXPECT_EQ(C().passSign[view]->IsVisible(), 0);
            EXPECT_EQ(C().passSign2[view]->IsVisible(), 0);
            EXPECT_EQ(C().seat[view]->GetHostSign()->IsVisible(), 0) << "reset";
        }
        EXPECT_EQ(C().clock->IsVisible(), 0);
        EXPECT_EQ(C().ownTrustSign->IsVisible(), 0);
        // The result panel slides 20 px up while fading, the certificate
        // 20 px on to the right.
        EXPECT_TRUE(C().result->IsTransitionActive());
        // While the fade runs, the panel is already no longer showing but its transition is
        // active. IsVisible turns 0 after the further frames below.
        EXPECT_FALSE(C().result->IsShowing());
        EXPECT_TRUE(C().award->IsTransitionActive());
        bench.harness.Frames(12);
        EXPECT_EQ(C().result->GetY(), resultY - 20);
        EXPECT_EQ(C().award->GetX(), awardX + 20);
        EXPECT_EQ(C().result->IsVisible(), 0);
        EXPECT_EQ(C().award->IsVisible(), 0);
        const bool kept = mode == 300 || mode == 200 || mode == 3;
        EXPECT_EQ(bench.fw->countdowns.count(COUNTDOWN_LEAVE), kept ? 1u : 0u) << "the automatic leave";
        // Each panel ended 20 px away from where it began, so the coordinate that moved is put
        // back before the next mode.
        C().result->SetPosition(C().result->GetX(), resultY);
        C().award->SetPosition(awardX, C().award->GetY());
        bench.fw->SetCountdown(COUNTDOWN_LEAVE, 0);
    }
}

// [SECTION] dialogs and prompts ----------------------------------------------------------

TEST_F(ActionsTest, the_settings_dialogs_ok_sets_sound_top_most_and_flash_and_clears_the_animations_flag)
{
    // Set to 1 beforehand, so that the 0 expected afterwards must have been written by the
    // dialog's result.
    area->State().settings.animations = 1;
    SettingsDialog* dialog = C().settings;
    dialog->SetStyle(1);
    dialog->Open(0, 1, 0, 0);
    bench.harness.Frames(15);
    ClickOn(dialog->GetBox(0)); // sound
    ClickOn(dialog->GetBox(1)); // on top
    ClickOn(dialog->GetBox(2)); // flash
    ClickOn(dialog->GetOkButton());
    const GameSettings& s = area->State().settings;
    // The digits stand for sound, animations, on top and flash, so 1011 means that animations
    // alone is off. Joining them shows the four values together when the check fails.
    EXPECT_EQ(std::to_string(s.sound) + std::to_string(s.animations) + std::to_string(s.onTop) + std::to_string(s.flash),
              "1011");
    EXPECT_EQ(area->IsSoundMuted(), 0);
    EXPECT_TRUE(plat::headless::Current()->Window(bench.harness.Window())->topMost);

    // An empty dialog sends 0: everything off.
    area->OnEvent(dialog, EV_DIALOG_RESULT, 0, 0);
    EXPECT_EQ(area->IsSoundMuted(), 1);
    EXPECT_FALSE(plat::headless::Current()->Window(bench.harness.Window())->topMost);
}

TEST_F(ActionsTest, each_dialogs_result_is_told_apart_by_its_sender)
{
    const std::uint8_t cards[2] = {3, 4};
    // The two cards serve as a marker: a result wrongly taken for the result panel's would clear
    // them.
    C().playArea[0]->SetCards(cards, 2, 0, 0);
    // The exit dialog and the refusal notice only inform.
    C().exitDialog->Show(1);
    C().refusalNotice->Show(1);
    bench.harness.Frames(1);
    ClickOn(C().exitDialog->GetOkButton());
    ClickOn(C().refusalNotice->GetOkButton());
    EXPECT_TRUE(bench.fw->closes.empty());
    EXPECT_EQ(C().playArea[0]->CountCards(), 2);

    // The onlooker notice, with the same 1: the client leaves.
    C().onlookerNotice->Show(1);
    bench.harness.Frames(1);
    ClickOn(C().onlookerNotice->GetOkButton());
    EXPECT_EQ(bench.fw->closes, (std::vector<int>{0}));

    // The result panel's OK (0) clears the table.
    C().shownHand[2]->SetCards(cards, 2);
    C().passSign[1]->Show(1);
    C().result->Show(1);
    // The panel is brought to the front so that the click at its button is not caught by a dialog
    // lying over it.
    C().result->BringToFront();
    bench.harness.Frames(1);
    ClickOn(C().result->GetOkButton());
    EXPECT_EQ(C().playArea[0]->CountCards(), 0);
    EXPECT_EQ(C().shownHand[2]->GetChildCount(), 0);
    EXPECT_EQ(C().passSign[1]->IsVisible(), 0);
    EXPECT_EQ(bench.fw->closes, (std::vector<int>{0})) << "the 0 of the result panel is not the settings' 0";
    // Had the 0 been read as the settings' result, the sound would now be muted.
    EXPECT_EQ(area->IsSoundMuted(), 0);
}

TEST_F(ActionsTest, the_answer_to_a_request_to_see_cards_sends_1030_with_the_kept_value_and_returns_the_prompt)
{
    struct Case {
        const char* name;
        bool ok;
        int value;
        std::uint8_t answer;
    };
    // The second value has four different bytes, so a cut or reordered copy would show in the
    // message.
    const Case cases[] = {{"yes", true, 77, 1}, {"no", false, 0x01020304, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConfirmDialog* prompt = area->OpenShowCardsPrompt(k.value, "看客");
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->GetParent(), area);
        EXPECT_STREQ(prompt->GetMessage()->GetText(), "玩家看客\n申请看你的牌,是否允许");
        bench.harness.Frames(1);
        ClickOn(k.ok ? prompt->GetOkButton() : prompt->GetCancelButton());
        std::vector<std::uint8_t> answer(37, 0);
        answer[32] = k.answer;
        // The answer is at byte 32 and the value fills 33 to 36, which makes 37 bytes. memcpy is
        // used because an int at offset 33 is not aligned; 0x01020304 is sent as 4, 3, 2, 1 on a
        // little-endian machine.
        std::memcpy(&answer[33], &k.value, 4);
        EXPECT_EQ(Sent(), (std::vector<std::string>{Msg(1030, answer)}));
        EXPECT_EQ(prompt->GetParent(), nullptr) << "out of the tree";
        // The count is still 1 after the second case, so the second prompt was taken from the
        // pool. A newly made one would have raised it to 2.
        EXPECT_EQ(CountPooledConfirmDialogs(), 1) << "back in the pool";
    }
    // A confirm answer from anything else is no answer.
    EXPECT_EQ(area->OnEvent(C().exitDialog, EV_CONFIRM_RESULT, 1, 0), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ActionsTest, the_award_link_opens_only_web_addresses_and_only_with_the_award_flag)
{
    struct Case {
        const char* link;
        int awardFlag;
        bool opened;
    };
    // The cases cover an upper-case scheme, other schemes, an empty link, a scheme with nothing
    // after it, and a good address with the flag off.
    const Case cases[] = {
        {"http://kelvane.example/award", 1, true},
        {"HTTPS://kelvane.example/award?id=1", 1, true},
        {"file:///etc/passwd", 1, false},
        {"javascript:alert(1)", 1, false},
        {"C:\\x.exe", 1, false},
        {"", 1, false},
        {"http://", 1, false},
        {"http://kelvane.example/award", 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.link);
        area->State().awardFlag = static_cast<std::uint8_t>(k.awardFlag);
        area->State().awardLink = k.link;
        // The list of requests keeps growing across the cases, so each one is measured against the
        // size before it.
        const std::size_t before = plat::GetShellRequests().size();
        // The event counts as handled even when nothing is opened, so the return value does not
        // tell whether the link was accepted.
        EXPECT_EQ(area->OnEvent(C().award, EV_LBUTTON, 0, 1), 1);
        const std::vector<std::string> requests = plat::GetShellRequests();
        ASSERT_EQ(requests.size(), before + (k.opened ? 1 : 0));
        if (k.opened) {
            EXPECT_EQ(requests.back(), k.link);
        }
    }

    // A real click on the certificate's link.
    area->State().awardFlag = 1;
    area->State().awardLink = "http://kelvane.example/claim";
    C().award->Fill("me", "【  七喜  】", "http://kelvane.example/claim", "咨询电话：1", "2026-12-19");
    bench.harness.Frames(15);
    const std::size_t before = plat::GetShellRequests().size();
    // This goes the whole way from the click on the link to the request, where the cases above
    // call the handler directly.
    ClickOn(C().award->GetAddressLink());
    const std::vector<std::string> requests = plat::GetShellRequests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back(), "http://kelvane.example/claim");
}

TEST_F(ActionsTest, the_button_sets_of_the_turns_follow_status_phase_trust_and_turn)
{
    const GameChildren& c = C();
    area->UpdateStatusButtons(0);
    for (const uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust}) EXPECT_EQ(b->IsVisible(), 1) << b->GetName();
    EXPECT_EQ(c.untrust->IsVisible(), 0);
    EXPECT_EQ(c.seeCards->IsVisible(), 0);
    area->EnableTableButtons(1);
    // untrust is hidden at this point but is enabled as well: enabling does not depend on being
    // shown.
    for (const uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust, c.untrust})
        EXPECT_EQ(b->IsEnabled(), 1) << b->GetName();

    area->State().phase = 2;
    area->State().turn = 1; // not the own
    area->UpdateTurnButtons(0);
    for (const uiButton* b : {c.play, c.pass, c.hint, c.roar, c.noRoar}) EXPECT_EQ(b->IsVisible(), 0) << b->GetName();
    area->State().turn = kOwnChair + 1;
    area->UpdateTurnButtons(0);
    for (const uiButton* b : {c.play, c.pass, c.hint}) EXPECT_EQ(b->IsVisible(), 1) << b->GetName();
    // The argument 1 means trusted. Even on the own turn the play buttons then go away, and
    // untrust takes the place of trust.
    area->UpdateTurnButtons(1);
    for (const uiButton* b : {c.play, c.pass, c.hint, c.roar, c.noRoar, c.trust})
        EXPECT_EQ(b->IsVisible(), 0) << b->GetName();
    EXPECT_EQ(c.untrust->IsVisible(), 1);

    bench.fw->ClearPlayers();
    bench.Seat(1000 + kOwnChair, kOwnChair, 5, "me", true);
    area->UpdateStatusButtons(5);
    for (const uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust}) EXPECT_EQ(b->IsVisible(), 0) << b->GetName();
    EXPECT_EQ(c.seeCards->IsVisible(), 1);
    area->EnableTableButtons(0);
    // arrange was enabled while the user was still a player. That it stays so shows that the call
    // with 0 did nothing for an onlooker.
    EXPECT_EQ(c.arrange->IsEnabled(), 1) << "an onlooker's buttons are left alone";
    // Shown by hand as a marker, so that any change made by the call below would be noticed.
    c.untrust->Show(1);
    area->UpdateTurnButtons(0);
    EXPECT_EQ(c.untrust->IsVisible(), 1) << "nothing for an onlooker";
}

} // namespace

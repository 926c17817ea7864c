// Whole games of the real program against the scripted peer over loopback,
// headless, on the test clock: the room and the table settings, the start
// by the start button (framework message 8), the deal, the roar round by
// the roar button, the play loop with the own seat played by clicking hint
// and play through the card rules, passes by the pass button and by a right
// click, new rounds, points and cards left, the result panel, its OK and
// the next start. The same game with the own seat on trust (the peer turns
// it on and plays the seat) with no click after the start. The deal is
// fixed, so the peer knows what the own hints play and checks every byte
// the client sends.
#include <gtest/gtest.h>

#include <string>

#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "game/ResultPanel.h"
#include "game/ScriptedGame.h"
#include "game/uiPlayCards.h"
#include "tools/server/TableRules.h"

namespace {

using namespace programtest;

TEST_F(ScriptedGame, a_whole_game_by_the_buttons_from_the_start_to_the_result_and_the_next_start)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(Deal());
    ASSERT_NO_FATAL_FAILURE(RoarByButton());
    ASSERT_NO_FATAL_FAILURE(PlayOutByClicks());
    EXPECT_EQ(ownPasses, 2);
    EXPECT_GT(ownPlays, 1);
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    // OK closes the panel; the next game is offered and started.
    ResultPanel* result = children().result;
    program.Click(result->GetOkButton());
    ASSERT_TRUE(program.RunUntil([&] { return !Shown(result); }, 120)) << "the panel closes";
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    EXPECT_TRUE(peer().Failures().empty()) << Why();
}

TEST_F(ScriptedGame, a_whole_game_with_the_own_seat_on_trust_needs_no_click_after_the_start)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(Deal());
    // The server puts the own seat under trust and decides for it.
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), TrustMsg{kOwnChair, 1}); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().untrust) && Shown(children().ownTrustSign); }))
        << "the own trust sign and the untrust button";
    ASSERT_TRUE(Peer([&] {
        for (uint8_t chair = 0; chair < 4; ++chair)
            if (!SendGame(peer(), RoarMsg{chair, 0})) return false;
        return SendGame(peer(), RoarOutcomeMsg{0, kOwnChair + 1, tablerules::ChooseCalledCard(hands[kOwnChair])});
    })) << Why();
    for (int turn = 0; !hands[kOwnChair].empty(); ++turn) {
        ASSERT_LT(turn, 400) << "the game ends";
        if (next == kOwnChair) {
            const Hand cards = FirstHint(hands[kOwnChair], last, lastType);
            ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(kOwnChair, 2)) && Broadcast(kOwnChair, cards); })) << Why();
        } else {
            ASSERT_NO_FATAL_FAILURE(OtherTurn(next));
        }
        const int held = static_cast<int>(hands[kOwnChair].size());
        EXPECT_TRUE(program.RunUntil([&] { return children().hand[1]->CountCards() == held; }))
            << children().hand[1]->CountCards() << " cards, not " << held;
        EXPECT_FALSE(Shown(children().play)) << "no play button under trust";
    }
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), TrustMsg{kOwnChair, 2}); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return !Shown(children().ownTrustSign); }));
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    // Nobody clicks: the panel closes by itself within its 20 seconds.
    const long before = program.Gate().FrameCount();
    const bool closed = program.RunUntil([&] { return !Shown(children().result); }, 25 * 30);
    int left = -1;
    FrameworkServices* services = nullptr;
    if (GetFrameworkServices(&services) == 0 && services) services->GetCountdown(10, &left);
    ASSERT_TRUE(closed) << "the panel closes; frames " << program.Gate().FrameCount() - before << ", countdown 10 at " << left
                        << ", transition " << children().result->IsTransitionActive() << " showing "
                        << children().result->IsShowing();
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), StartAllowed()); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); })) << "the next game is offered";
    // The client said nothing since the ready but what a server answers by
    // itself.
    ASSERT_TRUE(Peer([&] { return peer().ExpectQuiet(300); })) << Why();
}

} // namespace

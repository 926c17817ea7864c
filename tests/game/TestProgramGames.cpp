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

#include <array>
#include <functional>
#include <string>

#include "framework/shell/uiButton.h"
#include "game/GameUI.h"
#include "game/ProgramHarness.h"
#include "game/ResultPanel.h"
#include "game/ScriptedTable.h"
#include "game/uiPlayCards.h"
#include "tools/server/TableRules.h"

namespace {

using namespace programtest;

constexpr int kOwn = 0;

class ScriptedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        hands = FixedDeal(kOwn);
        ASSERT_TRUE(program.Start()) << program.LogText();
        ASSERT_TRUE(program.LogIn()) << Why();
        ASSERT_TRUE(Peer([&] { return SendRoom(peer(), kOwn) && SendGame(peer(), Settings()); })) << Why();
    }
    void TearDown() override
    {
        for (const std::string& miss : program.Misses()) ADD_FAILURE() << "asked for and not found: " << miss;
        EXPECT_TRUE(program.End()) << Why();
    }

    ScriptedPeer& peer() { return program.Peer(); }
    GameUI* area() { return program.Area(); }
    const GameChildren& children() { return area()->Children(); }
    bool Peer(const std::function<bool()>& steps) { return program.WithPeer(steps); }
    std::string Why() { return program.PeerFailures() + "\nthe program's log:\n" + program.LogText(); }
    static bool Shown(const GUI* control) { return control && control->IsVisible(); }
    static bool Usable(const GUI* control) { return Shown(control) && control->IsEnabled(); }

    // The start permission, the start button clicked, the ready it sends.
    void StartByButton()
    {
        ASSERT_TRUE(Peer([&] { return SendGame(peer(), StartAllowed()); })) << Why();
        ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); })) << "the start button shows";
        program.Click(children().start);
        ASSERT_TRUE(Peer([&] { return peer().ExpectToServer(fwmsg::kUserReady, OwnReady()); })) << Why();
        EXPECT_FALSE(Shown(children().start));
    }

    // Game start, the deal of the own hand, the cards left; the hands land.
    void Deal()
    {
        ASSERT_TRUE(Peer([&] {
            return SendGame(peer(), GameStartMsg{}) && SendGame(peer(), DealMessage(hands[kOwn])) &&
                   SendGame(peer(), CardsLeft(hands)) && SendGame(peer(), Turn(kOwn, 1, 10));
        })) << Why();
        ASSERT_TRUE(program.RunUntil([&] { return area()->State().dealing == 0 && area()->State().phase == 1; }, 900))
            << "the deal ends";
        EXPECT_EQ(children().hand[1]->CountCards(), 27);
    }

    // A play (cards) or a pass (none) of chair as the server broadcasts it
    // (the bytes as given, else written from the cards), the cards left
    // after it, and a new round once three have passed. Peer thread.
    bool Broadcast(int chair, const Hand& cards, const Bytes& wire = {})
    {
        const Bytes message = !wire.empty() ? wire : cards.empty() ? Encoded(Pass(chair)) : Encoded(Play(chair, cards));
        if (!peer().SendToClient(GM_PLAY, message)) return false;
        if (!cards.empty()) {
            hands[chair] = Without(hands[chair], cards);
            last = cards;
            lastType = HandTypeOf(cards);
            lastChair = chair;
            passes = 0;
            next = (chair + 1) % 4;
            return SendGame(peer(), CardsLeft(hands));
        }
        if (++passes < 3) {
            next = (chair + 1) % 4;
            return true;
        }
        // The round goes to its last player, who leads the next.
        last.clear();
        lastType = 0;
        passes = 0;
        next = lastChair;
        return SendGame(peer(), NewRoundMsg{static_cast<uint8_t>(lastChair + 1)});
    }

    // The other chairs: a lead by the card rules; chair 1 follows a few
    // times, everybody else passes.
    void OtherTurn(int chair)
    {
        Hand cards;
        if (last.empty())
            cards = FirstHint(hands[chair], {}, 0);
        else if (chair == 1 && follows < 3 && !(cards = FirstHint(hands[chair], last, lastType)).empty())
            ++follows;
        ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(chair, 2)) && Broadcast(chair, cards); })) << Why();
        ASSERT_FALSE(hands[chair].empty()) << "the script lets the own seat go out first";
    }

    // The own turn by the buttons: the first two times it may follow it
    // passes, once by the pass button and once by a right click on a card;
    // otherwise hint and play, or the pass button when there is no hint.
    void OwnTurnByClicks()
    {
        ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(kOwn, 2)); })) << Why();
        ASSERT_TRUE(program.RunUntil([&] { return Shown(children().hint); })) << "the own turn's buttons";
        const bool freeLead = last.empty();
        EXPECT_EQ(Usable(children().pass), !freeLead) << "the pass button only when following";
        const Hand expected = FirstHint(hands[kOwn], last, lastType);
        if (!freeLead && (ownFollowTurns++ < 2 || expected.empty())) {
            if (ownFollowTurns == 2) {
                // Nothing selected: a right click on a card passes.
                program.RightClick(children().hand[1]->GetChild(0), 5, 40);
            } else {
                program.Click(children().pass);
            }
            ASSERT_TRUE(Peer([&] {
                return peer().ExpectToServer(GM_PLAY, OwnPlayBytes(kOwn, {}, 0)) && Broadcast(kOwn, {});
            })) << Why();
            ++ownPasses;
            return;
        }
        ASSERT_FALSE(expected.empty()) << "a lead always has a hint";
        program.Click(children().hint);
        ASSERT_TRUE(program.RunUntil([&] { return Usable(children().play); }, 30)) << "the hint may be played";
        program.Click(children().play);
        Bytes sent;
        ASSERT_TRUE(Peer([&] { return peer().ExpectToServer(GM_PLAY, &sent); })) << Why();
        // Every byte: the own chair, the hint's cards in any order, voice
        // on, the type the card rules give them, nothing else.
        const Hand played = PlayedCards(sent);
        ASSERT_TRUE(SameCards(played, expected)) << HexOf(sent);
        EXPECT_EQ(sent, OwnPlayBytes(kOwn, played, HandTypeOf(expected))) << HexOf(sent);
        ASSERT_TRUE(Peer([&] { return Broadcast(kOwn, played, sent); })) << Why();
        ++ownPlays;
    }

    // The roar round: the own seat roars by the roar button, the others
    // do not; the own chair is the host.
    void RoarByButton()
    {
        ASSERT_TRUE(program.RunUntil([&] { return Usable(children().roar) && Usable(children().noRoar); }))
            << "the roar buttons on the own turn";
        program.Click(children().roar);
        ASSERT_TRUE(Peer([&] {
            return peer().ExpectToServer(GM_ROAR, Bytes{kOwn, 1}) && SendGame(peer(), RoarMsg{kOwn, 1}) &&
                   SendGame(peer(), RoarOutcomeMsg{kOwn + 1, kOwn + 1, 0});
        })) << Why();
        EXPECT_FALSE(Shown(children().roar));
        EXPECT_EQ(area()->State().phase, 2);
    }

    // The own seat is out: places, the hands shown, points and the result.
    void Finish(uint8_t kind)
    {
        ASSERT_TRUE(Peer([&] {
            FinishOrderMsg places{{1, 2, 3, 4}};
            if (!SendGame(peer(), places)) return false;
            GameResultMsg result{};
            result.kind = kind;
            result.multiple = 2;
            for (int chair = 0; chair < 4; ++chair) {
                ShowHandMsg shown{static_cast<uint8_t>(chair), static_cast<uint8_t>(hands[chair].size()), {}};
                std::copy(hands[chair].begin(), hands[chair].end(), shown.cards);
                std::copy(hands[chair].begin(), hands[chair].end(), result.cards[chair]);
                if (chair != kOwn && !SendGame(peer(), shown)) return false;
                result.won[chair] = chair % 2 == 0;
                result.scores[chair] = chair % 2 == 0 ? 40 : -40;
            }
            return SendGame(peer(), PointsCapturedMsg{{60, 20, 40, 0}}) && SendGame(peer(), result);
        })) << Why();
        ASSERT_TRUE(program.RunUntil([&] { return Shown(children().result); }, 120)) << "the result panel";
        EXPECT_EQ(area()->State().phase, 0);
        EXPECT_EQ(area()->State().lastScores[kOwn], 40);
    }

    Program program;
    std::array<Hand, 4> hands;
    Hand last;
    int lastType = 0;
    int lastChair = kOwn;
    int passes = 0;
    int next = kOwn;
    int follows = 0;
    int ownFollowTurns = 0;
    int ownPasses = 0;
    int ownPlays = 0;
};

// Waits on main for the handlers of the deal, turn and play (1034, 1028,
// 1035, 1036, 1037, 1038, 1040) and of the result and the start permission
// (1046, 1053, 1043, 1041, 1045, 1042).
TEST_F(ScriptedGame, DISABLED_a_whole_game_by_the_buttons_from_the_start_to_the_result_and_the_next_start)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(Deal());
    ASSERT_NO_FATAL_FAILURE(RoarByButton());
    for (int turn = 0; !hands[kOwn].empty(); ++turn) {
        ASSERT_LT(turn, 400) << "the game ends";
        if (next == kOwn)
            ASSERT_NO_FATAL_FAILURE(OwnTurnByClicks());
        else
            ASSERT_NO_FATAL_FAILURE(OtherTurn(next));
        EXPECT_EQ(children().hand[1]->CountCards(), static_cast<int>(hands[kOwn].size()));
    }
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

TEST_F(ScriptedGame, DISABLED_a_whole_game_with_the_own_seat_on_trust_needs_no_click_after_the_start)
{
    ASSERT_NO_FATAL_FAILURE(StartByButton());
    ASSERT_NO_FATAL_FAILURE(Deal());
    // The server puts the own seat under trust and decides for it.
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), TrustMsg{kOwn, 1}); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().untrust) && Shown(children().ownTrustSign); }))
        << "the own trust sign and the untrust button";
    ASSERT_TRUE(Peer([&] {
        for (uint8_t chair = 0; chair < 4; ++chair)
            if (!SendGame(peer(), RoarMsg{chair, 0})) return false;
        return SendGame(peer(), RoarOutcomeMsg{0, kOwn + 1, tablerules::ChooseCalledCard(hands[kOwn])});
    })) << Why();
    for (int turn = 0; !hands[kOwn].empty(); ++turn) {
        ASSERT_LT(turn, 400) << "the game ends";
        if (next == kOwn) {
            const Hand cards = FirstHint(hands[kOwn], last, lastType);
            ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(kOwn, 2)) && Broadcast(kOwn, cards); })) << Why();
        } else {
            ASSERT_NO_FATAL_FAILURE(OtherTurn(next));
        }
        ASSERT_TRUE(program.Frames(3));
        EXPECT_FALSE(Shown(children().play)) << "no play button under trust";
        EXPECT_EQ(children().hand[1]->CountCards(), static_cast<int>(hands[kOwn].size()));
    }
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), TrustMsg{kOwn, 2}); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return !Shown(children().ownTrustSign); }));
    ASSERT_NO_FATAL_FAILURE(Finish(1));
    // Nobody clicks: the panel closes by itself within its 20 seconds.
    ASSERT_TRUE(program.RunUntil([&] { return !Shown(children().result); }, 25 * 30)) << "the panel closes";
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), StartAllowed()); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); })) << "the next game is offered";
    // The client said nothing since the ready but what a server answers by
    // itself.
    ASSERT_TRUE(Peer([&] { return peer().ExpectQuiet(300); })) << Why();
}

} // namespace

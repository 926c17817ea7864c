#include "game/ScriptedGame.h"

#include <algorithm>

#include "engine/gui/AnimationPlayer.h"
#include "framework/shell/uiButton.h"
#include "game/ResultPanel.h"
#include "game/uiPlayCards.h"

namespace programtest {

void ScriptedGame::SetUp()
{
    hands = FixedDeal(kOwnChair);
    ASSERT_TRUE(program.Start()) << program.LogText();
    ASSERT_TRUE(program.LogIn()) << Why();
    ASSERT_TRUE(Peer([&] { return SendRoom(peer(), kOwnChair) && SendGame(peer(), Settings()); })) << Why();
}

void ScriptedGame::TearDown()
{
    for (const std::string& miss : program.Misses()) ADD_FAILURE() << "asked for and not found: " << miss;
    EXPECT_TRUE(program.End()) << Why();
}

std::string ScriptedGame::Why() { return program.PeerFailures() + "\nthe program's log:\n" + program.LogText(); }

bool ScriptedGame::Shown(const GUI* control) { return control && control->IsVisible(); }

bool ScriptedGame::Usable(const GUI* control) { return Shown(control) && control->IsEnabled(); }

void ScriptedGame::StartByButton()
{
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), StartAllowed()); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().start); })) << "the start button shows";
    program.Click(children().start);
    ASSERT_TRUE(Peer([&] { return peer().ExpectToServer(fwmsg::kUserReady, OwnReady()); })) << Why();
    EXPECT_FALSE(Shown(children().start));
}

std::string ScriptedGame::ShuffleState()
{
    const GUI* shuffle = children().shuffle;
    const AnimationPlayer* player = shuffle->GetPlayer();
    std::string out = std::string(shuffle->IsVisible() ? "shown" : "hidden") + (shuffle->IsEnabled() ? "" : " disabled");
    if (!player) return out + ", no player";
    return out + ", frame " + std::to_string(player->GetIndex()) + " of " + std::to_string(player->GetFrameCount()) +
           ", remaining " + std::to_string(player->GetRemaining()) + ", ticks left " +
           std::to_string(player->GetTicksLeft()) + (player->IsStopped() ? ", stopped" : "");
}

void ScriptedGame::Deal()
{
    ASSERT_TRUE(Peer([&] {
        return SendGame(peer(), GameStartMsg{}) && SendGame(peer(), DealMessage(hands[kOwnChair])) &&
               SendGame(peer(), CardsLeft(hands)) && SendGame(peer(), Turn(kOwnChair, 1, 10));
    })) << Why();
    const GameTableState& state = area()->State();
    ASSERT_TRUE(program.RunUntil([&] { return state.dealing == 0 && state.phase == 1; }, 900))
        << "the deal ends: dealing " << state.dealing << ", phase " << state.phase << ", hands settled "
        << state.handsSettled << ", turn " << int(state.turn) << ", own hand " << children().hand[1]->CountCards()
        << ", waiting for the turn " << area()->DealWaitsForTurn() << ", shuffle " << ShuffleState();
    EXPECT_EQ(children().hand[1]->CountCards(), 27);
}

void ScriptedGame::RoarByButton()
{
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().roar) && Usable(children().noRoar); }))
        << "the roar buttons on the own turn";
    program.Click(children().roar);
    ASSERT_TRUE(Peer([&] {
        return peer().ExpectToServer(GM_ROAR, Bytes{kOwnChair, 1}) && SendGame(peer(), RoarMsg{kOwnChair, 1}) &&
               SendGame(peer(), RoarOutcomeMsg{kOwnChair + 1, kOwnChair + 1, 0});
    })) << Why();
    EXPECT_FALSE(Shown(children().roar));
    EXPECT_TRUE(program.RunUntil([&] { return area()->State().phase == 2; })) << "the roar's outcome";
}

bool ScriptedGame::Broadcast(int chair, const Hand& cards, const Bytes& wire)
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

void ScriptedGame::OtherTurn(int chair)
{
    Hand cards;
    if (last.empty())
        cards = FirstHint(hands[chair], {}, 0);
    else if (chair == 1 && follows < 3 && !(cards = FirstHint(hands[chair], last, lastType)).empty())
        ++follows;
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(chair, 2)) && Broadcast(chair, cards); })) << Why();
    ASSERT_FALSE(hands[chair].empty()) << "the script lets the own seat go out first";
}

void ScriptedGame::OwnTurnByClicks()
{
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(kOwnChair, 2)); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().hint); })) << "the own turn's buttons";
    const bool freeLead = last.empty();
    EXPECT_EQ(Usable(children().pass), !freeLead) << "the pass button only when following";
    const Hand expected = FirstHint(hands[kOwnChair], last, lastType);
    if (!freeLead && (ownFollowTurns++ < 2 || expected.empty())) {
        if (ownFollowTurns == 2) {
            // Nothing selected: a right click on a card passes.
            program.RightClick(children().hand[1]->GetChild(0), 5, 40);
        } else {
            program.Click(children().pass);
        }
        ASSERT_TRUE(Peer([&] {
            return peer().ExpectToServer(GM_PLAY, OwnPlayBytes(kOwnChair, {}, 0)) && Broadcast(kOwnChair, {});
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
    // Every byte: the own chair, the hint's cards in any order, voice on,
    // the type the card rules give them, nothing else.
    const Hand played = PlayedCards(sent);
    ASSERT_TRUE(SameCards(played, expected)) << HexOf(sent);
    EXPECT_EQ(sent, OwnPlayBytes(kOwnChair, played, HandTypeOf(expected))) << HexOf(sent);
    ASSERT_TRUE(Peer([&] { return Broadcast(kOwnChair, played, sent); })) << Why();
    ++ownPlays;
}

void ScriptedGame::PlayOutByClicks(const std::function<void(int turn)>& afterTurn)
{
    for (int turn = 0; !hands[kOwnChair].empty(); ++turn) {
        ASSERT_LT(turn, 400) << "the game ends";
        if (next == kOwnChair)
            ASSERT_NO_FATAL_FAILURE(OwnTurnByClicks());
        else
            ASSERT_NO_FATAL_FAILURE(OtherTurn(next));
        // The peer's last message may still be on its way when its steps end.
        const int held = static_cast<int>(hands[kOwnChair].size());
        EXPECT_TRUE(program.RunUntil([&] { return children().hand[1]->CountCards() == held; }))
            << children().hand[1]->CountCards() << " cards, not " << held;
        if (afterTurn) afterTurn(turn);
    }
}

void ScriptedGame::Finish(uint8_t kind)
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
            if (chair != kOwnChair && !SendGame(peer(), shown)) return false;
            result.won[chair] = chair % 2 == 0;
            result.scores[chair] = chair % 2 == 0 ? 40 : -40;
        }
        return SendGame(peer(), PointsCapturedMsg{{60, 20, 40, 0}}) && SendGame(peer(), result);
    })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().result); }, 120)) << "the result panel";
    EXPECT_EQ(area()->State().phase, 0);
    EXPECT_EQ(area()->State().lastScores[kOwnChair], 40);
}

} // namespace programtest

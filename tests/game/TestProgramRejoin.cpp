// Whole games of the real program against the scripted peer that do not
// start at the start: the client comes back into a game in play (the table
// settings, the snapshot, the own hand, the cards left and the points) and
// plays on by the buttons to the result; and an onlooker at a game in play
// asks to see the watched player's cards, is refused, asks again and is
// granted, watches a play and sees the watched player leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/shell/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/GameDialogs.h"
#include "game/ScriptedGame.h"
#include "game/SeatPanel.h"
#include "game/uiPlayCards.h"

namespace {

using namespace programtest;

std::string Text(const PromptDialog* dialog)
{
    const uiTextCtrl* text = dialog ? dialog->GetMessage() : nullptr;
    return text && text->GetText() ? text->GetText() : "";
}

// The table of a game in play as the server tells a client that comes
// into it: the own chair roared and hosts, chair lastChair made the play
// on the table, turnChair is to answer it.
TableSnapshotMsg Snapshot(int lastChair, const Hand& lastPlay, int turnChair, int secondsLeft)
{
    TableSnapshotMsg m{};
    m.phase = 2;
    m.hostPlusOne = kOwnChair + 1;
    m.roarerPlusOne = kOwnChair + 1;
    m.secondsLeft = static_cast<uint8_t>(secondsLeft);
    m.turnPlusOne = static_cast<uint8_t>(turnChair + 1);
    m.lastPlayerPlusOne = static_cast<uint8_t>(lastChair + 1);
    std::copy(lastPlay.begin(), lastPlay.end(), m.currentPlays[lastChair]);
    m.lastHandType = HandTypeOf(lastPlay);
    for (int chair = 0; chair < 4; ++chair) {
        m.lastScores[chair] = chair % 2 == 0 ? 20 : -20;
        m.totalScores[chair] = chair % 2 == 0 ? 60 : -60;
    }
    return m;
}

HandCardsMsg OwnHandSet(int chair, const Hand& cards)
{
    HandCardsMsg m{};
    m.kind = 3;
    m.chair = static_cast<uint8_t>(chair);
    m.count = static_cast<uint8_t>(cards.size());
    std::copy(cards.begin(), cards.end(), m.cards);
    return m;
}

TEST_F(ScriptedGame, coming_back_into_a_game_in_play_takes_up_the_table_and_plays_on_by_the_buttons_to_the_result)
{
    // Before the client came back chair 3 led; the own seat is to answer.
    const int leader = 3;
    const Hand lead = FirstHint(hands[leader], {}, 0);
    ASSERT_FALSE(lead.empty());
    hands[leader] = Without(hands[leader], lead);
    last = lead;
    lastType = HandTypeOf(lead);
    lastChair = leader;
    next = kOwnChair;
    ASSERT_TRUE(Peer([&] {
        // The cards left before the hand: the others' backs are shown in
        // the numbers known when the hand is set.
        return SendGame(peer(), Snapshot(leader, lead, kOwnChair, 12)) && SendGame(peer(), CardsLeft(hands)) &&
               SendGame(peer(), OwnHandSet(kOwnChair, hands[kOwnChair])) &&
               SendGame(peer(), PointsCapturedMsg{{15, 0, 10, 5}});
    })) << Why();
    const GameTableState& state = area()->State();
    ASSERT_TRUE(program.RunUntil([&] { return children().hand[1]->CountCards() == 27; }, 120))
        << children().hand[1]->CountCards() << " own cards";
    EXPECT_EQ(state.phase, 2);
    EXPECT_EQ(state.lastScores[kOwnChair], 20);
    EXPECT_EQ(state.totalScores[1], -60);
    EXPECT_FALSE(Shown(children().start)) << "no start button in a game in play";
    EXPECT_TRUE(Shown(children().seat[1]->GetHostSign())) << "the own seat hosts";
    const int leaderView = area()->ChairToView(leader);
    EXPECT_EQ(children().playArea[leaderView]->CountCards(), static_cast<int>(lead.size())) << "the play on the table";
    EXPECT_EQ(state.cardsLeft[leaderView], static_cast<int>(hands[leader].size()));
    EXPECT_TRUE(Usable(children().trust)) << "the table buttons";
    for (int chair = 1; chair < 4; ++chair)
        EXPECT_EQ(children().hand[area()->ChairToView(chair)]->CountCards(), static_cast<int>(hands[chair].size()))
            << "the backs of chair " << chair;

    // The first own turn answers the play the snapshot told by the hint
    // when it can: the hint knows what lies on the table.
    ASSERT_FALSE(FirstHint(hands[kOwnChair], lead, lastType).empty()) << "the deal lets the own seat answer";
    ownFollowTurns = 2;
    ASSERT_NO_FATAL_FAILURE(PlayOutByClicks([&](int turn) {
        if (turn == 0) {
            EXPECT_EQ(ownPlays, 1) << "the snapshot's play answered by the hint";
        }
    }));
    EXPECT_GT(ownPlays, 1);
    ASSERT_NO_FATAL_FAILURE(Finish(2));
    EXPECT_TRUE(peer().Failures().empty()) << Why();
}

// The own user looks on at chair 2, where the watched player sits.
class OnlookerGame : public ScriptedGame {
protected:
    static constexpr int kWatched = 2;
    static constexpr int32_t kWatchedAccount = 800003;

    void SetUp() override
    {
        hands = FixedDeal(kWatched);
        ASSERT_TRUE(program.Start()) << program.LogText();
        ASSERT_TRUE(program.LogIn()) << Why();
        ASSERT_TRUE(Peer([&] {
            fwmsg::UserRecord watched{};
            watched.areaId = kOwnArea;
            watched.accountNumber = kWatchedAccount;
            std::strcpy(watched.nickname, "西家");
            watched.sexCode = '1';
            watched.status = 1;
            watched.chair = kWatched;
            watched.score = 100;
            return SendRoom(peer(), kWatched, 0, fwmsg::kLookerOnStatus) &&
                   SendFramework(peer(), fwmsg::kUser, watched) &&
                   SendFramework(peer(), fwmsg::kState, fwmsg::StateRecord{kOwnArea, kWatchedAccount, fwmsg::kPlaying}) &&
                   SendFramework(peer(), fwmsg::kUserSit, fwmsg::UserValue{kOwnArea, kWatchedAccount, 0}) &&
                   SendGame(peer(), Settings());
        })) << Why();
    }

    // The see-cards button clicked; the request the client sends.
    void AskToSee()
    {
        ASSERT_TRUE(Usable(children().seeCards)) << "the see-cards button";
        program.Click(children().seeCards);
        Bytes request(SeeCardsRequestMsg::kLength, 0);
        request[0] = kWatched; // the watched chair, nothing else
        ASSERT_TRUE(Peer([&] { return peer().ExpectToServer(GM_SEE_CARDS_REQUEST, request); })) << Why();
        EXPECT_FALSE(children().seeCards->IsEnabled()) << "one request at a time";
    }
};

TEST_F(OnlookerGame, an_onlooker_asks_to_see_the_cards_is_refused_then_granted_watches_and_sees_the_player_leave)
{
    ASSERT_TRUE(program.RunUntil([&] { return area()->IsOnlooker(); })) << "the own user looks on";
    EXPECT_FALSE(Shown(children().trust)) << "no trust button for an onlooker";
    // The game in play: chair 1 led, the watched chair is to answer.
    const Hand lead = FirstHint(hands[1], {}, 0);
    hands[1] = Without(hands[1], lead);
    last = lead;
    lastType = HandTypeOf(lead);
    lastChair = 1;
    next = kWatched;
    ASSERT_TRUE(Peer([&] {
        return SendGame(peer(), Snapshot(1, lead, kWatched, 12)) && SendGame(peer(), CardsLeft(hands));
    })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return area()->State().phase == 2; }, 60));
    EXPECT_FALSE(Shown(children().play)) << "no play buttons for an onlooker";

    // Refused: the notice names the watched player.
    ASSERT_NO_FATAL_FAILURE(AskToSee());
    SeeCardsAnswerMsg no{};
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), no); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().refusalNotice); }, 60)) << "the refusal notice";
    EXPECT_EQ(Text(children().refusalNotice), "玩家西家\n拒绝您的请求");
    EXPECT_EQ(area()->State().showCardsGranted, 0);
    program.Click(children().refusalNotice->GetOkButton());
    ASSERT_TRUE(program.RunUntil([&] { return !Shown(children().refusalNotice); }, 60));

    // The own seat told again enables the button; granted this time, the
    // watched hand shows face up and cannot be played.
    ASSERT_TRUE(Peer([&] {
        return SendFramework(peer(), fwmsg::kUserSit, fwmsg::UserValue{kOwnArea, static_cast<int32_t>(kOwnAccount), 0});
    })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Usable(children().seeCards); }, 60)) << "the button again";
    ASSERT_NO_FATAL_FAILURE(AskToSee());
    SeeCardsAnswerMsg yes{};
    yes.answer = 1;
    WatchedHandMsg watched{};
    watched.count = static_cast<uint8_t>(hands[kWatched].size());
    std::copy(hands[kWatched].begin(), hands[kWatched].end(), watched.cards);
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), yes) && SendGame(peer(), watched); })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return children().hand[1]->CountCards() == 27; }, 120))
        << children().hand[1]->CountCards() << " watched cards";
    EXPECT_EQ(area()->State().showCardsGranted, 1);
    for (int chair = 0; chair < 4; ++chair) {
        if (chair == kWatched) continue;
        EXPECT_EQ(children().hand[area()->ChairToView(chair)]->CountCards(), static_cast<int>(hands[chair].size()))
            << "the backs of chair " << chair;
    }
    EXPECT_FALSE(Shown(children().refusalNotice));

    // The watched player answers the lead; the onlooker sends nothing.
    const Hand answer = FirstHint(hands[kWatched], last, lastType);
    ASSERT_TRUE(Peer([&] { return SendGame(peer(), Turn(kWatched, 2)) && Broadcast(kWatched, answer); })) << Why();
    const int held = static_cast<int>(hands[kWatched].size());
    EXPECT_TRUE(program.RunUntil([&] { return children().hand[1]->CountCards() == held; }))
        << children().hand[1]->CountCards() << " watched cards, not " << held;
    EXPECT_FALSE(Shown(children().play)) << "no play buttons for an onlooker";
    ASSERT_TRUE(Peer([&] { return peer().ExpectQuiet(300); })) << Why();

    // The watched player leaves: the onlooker is told and its table ends.
    ASSERT_TRUE(Peer([&] {
        return SendFramework(peer(), fwmsg::kUserLeave, fwmsg::UserValue{kOwnArea, kWatchedAccount, 0});
    })) << Why();
    ASSERT_TRUE(program.RunUntil([&] { return Shown(children().onlookerNotice); }, 60)) << "the leave notice";
    EXPECT_EQ(Text(children().onlookerNotice), "玩家西家已经退出游戏");
    EXPECT_TRUE(peer().Failures().empty()) << Why();
}

} // namespace

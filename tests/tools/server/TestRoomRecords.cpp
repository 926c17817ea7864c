// The records the server writes for the room, read back by the client's own
// Player: the computers and the person as the user list and the game area
// will see them.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/shell/Player.h"
#include "tools/peer/FrameworkMessages.h"

TEST(RoomRecords, a_user_and_state_record_read_back_through_the_clients_player)
{
    fwmsg::UserRecord r{};
    r.areaId = 1;
    r.accountNumber = 900002;
    std::strcpy(r.nickname, "小红");
    r.sexCode = '0';
    r.wealth = 1000;
    r.score = -40;
    r.experience = 100;
    r.wins = 3;
    r.losses = 2;
    r.status = 0;
    r.chair = 1;
    r.ip = 0x7F000001;
    std::strcpy(r.ipText, "127.0.0.1");
    r.robot = 1;
    const WireBytes user = fwmsg::Encode(r);
    const WireBytes state = fwmsg::Encode(fwmsg::StateRecord{1, 900002, fwmsg::kReady});

    Player p;
    p.SetUserRecord(user.data());
    p.SetStateRecord(state.data());
    EXPECT_EQ(p.GetAreaId(), 1u);
    EXPECT_EQ(p.GetAccountId(), 900002u);
    EXPECT_STREQ(p.GetNickname(), "小红");
    EXPECT_EQ(p.GetSexCode(), '0');
    EXPECT_EQ(p.GetWealth(), 1000);
    EXPECT_EQ(p.GetScore(), -40);
    EXPECT_EQ(p.GetExperience(), 100);
    EXPECT_EQ(p.GetWins(), 3);
    EXPECT_EQ(p.GetLosses(), 2);
    EXPECT_EQ(p.GetGames(), 5);
    EXPECT_EQ(p.GetStatus(), 0);
    EXPECT_EQ(p.GetChair(), 1);
    EXPECT_EQ(p.GetIp(), 0x7F000001u);
    EXPECT_STREQ(p.GetIpText(), "127.0.0.1");
    EXPECT_EQ(p.IsRobot(), 1);
    EXPECT_EQ(p.IsAnonymous(), 0);
    EXPECT_EQ(p.GetGameState(), fwmsg::kReady);

    // An onlooker's record says so.
    r.status = fwmsg::kLookerOnStatus;
    const WireBytes looker = fwmsg::Encode(r);
    p.SetUserRecord(looker.data());
    EXPECT_EQ(p.GetStatus(), Player::kStatusLookerOn);
}

// The game server on its own thread against clients made of the project's
// own connection over loopback TCP: the handshake from the server's side,
// the room, whole games, trust, chat and quick phrases, the onlooker and his
// request to see cards, the snapshot for a player who comes back, refused
// plays, and the computers playing alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "tools/server/GameServer.h"
#include "tools/server/TableClient.h"

namespace {

constexpr int32_t kTicket = 424242;

ServerSettings Quick(uint32_t seed)
{
    ServerSettings s;
    s.loginValue = kTicket;
    s.table.seed = seed;
    s.table.thinkMs = 0;
    s.table.nextGameMs = 0;
    return s;
}

class ServerFixture : public NetFixture
{
protected:
    void TearDown() override
    {
        clients.clear();
        StopServer();
        server.reset();
        NetFixture::TearDown();
    }

    void StartServer(const ServerSettings& settings)
    {
        server = std::make_unique<GameServer>(settings);
        ASSERT_TRUE(server->Listen());
        thread = std::thread([this] { server->Run(); });
    }
    void StopServer()
    {
        if (!server)
            return;
        server->Stop();
        if (thread.joinable())
            thread.join();
    }

    TableClient& Connect(uint32_t account, TableClient::Mode mode, int32_t ticket = kTicket,
                         const char* name = "tester")
    {
        clients.push_back(std::make_unique<TableClient>(account, ticket, name, mode));
        TableClient& c = *clients.back();
        EXPECT_EQ(c.CreateSocket(), 1);
        c.Connect(server->Port(), "127.0.0.1");
        return c;
    }
    // Connects and waits until the server has told the client who it is.
    TableClient& Seat(uint32_t account, TableClient::Mode mode, const char* name = "tester")
    {
        TableClient& c = Connect(account, mode, kTicket, name);
        EXPECT_TRUE(pump.Until([&] { return c.chair >= 0 && c.Count(GM_TABLE_SETTINGS) > 0; }));
        return c;
    }

    std::unique_ptr<GameServer> server;
    std::thread thread;
    std::vector<std::unique_ptr<TableClient>> clients;
};

} // namespace

TEST_F(ServerFixture, a_client_logs_in_sits_with_three_computers_and_plays_whole_games)
{
    StartServer(Quick(5));
    TableClient& c = Seat(1234, TableClient::Mode::Play);
    EXPECT_EQ(c.GetState(), GameServerConnection::kStateLoggedIn);
    EXPECT_EQ(c.loginResults, std::vector<uint8_t>{0});
    ASSERT_TRUE(pump.Until([&] { return c.results >= 2; }, 30000));
    EXPECT_TRUE(c.faults.empty()) << c.faults.front();
    EXPECT_GT(c.ownPlays, 2);
    EXPECT_EQ(c.chair, 0);
    EXPECT_FALSE(c.onlooker);

    // The room: its information and columns, the own record first, then the
    // three computers, each with a state.
    const std::vector<fwmsg::UserRecord> users = c.Framework<fwmsg::UserRecord>(fwmsg::kUser);
    ASSERT_GE(users.size(), 4u);
    EXPECT_EQ(users[0].accountNumber, 1234);
    EXPECT_STREQ(users[0].nickname, "tester");
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(users[static_cast<size_t>(i)].robot, 1);
        EXPECT_EQ(users[static_cast<size_t>(i)].chair, i);
    }
    EXPECT_EQ(c.Count(fwmsg::kRoomInfo), 1u);
    EXPECT_EQ(c.Count(fwmsg::kColumns), 1u);
    EXPECT_GE(c.Framework<fwmsg::StateRecord>(fwmsg::kState).size(), 4u);
    EXPECT_EQ(c.Count(fwmsg::kMediaServer), 0u) << "no media server unless one is named";

    // Settings and the start permission come before the first game; each
    // game starts, deals the own 27 cards and ends with a result.
    const std::vector<uint16_t> ids = c.Ids();
    const auto at = [&](uint16_t id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(at(GM_TABLE_SETTINGS), at(GM_START_PERMISSION));
    EXPECT_LT(at(GM_START_PERMISSION), at(GM_GAME_START));
    EXPECT_LT(at(GM_GAME_START), at(GM_HAND_CARDS));
    EXPECT_LT(at(GM_HAND_CARDS), at(GM_TURN));
    const std::vector<HandCardsMsg> deals = c.All<HandCardsMsg>();
    ASSERT_GE(deals.size(), 2u);
    EXPECT_EQ(deals[0].kind, 2);
    EXPECT_EQ(deals[0].count, 27);
    EXPECT_GE(c.All<GameResultMsg>().size(), 2u);
    // Every own ready was told back to everybody with the state "ready", and
    // from the second game on the client saw all four seats get ready. (The
    // computers may be ready for the first game before the client is in.)
    const std::vector<fwmsg::UserValue> readies = c.Framework<fwmsg::UserValue>(fwmsg::kUserReady);
    const auto own = std::count_if(readies.begin(), readies.end(),
                                   [](const fwmsg::UserValue& v) { return v.accountNumber == 1234; });
    EXPECT_GE(own, 2);
    EXPECT_GE(readies.size(), 5u);
    // Nothing the client played was refused.
    EXPECT_TRUE(c.All<NoticeTextMsg>().size() == 1) << "only the welcome notice";
}

TEST_F(ServerFixture, a_login_without_the_launch_records_value_is_refused)
{
    StartServer(Quick(1));
    TableClient& c = Connect(1234, TableClient::Mode::Watch, kTicket + 1);
    ASSERT_TRUE(pump.Until([&] { return !c.loginResults.empty(); }));
    EXPECT_EQ(c.loginResults, std::vector<uint8_t>{1});
    EXPECT_NE(c.GetState(), GameServerConnection::kStateLoggedIn);
    ASSERT_TRUE(pump.Until([&] { return !c.states.empty() && c.states.back() == GameServerConnection::kConnectionClosed; }));
    EXPECT_EQ(c.Count(fwmsg::kUser), 0u);
}

TEST_F(ServerFixture, a_client_of_another_version_is_told_to_update)
{
    ServerSettings s = Quick(1);
    StartServer(s);
    TableClient& c = Connect(1234, TableClient::Mode::Watch);
    c.clientVersion = 7;
    ASSERT_TRUE(pump.Until([&] { return !c.errors.empty(); }));
    EXPECT_EQ(c.errors.front(), "OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE");
    EXPECT_EQ(c.GetState(), GameServerConnection::kStateVersionSent);
}

TEST_F(ServerFixture, keep_alives_are_answered_and_props_data_given)
{
    StartServer(Quick(1));
    TableClient& c = Seat(1234, TableClient::Mode::Watch);
    c.KeepAlive();
    ASSERT_TRUE(c.SendRequestPropsData() > 0);
    ASSERT_TRUE(pump.Until([&] {
        return std::count(c.traces.begin(), c.traces.end(), "[TRY]Protocol::V10::CMDT_CHECKACT") > 0 &&
               !c.handled.empty();
    }));
    EXPECT_EQ(c.handled.front().what, "propsdata");
}

TEST_F(ServerFixture, trust_hands_the_seat_to_the_server_and_the_game_still_ends)
{
    StartServer(Quick(8));
    TableClient& c = Seat(1234, TableClient::Mode::Ready);
    ASSERT_TRUE(pump.Until([&] { return c.Count(GM_GAME_START) > 0; }));
    c.SendGame(TrustMsg{static_cast<uint8_t>(c.chair), 1});
    ASSERT_TRUE(pump.Until([&] { return c.results >= 1; }, 20000));
    const std::vector<TrustMsg> trust = c.All<TrustMsg>();
    ASSERT_FALSE(trust.empty());
    EXPECT_EQ(trust.front().chair, c.chair);
    EXPECT_EQ(trust.front().state, 1);
    const std::vector<PlayMsg> plays = c.All<PlayMsg>();
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [&](const PlayMsg& p) { return p.chair == c.chair; }));
    EXPECT_TRUE(c.faults.empty()) << c.faults.front();
}

TEST_F(ServerFixture, a_refused_play_is_answered_with_the_turn_again)
{
    ServerSettings s = Quick(9);
    s.table.turnSeconds = 30;
    StartServer(s);
    TableClient& c = Seat(1234, TableClient::Mode::Ready);
    // Decline to roar, wait for the own play turn, then play a card the
    // hand does not hold.
    const auto ownTurn = [&](int phase) {
        const std::vector<TurnMsg> turns = c.All<TurnMsg>();
        return !turns.empty() && turns.back().chairPlusOne == c.chair + 1 && turns.back().phase == phase;
    };
    ASSERT_TRUE(pump.Until([&] { return ownTurn(1); }));
    c.SendGame(RoarMsg{static_cast<uint8_t>(c.chair), 0});
    ASSERT_TRUE(pump.Until([&] { return ownTurn(2); }, 20000));
    uint8_t missing = 1;
    while (std::count(c.hand.begin(), c.hand.end(), missing) > 0)
        ++missing;
    const size_t turnsBefore = c.All<TurnMsg>().size();
    PlayMsg bad{};
    bad.chair = static_cast<uint8_t>(c.chair);
    bad.count = 1;
    bad.handType = HT_ONE;
    bad.cards[0] = missing;
    c.SendGame(bad);
    ASSERT_TRUE(pump.Until([&] { return c.All<TurnMsg>().size() > turnsBefore; }));
    const TurnMsg again = c.All<TurnMsg>().back();
    EXPECT_EQ(again.chairPlusOne, c.chair + 1);
    EXPECT_EQ(again.phase, 2);
    EXPECT_GE(again.seconds, 1);
    EXPECT_EQ(c.All<NoticeTextMsg>().size(), 2u) << "the welcome and the refusal";
    EXPECT_EQ(c.hand.size(), 27u);
}

TEST_F(ServerFixture, chat_lines_and_quick_phrases_reach_every_client)
{
    StartServer(Quick(2));
    TableClient& player = Seat(1234, TableClient::Mode::Watch, "player");
    TableClient& onlooker = Seat(5678, TableClient::Mode::Watch, "looker");
    EXPECT_TRUE(onlooker.onlooker);
    EXPECT_EQ(onlooker.chair, player.chair);

    ASSERT_GT(player.SendChatMessage(1, 0xFF112233, 1, 1234, "hello table"), 0);
    ASSERT_TRUE(pump.Until([&] { return !player.chats.empty() && !onlooker.chats.empty(); }));
    for (TableClient* c : {&player, &onlooker})
    {
        const ChatRecord& r = c->chats.front();
        EXPECT_EQ(r.kind, 1);
        EXPECT_EQ(r.colour, 0xFF112233u);
        EXPECT_EQ(r.accountNumber, 1234u);
        EXPECT_STREQ(r.text, "hello table");
    }
    // A private line reaches its target only.
    ASSERT_GT(onlooker.SendChatMessage(0, 0xFF000000, 1, 1234, "psst"), 0);
    ASSERT_TRUE(pump.Until([&] { return player.chats.size() == 2; }));
    EXPECT_EQ(player.chats[1].kind, 0);
    EXPECT_EQ(player.chats[1].accountNumber, 5678u);
    pump.For(100);
    EXPECT_EQ(onlooker.chats.size(), 1u);

    // A quick phrase of the player goes to everybody; one with somebody
    // else's ids goes nowhere.
    const size_t before = onlooker.Count(GM_QUICK_PHRASE);
    player.SendGame(QuickPhraseMsg{2, 3, static_cast<uint8_t>(player.chair), 999, 1});
    player.SendGame(QuickPhraseMsg{2, 5, static_cast<uint8_t>(player.chair), 1234, 1});
    ASSERT_TRUE(pump.Until([&] { return onlooker.Count(GM_QUICK_PHRASE) > before; }));
    const QuickPhraseMsg phrase = onlooker.All<QuickPhraseMsg>().back();
    EXPECT_EQ(phrase.index, 5);
    EXPECT_EQ(phrase.accountNumber, 1234u);

    // A chat line through framework message 1 comes back as a notice:
    // the header, then the text.
    fwmsg::ChatLine line{};
    line.colour = static_cast<int32_t>(0xFF00FF00);
    std::strcpy(line.header, "player说");
    std::strcpy(line.text, "filtered");
    const std::vector<uint8_t> data = fwmsg::Encode(line);
    const size_t notices = onlooker.Count(fwmsg::kSystemNotice);
    ASSERT_GT(player.SendGameToServer(fwmsg::kSystemNotice, data.data(), static_cast<int>(data.size())), 0);
    ASSERT_TRUE(pump.Until([&] { return onlooker.Count(fwmsg::kSystemNotice) > notices; }));
    const auto& last = *std::find_if(onlooker.games.rbegin(), onlooker.games.rend(),
                                     [](const auto& m) { return m.id == fwmsg::kSystemNotice; });
    ASSERT_GE(last.data.size(), 75u + 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data.data()) + 11), "player说");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(last.data.data()) + 75), "filtered");
}

namespace {

// Framework message 16 as the client sends it: its ids, its media id and a
// zero byte.
std::vector<uint8_t> PlayerMedia(int32_t areaId, int32_t accountNumber, int32_t mediaId)
{
    std::vector<uint8_t> data = fwmsg::Encode(fwmsg::UserValue{areaId, accountNumber, mediaId});
    data.push_back(0);
    return data;
}

} // namespace

TEST_F(ServerFixture, a_server_with_a_media_server_names_it_at_each_login_and_tells_a_players_media_id_to_everybody)
{
    ServerSettings s = Quick(2);
    s.mediaHost = "127.0.0.1";
    s.mediaPort = 4567;
    StartServer(s);
    TableClient& player = Seat(1234, TableClient::Mode::Watch, "player");
    ASSERT_TRUE(pump.Until([&] { return player.Count(fwmsg::kMediaServer) == 1; }));
    const fwmsg::MediaServer media = player.Framework<fwmsg::MediaServer>(fwmsg::kMediaServer).at(0);
    EXPECT_STREQ(media.address, "127.0.0.1");
    EXPECT_EQ(media.port, 4567);
    EXPECT_STREQ(media.user, "1234");
    EXPECT_STREQ(media.password, "");
    EXPECT_EQ(media.room, 1);
    // After the records, so that the panels are there for the media ids.
    const std::vector<uint16_t> ids = player.Ids();
    EXPECT_LT(std::find(ids.begin(), ids.end(), fwmsg::kUserSit) - ids.begin(),
              std::find(ids.begin(), ids.end(), fwmsg::kMediaServer) - ids.begin());

    // The player's media id goes back to him; one with another's ids or 0
    // goes nowhere.
    for (const std::vector<uint8_t>& data : {PlayerMedia(1, 999, 5), PlayerMedia(1, 1234, 0), PlayerMedia(1, 1234, 7)})
        ASSERT_GT(player.SendGameToServer(fwmsg::kMediaId, data.data(), static_cast<int>(data.size())), 0);
    ASSERT_TRUE(pump.Until([&] { return player.Count(fwmsg::kMediaId) > 0; }));
    std::vector<fwmsg::UserValue> told = player.Framework<fwmsg::UserValue>(fwmsg::kMediaId);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].areaId, 1);
    EXPECT_EQ(told[0].accountNumber, 1234);
    EXPECT_EQ(told[0].value, 7);

    // A newcomer is named the media server under his own login and told the
    // media ids there are; an onlooker's own id is not passed on.
    TableClient& onlooker = Seat(5678, TableClient::Mode::Watch, "looker");
    ASSERT_TRUE(pump.Until([&] { return onlooker.Count(fwmsg::kMediaServer) == 1; }));
    EXPECT_STREQ(onlooker.Framework<fwmsg::MediaServer>(fwmsg::kMediaServer).at(0).user, "5678");
    told = onlooker.Framework<fwmsg::UserValue>(fwmsg::kMediaId);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].accountNumber, 1234);
    EXPECT_EQ(told[0].value, 7);
    const std::vector<uint8_t> own = PlayerMedia(1, 5678, 8);
    ASSERT_GT(onlooker.SendGameToServer(fwmsg::kMediaId, own.data(), static_cast<int>(own.size())), 0);
    ASSERT_GT(onlooker.SendChatMessage(1, 0xFF000000, 1, 5678, "after the id"), 0); // comes after it
    ASSERT_TRUE(pump.Until([&] { return !player.chats.empty(); }));
    EXPECT_EQ(player.Count(fwmsg::kMediaId), 1u);
    EXPECT_EQ(onlooker.Count(fwmsg::kMediaId), 1u);
}

TEST_F(ServerFixture, an_onlooker_asks_to_see_the_cards_and_the_player_says_yes)
{
    ServerSettings s = Quick(3);
    s.table.thinkMs = 200;
    StartServer(s);
    TableClient& player = Seat(1234, TableClient::Mode::Watch, "player");
    TableClient& onlooker = Seat(5678, TableClient::Mode::Watch, "looker");
    // The game starts once the player is ready, with the onlooker there.
    player.mode = TableClient::Mode::Play;
    ASSERT_GT(player.SendReady(), 0);
    ASSERT_TRUE(pump.Until([&] { return onlooker.Count(GM_GAME_START) > 0 && onlooker.Count(GM_HAND_CARDS) > 0; }));
    // The onlooker's deal shows the watched hand face down.
    const HandCardsMsg hidden = onlooker.All<HandCardsMsg>().front();
    EXPECT_EQ(hidden.chair, player.chair);
    EXPECT_EQ(hidden.count, 27);
    EXPECT_TRUE(std::all_of(hidden.cards, hidden.cards + 27, [](uint8_t b) { return b == 55; }));

    SeeCardsRequestMsg ask{};
    ask.chair = onlooker.chair;
    onlooker.SendGame(ask);
    ASSERT_TRUE(pump.Until([&] { return player.Count(GM_SEE_CARDS_REQUEST) > 0; }));
    const SeeCardsRequestMsg asked = player.All<SeeCardsRequestMsg>().front();
    EXPECT_STREQ(asked.nickname, "looker");
    EXPECT_NE(asked.requestValue, 0);

    SeeCardsAnswerMsg yes{};
    yes.answer = 1;
    yes.requestValue = asked.requestValue;
    player.SendGame(yes);
    ASSERT_TRUE(pump.Until([&] { return onlooker.Count(GM_WATCHED_HAND) > 0; }))
        << onlooker.Count(GM_SEE_CARDS_ANSWER) << " answers, " << player.Count(GM_GAME_RESULT) << " results";
    EXPECT_EQ(onlooker.All<SeeCardsAnswerMsg>().front().answer, 1);
    const WatchedHandMsg watched = onlooker.All<WatchedHandMsg>().front();
    EXPECT_GT(watched.count, 0);
    EXPECT_TRUE(std::none_of(watched.cards, watched.cards + watched.count, [](uint8_t b) { return b == 55; }));

    // An answer with a value nobody asked for reaches nobody.
    yes.requestValue += 100;
    player.SendGame(yes);
    pump.For(200);
    EXPECT_EQ(onlooker.Count(GM_SEE_CARDS_ANSWER), 1u);
}

TEST_F(ServerFixture, a_player_who_comes_back_in_the_middle_of_a_game_is_shown_the_table)
{
    ServerSettings s = Quick(4);
    s.table.thinkMs = 20;
    StartServer(s);
    {
        TableClient& first = Seat(1234, TableClient::Mode::Play);
        ASSERT_TRUE(pump.Until([&] { return first.ownPlays >= 2; }, 20000));
        // The link is gone without a word.
        clients.clear();
    }
    pump.For(300);
    TableClient& back = Seat(1234, TableClient::Mode::Play);
    ASSERT_TRUE(pump.Until([&] { return back.Count(GM_TABLE_SNAPSHOT) > 0 && back.Count(GM_HAND_CARDS) > 0; }));
    const TableSnapshotMsg snap = back.All<TableSnapshotMsg>().front();
    EXPECT_GE(snap.phase, 1);
    const HandCardsMsg hand = back.All<HandCardsMsg>().front();
    EXPECT_EQ(hand.kind, 3);
    EXPECT_EQ(hand.chair, back.chair);
    const CardsLeftMsg left = back.All<CardsLeftMsg>().front();
    EXPECT_EQ(left.counts[back.chair], hand.count);
    EXPECT_LT(hand.count, 27);
    // Offline while away, back now; and the game goes on to its result.
    ASSERT_TRUE(pump.Until([&] { return back.results >= 1; }, 20000));
    const std::vector<OfflineStateMsg> offline = back.All<OfflineStateMsg>();
    ASSERT_FALSE(offline.empty());
    EXPECT_EQ(offline.front().chair, back.chair);
    EXPECT_EQ(offline.front().offline, 0);
    EXPECT_TRUE(back.faults.empty()) << back.faults.front();
}

TEST_F(ServerFixture, four_computers_play_on_their_own_and_a_client_can_only_look_on)
{
    ServerSettings s = Quick(6);
    s.computersOnly = true;
    s.games = 2;
    s.table.thinkMs = 5;
    StartServer(s);
    TableClient& c = Seat(1234, TableClient::Mode::Play);
    EXPECT_TRUE(c.onlooker);
    ASSERT_TRUE(pump.Until([&] { return server->Done(); }, 30000));
    StopServer();
    EXPECT_EQ(server->GetTable().GamesPlayed(), 2);
    EXPECT_EQ(c.ownPlays, 0);
    const std::vector<fwmsg::UserRecord> users = c.Framework<fwmsg::UserRecord>(fwmsg::kUser);
    ASSERT_GE(users.size(), 5u);
    EXPECT_EQ(users[0].status, fwmsg::kLookerOnStatus);
}

TEST(GameServerAlone, four_computers_play_the_games_asked_for_without_any_client)
{
    ServerSettings s = Quick(10);
    s.computersOnly = true;
    s.games = 3;
    GameServer server(s);
    ASSERT_TRUE(server.Listen());
    server.Run();
    EXPECT_TRUE(server.Done());
    EXPECT_EQ(server.GetTable().GamesPlayed(), 3);
    EXPECT_EQ(server.Links(), 0u);
}

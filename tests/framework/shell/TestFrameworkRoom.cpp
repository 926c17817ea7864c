// The framework messages over real loopback TCP from the scripted peer,
// through the connection into the Framework's dispatcher: each message to
// its effect and to the game area with the pair as (account number, area
// id), the players map and its order, restricted rooms, the own user's
// leave, and every message of the wrong length dropped.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/net/Commands.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/MediaWindow.h"
#include "framework/shell/Player.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/PeerScript.h"

using fwtest::FrameworkFixture;
using Lines = std::vector<std::string>;

namespace {

// The recording game area with what these tests also watch: the two
// notices, whether a leaving user's Player is still there, and the order
// in which the framework offers its players.
class RoomGameView : public seamtest::RecordingGameView {
public:
    // Keeps the six values in the order the framework passes them, so a test can compare that with
    // the order on the wire: a message 12 sent with 1 2 3 4 5 6 is written down here as (4, 3, 2,
    // 1, 5, 6).
    int OnServerNotice12(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4,
                         std::uint32_t v5) override
    {
        calls.push_back(seamtest::CallLine("OnServerNotice12", {v0, v1, v2, v3, v4, v5}));
        return 0;
    }
    int OnServerNotice13(std::uint32_t v0, std::uint32_t v1, std::uint32_t v2, std::uint32_t v3, std::uint32_t v4,
                         std::uint32_t v5) override
    {
        calls.push_back(seamtest::CallLine("OnServerNotice13", {v0, v1, v2, v3, v4, v5}));
        return 0;
    }
    // Looks the user up again from inside the call, so the journal line also tells whether the map
    // still holds him: it ends in his nickname if it does and in "gone" if not.
    int OnUserLeave(std::uint32_t accountNumber, std::uint32_t areaId, int third) override
    {
        FrameworkServices* fw = nullptr;
        Player* player = nullptr;
        // The two calls answer in opposite ways: GetFrameworkServices gives 0 for success,
        // GetPlayer a nonzero value for a player found. The latter's answer is dropped because the
        // pointer, null from the start, decides the text below.
        if (GetFrameworkServices(&fw) == 0)
            (void)fw->GetPlayer(accountNumber, areaId, &player);
        calls.push_back(seamtest::CallLine("OnUserLeave", {accountNumber, areaId, third}) +
                        (player ? std::string(" ") + player->GetNickname() : std::string(" gone")));
        return 0;
    }
    // Notes the offer first and leaves the answer to the base class, so a test steers the search
    // with matchAnswer and still sees who was offered, and in what order.
    int MatchPlayer(int kind, int chair, int extra, Player* player) override
    {
        offered.push_back(seamtest::CallLine("", {player->GetAreaId(), player->GetAccountId()}));
        return RecordingGameView::MatchPlayer(kind, chair, extra, player);
    }

    Lines offered; // "(area id, account number)" as MatchPlayer saw them
};

// A framework logged in with the scripted peer; the own user of the
// launch record is (account 900001, area 17).
class FrameworkRoom : public FrameworkFixture {
protected:
    // Area first, as in the scripts' user lines; GetPlayer and PlayerOf take the account first.
    // Both numbers are integers of one type, so the compiler does not notice a swapped pair.
    static constexpr std::uint32_t kOwnArea = 17, kOwnAccount = 900001;

    // The host has to know its view and whether to make a game area before Build, which is when
    // the framework asks for one. The last step empties the journal, so a test sees only the calls
    // its own messages cause.
    void SetUp() override
    {
        if (withGameArea)
            host.makeView = [this] {
                // The unique_ptr goes to the caller and view stays behind as a plain pointer that
                // owns nothing. It may be used only while the framework's game area lives.
                auto v = std::make_unique<RoomGameView>();
                view = v.get();
                return v;
            };
        host.makeGameArea = withGameArea;
        WriteLayout(fwtest::StandardLayout(withGameArea));
        ASSERT_NE(Build(), nullptr);
        ASSERT_TRUE(LogIn());
        if (view)
            view->TakeCalls();
    }

    // Runs the peer's script steps (sending needs no pumping), then waits
    // until everything sent has been dispatched.
    void Script(const std::string& steps)
    {
        // A failing step ends only this function, not the test that called it. What the script
        // runner printed is added to the failure text, as the step's own line is not shown
        // otherwise.
        std::istringstream script(steps);
        std::ostringstream out;
        ASSERT_TRUE(RunPeerScript(*peer, script, out)) << out.str();
        Sync();
    }
    // Wraps the sub id and its data into one game frame and returns without waiting. A test that
    // checks the effect has to call Sync first.
    void Send(std::uint16_t id, const WireBytes& data)
    {
        ASSERT_TRUE(peer->Send(CMDT_GAME_TOCLIENT, fwmsg::Carry(id, data)));
    }
    // Frames are dispatched in order: once a last message has had its
    // effect, every one before it has been handled. With a game area that
    // is a ready message about user (1, 1), taken out of the journal again;
    // without one the room flag set and cleared.
    void Sync()
    {
        // The sentinel reaches the journal like a real ready message, so no test may itself send
        // user (1, 1) the value 424242: TakeSentinel would take whichever came first.
        if (view) {
            Send(8, fwmsg::Encode(fwmsg::UserValue{1, 1, 424242}));
            ASSERT_TRUE(Until([&] { return TakeSentinel(); }));
            return;
        }
        // Waiting for 1 before 11 is sent matters: the flag is normally 0 already, so a wait for 0
        // alone could end before anything was dispatched. The flag is left at 0.
        Send(10, {});
        ASSERT_TRUE(Until([&] { return framework->GetRoomFlag() == 1; }));
        Send(11, {});
        ASSERT_TRUE(Until([&] { return framework->GetRoomFlag() == 0; }));
    }
    // Removes one entry and returns at once, since erase makes the loop's iterator invalid.
    // Entries before and after it stay, in their order, for the test to check.
    bool TakeSentinel()
    {
        for (auto it = view->calls.begin(); it != view->calls.end(); ++it)
            if (*it == "OnUserReady(1, 1, 424242)") {
                view->calls.erase(it);
                return true;
            }
        return false;
    }

    // Null when the pair is not in the map. The pointer is borrowed from the framework and is dead
    // once that user has left.
    Player* PlayerOf(std::uint32_t account, std::uint32_t area)
    {
        Player* p = nullptr;
        return framework->GetPlayer(account, area, &p) ? p : nullptr;
    }
    // "(none)" keeps a missing user apart from one whose nickname is empty, which is what a user
    // known only by a state message has.
    std::string Nickname(std::uint32_t account, std::uint32_t area)
    {
        Player* p = PlayerOf(account, area);
        return p ? p->GetNickname() : "(none)";
    }
    // Writes the keys in map order, area first, in the same form as RoomGameView::offered, so the
    // two lists can be compared directly.
    Lines Order() const
    {
        Lines out;
        for (const auto& [key, player] : framework->GetPlayers())
            out.push_back(seamtest::CallLine("", {key.areaId, key.accountNumber}));
        return out;
    }

    // Read by SetUp, so it has to be changed before that runs; a derived fixture does it in its
    // constructor.
    bool withGameArea = true;
    // Null without a game area, and Sync picks its way of waiting by that.
    RoomGameView* view = nullptr;
};

class FrameworkRoomWithoutGame : public FrameworkRoom {
protected:
    FrameworkRoomWithoutGame() { withGameArea = false; }
};

} // namespace

// [messages to their effects] ---------------------------------------------------

TEST_F(FrameworkRoom, each_message_reaches_its_effect_with_the_pair_as_account_then_area)
{
    // The scripts give the area first (7) and the account second (1001); the game gets them the
    // other way round. Values differ within each message so that a swap shows: 7 9 of message 9
    // arrives as 9, 7, and the first four values of messages 12 and 13 arrive reversed. 4294901760
    // is 0xFFFF0000, the colour in front of the chat line.
    Script("framework 4 7 1001 Alice 0 2 1\n"
           "framework 5 7 1001 2\n"
           "framework 6 7 1001 3\n"
           "framework 8 7 1001 1\n"
           "framework 9 7 1001 7 9\n"
           "framework 12 1 2 3 4 5 6\n"
           "framework 13 11 12 13 14 15 16\n"
           "framework 1 4294901760 [Notice] the room closes\n");
    EXPECT_EQ(view->TakeCalls("On"),
              (Lines{"OnUserInfo(1001, 7, 0)", "OnUserInfo(1001, 7, 0)", "OnUserState(1001, 7, 3)",
                     "OnUserReady(1001, 7, 1)", "OnUserUpdate(1001, 7, 9, 7)", "OnServerNotice12(4, 3, 2, 1, 5, 6)",
                     "OnServerNotice13(14, 13, 12, 11, 15, 16)"}));
    Player* alice = PlayerOf(1001, 7);
    ASSERT_NE(alice, nullptr);
    EXPECT_STREQ(alice->GetNickname(), "Alice");
    EXPECT_EQ(alice->GetAreaId(), 7u);
    EXPECT_EQ(alice->GetAccountId(), 1001u);
    EXPECT_EQ(alice->GetChair(), 2);
    // The 2 comes from message 5. Message 6 carried a 3, which reached the game as OnUserState but
    // did not change the state kept in the Player.
    EXPECT_EQ(alice->GetGameState(), 2);
    EXPECT_EQ(alice->IsMale(), 1);
    EXPECT_EQ(ChatLines(), (Lines{"FFFF0000 [Notice]the room closes"}));
}

TEST_F(FrameworkRoom, the_room_flag_follows_messages_10_and_11_whatever_they_carry)
{
    // With a game area Sync waits by the ready message and does not touch the room flag. The other
    // way, through messages 10 and 11, would overwrite the very value checked here.
    EXPECT_EQ(framework->GetRoomFlag(), 0);
    Script("framework 10\n");
    EXPECT_EQ(framework->GetRoomFlag(), 1);
    Script("framework 11\n");
    EXPECT_EQ(framework->GetRoomFlag(), 0);
    Script("game 10 010203\n"); // read nothing, so any length does
    EXPECT_EQ(framework->GetRoomFlag(), 1);
}

TEST_F(FrameworkRoom, sub_ids_0_and_from_1024_go_to_the_game_and_1_to_1023_to_the_framework)
{
    // Both sides of each limit: 0 and 1024 are the game's, 65535 is the largest sub id 16 bits can
    // hold, and 1023 still belongs to the framework, so it must not appear below. The second
    // number of each call is the data's length.
    Script("game 0 0102\ngame 1024 03\ngame 65535 04\ngame 1023 05\n");
    EXPECT_EQ(view->TakeCalls("OnGameMessage"),
              (Lines{"OnGameMessage(0, 2)", "OnGameMessage(1024, 1)", "OnGameMessage(65535, 1)"}));
    ASSERT_EQ(view->messages.size(), 3u);
    EXPECT_EQ(view->messages[0].data, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(FrameworkRoomWithoutGame, without_a_game_area_a_game_message_is_only_logged)
{
    // There is no view to record anything, so the log is the only trace. The second message has no
    // data at all and is still logged, with size 0.
    Script("game 0 010203\ngame 1500 \n");
    EXPECT_TRUE(log.Contains("PacketFromServer => ID:0, SIZE:3")) << log.Text();
    EXPECT_TRUE(log.Contains("PacketFromServer => ID:1500, SIZE:0")) << log.Text();
}

TEST_F(FrameworkRoomWithoutGame, without_a_game_area_users_still_come_and_go)
{
    Script("framework 4 7 1001 Alice 0 2\nframework 4 7 1002 Bob 0 1\nframework 7 7 1001 0\n");
    EXPECT_EQ(Order(), (Lines{"(7, 1002)"}));
    Player* bob = PlayerOf(1002, 7);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->IsMale(), 0) << "the sex code means nothing without a game area";
    Player* match = nullptr;
    // No game is there to be asked, so the search succeeds for these arbitrary criteria and gives
    // the one player left.
    EXPECT_EQ(framework->FindMatchingPlayer(1, 2, 3, &match), 1);
    EXPECT_EQ(match, bob);
}

// [the room's users] ----------------------------------------------------------------

TEST_F(FrameworkRoom, a_record_and_a_state_for_one_user_make_one_player)
{
    // The state comes before the record on purpose: it has to create the player by itself. The
    // record must then fill in that same object, as p is used again after it.
    Script("framework 5 7 1001 3\n");
    Player* p = PlayerOf(1001, 7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetGameState(), 3);
    EXPECT_STREQ(p->GetNickname(), "") << "a state alone leaves the user record zero";
    Script("framework 4 7 1001 Alice 0 2\n");
    EXPECT_EQ(PlayerOf(1001, 7), p) << "the same player, updated";
    EXPECT_STREQ(p->GetNickname(), "Alice");
    EXPECT_EQ(p->GetGameState(), 3) << "the state stays";
    EXPECT_EQ(framework->GetPlayers().size(), 1u);
}

TEST_F(FrameworkRoom, players_are_ordered_by_area_then_account_compared_unsigned)
{
    // Sent out of order, so the order of arrival cannot pass for the sorted one. Compared signed,
    // area 2147483649 would be negative and come before 0, and account 4294967295 would be -1 and
    // come before 2. Account 3000000000 in area 0 shows that the area outweighs the account.
    Script("framework 4 2147483649 1 A 0 0\n"
           "framework 4 5 4294967295 B 0 0\n"
           "framework 4 5 2 C 0 0\n"
           "framework 4 2147483649 0 D 0 0\n"
           "framework 4 0 3000000000 E 0 0\n");
    const Lines order{"(0, 3000000000)", "(5, 2)", "(5, 4294967295)", "(2147483649, 0)", "(2147483649, 1)"};
    EXPECT_EQ(Order(), order);
    // Every search that takes the first player walks this order.
    view->matchAnswer = 1; // nobody matches: every player is offered
    Player* match = nullptr;
    EXPECT_EQ(framework->FindMatchingPlayer(0, 0, 0, &match), 0);
    EXPECT_EQ(match, nullptr);
    EXPECT_EQ(view->offered, order);
}

TEST_F(FrameworkRoom, in_a_restricted_room_other_users_get_neutral_names_and_the_own_user_keeps_his)
{
    // The mode, the fourth value, is sent before the users, so their records arrive in a room
    // already restricted. The two neutral names mean "watching player" and "game player"; which
    // one a user gets depends on the values of his record.
    Script("framework 2 0 0 0 200 0\n"
           "framework 4 17 900001 Me 0 1\n"
           "framework 4 7 1001 Watcher 5 0\n"
           "framework 4 7 1002 Sitter 1 3\n");
    EXPECT_EQ(GetRestrictedRoomFlag(), 1);
    EXPECT_EQ(Nickname(kOwnAccount, kOwnArea), "Me");
    EXPECT_EQ(Nickname(1001, 7), "旁观玩家");
    EXPECT_EQ(Nickname(1002, 7), "游戏玩家");
    Player* own = nullptr;
    EXPECT_EQ(framework->GetOwnPlayer(&own), 1);
    EXPECT_EQ(own, PlayerOf(kOwnAccount, kOwnArea));
    EXPECT_EQ(GetOwnPlayerGlobal(), own);
    // Outside a restricted room the names come as sent.
    Script("framework 2 0 0 0 1 0\nframework 4 7 1002 Sitter 1 3\n");
    EXPECT_EQ(GetRestrictedRoomFlag(), 0);
    EXPECT_EQ(Nickname(1002, 7), "Sitter");
}

TEST_F(FrameworkRoom, room_mode_200_makes_the_chat_edit_read_only_and_mode_1_clears_only_the_flag)
{
    uiEditCtrl* edit = framework->GetRootPanel()->GetChatEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->IsReadOnly(), 0);
    // The first three values and the last are filled with other numbers, so a mode read from the
    // wrong place would not be 200.
    Script("framework 2 1 2 3 200 5\n");
    EXPECT_EQ(framework->GetRoomMode(), 200);
    EXPECT_EQ(GetRestrictedRoomFlag(), 1);
    EXPECT_EQ(edit->IsReadOnly(), 1);
    Script("framework 2 1 2 3 1 5\n");
    EXPECT_EQ(framework->GetRoomMode(), 1);
    EXPECT_EQ(GetRestrictedRoomFlag(), 0);
    EXPECT_EQ(edit->IsReadOnly(), 1) << "never writable again";
}

TEST_F(FrameworkRoom, modes_3_and_300_restrict_the_room_too)
{
    Script("framework 2 0 0 0 3 0\n");
    EXPECT_EQ(GetRestrictedRoomFlag(), 1);
    // Mode 0 clears the flag in between; otherwise the check for 300 could pass on what mode 3 had
    // left.
    Script("framework 2 0 0 0 0 0\n");
    EXPECT_EQ(GetRestrictedRoomFlag(), 0);
    Script("framework 2 0 0 0 300 0\n");
    EXPECT_EQ(GetRestrictedRoomFlag(), 1);
    EXPECT_EQ(framework->GetRoomMode(), 300);
}

TEST_F(FrameworkRoom, a_user_who_leaves_is_told_to_the_game_while_his_player_exists_then_removed)
{
    // The last value, 4, is handed to the game as the third argument. Bob stays in the room to
    // show that only the named user is removed.
    Script("framework 4 7 1001 Alice 0 0\nframework 4 7 1002 Bob 0 1\nframework 7 7 1001 4\n");
    EXPECT_EQ(view->TakeCalls("OnUserLeave"), (Lines{"OnUserLeave(1001, 7, 4) Alice"}));
    EXPECT_EQ(Order(), (Lines{"(7, 1002)"}));
    // A user who is not in the room is still told to the game.
    Script("framework 7 9 9 0\n");
    EXPECT_EQ(view->TakeCalls("OnUserLeave"), (Lines{"OnUserLeave(9, 9, 0) gone"}));
    EXPECT_EQ(Order(), (Lines{"(7, 1002)"}));
}

TEST_F(FrameworkRoom, the_own_user_leaving_empties_the_map_with_one_leave_per_user_while_each_player_exists)
{
    // The users arrive as 8, 17, 7 and are told to the game in map order, 7, 8, 17, so the own
    // user is last here only because of his area. All three calls carry the 6 of the own user's
    // message, though the other two sent no leave.
    Script("framework 4 8 5 Carl 0 2\n"
           "framework 4 17 900001 Me 0 1\n"
           "framework 4 7 1001 Alice 5 0\n"
           "framework 7 17 900001 6\n");
    EXPECT_EQ(view->TakeCalls("OnUserLeave"),
              (Lines{"OnUserLeave(1001, 7, 6) Alice", "OnUserLeave(5, 8, 6) Carl", "OnUserLeave(900001, 17, 6) Me"}));
    EXPECT_TRUE(framework->GetPlayers().empty());
    Player* own = nullptr;
    EXPECT_EQ(framework->GetOwnPlayer(&own), 0);
    EXPECT_EQ(own, nullptr);
}

// [refused messages] ------------------------------------------------------------------

struct LengthCase {
    std::uint16_t id;
    int length; // the record's exact length
};

TEST_F(FrameworkRoom, a_message_of_another_length_is_dropped_before_any_field_is_read)
{
    // Messages 10 and 11 are left out because they read nothing and take any length. Message 1 has
    // its own case further down.
    const LengthCase cases[] = {{2, 14}, {3, 321}, {4, 322}, {5, 10}, {6, 12}, {7, 12}, {8, 12},
                                {9, 16}, {12, 24}, {13, 24}, {15, 110}, {16, 12}};
    // A state to be kept, with values the bad messages do not carry: mode 7 and a named user (7,
    // 1001), the very user the bytes below would address.
    Script("framework 2 0 0 0 7 0\nframework 4 7 1001 Alice 0 2\n");
    view->TakeCalls();
    const std::vector<std::string> before = ChatLines();
    for (const LengthCase& c : cases) {
        for (int length : {c.length - 1, c.length + 1, 0}) {
            // A negative length cast to size_t would ask for an enormous buffer. The shortest
            // record here has 10 bytes, so the three lengths never go below 0.
            if (length < 0)
                continue;
            // Bytes that would be a user (7, 1001) with mode and values 1 when read.
            WireBytes data(static_cast<size_t>(length), 1);
            // Area 7 goes into bytes 0 to 3 and account 1001 into bytes 4 to 7. The shortest
            // length above 0 is 9, so both fit or, at length 0, neither is written.
            for (size_t i = 0; i + 4 <= data.size() && i < 8; i += 4) {
                const std::uint32_t v = i == 0 ? 7 : 1001;
                std::memcpy(data.data() + i, &v, 4);
            }
            Send(c.id, data);
        }
    }
    WireBytes shortNotice(74, 'x');
    Send(1, shortNotice);
    Sync();
    // Sync has taken its own sentinel out again, so the journal has to be completely empty after
    // all 37 refused messages.
    EXPECT_EQ(view->calls, Lines{}) << "no message reached the game";
    EXPECT_EQ(framework->GetRoomMode(), 7);
    EXPECT_EQ(Order(), (Lines{"(7, 1001)"}));
    EXPECT_STREQ(PlayerOf(1001, 7)->GetNickname(), "Alice");
    EXPECT_EQ(PlayerOf(1001, 7)->GetGameState(), 0);
    EXPECT_EQ(framework->GetMediaServer().port, 0);
    EXPECT_EQ(ChatLines(), before);
}

TEST_F(FrameworkRoom, a_column_layout_of_200_columns_is_taken_as_its_64)
{
    // The record has its proper length and passes the length check; only the count is wrong,
    // claiming 200 columns where the arrays hold 64. Anything that loops up to the count unchecked
    // would run past them.
    fwmsg::Columns columns{};
    columns.count = 200;
    for (int i = 0; i < 64; ++i) {
        columns.ids[i] = static_cast<std::uint8_t>(i);
        columns.widths[i] = 40 + i;
    }
    Send(3, fwmsg::Encode(columns));
    Sync(); // without a user list in the layout nothing shows, and nothing is read past the arrays
    EXPECT_EQ(view->calls, Lines{});
}

TEST_F(FrameworkRoom, unknown_ids_below_1024_are_ignored_without_a_log_line)
{
    // The whole log text is compared, so any new line fails the test, whatever its wording.
    const std::string before = log.Text();
    Script("game 14 0102030405060708\ngame 17 01\ngame 1023 \n");
    EXPECT_EQ(view->calls, Lines{});
    EXPECT_EQ(log.Text(), before);
}

// [media server] -------------------------------------------------------------------------

namespace {

struct MediaCalls {
    int starts = 0;
    std::string address;
    int port = 0;
    // Both answers follow the client's own rule, 1 for success and 0 for failure; a test changes
    // them between messages.
    int startAnswer = 1;
    int connectAnswer = 1;
};
// Global because the recorders are free functions with no object to write to. The test resets it
// before use, as it outlives a single test.
MediaCalls g_media;

int RecordStart(plat::HWND)
{
    ++g_media.starts;
    return g_media.startAnswer;
}

// Copies the address into a string, so the check after the call does not depend on the caller's
// buffer.
int RecordConnect(const char* address, int port)
{
    g_media.address = address;
    g_media.port = port;
    return g_media.connectAnswer;
}

} // namespace

TEST_F(FrameworkRoom, the_media_server_is_kept_cut_to_its_fields_and_the_client_connects_to_it)
{
    g_media = MediaCalls{};
    MediaWindowHooks hooks;
    hooks.create = &RecordStart;
    hooks.connect = &RecordConnect;
    // SetUp has already built the framework, so a start made while it was initialised is not
    // counted. The test uses only EXPECT from here on and therefore always reaches the line that
    // puts the old hooks back.
    const MediaWindowHooks saved = SetMediaWindowHooks(hooks);
    fwmsg::MediaServer m{};
    // The fields are filled to the last byte, with no terminating zero. Each kept text loses one
    // character to make room for it: 32 become 31, 50 become 49 and 20 become 19.
    std::memset(m.address, 'a', 32); // every text fills its field
    std::memset(m.user, 'u', 50);
    std::memset(m.password, 'p', 20);
    m.port = 8906;
    m.room = 12;
    Send(15, fwmsg::Encode(m));
    Sync();
    const Framework::MediaServer& kept = framework->GetMediaServer();
    EXPECT_EQ(std::string(kept.address), std::string(31, 'a'));
    EXPECT_EQ(kept.port, 8906);
    EXPECT_EQ(std::string(kept.user), std::string(49, 'u'));
    EXPECT_EQ(std::string(kept.password), std::string(19, 'p'));
    EXPECT_EQ(kept.room, 12);
    EXPECT_EQ(g_media.starts, 1);
    EXPECT_EQ(g_media.address, std::string(31, 'a'));
    EXPECT_EQ(g_media.port, 8906);
    EXPECT_FALSE(log.Contains("ppp")) << "the password is never logged";

    g_media.connectAnswer = 0;
    Send(15, fwmsg::Encode(m));
    Sync();
    EXPECT_TRUE(log.Contains("MediaWindowConnect fail!"));
    g_media.startAnswer = 0;
    // Saves the port of the earlier connects, then clears it, so that a connect after the failed
    // start would show as a port other than 0.
    const int connects = g_media.port;
    g_media.port = 0;
    Send(15, fwmsg::Encode(m));
    Sync();
    EXPECT_TRUE(log.Contains("CreateMediaWindow fail!"));
    EXPECT_EQ(g_media.port, 0) << "no connect without a client";
    EXPECT_EQ(connects, 8906);
    // One start for each of the three messages: the client is started again even when an earlier
    // start succeeded.
    EXPECT_EQ(g_media.starts, 3);
    SetMediaWindowHooks(saved);
}

// The Framework's services to the game over real loopback TCP: game
// messages as the scripted peer receives them, the player lookups in the
// players map's order, the control lookup and notifications, and the
// framework messages the client sends, read back field by field by the
// server's side.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "engine/gui/GuiEvents.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/net/Commands.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/Player.h"
#include "framework/shell/ShellEvents.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/PeerScript.h"

using fwtest::FrameworkFixture;
using Bytes = ScriptedPeer::Bytes;
using Lines = std::vector<std::string>;

namespace {

// Starts each test with a built framework, a logged-in client and an empty call record. The
// scripted peer is the server's end of the connection and the recording game view is the game's
// end, so a test can check both what goes over the wire and what reaches the game.
class FrameworkServicesTest : public FrameworkFixture {
protected:
    void SetUp() override
    {
        WriteLayout(fwtest::StandardLayout(true));
        ASSERT_NE(Build(), nullptr);
        ASSERT_TRUE(LogIn());
        game = host.gameArea;
        ASSERT_NE(game, nullptr);
        // TakeCalls hands over the recorded calls and empties the record. Without this the calls
        // made while logging in would count in the tests that compare the whole record.
        game->TakeCalls();
    }

    // Users from framework messages the peer sends; dispatched once the
    // last one's OnUserInfo has reached the game.
    void Users(const std::string& steps, int count)
    {
        std::istringstream script(steps);
        std::ostringstream out;
        // A failed ASSERT leaves only this helper, not the test that called it. The script's
        // output goes into the message, as it is the only trace of which step failed.
        ASSERT_TRUE(RunPeerScript(*peer, script, out)) << out.str();
        // The count is taken afresh over the whole record at each poll, so it relies on the record
        // being empty on entry. It must equal the number of framework 4 lines in the script.
        ASSERT_TRUE(Until([&] {
            int seen = 0;
            for (const std::string& c : game->calls)
                seen += c.rfind("OnUserInfo", 0) == 0;
            return seen == count;
        }));
        // Clears the OnUserInfo calls, so a second Users call counts from zero and a test sees
        // only the calls it causes itself.
        game->TakeCalls();
    }
    // The sub-message the client sent inside command 11201: its id and data.
    bool ReadSubMessage(std::uint16_t& id, Bytes& data)
    {
        ScriptedPeer::Frame f;
        // The four header bytes must be there before they are indexed below: two for the id, two
        // for the length, both low byte first. Bytes 8 and 0 give id 8.
        if (!peer->Expect(CMDT_GAME_TOSERVER, &f) || f.payload.size() < 4)
            return false;
        id = static_cast<std::uint16_t>(f.payload[0] | (f.payload[1] << 8));
        const std::size_t length = static_cast<std::size_t>(f.payload[2] | (f.payload[3] << 8));
        data.assign(f.payload.begin() + 4, f.payload.end());
        // The declared length must match the bytes that really follow the header. On a mismatch id
        // and data are already filled in, so callers assert the result before using them.
        return data.size() == length;
    }
    std::string Pair(Player* p) const
    {
        // Writes the account before the area, the reverse of the framework 4 script lines: "4 9 2
        // ..." is area 9, account 2 and reads "2@9".
        return p ? std::to_string(p->GetAccountId()) + "@" + std::to_string(p->GetAreaId()) : "none";
    }

    seamtest::RecordingGameView* game = nullptr;
};

} // namespace

// [game messages] -----------------------------------------------------------------

TEST_F(FrameworkServicesTest, a_game_message_above_1024_arrives_as_its_record_and_the_rest_are_refused)
{
    // One byte over the limit, so the 3073-byte case still points at real data and is refused for
    // its size alone.
    std::vector<std::uint8_t> data(kMaxGameMessageSize + 1);
    // Seven is odd, so the low byte runs through all 256 values before it repeats. A payload
    // shifted by a few bytes would fail the memcmp.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    struct Case {
        const char* name;
        std::uint16_t id;
        const void* data;
        int size;
        bool sent;
    };
    // The cases sit on both sides of each limit: id 1024 is refused and 1025 goes out, 3072 bytes
    // go out and 3073 do not. The size 65536 + 17 would look like 17 if it were cut to 16 bits
    // before the check.
    const Case cases[] = {
        {"framework id 1024", 1024, data.data(), 17, false},
        {"17 bytes", 1025, data.data(), 17, true},
        {"the largest", 2000, data.data(), 3072, true},
        {"one byte too many", 1025, data.data(), 3073, false},
        {"empty", 1025, data.data(), 0, false},
        {"negative", 1025, data.data(), -1, false},
        {"low 16 bits of 17", 1025, data.data(), 65536 + 17, false},
        {"no data", 1025, nullptr, 5, false},
        {"the smallest framework id", 1, data.data(), 4, false},
    };
    for (const Case& c : cases) {
        const int answer = framework->SendGameMessage(c.id, c.data, c.size);
        if (!c.sent) {
            EXPECT_EQ(answer, 0) << c.name;
            // A refusal must also leave the wire quiet. A frame sent by mistake would otherwise be
            // taken for the answer to the next case.
            EXPECT_TRUE(peer->ExpectSilence(30)) << c.name;
            continue;
        }
        EXPECT_GT(answer, 0) << c.name;
        ScriptedPeer::Frame f;
        ASSERT_TRUE(peer->Expect(CMDT_GAME_TOSERVER, &f)) << c.name;
        // Fatal, because the header reads and the memcmp below rely on this size.
        ASSERT_EQ(f.payload.size(), static_cast<std::size_t>(4 + c.size)) << c.name;
        EXPECT_EQ(f.payload[0] | (f.payload[1] << 8), c.id) << c.name;
        // For the largest case the bytes are 0 and 12, and 12 << 8 is 3072.
        EXPECT_EQ(f.payload[2] | (f.payload[3] << 8), c.size) << c.name;
        EXPECT_EQ(0, std::memcmp(f.payload.data() + 4, c.data, static_cast<std::size_t>(c.size))) << c.name;
    }
}

// [players] -------------------------------------------------------------------------

TEST_F(FrameworkServicesTest, players_by_chair_and_by_match_come_in_map_order_and_lookers_on_sit_nowhere)
{
    // framework 4 AREA ACCOUNT NICK STATUS CHAIR
    Users("framework 4 10 0 Late 0 1\n"
          "framework 4 9 2 Second 0 1\n"
          "framework 4 9 1 Watcher 5 1\n"
          "framework 4 9 3 OnlyWatcher 5 3\n",
          4);
    Player* p = nullptr;
    // Accounts 0 in area 10 and 2 in area 9 both sit on chair 1 as players. 0@10 was sent first
    // and has the lower account, yet 2@9 wins, so the map goes by area first and account second.
    EXPECT_EQ(framework->GetPlayerByChair(1, &p), 1);
    EXPECT_EQ(Pair(p), "2@9") << "the first in map order who is not a looker-on";
    EXPECT_EQ(framework->GetPlayerByChair(65536 + 1, &p), 1) << "chairs compare as 16 bits";
    EXPECT_EQ(Pair(p), "2@9");
    EXPECT_EQ(framework->GetPlayerByChair(3, &p), 0);
    // A failed lookup sets the pointer to null; it does not keep the 2@9 found before.
    EXPECT_EQ(p, nullptr);

    // Filled with 77 so that the values checked below must have been written by the call. The
    // account comes first, then the area.
    std::uint32_t id[2] = {77, 77};
    EXPECT_EQ(framework->GetUserIdByChair(1, id), 1);
    EXPECT_EQ(id[0], 2u);
    EXPECT_EQ(id[1], 9u);
    EXPECT_EQ(framework->GetUserIdByChair(3, id), 0) << "a chair held by a looker-on has nobody";
    EXPECT_EQ(framework->GetUserIdByChair(0, id), 0);

    // MatchPlayer answers 0 for a match: the first offered, lookers-on too.
    EXPECT_EQ(framework->FindMatchingPlayer(4, 1, 2, &p), 1);
    EXPECT_EQ(Pair(p), "1@9");
    // A single call shows that the search stops at the first player the game accepts.
    EXPECT_EQ(game->TakeCalls(), (Lines{"MatchPlayer(4, 1, 2)"}));
    game->matchAnswer = 1;
    EXPECT_EQ(framework->FindMatchingPlayer(4, 1, 2, &p), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(game->TakeCalls().size(), 4u) << "every player offered once";
}

TEST_F(FrameworkServicesTest, the_own_player_and_a_player_by_pair_are_found_or_null)
{
    Player* p = reinterpret_cast<Player*>(this); // overwritten either way
    // Logging in alone does not create the own player. He is found only after a framework 4
    // message brings the logged-in pair, account 900001 in area 17.
    EXPECT_EQ(framework->GetOwnPlayer(&p), 0);
    EXPECT_EQ(p, nullptr);
    Users("framework 4 17 900001 Me 0 0\nframework 4 7 1001 Alice 0 1\n", 2);
    EXPECT_EQ(framework->GetOwnPlayer(&p), 1);
    EXPECT_STREQ(p->GetNickname(), "Me");
    EXPECT_EQ(framework->GetPlayer(1001, 7, &p), 1);
    EXPECT_STREQ(p->GetNickname(), "Alice");
    EXPECT_EQ(framework->GetPlayer(7, 1001, &p), 0) << "account number first";
    EXPECT_EQ(p, nullptr);
    std::uint32_t own[2] = {0, 0};
    EXPECT_EQ(framework->GetOwnUserId(own), 1);
    EXPECT_EQ(own[0], 900001u);
    EXPECT_EQ(own[1], 17u);
}

TEST_F(FrameworkServicesTest, a_quick_phrase_of_a_user_in_the_room_is_written_with_his_name)
{
    Users("framework 4 7 1001 Alice 0 1\n", 1);
    // Without phrases in the dialog the phrase is empty, but the line names
    // the player; a user not in the room writes nothing.
    EXPECT_EQ(framework->ShowQuickPhrase(1001, 7, 0, 0), 1);
    EXPECT_EQ(framework->ShowQuickPhrase(1002, 7, 0, 0), 0);
    const auto& lines = fwtest::RecordingChatWriter::Lines();
    // Read after both calls, so the count of one also proves that the refused call for 1002 wrote
    // no line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].prefix, "Alice说:");
}

// [countdowns, controls, notifications] --------------------------------------------------

TEST_F(FrameworkServicesTest, stopping_a_countdown_that_never_existed_answers_0)
{
    EXPECT_EQ(framework->SetCountdown(42, 0), 0);
    EXPECT_EQ(framework->GetCountdown(42, nullptr), 0);
}

TEST_F(FrameworkServicesTest, find_control_falls_back_to_kind_and_keyword)
{
    GUI* edit = framework->GetRootPanel()->GetChatEdit();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* name;
        ControlKey key;
        GUI* found;
    };
    // A wrong id is forgiven when kind and keyword both fit, but a right id does not make up for a
    // wrong kind or keyword. "KW_CHAT_PANEL_EDIT" is the beginning of the real keyword, so a
    // prefix is not enough.
    const Case cases[] = {
        {"kind, id and keyword", {"EditCtrl", 542, "KW_CHAT_PANEL_EDIT_CTRL"}, edit},
        {"another id", {"EditCtrl", 999, "KW_CHAT_PANEL_EDIT_CTRL"}, edit},
        {"another kind", {"Button", 542, "KW_CHAT_PANEL_EDIT_CTRL"}, nullptr},
        {"another keyword", {"EditCtrl", 542, "KW_CHAT_PANEL_EDIT"}, nullptr},
        {"no such kind", {"Nothing", 542, "KW_CHAT_PANEL_EDIT_CTRL"}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(framework->FindControl(c.key), c.found) << c.name;
}

TEST_F(FrameworkServicesTest, a_notification_the_game_handles_answers_0_and_nothing_follows)
{
    uiEditCtrl* edit = framework->GetRootPanel()->GetChatEdit();
    // The text serves as a marker: the framework's own handling of the send button empties the
    // edit, as the last check shows.
    edit->SetText("hello", 0, 0);
    game->notifyAnswer = 1;
    EXPECT_EQ(framework->OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 543, "KW_CHAT_PANEL_BTN_SEND"}), 0);
    EXPECT_STREQ(edit->GetText(), "hello") << "the framework did nothing with it";
    EXPECT_EQ(framework->OnControlNotify(EV_EDIT_ENTER, 0, 0, ControlKey{"EditCtrl", 542, "KW_CHAT_PANEL_EDIT_CTRL"}), 0);
    // One call for the click and one for Enter. A further notification raised by Enter would make
    // it three.
    EXPECT_EQ(game->TakeCalls("OnControlNotify").size(), 2u) << "Enter went no further than the game";
    EXPECT_STREQ(edit->GetText(), "hello");
    // With 0 the game declines, the same click falls through to the framework, and the answer
    // becomes 1.
    game->notifyAnswer = 0;
    EXPECT_EQ(framework->OnControlNotify(EV_BUTTON_CLICK, 0, 0, ControlKey{"Button", 543, "KW_CHAT_PANEL_BTN_SEND"}), 1);
    EXPECT_STREQ(edit->GetText(), "");
}

// [framework messages to the server] ---------------------------------------------------

TEST_F(FrameworkServicesTest, ready_goes_out_as_message_8_with_the_own_user)
{
    // No Users call comes before this, so the message goes out while the own player is still
    // missing from the players map.
    EXPECT_EQ(framework->SendReady(), 1);
    std::uint16_t id = 0;
    Bytes data;
    ASSERT_TRUE(ReadSubMessage(id, data));
    EXPECT_EQ(id, 8);
    fwmsg::UserValue ready{};
    ASSERT_TRUE(fwmsg::Decode(data.data(), data.size(), ready));
    EXPECT_EQ(ready.areaId, 17);
    EXPECT_EQ(ready.accountNumber, 900001);
    EXPECT_EQ(ready.value, 0);
}

TEST_F(FrameworkServicesTest, notices_12_and_13_name_user_b_first_and_need_both_users_in_the_room)
{
    // Neither user is known yet; the next attempt has only a. Each refusal must send nothing, or
    // the stray frame would be read in the loop below.
    EXPECT_EQ(framework->SendNotice12(1001, 7, 1002, 8, 5, -6), 0);
    EXPECT_TRUE(peer->ExpectSilence(30));
    Users("framework 4 7 1001 A 0 0\n", 1);
    EXPECT_EQ(framework->SendNotice13(1001, 7, 1002, 8, 5, -6), 0) << "b is not in the room";
    EXPECT_TRUE(peer->ExpectSilence(30));
    Users("framework 4 8 1002 B 0 1\n", 1);
    for (std::uint16_t which : {std::uint16_t{12}, std::uint16_t{13}}) {
        const int answer = which == 12 ? framework->SendNotice12(1001, 7, 1002, 8, 5, -6)
                                       : framework->SendNotice13(1001, 7, 1002, 8, 5, -6);
        EXPECT_EQ(answer, 1);
        std::uint16_t id = 0;
        Bytes data;
        ASSERT_TRUE(ReadSubMessage(id, data));
        EXPECT_EQ(id, which);
        fwmsg::PairNotice n{};
        ASSERT_TRUE(fwmsg::Decode(data.data(), data.size(), n));
        // The call takes a before b and account before area, while the message has b first. Four
        // different numbers make any swap show up, and -6 checks that the sign survives.
        EXPECT_EQ(n.areaIdB, 8);
        EXPECT_EQ(n.accountNumberB, 1002);
        EXPECT_EQ(n.areaIdA, 7);
        EXPECT_EQ(n.accountNumberA, 1001);
        EXPECT_EQ(n.first, 5);
        EXPECT_EQ(n.second, -6);
    }
}

TEST_F(FrameworkServicesTest, notice_14_carries_its_two_values)
{
    // 70000 does not fit in 16 bits and would come back as 4464 if cut; -1 checks the sign.
    EXPECT_EQ(framework->SendNotice14(-1, 70000), 1);
    std::uint16_t id = 0;
    Bytes data;
    ASSERT_TRUE(ReadSubMessage(id, data));
    EXPECT_EQ(id, 14);
    fwmsg::ValuePair v{};
    ASSERT_TRUE(fwmsg::Decode(data.data(), data.size(), v));
    EXPECT_EQ(v.first, -1);
    EXPECT_EQ(v.second, 70000);
}

TEST_F(FrameworkServicesTest, operations_of_controls_not_in_the_layout_answer_as_missing)
{
    // Alice is in the room, so the answers for her video panel come from the missing control and
    // not from a missing player.
    Users("framework 4 7 1001 Alice 0 1\n", 1);
    EXPECT_EQ(framework->GetVideoPanel(1001, 7), nullptr);
    EXPECT_EQ(framework->SetVideoPanelName(1001, 7, "x", 1), 0);
    EXPECT_EQ(framework->SetVideoPanelLogo(1001, 7, "x", 1), 0);
    EXPECT_EQ(framework->OnVideoPanelButton(1, 1001, 7), 0);
    EXPECT_EQ(framework->NavigateHtmlView(3, "KW_X", "http://example.com/"), 0);
    EXPECT_EQ(framework->IsMaximized(), 0);
    EXPECT_EQ(framework->UseProps(1, 1, 7, 1001, nullptr), 0);
    // One check at the end covers all the calls above: none of them may have sent anything.
    EXPECT_TRUE(peer->ExpectSilence(30));
}

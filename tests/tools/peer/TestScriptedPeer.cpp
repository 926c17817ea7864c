// The scripted server peer on its own: its record builders read back by the
// client's own readers, its expectations and failures against the real
// client over loopback TCP, and its script interpreter's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/net/CommandRecords.h"
#include "framework/net/NetTestHarness.h"
#include "tools/peer/FrameworkMessages.h"
#include "tools/peer/FrameworkStep.h"
#include "tools/peer/PeerScript.h"
#include "tools/peer/ScriptedPeer.h"

namespace {

// Runs a builder's bytes through the client's reader and hands back the record for the caller to
// compare. Bytes left over mean that builder and reader disagree on the layout, even if the fields
// read so far look right.
template <typename Record> Record ReadBack(const Bytes& wire, void (*reader)(PacketStream&, Record&))
{
    Record r;
    PacketStream ps;
    ps.InitRead(wire.data(), wire.size());
    reader(ps, r);
    EXPECT_EQ(ps.Remaining(), 0u) << "the builder wrote more than the record";
    return r;
}

// [SECTION] Record builders, read by the client's readers

TEST(PeerRecords, a_key_reply_carries_its_length_and_the_key)
{
    // Sixteen different bytes, so a shifted or reordered key would not compare equal.
    const Bytes key = Hex("000102030405060708090a0b0c0d0e0f");
    const KeyReply r = ReadBack(ScriptedPeer::KeyReply(key), ReadKeyReply);
    EXPECT_EQ(r.length, 16);
    EXPECT_EQ(Bytes(r.key, r.key + 16), key);
}

TEST(PeerRecords, version_replies_carry_a_popup_only_for_results_1_to_3)
{
    // Goes one past each end of the range 1 to 3. The popup adds 14 bytes, 19 against 5, and
    // ReadBack checks that the reader takes them exactly when they are there.
    for (uint8_t result = 0; result <= 4; ++result) {
        const Bytes wire = ScriptedPeer::VersionReply(result);
        const CheckClientVerReply r = ReadBack(wire, ReadCheckClientVerReply);
        EXPECT_EQ(r.result, result);
        EXPECT_EQ(wire.size(), result >= 1 && result <= 3 ? 19u : 5u) << int(result);
    }
}

TEST(PeerRecords, game_and_chat_records_read_back_field_for_field)
{
    // The record holds its own length next to the data, so one byte of data must read back as
    // length 1.
    const GameMessageRecord g = ReadBack(ScriptedPeer::GameToClient(1040, Hex("03")), ReadGameMessage);
    EXPECT_EQ(g.subId, 1040);
    EXPECT_EQ(g.length, 1);
    EXPECT_EQ(g.data[0], 3);
    const ChatRecord c = ReadBack(ScriptedPeer::ChatRecord(1, 0xFF00FF00u, 7, 1001, "hi"), ReadChatRecord);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.colour, 0xFF00FF00u);
    EXPECT_EQ(c.areaId, 7u);
    EXPECT_EQ(c.accountNumber, 1001u);
    EXPECT_STREQ(c.text, "hi");
}

TEST(PeerRecords, a_frame_is_length_command_and_the_enciphered_payload)
{
    ScriptedPeer peer;
    const Bytes payload = Hex("0102030405");
    const Bytes frame = peer.EncodeFrame(107, payload);
    // Four bytes of head and five of payload: the cipher adds no padding.
    ASSERT_EQ(frame.size(), 9u);
    // Both numbers are 16 bits, low byte first: 05 00 is the payload's length without the head, 6b
    // 00 is command 107. The head stays unenciphered, so a receiver can tell how much to read
    // before it deciphers.
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), Hex("05006b00"));
    EXPECT_NE(Bytes(frame.begin() + 4, frame.end()), payload);
    AesCfbCipher client; // the same default key and IV as the peer's
    Bytes plain(frame.begin() + 4, frame.end());
    // Deciphers in place from the initial IV, as the first frame of a stream would be.
    ASSERT_TRUE(client.Decrypt(plain.data(), plain.data(), 5, GetPacketKeySettings().iv, 0));
    EXPECT_EQ(plain, payload);
}

TEST(PeerRecords, a_key_of_another_length_is_refused_and_recorded)
{
    ScriptedPeer peer;
    // A sample frame stands for the key, which the test doesn't read directly. Comparing frames
    // works because the same command and payload under an unchanged key give the same bytes, so no
    // cipher state runs on from one frame to the next.
    const Bytes before = peer.EncodeFrame(1, Hex("00000000"));
    EXPECT_FALSE(peer.SetKey(Hex("0102")));
    ASSERT_EQ(peer.Failures().size(), 1u);
    EXPECT_EQ(peer.Failures()[0], "not a key length: 2");
    EXPECT_EQ(peer.EncodeFrame(1, Hex("00000000")), before) << "the key stays";
    // A length of 24 bytes is accepted, and the sample frame then changes, which shows that the
    // new key is in use.
    EXPECT_TRUE(peer.SetKey(Bytes(24, 0x11)));
    EXPECT_NE(peer.EncodeFrame(1, Hex("00000000")), before);
}

// [SECTION] Against the real client

class PeerWithClient : public NetFixture {
protected:
    // Each test starts with a client that is already logged in. If the login fails fatally, gtest
    // skips the test's body but still runs TearDown.
    void SetUp() override
    {
        NetFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LogIn(*conn, peer));
    }
    void TearDown() override
    {
        conn.reset(); // its socket goes before the library is unloaded
        NetFixture::TearDown();
    }

    ScriptedPeer peer;
    // Held by pointer so that TearDown, or a test before it, can end the connection while the
    // fixture is still there. Resetting it a second time does nothing.
    std::unique_ptr<TestConnection> conn = std::make_unique<TestConnection>();
};

TEST_F(PeerWithClient, expect_reads_the_clients_frame_and_records_a_wrong_command)
{
    // The leave command has no payload, so its frame is the head alone.
    ASSERT_GT(conn->SendLeave(), 0);
    ScriptedPeer::Frame f;
    EXPECT_TRUE(peer.Expect(CMDT_PLAYERLEAVE, &f));
    EXPECT_TRUE(f.payload.empty());
    // A second frame is needed, since the first Expect took its own off the stream. A mismatch
    // returns false and is also kept as text in Failures, where the earlier success has left
    // nothing.
    ASSERT_GT(conn->SendLeave(), 0);
    EXPECT_FALSE(peer.Expect(CMDT_CHATMSG));
    ASSERT_EQ(peer.Failures().size(), 1u);
    EXPECT_EQ(peer.Failures()[0], "expected command 107, got 11101");
}

TEST_F(PeerWithClient, expect_with_a_payload_compares_the_deciphered_bytes)
{
    // The payload is the sub-id, the length and the data: 1032 is 0x0408 and goes out as 08 04,
    // the length 2 as 02 00, then 01 01. The second expectation differs in the last byte alone.
    const uint8_t trust[2] = {1, 1};
    ASSERT_GT(conn->SendGameToServer(1032, trust, 2), 0);
    EXPECT_TRUE(peer.Expect(CMDT_GAME_TOSERVER, Hex("080402000101")));
    ASSERT_GT(conn->SendGameToServer(1032, trust, 2), 0);
    EXPECT_FALSE(peer.Expect(CMDT_GAME_TOSERVER, Hex("080402000102")));
    ASSERT_EQ(peer.Failures().size(), 1u);
    EXPECT_EQ(peer.Failures()[0], "command 11201 carried another payload");
}

TEST_F(PeerWithClient, silence_holds_until_a_frame_arrives)
{
    EXPECT_TRUE(peer.ExpectSilence(50));
    ASSERT_GT(conn->SendLeave(), 0);
    // The longer limit gives the frame time to arrive; the call is meant to end on the frame, not
    // on the clock.
    EXPECT_FALSE(peer.ExpectSilence(2000));
    ASSERT_EQ(peer.Failures().size(), 1u);
    EXPECT_EQ(peer.Failures()[0], "expected silence, got command 11101");
}

TEST_F(PeerWithClient, what_the_peer_sends_reaches_the_client_deciphered)
{
    ASSERT_TRUE(peer.Send(CMDT_GAME_TOCLIENT, ScriptedPeer::GameToClient(1040, Hex("02"))));
    ASSERT_TRUE(peer.Send(CMDT_CHATMSG, ScriptedPeer::ChatRecord(1, 0xFFFFFFFFu, 7, 8, "hello")));
    // Send returns before the client has handled anything, so the pump runs until both messages
    // are in. Reading the lists earlier could index an empty one.
    ASSERT_TRUE(pump.Until([&] { return conn->games.size() == 1 && conn->chats.size() == 1; }));
    EXPECT_EQ(conn->games[0].id, 1040);
    EXPECT_EQ(conn->games[0].data, Hex("02"));
    EXPECT_STREQ(conn->chats[0].text, "hello");
}

TEST_F(PeerWithClient, a_framework_step_reaches_the_client_inside_command_11200)
{
    // Three steps, each with its message id first and its fields after it. Id 10 has no fields,
    // and id 4 is a user record given by area, account, nickname and three small numbers.
    std::istringstream script("framework 9 7 1001 7 9\nframework 10\nframework 4 7 4294967295 nick 5 2 1\n");
    std::ostringstream log;
    ASSERT_TRUE(RunPeerScript(peer, script, log)) << log.str();
    ASSERT_TRUE(pump.Until([&] { return conn->games.size() == 3; }));
    EXPECT_EQ(conn->games[0].id, 9);
    // Four 32-bit values, low byte first: 7, then 1001 as e9 03 00 00, then 7 and 9.
    EXPECT_EQ(conn->games[0].data, Hex("07000000e903000007000000" "09000000"));
    EXPECT_EQ(conn->games[1].id, 10);
    EXPECT_TRUE(conn->games[1].data.empty());
    EXPECT_EQ(conn->games[2].id, 4);
    ASSERT_EQ(conn->games[2].data.size(), 322u);
    // Skips the four bytes of the area id. The account 4294967295 fills its four bytes with ff,
    // and the nickname follows at once.
    EXPECT_EQ(Bytes(conn->games[2].data.begin() + 4, conn->games[2].data.begin() + 12), Hex("ffffffff6e69636b"));
    // The script's last three numbers, 5 2 1, land as status at 227, chair at 229 and sex code at
    // 136. The sex code is stored as the character '1', not as the number.
    EXPECT_EQ(conn->games[2].data[136], '1');
    EXPECT_EQ(conn->games[2].data[227], 5);
    EXPECT_EQ(conn->games[2].data[229], 2);
}

TEST_F(PeerWithClient, wait_closed_sees_the_client_end_and_keeps_what_came_before)
{
    // Sent before the socket closes, so the peer has to take in these bytes on its way to seeing
    // the end. They are kept in Unread: four bytes, a head without payload.
    ASSERT_GT(conn->SendLeave(), 0);
    conn.reset(); // the connection closes its socket as it goes
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_EQ(peer.Unread().size(), 4u) << "the leave command's frame, never read";
}

// [SECTION] The game exchange

TEST_F(PeerWithClient, a_sub_message_is_awaited_past_keep_alives_and_props_requests_which_are_answered)
{
    const uint8_t roar[2] = {2, 1};
    // The two requests go out ahead of the awaited message, and TCP keeps that order, so
    // ExpectToServer has to answer both to get to it. Answered lists them in the order they came.
    ASSERT_GT(conn->SendCheckAct(3), 0);
    ASSERT_GT(conn->SendRequestPropsData(), 0);
    ASSERT_GT(conn->SendGameToServer(1037, roar, 2), 0);
    Bytes data;
    ASSERT_TRUE(peer.ExpectToServer(1037, &data)) << peer.Failures().back();
    EXPECT_EQ(data, Hex("0201"));
    EXPECT_EQ(peer.Answered(), (std::vector<std::string>{"keep-alive 3", "props request"}));
    // The answers reach the client: the keep-alive back, no props.
    ASSERT_TRUE(pump.Until([&] { return !conn->handled.empty(); }));
    EXPECT_EQ(conn->handled[0].what, "propsdata");
}

TEST_F(PeerWithClient, a_sub_message_of_another_id_length_or_data_is_a_recorded_failure)
{
    const uint8_t trust[2] = {0, 1};
    // One message sent and the failure it must cause. The cases share a connection and a failure
    // list, so each looks at the newest entry alone.
    struct Case {
        const char* name;
        uint16_t sent;
        int length;
        uint16_t wanted;
        Bytes data; // empty: captured, not checked
        const char* failure;
    };
    // In the last case the byte sent agrees with the first one wanted, and the missing second byte
    // is what makes it fail. Its text shows 00 and not an earlier 0001, so a refused message has
    // been taken off the stream.
    const Case cases[] = {
        {"another id", 1032, 2, 1037, {}, "expected sub-message 1037, got 1032"},
        {"the data differs", 1032, 2, 1032, Hex("0002"), "sub-message 1032 carried other data: 0001"},
        {"one byte short", 1032, 1, 1032, Hex("0001"), "sub-message 1032 carried other data: 00"},
    };
    for (const Case& c : cases) {
        ASSERT_GT(conn->SendGameToServer(c.sent, trust, c.length), 0) << c.name;
        // An empty data picks the overload that checks the id alone.
        const bool ok = c.data.empty() ? peer.ExpectToServer(c.wanted) : peer.ExpectToServer(c.wanted, c.data);
        EXPECT_FALSE(ok) << c.name;
        ASSERT_FALSE(peer.Failures().empty()) << c.name;
        EXPECT_EQ(peer.Failures().back(), c.failure) << c.name;
    }
    // A frame that is no game message fails too, and is named by its command because it has no
    // sub-id.
    ASSERT_GT(conn->SendLeave(), 0);
    EXPECT_FALSE(peer.ExpectToServer(1036));
    EXPECT_EQ(peer.Failures().back(), "expected sub-message 1036, got command 11101");
}

TEST_F(PeerWithClient, quiet_holds_past_what_the_peer_answers_by_itself_until_another_frame)
{
    // Unlike ExpectSilence, which any frame breaks, ExpectQuiet answers a keep-alive and goes on
    // waiting. A game message still ends it with a failure.
    ASSERT_GT(conn->SendCheckAct(1), 0);
    EXPECT_TRUE(peer.ExpectQuiet(200));
    EXPECT_EQ(peer.Answered(), (std::vector<std::string>{"keep-alive 1"}));
    const uint8_t trust[2] = {0, 1};
    ASSERT_GT(conn->SendGameToServer(1032, trust, 2), 0);
    EXPECT_FALSE(peer.ExpectQuiet(2000));
    EXPECT_EQ(peer.Failures().back(), "expected quiet, got command 11201");
}

TEST_F(PeerWithClient, a_captured_play_goes_back_to_the_client_as_the_servers_broadcast)
{
    // The first step keeps the message it read, echo-game sends that one back, and the last step
    // checks the data of message 8. The two adjacent literals are joined into one string of 24 hex
    // digits, the 12 bytes of ready.
    std::istringstream script("expect-game 1036\necho-game\nexpect-game 8 1100000001000000" "00000000\n");
    Bytes play(42, 0);
    play[0] = 1;
    play[1] = 1;
    play[7] = 33;
    // Both messages are sent before the script starts and wait in the stream, so their order has
    // to match the script's two expectations.
    ASSERT_GT(conn->SendGameToServer(1036, play.data(), 42), 0);
    const uint8_t ready[12] = {0x11, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_GT(conn->SendGameToServer(8, ready, 12), 0);
    std::ostringstream log;
    ASSERT_TRUE(RunPeerScript(peer, script, log)) << log.str();
    // One message is all the script sends, and it must come back with its id and all 42 bytes
    // unchanged.
    ASSERT_TRUE(pump.Until([&] { return conn->games.size() == 1; }));
    EXPECT_EQ(conn->games[0].id, 1036);
    EXPECT_EQ(conn->games[0].data, play);
}

// [SECTION] The script interpreter

TEST(PeerScript, a_bad_step_fails_with_its_line_and_never_throws)
{
    struct Case {
        const char* name;
        const char* script;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown step", "# comment\n\nbogus\n", "line 3: bogus (no such step)"},
        {"command missing", "expect\n", "line 1: expect ('' is not a number from 0 to 65535)"},
        {"command not a number", "send abc 01\n", "line 1: send abc 01 ('abc' is not a number from 0 to 65535)"},
        {"command above 16 bits", "expect 70000\n", "line 1: expect 70000 ('70000' is not a number from 0 to 65535)"},
        {"negative command", "game -1 01\n", "line 1: game -1 01 ('-1' is not a number from 0 to 65535)"},
        {"odd hex", "raw 123\n", "line 1: raw 123"},
        {"sleep without time", "sleep\n", "line 1: sleep ('' is not a number from 0 to 2147483647)"},
        {"silence not a number", "silence soon\n", "line 1: silence soon ('soon' is not a number from 0 to 2147483647)"},
        {"key of a wrong length", "key 0102\n", "line 1: key 0102 (not a key length: 2)"},
        {"nothing to echo", "echo-game\n", "line 1: echo-game (no message kept yet)"},
        {"expect-game without an id", "expect-game\n", "line 1: expect-game ('' is not a number from 0 to 65535)"},
        {"accept not a number", "accept soon\n", "line 1: accept soon ('soon' is not a number from 0 to 2147483647)"},
        {"accept beyond 31 bits", "accept 99999999999\n",
         "line 1: accept 99999999999 ('99999999999' is not a number from 0 to 2147483647)"},
        {"negative accept", "accept -5\n", "line 1: accept -5 ('-5' is not a number from 0 to 2147483647)"},
        {"serve not a number", "serve later\n", "line 1: serve later ('later' is not a number from 0 to 2147483647)"},
    };
    for (const Case& c : cases) {
        // A new peer for each case, so neither a kept message nor a recorded failure carries over;
        // echo-game depends on that to find nothing kept.
        ScriptedPeer peer;
        std::istringstream script(c.script);
        std::ostringstream log;
        // Starts as true, so a call that throws fails the check for false as well.
        bool ok = true;
        EXPECT_NO_THROW(ok = RunPeerScript(peer, script, log)) << c.name;
        EXPECT_FALSE(ok) << c.name;
        // Compares the whole log: one line for the failed step, ended by a newline, and nothing
        // else.
        EXPECT_EQ(log.str(), std::string(c.logged) + "\n") << c.name;
    }
}

TEST(PeerScript, steps_that_need_no_client_pass_and_blank_and_comment_lines_are_skipped)
{
    ScriptedPeer peer;
    // None of these steps touches a connection, so the peer needs no client. A passing script
    // leaves the log empty.
    std::istringstream script("# keys\n\nkey 000102030405060708090a0b0c0d0e0f\nkey default\nsleep 1\n");
    std::ostringstream log;
    EXPECT_TRUE(RunPeerScript(peer, script, log)) << log.str();
    EXPECT_TRUE(log.str().empty());
}

// [SECTION] The framework step

struct StepCase {
    const char* name;
    const char* words;
    uint16_t id;
    Bytes data;
};

// Splits at white space and drops runs of it. An empty line gives an empty list, which the first
// refusal below relies on.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The expected bytes come from the fwmsg writers, so this test is about words reaching the right
// fields; the byte layout itself is checked in the tests of those writers.
TEST(FrameworkStep, each_message_is_written_from_its_fields_by_the_servers_writers)
{
    fwmsg::RoomInfo room{1, -2, 3, 200, -5};
    fwmsg::StateRecord state{7, 1001, 3};
    fwmsg::UserValue leave{7, 1001, -1};
    fwmsg::PairNotice notice{1, 2, 3, 4, 5, 6};
    fwmsg::MediaServer media{};
    std::strcpy(media.address, "10.0.0.1");
    media.port = 8906;
    std::strcpy(media.user, "u");
    std::strcpy(media.password, "p");
    media.room = 12;
    // The count is taken as given and not compared with the pairs that follow: 200 columns are
    // announced, two are listed, and the others stay zero.
    fwmsg::Columns columns{};
    columns.count = 200;
    columns.ids[0] = 3;
    columns.widths[0] = 80;
    columns.ids[1] = 1;
    columns.widths[1] = 60;
    // The notice's colour 4294901760 is 0xFFFF0000 in decimal. Its title is a single word, and the
    // words after it are joined again with spaces as the text. Ids without fields of their own,
    // such as 14 and 600, take optional hex data.
    const StepCase cases[] = {
        {"notice", "1 4294901760 Title text in words", 1, fwmsg::SystemNotice(0xFFFF0000u, "Title", "text in words")},
        {"room", "2 1 -2 3 200 -5", 2, fwmsg::Encode(room)},
        {"columns", "3 200 3 80 1 60", 3, fwmsg::Encode(columns)},
        {"state", "5 7 1001 3", 5, fwmsg::Encode(state)},
        {"leave", "7 7 1001 -1", 7, fwmsg::Encode(leave)},
        {"flag off", "11", 11, {}},
        {"notice 13", "13 1 2 3 4 5 6", 13, fwmsg::Encode(notice)},
        {"media", "15 10.0.0.1 8906 u p 12", 15, fwmsg::Encode(media)},
        {"other id", "14 0102", 14, Hex("0102")},
        {"other id without data", "600", 600, {}},
    };
    for (const StepCase& c : cases) {
        uint16_t id = 0;
        Bytes data;
        std::string why;
        // The reason is printed on failure. As an assertion it also ends the test, so no later
        // case runs after a refused one.
        ASSERT_TRUE(BuildFrameworkStep(Words(c.words), id, data, why)) << c.name << ": " << why;
        EXPECT_EQ(id, c.id) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
    }
}

TEST(FrameworkStep, a_missing_or_bad_field_is_refused_with_its_reason)
{
    struct Case {
        const char* name;
        const char* words;
        const char* why;
    };
    // A number field takes signed and unsigned spellings alike, so 32 bits run from -2147483648 to
    // 4294967295 and 16 bits from -32768 to 65535. Ids stop at 1023, so 1024 is refused. Too few
    // and too many fields each have their own reason, and the reason quotes the offending word
    // where there is one.
    const Case cases[] = {
        {"no id", "", "a field is missing"},
        {"game id", "1024", "'1024' is not a number from 1 to 1023"},
        {"missing value", "7 7 1001", "a field is missing"},
        {"too many", "10 1", "'1' is one field too many"},
        {"value beyond 32 bits", "8 7 1001 4294967296", "'4294967296' is not a number from -2147483648 to 4294967295"},
        {"mode beyond 16 bits", "2 0 0 0 70000 0", "'70000' is not a number from -32768 to 65535"},
        {"count beyond a byte", "3 256", "'256' is not a number from 0 to 255"},
        {"not a number", "5 seven 1 1", "'seven' is not a number from -2147483648 to 4294967295"},
        {"long nickname", "4 1 2 nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn 0 0",
         "'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn' is longer than 128 bytes"},
        {"other id, odd hex", "14 123", "'123' is not hex"},
    };
    for (const Case& c : cases) {
        uint16_t id = 0;
        Bytes data;
        std::string why;
        EXPECT_FALSE(BuildFrameworkStep(Words(c.words), id, data, why)) << c.name;
        // The exact text is compared, so rewording a reason or changing a limit in the code has to
        // be matched in this table.
        EXPECT_EQ(why, c.why) << c.name;
    }
}

} // namespace

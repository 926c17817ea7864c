/*
 * Checks the command record writers and readers against wire bytes spelled out by hand, so an
 * error shared by a writer and its reader cannot hide. Written gives a writer exactly the room its
 * command's frame allows and returns the bytes used; Read runs a reader over given bytes, and
 * Outcome turns its exceptions into a number. In those numbers 1 means the input ran short and -2
 * that a text or count went over its bound. Many cases come in pairs, one at a limit and one just
 * beyond it, which fixes both the array sizes and the kind of failure.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/net/CommandRecords.h"
#include "framework/net/TestBytes.h"

namespace {

// Runs a writer over a buffer of a command's frame room less its header.
Bytes Written(uint16_t command, const std::function<void(PacketStream&)>& write)
{
    // The command must be one the client sends: others have a room of 0, from which the header
    // cannot be subtracted. For a chat message it is 524 - 4 = 520 bytes.
    Bytes buf(CommandFrameRoom(command) - kFrameHeaderSize);
    PacketStream ps;
    ps.InitWrite(buf.data(), buf.size());
    write(ps);
    // Cutting the buffer to what was written makes each comparison cover the record's length as
    // well as its bytes.
    buf.resize(ps.Consumed());
    return buf;
}

// Lets the reader's exceptions through, so a malformed record outside Outcome fails the test.
template <typename Record> void Read(const Bytes& wire, Record& out, void (*reader)(PacketStream&, Record&))
{
    PacketStream ps;
    ps.InitRead(wire.data(), wire.size());
    reader(ps, out);
}


// 0 decoded, 1..3 biosexception code, -2 tqproexception 2.
template <typename Record> int Outcome(const Bytes& wire, void (*reader)(PacketStream&, Record&))
{
    // Left uninitialised on purpose of the readers' contract: they clear the record themselves
    // before decoding.
    Record r;
    try
    {
        Read(wire, r, reader);
    }
    catch (const biosexception& e)
    {
        return e.code;
    }
    catch (const tqproexception& e)
    {
        // Another code is reported as a failure here, yet the result is still -2.
        EXPECT_EQ(e.code, 2);
        return -2;
    }
    return 0;
}

Bytes Repeat(char c, size_t n) { return Bytes(n, static_cast<uint8_t>(c)); }

} // namespace

// [SECTION] Trace names and frame rooms

TEST(Commands, trace_names_carry_their_protocol_namespace)
{
    struct Case
    {
        uint16_t command;
        const char* name;
    };
    const Case cases[] = {
        {1, "[TRY]Protocol::V10::CMDT_ENCRYPTVER"},
        {2, "[TRY]Protocol::V10::CMDT_CHECKACT"},
        {12, "[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY"},
        {101, "[TRY]Protocol::V10::CMDT_POPUPMSGBOX"},
        {106, "[TRY]Protocol::V10::CMDT_BATCHPROTOCOL"},
        {107, "[TRY]Protocol::V10::CMDT_CHATMSG"},
        {114, "[TRY]Protocol::V10::CMDT_RESPCHECKCLIENTVER"},
        {11040, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPVIPKICKUSER"},
        {11051, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPPLAYERPROPSDATA"},
        {11053, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPUSEPROPS"},
        {11054, "[TRY]Protocol::V10::Game::RoomClient::CMDT_RPTATTUPDATE"},
        {11055, "[TRY]Protocol::V10::Game::RoomClient::CMDT_OTHERTIMEPROPS"},
        {11056, "[TRY]Protocol::V10::Game::RoomClient::CMDT_HINTUSEPROPS"},
        {11103, "[TRY]Protocol::V10::Game::GameClient::CMDT_RESP_PLAYERCONNECT"},
        {11200, "[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT"},
        {11259, "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_RSPPLAYERFACE_FRAME"},
    };
    for (const Case& c : cases)
    {
        // Stops at a missing name and prints the command number, before the text comparison.
        ASSERT_NE(CommandTraceName(c.command), nullptr) << c.command;
        EXPECT_STREQ(CommandTraceName(c.command), c.name);
    }
    // Besides numbers such as 0 and 65535, this holds commands that only appear among the client's
    // own frame rooms, such as 11 and 113; they have no trace name either.
    for (uint16_t dropped : {0, 3, 11, 113, 11052, 11100, 11201, 11258, 65535})
        EXPECT_EQ(CommandTraceName(dropped), nullptr) << dropped;
}

TEST(Commands, frame_rooms_of_the_commands_the_client_sends)
{
    // A room counts the 4-byte header: command 11 has no payload and takes 4, the 44-byte login
    // record takes 48.
    const std::pair<uint16_t, size_t> rooms[] = {
        {1, 8},     {2, 6},      {11, 4},       {107, 524},  {113, 8},   {11039, 272},
        {11050, 8}, {11052, 520}, {11100, 48}, {11101, 4}, {11201, 3080}, {11258, 16},
    };
    for (auto [command, room] : rooms)
        EXPECT_EQ(CommandFrameRoom(command), room) << command;
    // Command 12 is the key reply, which the client receives and does not send, so it has no room.
    EXPECT_EQ(CommandFrameRoom(12), 0u);
}

// [SECTION] Records the client sends

TEST(CommandWriters, login_record_is_44_bytes_with_the_name_first)
{
    // Zeroed first, because the name is written at its full 32 bytes and the 26 behind "player"
    // are expected to be zero.
    LoginInfo info = {};
    info.loginValue = -2;
    info.areaId = 7;
    info.accountNumber = 0x01020304;
    std::memcpy(info.name, "player", 6);
    // On the wire the name comes first, then area, account and login value, each little-endian: 32
    // + 3 * 4 = 44 bytes, with -2 as fe ff ff ff.
    const Bytes expected =
        Concat({Text("player"), Bytes(26, 0), Hex("07000000 04030201 feffffff")});
    EXPECT_EQ(Written(CMDT_PLAYERCONNECT, [&](PacketStream& ps) { WriteLoginRequest(ps, info); }), expected);

    // A name of all 32 characters has no terminator and still fits.
    std::memset(info.name, 'n', 32);
    const Bytes full = Written(CMDT_PLAYERCONNECT, [&](PacketStream& ps) { WriteLoginRequest(ps, info); });
    // Must hold before the next line takes 32 bytes from the front of the vector.
    ASSERT_EQ(full.size(), 44u);
    EXPECT_EQ(Bytes(full.begin(), full.begin() + 32), Repeat('n', 32));
}

TEST(CommandWriters, chat_record_carries_flag_colour_target_and_text)
{
    // One flag byte, three little-endian 32-bit values and a text behind its length byte; 12345 is
    // 0x3039 and so appears as 39 30 00 00.
    const Bytes expected = Concat({Hex("01 00ff00ff 05000000 39300000 02"), Text("hi")});
    EXPECT_EQ(Written(CMDT_CHATMSG,
                      [](PacketStream& ps) { WriteChatRecord(ps, 1, 0xFF00FF00u, 5, 12345, "hi"); }),
              expected);

    // 500 bytes take the three-byte prefix and fit the frame room.
    const std::string text(500, 'x');
    const Bytes long500 = Written(CMDT_CHATMSG, [&](PacketStream& ps) {
        WriteChatRecord(ps, 0, 0, 0, 0, text.c_str());
    });
    // 13 bytes of fixed fields, the prefix and the text make 516, within the 520 left by the
    // header.
    ASSERT_EQ(long500.size(), 13u + 3 + 500);
    // The marker ff announces a 16-bit length: 500 is 0x01f4, low byte first.
    EXPECT_EQ(Bytes(long500.begin() + 13, long500.begin() + 16), Hex("ff f4 01"));

    // A text that cannot fit the frame room sends nothing.
    const std::string tooLong(600, 'x');
    // 13 + 3 + 600 = 616 bytes do not fit into 520, and the writer throws instead of cutting the
    // text.
    EXPECT_THROW(Written(CMDT_CHATMSG, [&](PacketStream& ps) { WriteChatRecord(ps, 0, 0, 0, 0, tooLong.c_str()); }),
                 biosexception);
}

TEST(CommandWriters, ask_to_leave_use_props_and_face_frame_requests)
{
    // An empty text still takes its length byte, so the record has 4 + 4 + 1 = 9 bytes.
    EXPECT_EQ(Written(CMDT_VIPKICKUSER, [](PacketStream& ps) { WriteVipKickRequest(ps, 7, 123, ""); }),
              Hex("07000000 7b000000 00"));

    // 0x13 is the text's 19 characters; a zero 32-bit value follows the text and takes part in the
    // size limit below.
    const Bytes useProps = Concat({Hex("03000000 ffffffff 13"), Text("areaid=7;numid=123;"), Hex("00000000")});
    EXPECT_EQ(Written(CMDT_USEPROPS, [](PacketStream& ps) { WriteUsePropsRequest(ps, 3, -1, "areaid=7;numid=123;"); }),
              useProps);

    EXPECT_EQ(Written(CMDT_GAME_REQPLAYERFACE_FRAME,
                      [](PacketStream& ps) { WriteFaceFrameRequest(ps, 1, 0x10203040, 8); }),
              Hex("01000000 40302010 08000000"));

    // The 520-byte frame room holds 501 bytes of text behind the header and
    // the three-byte prefix; a longer text sends nothing.
    const std::string t501(501, 'p'), t502(502, 'p');
    // 516 bytes, exactly the 520-byte room less its header; one more character would push out the
    // trailing value.
    EXPECT_EQ(Written(CMDT_USEPROPS, [&](PacketStream& ps) { WriteUsePropsRequest(ps, 1, 1, t501.c_str()); }).size(),
              8u + 3 + 501 + 4);
    EXPECT_THROW(Written(CMDT_USEPROPS, [&](PacketStream& ps) { WriteUsePropsRequest(ps, 1, 1, t502.c_str()); }),
                 biosexception);
}

TEST(CommandWriters, game_carrying_record_takes_0_to_3072_bytes_only)
{
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    EXPECT_EQ(Written(CMDT_GAME_TOSERVER, [&](PacketStream& ps) { WriteGameMessage(ps, 1036, data, 3); }),
              Hex("0c04 0300 aabbcc"));
    // A null pointer is accepted when the length is 0.
    EXPECT_EQ(Written(CMDT_GAME_TOSERVER, [&](PacketStream& ps) { WriteGameMessage(ps, 8, nullptr, 0); }),
              Hex("0800 0000"));

    const Bytes big(4000, 0x11);
    // With sub-id and length this fills the 3,080-byte frame room to the last byte.
    EXPECT_EQ(Written(CMDT_GAME_TOSERVER, [&](PacketStream& ps) { WriteGameMessage(ps, 2000, big.data(), 3072); })
                  .size(),
              3076u);
    for (int bad : {3073, 65535, -1, -32768})
    {
        // Much larger than the real frame room, so 3,073 bytes would fit and the refusal has to
        // come from the length check.
        Bytes buf(8000, 0);
        PacketStream ps;
        ps.InitWrite(buf.data(), buf.size());
        EXPECT_THROW(WriteGameMessage(ps, 2000, big.data(), bad), biosexception) << bad;
        // The length is checked before the sub-id is written, so a refused message leaves no
        // partial record in the stream.
        EXPECT_EQ(ps.Consumed(), 0u) << bad;
    }
}

// [SECTION] Records the client receives

TEST(CommandReaders, key_reply_takes_up_to_32_bytes)
{
    KeyReply r;
    // The key follows a single length byte, 0x10 for 16.
    const Bytes k16 = Concat({Hex("10"), Hex("000102030405060708090a0b0c0d0e0f")});
    Read(k16, r, ReadKeyReply);
    EXPECT_EQ(r.length, 16);
    EXPECT_EQ(Bytes(r.key, r.key + 16), Hex("000102030405060708090a0b0c0d0e0f"));
    // The byte behind the key is zero, since the reader clears the record before filling it.
    EXPECT_EQ(r.key[16], 0);

    // 20 bytes decode; the cipher refuses them later.
    Read(Concat({Hex("14"), Bytes(20, 0x33)}), r, ReadKeyReply);
    EXPECT_EQ(r.length, 20);

    // 33 bytes are present, so this is not short input: the length exceeds the key array and gives
    // its own code, 3.
    EXPECT_EQ(Outcome(Concat({Hex("21"), Bytes(33, 0x33)}), ReadKeyReply), 3);
    // Sixteen bytes are announced but fifteen follow.
    EXPECT_EQ(Outcome(Concat({Hex("10"), Bytes(15, 0x33)}), ReadKeyReply), 1);
    EXPECT_EQ(Outcome(Bytes{}, ReadKeyReply), 1);
}

TEST(CommandReaders, version_reply_carries_a_popup_only_for_results_1_to_3)
{
    // In wire order: kind, two texts, a value, a flag, a second value, a third text and a last
    // flag.
    const Bytes popup = Concat({Hex("04 02"), Text("ab"), Hex("03"), Text("cde"),
                                Hex("01000000 05 02000000 01"), Text("f"), Hex("06")});
    CheckClientVerReply r;
    // With result 0 the record ends after the result byte and the 32-bit value.
    Read(Hex("00 78563412"), r, ReadCheckClientVerReply);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.value, 0x12345678);

    Read(Concat({Hex("01 00000000"), popup}), r, ReadCheckClientVerReply);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.popup.kind, 4);
    EXPECT_STREQ(r.popup.text1, "ab");
    EXPECT_STREQ(r.popup.text2, "cde");
    EXPECT_EQ(r.popup.value1, 1);
    EXPECT_EQ(r.popup.flag1, 5);
    EXPECT_EQ(r.popup.value2, 2);
    EXPECT_STREQ(r.popup.text3, "f");
    EXPECT_EQ(r.popup.flag2, 6);

    // A result of 1 without its popup does not decode; 4 and above carry none.
    EXPECT_EQ(Outcome(Hex("01 00000000"), ReadCheckClientVerReply), 1);
    EXPECT_EQ(Outcome(Hex("03 00000000"), ReadCheckClientVerReply), 1);
    EXPECT_EQ(Outcome(Hex("04 00000000"), ReadCheckClientVerReply), 0);
    // Three bytes cannot fill the 32-bit value, so even a result without a popup runs short.
    EXPECT_EQ(Outcome(Hex("00 000000"), ReadCheckClientVerReply), 1);
}

TEST(CommandReaders, popup_texts_are_bounded_and_short_form_only)
{
    // Only the three texts vary; the numeric fields between them stay zero.
    auto popup = [](const Bytes& t1, const Bytes& t2, const Bytes& t3) {
        return Concat({Hex("00"), t1, t2, Hex("00000000 00 00000000"), t3, Hex("00")});
    };
    // Short form: one length byte, then the text. The size must stay below 255, because ff opens a
    // longer form.
    auto str = [](size_t n) { return Concat({Bytes{static_cast<uint8_t>(n)}, Repeat('t', n)}); };
    const Bytes empty = Hex("00");
    struct Case
    {
        const char* name;
        Bytes wire;
        int outcome;
    };
    // The medium-form case carries only two characters, so it is refused for its form and not its
    // length. The cut case ends after two empty texts, where the first value should begin.
    const Case cases[] = {
        {"limits", popup(str(100), str(250), str(100)), 0},
        {"first 101", popup(str(101), empty, empty), -2},
        {"second 251", popup(empty, str(251), empty), -2},
        {"third 101", popup(empty, empty, str(101)), -2},
        {"medium form", popup(Concat({Hex("ff 02 00"), Text("ab")}), empty, empty), -2},
        {"cut", Hex("00 00 00"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome(c.wire, ReadPopupMessage), c.outcome) << c.name;

    PopupMessage r;
    Read(popup(str(100), str(250), str(100)), r, ReadPopupMessage);
    // Texts at their limits must still end in a zero, or strlen would run on into the next field.
    EXPECT_EQ(std::strlen(r.text1), 100u);
    EXPECT_EQ(std::strlen(r.text2), 250u);
    EXPECT_EQ(std::strlen(r.text3), 100u);
}

TEST(CommandReaders, chat_text_takes_244_short_or_500_long)
{
    // Flag, colour, area and account, the 13 bytes before the text's length prefix.
    const Bytes head = Hex("01 00ff00ff 05000000 39300000");
    struct Case
    {
        const char* name;
        Bytes text;
        int outcome;
        size_t length;
    };
    // Each form has its own bound: 244 for the one-byte prefix and 500 for the three-byte one,
    // which may also carry a short text such as 10. The seven-byte prefix, here with 0x258 = 600,
    // is refused.
    const Case cases[] = {
        {"short 244", Concat({Hex("f4"), Repeat('c', 244)}), 0, 244},
        {"short 245", Concat({Hex("f5"), Repeat('c', 245)}), -2, 0},
        {"medium 500", Concat({Hex("ff f4 01"), Repeat('c', 500)}), 0, 500},
        {"medium 501", Concat({Hex("ff f5 01"), Repeat('c', 501)}), -2, 0},
        {"medium 10", Concat({Hex("ff 0a 00"), Repeat('c', 10)}), 0, 10},
        {"long 600", Concat({Hex("ff ff ff 58 02 00 00"), Repeat('c', 600)}), -2, 0},
        {"text cut", Concat({Hex("05"), Repeat('c', 4)}), 1, 0},
    };
    for (const Case& c : cases)
    {
        const Bytes wire = Concat({head, c.text});
        EXPECT_EQ(Outcome(wire, ReadChatRecord), c.outcome) << c.name;
        // Outcome discards its record, so the cases that decode are read once more to look at the
        // fields.
        if (c.outcome == 0)
        {
            ChatRecord r;
            Read(wire, r, ReadChatRecord);
            EXPECT_EQ(r.kind, 1);
            EXPECT_EQ(r.colour, 0xFF00FF00u);
            EXPECT_EQ(r.areaId, 5u);
            EXPECT_EQ(r.accountNumber, 12345u);
            EXPECT_EQ(std::strlen(r.text), c.length) << c.name;
        }
    }
}

TEST(CommandReaders, props_record_counts_are_bounded_by_their_arrays)
{
    PropsData r;
    // Result, three values and three zero counts.
    const Bytes empty = Hex("00 64000000 02000000 03000000 00 00 00");
    // Guards the hand-written bytes themselves: 1 + 3 * 4 + 3 = 16.
    ASSERT_EQ(empty.size(), 16u);
    Read(empty, r, ReadPropsData);
    EXPECT_EQ(r.money, 100);
    EXPECT_EQ(r.value1, 2);
    EXPECT_EQ(r.value2, 3);
    EXPECT_EQ(r.valueCount + r.propCount + r.timedCount, 0);

    // Each count comes directly before its own elements. Props and timed props are pairs of 32-bit
    // values, so e9 03 and 05 give id 1001 with count 5.
    const Bytes full = Hex("01 0a000000 0b000000 0c000000"
                           "02 15000000 16000000"
                           "01 e9030000 05000000"
                           "01 01000000 02000000");
    Read(full, r, ReadPropsData);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.valueCount, 2);
    EXPECT_EQ(r.values[1], 0x16);
    EXPECT_EQ(r.propCount, 1);
    EXPECT_EQ(r.propIds[0], 1001);
    EXPECT_EQ(r.propCounts[0], 5);
    EXPECT_EQ(r.timedCount, 1);
    EXPECT_EQ(r.timedFirst[0], 1);
    EXPECT_EQ(r.timedSecond[0], 2);

    // Over-large counts fail before their elements are read.
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 0b"), ReadPropsData), -2);
    // 0x64 is 100 props, one over the room of 99; the other two arrays hold 10, so 0x0b is refused
    // for them.
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 00 64"), ReadPropsData), -2);
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 00 00 0b"), ReadPropsData), -2);
    // Counts at their rooms, with the elements missing, run short.
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 00 63"), ReadPropsData), 1);
    // Two zero counts are there, but the input ends before the third.
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 00 00"), ReadPropsData), 1);
    EXPECT_EQ(Outcome(Hex("00 00000000 00000000 00000000 0a"), ReadPropsData), 1);
}

TEST(CommandReaders, use_props_reply_and_prop_use_notice_hold_503_bytes_of_text)
{
    const Bytes replyHead = Hex("00 03000000 01000000 0a000000");
    UsePropsReply reply;
    // ff f7 01 announces 0x01f7 = 503 bytes, the longest text that is taken.
    Read(Concat({replyHead, Hex("ff f7 01"), Repeat('u', 503)}), reply, ReadUsePropsReply);
    EXPECT_EQ(reply.propId, 3);
    EXPECT_EQ(reply.count, 1);
    EXPECT_EQ(reply.money, 10);
    EXPECT_EQ(std::strlen(reply.text), 503u);
    EXPECT_EQ(Outcome(Concat({replyHead, Hex("ff f8 01"), Repeat('u', 504)}), ReadUsePropsReply), -2);
    // The text is not optional: without even a length byte the reply runs short.
    EXPECT_EQ(Outcome(replyHead, ReadUsePropsReply), 1);

    // Two area and account pairs, the giver's before the receiver's, then the prop id and a value.
    const Bytes noticeHead = Hex("01000000 02000000 03000000 04000000 05000000 06000000");
    HintUseProps notice;
    Read(Concat({noticeHead, Hex("03"), Text("abc")}), notice, ReadHintUseProps);
    EXPECT_EQ(notice.giverAreaId, 1u);
    EXPECT_EQ(notice.giverAccountNumber, 2u);
    EXPECT_EQ(notice.receiverAreaId, 3u);
    EXPECT_EQ(notice.receiverAccountNumber, 4u);
    EXPECT_EQ(notice.propId, 5);
    EXPECT_EQ(notice.value, 6);
    EXPECT_STREQ(notice.text, "abc");
    EXPECT_EQ(Outcome(Concat({noticeHead, Hex("ff f8 01"), Repeat('u', 504)}), ReadHintUseProps), -2);
}

TEST(CommandReaders, attribute_update_and_timed_props_take_at_most_10)
{
    AttributeUpdate a;
    Read(Hex("07000000 7b000000 01000000 02000000 02 0a000000 0b000000"), a, ReadAttributeUpdate);
    EXPECT_EQ(a.areaId, 7u);
    EXPECT_EQ(a.accountNumber, 123u);
    EXPECT_EQ(a.value1, 1);
    EXPECT_EQ(a.value2, 2);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.values[1], 11);
    // 0x0b is 11. No values follow, so -2 and not 1 shows that the count is checked before any are
    // read.
    EXPECT_EQ(Outcome(Hex("07000000 7b000000 01000000 02000000 0b"), ReadAttributeUpdate), -2);

    TimedProps t;
    Read(Hex("07000000 7b000000 01 05000000 06000000"), t, ReadTimedProps);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.first[0], 5);
    EXPECT_EQ(t.second[0], 6);
    EXPECT_EQ(Outcome(Hex("07000000 7b000000 0b"), ReadTimedProps), -2);
    // The pair lacks its second half, so the count is fine but the input runs short.
    EXPECT_EQ(Outcome(Hex("07000000 7b000000 01 05000000"), ReadTimedProps), 1);
}

TEST(CommandReaders, game_carrying_record_takes_up_to_3072_bytes)
{
    GameMessageRecord r;
    Read(Hex("0c04 0300 aabbcc"), r, ReadGameMessage);
    EXPECT_EQ(r.subId, 1036);
    EXPECT_EQ(r.length, 3);
    // The fourth byte lies behind the three received and must be zero.
    EXPECT_EQ(Bytes(r.data, r.data + 4), Hex("aabbcc00"));
    // 2 + 2 + 3,072 bytes without padding, the same size as the largest record on the wire.
    EXPECT_EQ(sizeof(GameMessageRecord), 3076u);

    EXPECT_EQ(Outcome(Concat({Hex("d007 000c"), Bytes(3072, 1)}), ReadGameMessage), 0);
    // 01 0c is 0x0c01 = 3,073. That many bytes are present, so only the bound can refuse them.
    EXPECT_EQ(Outcome(Concat({Hex("d007 010c"), Bytes(3073, 1)}), ReadGameMessage), -2);
    EXPECT_EQ(Outcome(Hex("d007 0300 aabb"), ReadGameMessage), 1);
    // The input ends in the middle of the 16-bit length.
    EXPECT_EQ(Outcome(Hex("d007 03"), ReadGameMessage), 1);
}

TEST(CommandReaders, face_frame_reply_name_is_at_most_211_short_form_bytes)
{
    const Bytes head = Hex("01000000 02000000 04000000 00000000 00000000");
    FaceFrameReply r;
    Read(Concat({head, Hex("05"), Text("a.png")}), r, ReadFaceFrameReply);
    EXPECT_EQ(r.areaId, 1u);
    EXPECT_EQ(r.accountNumber, 2u);
    EXPECT_EQ(r.sizeCode, 4);
    EXPECT_STREQ(r.name, "a.png");
    // 0xd3 is 211 and 0xd4 is 212. The last case shows that the three-byte prefix is refused even
    // for a five-character name.
    EXPECT_EQ(Outcome(Concat({head, Hex("d3"), Repeat('n', 211)}), ReadFaceFrameReply), 0);
    EXPECT_EQ(Outcome(Concat({head, Hex("d4"), Repeat('n', 212)}), ReadFaceFrameReply), -2);
    EXPECT_EQ(Outcome(Concat({head, Hex("ff 05 00"), Text("a.png")}), ReadFaceFrameReply), -2);
}

TEST(CommandReaders, login_result_needs_one_byte)
{
    // Starts at 9 so that the 0 has to come from the wire.
    uint8_t result = 9;
    Read(Hex("00"), result, ReadLoginResult);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Outcome(Bytes{}, ReadLoginResult), 1);
}

TEST(CommandReaders, readers_zero_the_whole_record_first)
{
    ChatRecord r;
    // Fills the record with a visible pattern, so any byte the reader fails to clear shows up in
    // the loop.
    std::memset(&r, 0x5A, sizeof r);
    Read(Concat({Hex("00 00000000 00000000 00000000 01"), Text("z")}), r, ReadChatRecord);
    // Begins at 1 because text[0] holds the received "z".
    for (size_t i = 1; i < sizeof r.text; ++i)
        ASSERT_EQ(r.text[i], 0) << i;
}

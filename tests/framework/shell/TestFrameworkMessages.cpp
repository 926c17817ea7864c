// The client's framework message records against the server's writers
// (written apart from them, from the protocol's table): every record read
// back field by field, only at its exact length, texts within their fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/shell/FrameworkMessages.h"
#include "tools/peer/FrameworkMessages.h"

namespace {

// The numbers differ within nearly every record, so a field read from the wrong place shows up as
// a wrong value. Each decode is given the record's exact byte length.
TEST(FrameworkMessageRecords, the_servers_records_read_back_field_for_field)
{
    RoomInfoMsg room;
    // The encoded bytes are a temporary that lives until the end of this statement, so the decoder
    // must have copied all it needs by then.
    ASSERT_TRUE(DecodeFixed(fwmsg::Encode(fwmsg::RoomInfo{-1, 2, -3, 300, 5}).data(), 14, room));
    EXPECT_EQ(room.first, -1);
    EXPECT_EQ(room.second, 2);
    EXPECT_EQ(room.third, -3);
    // 300 does not fit in one byte, so this also shows that the mode is read at more than eight
    // bits.
    EXPECT_EQ(room.roomMode, 300);
    EXPECT_EQ(room.fifth, 5);

    UserUpdateMsg update;
    ASSERT_TRUE(DecodeFixed(fwmsg::Encode(fwmsg::UserUpdate{7, -1001, 7, 9}).data(), 16, update));
    EXPECT_EQ(update.areaId, 7u);
    // The writer takes a signed number and the reader holds it unsigned: -1001 comes back as
    // 4294966295, the same 32 bits.
    EXPECT_EQ(update.accountNumber, static_cast<uint32_t>(-1001));
    EXPECT_EQ(update.b, 7);
    EXPECT_EQ(update.a, 9);

    PairNoticeMsg notice;
    ASSERT_TRUE(DecodeFixed(fwmsg::Encode(fwmsg::PairNotice{1, 2, 3, 4, 5, 6}).data(), 24, notice));
    // The pair written first belongs to side B: 1 and 2 land in the B fields, 3 and 4 in the A
    // fields.
    EXPECT_EQ(notice.areaIdB, 1u);
    EXPECT_EQ(notice.accountNumberB, 2u);
    EXPECT_EQ(notice.areaIdA, 3u);
    EXPECT_EQ(notice.accountNumberA, 4u);
    EXPECT_EQ(notice.first, 5);
    EXPECT_EQ(notice.second, 6);

    UserValueMsg value;
    ASSERT_TRUE(DecodeFixed(fwmsg::Encode(fwmsg::UserValue{7, 1001, -9}).data(), 12, value));
    EXPECT_EQ(value.areaId, 7u);
    EXPECT_EQ(value.accountNumber, 1001u);
    EXPECT_EQ(value.value, -9);

    fwmsg::MediaServer server{};
    std::memset(server.address, 'a', 32); // every text fills its field
    std::memset(server.user, 'u', 50);
    std::memset(server.password, 'p', 20);
    server.port = 8906;
    server.room = 12;
    MediaServerMsg media;
    ASSERT_TRUE(DecodeFixed(fwmsg::Encode(server).data(), 110, media));
    // std::string reads up to the first zero, and the wire field has none left. The length of 32
    // therefore holds only if the decoded text is closed behind its last byte.
    EXPECT_EQ(std::string(media.address), std::string(32, 'a'));
    EXPECT_EQ(media.port, 8906);
    EXPECT_EQ(std::string(media.user), std::string(50, 'u'));
    EXPECT_EQ(std::string(media.password), std::string(20, 'p'));
    EXPECT_EQ(media.room, 12);
}

TEST(FrameworkMessageRecords, the_columns_count_stays_within_the_arrays)
{
    struct Case {
        uint8_t sent;
        uint8_t read;
    };
    // 64 is the last count taken as sent. 65 is the first one lowered, and 255 is the most the
    // byte can hold.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{64, 64}, Case{65, 64}, Case{200, 64}, Case{255, 64}}) {
        fwmsg::Columns columns{};
        columns.count = c.sent;
        columns.ids[63] = 9;
        columns.widths[63] = 120;
        ColumnsMsg out;
        ASSERT_TRUE(DecodeColumns(fwmsg::Encode(columns).data(), 321, out)) << int(c.sent);
        EXPECT_EQ(out.count, c.read) << int(c.sent);
        // The last slot is filled even when the count sent is 0, so the arrays are read in full
        // whatever the count says.
        EXPECT_EQ(out.ids[63], 9);
        EXPECT_EQ(out.widths[63], 120);
    }
    ColumnsMsg out;
    // One byte short of the 321 accepted above. The count in it is 0, so the length alone causes
    // the refusal.
    const std::vector<uint8_t> shorter(320, 0);
    EXPECT_FALSE(DecodeColumns(shorter.data(), 320, out));
}

TEST(FrameworkMessageRecords, a_column_wider_than_a_window_reaches_is_held_to_32767_pixels)
{
    struct Case {
        int32_t sent;
        int32_t read;
    };
    // Only the upper side is limited: 32768 becomes 32767, while 0 and -5 pass unchanged.
    for (const Case c : {Case{80, 80}, Case{32767, 32767}, Case{32768, 32767}, Case{INT32_MAX, 32767}, Case{0, 0},
                         Case{-5, -5}}) {
        fwmsg::Columns columns{};
        columns.count = 64;
        for (int32_t& width : columns.widths)
            width = c.sent;
        ColumnsMsg out;
        ASSERT_TRUE(DecodeColumns(fwmsg::Encode(columns).data(), 321, out)) << c.sent;
        // The first and the last of the 64 widths are checked, so the limit must reach both ends
        // of the array.
        EXPECT_EQ(out.widths[0], c.read) << c.sent;
        EXPECT_EQ(out.widths[63], c.read) << c.sent;
    }
}

TEST(FrameworkMessageRecords, a_system_notice_joins_title_and_text_within_the_message)
{
    int32_t colour = 0;
    std::string text;
    const WireBytes notice = fwmsg::SystemNotice(0xFFFF0000u, "[Notice]", "the room closes soon");
    ASSERT_TRUE(DecodeSystemNotice(notice.data(), static_cast<int>(notice.size()), colour, text));
    EXPECT_EQ(static_cast<uint32_t>(colour), 0xFFFF0000u);
    // Title and text are joined with nothing between them.
    EXPECT_EQ(text, "[Notice]the room closes soon");

    // A title that fills its field and a text without its zero.
    WireBytes raw(75 + 10, 'x');
    // The head takes 75 bytes, 64 of them title, which leaves 10 for the text. With no zero
    // anywhere, the title must stop at its field's end and the text at the given length: 64 + 10 =
    // 74 characters.
    ASSERT_TRUE(DecodeSystemNotice(raw.data(), static_cast<int>(raw.size()), colour, text));
    EXPECT_EQ(text, std::string(64 + 10, 'x'));

    // The head alone: the title and nothing more.
    ASSERT_TRUE(DecodeSystemNotice(notice.data(), 75, colour, text));
    EXPECT_EQ(text, "[Notice]");

    // Title and text together keep at most 1,023 bytes.
    const WireBytes longNotice = fwmsg::SystemNotice(1, "t", std::string(3000, 'y'));
    ASSERT_TRUE(DecodeSystemNotice(longNotice.data(), static_cast<int>(longNotice.size()), colour, text));
    EXPECT_EQ(text.size(), 1023u);
    EXPECT_EQ(text, "t" + std::string(1022, 'y'));

    // A cut that would fall inside a double-byte character leaves it out.
    std::string wide;
    for (int i = 0; i < 600; ++i)
        wide += "中";
    const WireBytes wideNotice = fwmsg::SystemNotice(1, "", wide);
    ASSERT_TRUE(DecodeSystemNotice(wideNotice.data(), static_cast<int>(wideNotice.size()), colour, text));
    // The limit of 1,023 is odd and each character takes two bytes, so 511 characters, 1,022
    // bytes, are kept.
    EXPECT_EQ(text, wide.substr(0, 1022));
}

TEST(FrameworkMessageRecords, a_system_notice_shorter_than_its_head_is_refused)
{
    int32_t colour = 5;
    std::string text = "kept";
    const WireBytes notice = fwmsg::SystemNotice(1, "t", "x");
    // 74 is one byte less than the head. The colour and text set beforehand must survive both
    // refusals, so the outputs are written only once the input is accepted.
    EXPECT_FALSE(DecodeSystemNotice(notice.data(), 74, colour, text));
    EXPECT_FALSE(DecodeSystemNotice(nullptr, 100, colour, text));
    EXPECT_EQ(colour, 5);
    EXPECT_EQ(text, "kept");
}

} // namespace

// The framework message writers against the protocol's table: every field
// at its offset and width, read back by hand from the written bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/peer/FrameworkMessages.h"

namespace {

// Puts a little-endian field together from its lowest byte up and reads it as signed. A field
// reaching past the end makes at() throw instead of reading stray memory.
int64_t At(const WireBytes& b, size_t offset, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(b.at(offset + i)) << (8 * i);
    // Fills the bits above the field when its top bit is set: -9 in two bytes is F7 FF, so v is
    // 0xFFF7, bit 15 is set and the upper 48 bits become ones. Eight-byte fields are left out,
    // since they need no filling and a shift by 64 would be undefined.
    if (width < 8 && (v >> (8 * width - 1)) & 1)
        v |= ~uint64_t{0} << (8 * width); // sign
    return static_cast<int64_t>(v);
}

// Stops at the first zero or after room bytes, so a field filled to its end can still be read. The
// offset and room are not checked here; callers first make sure of the record's size.
std::string TextAt(const WireBytes& b, size_t offset, size_t room)
{
    const char* p = reinterpret_cast<const char*>(b.data() + offset);
    return std::string(p, strnlen(p, room));
}

// One expected number in a record. The value is what At returns, so an unsigned field with its top
// bit set has to be listed as a negative number.
struct Field
{
    const char* name;
    size_t offset;
    size_t width;
    int64_t value;
};

} // namespace

TEST(FrameworkMessages, the_user_record_puts_every_field_at_its_offset)
{
    // Starts from zero, so the text fields are zero-filled behind what strcpy puts there.
    // Neighbouring fields mostly get different values, which makes a swapped pair show up.
    fwmsg::UserRecord r{};
    r.areaId = 7;
    r.accountNumber = 123456;
    std::strcpy(r.nickname, "nick");
    r.sexCode = '0';
    r.member = 2;
    // Too large for 32 bits, as is the wealth below, so a field written four bytes wide would not
    // read back.
    r.bank = -5000000000;
    r.rights = 3;
    r.charm = 4;
    r.value157 = 5;
    r.value161 = 6;
    r.family = 8;
    r.post = -9;
    r.avatar = 10;
    r.value175 = 11;
    r.wealth = 1234567890123;
    r.score = -77;
    r.value199 = 12;
    r.experience = 13;
    r.wins = 14;
    r.losses = 15;
    r.draws = 16;
    r.escapes = 17;
    r.status = 5;
    r.chair = 3;
    r.client = 18;
    r.ip = 0x7F000001;
    std::strcpy(r.ipText, "127.0.0.1");
    r.netSpeed = 19;
    r.value305 = 20;
    r.value309 = 21;
    r.value313 = 22;
    r.robot = 1;
    r.anonymous = 1;
    const WireBytes b = fwmsg::Encode(r);
    ASSERT_EQ(b.size(), 322u);
    // The offsets leave two gaps for the texts checked below: the nickname from 8 to 136 and the
    // address text from 239 to 303. The last field is the single byte at 321, which gives the 322
    // bytes.
    const Field fields[] = {
        {"area id", 0, 4, 7},        {"account number", 4, 4, 123456}, {"sex code", 136, 1, '0'},
        {"member", 137, 4, 2},       {"bank", 141, 8, -5000000000},    {"rights", 149, 4, 3},
        {"charm", 153, 4, 4},        {"value 157", 157, 4, 5},         {"value 161", 161, 4, 6},
        {"family", 165, 4, 8},       {"post", 169, 2, -9},             {"avatar", 171, 4, 10},
        {"value 175", 175, 8, 11},   {"wealth", 183, 8, 1234567890123}, {"score", 191, 8, -77},
        {"value 199", 199, 8, 12},   {"experience", 207, 4, 13},       {"wins", 211, 4, 14},
        {"losses", 215, 4, 15},      {"draws", 219, 4, 16},            {"escapes", 223, 4, 17},
        {"status", 227, 2, 5},       {"chair", 229, 2, 3},             {"client", 231, 4, 18},
        {"ip", 235, 4, 0x7F000001},  {"net speed", 303, 2, 19},        {"value 305", 305, 4, 20},
        {"value 309", 309, 4, 21},   {"value 313", 313, 4, 22},        {"robot", 317, 4, 1},
        {"anonymous", 321, 1, 1},
    };
    for (const Field& f : fields)
        EXPECT_EQ(At(b, f.offset, f.width), f.value) << f.name;
    EXPECT_EQ(TextAt(b, 8, 128), "nick");
    EXPECT_EQ(TextAt(b, 239, 64), "127.0.0.1");

    // Decoding is checked on a sample of fields, then on a buffer one byte short, which must be
    // refused.
    fwmsg::UserRecord back;
    ASSERT_TRUE(fwmsg::Decode(b.data(), b.size(), back));
    EXPECT_EQ(back.wealth, r.wealth);
    EXPECT_STREQ(back.nickname, "nick");
    EXPECT_FALSE(fwmsg::Decode(b.data(), b.size() - 1, back)) << "a record one byte short";
}

TEST(FrameworkMessages, the_small_records_follow_the_table)
{
    struct Case
    {
        const char* name;
        WireBytes bytes;
        size_t length;
        std::vector<Field> fields;
    };
    // The arrays are written whole whatever the count: one count byte, 64 one-byte ids from offset
    // 1 and 64 four-byte widths from 65 make 321 bytes, though two columns are set.
    fwmsg::Columns columns{};
    columns.count = 2;
    columns.ids[0] = 2;
    columns.ids[1] = 36;
    columns.widths[0] = 80;
    columns.widths[1] = 50;
    // The values within a record differ, so a wrong field order can't pass. In the user update the
    // field labelled b comes before a.
    const Case cases[] = {
        {"state", fwmsg::Encode(fwmsg::StateRecord{7, 9, fwmsg::kPlaying}), 10, {{"area", 0, 4, 7}, {"account", 4, 4, 9}, {"state", 8, 2, 3}}},
        {"room information", fwmsg::Encode(fwmsg::RoomInfo{1, 2, 3, 200, 4}), 14,
         {{"first", 0, 4, 1}, {"second", 4, 4, 2}, {"third", 8, 2, 3}, {"room mode", 10, 2, 200}, {"last", 12, 2, 4}}},
        {"columns", fwmsg::Encode(columns), 321,
         {{"count", 0, 1, 2}, {"first id", 1, 1, 2}, {"second id", 2, 1, 36}, {"first width", 65, 4, 80}, {"second width", 69, 4, 50}}},
        {"user value", fwmsg::Encode(fwmsg::UserValue{7, 9, -1}), 12, {{"area", 0, 4, 7}, {"account", 4, 4, 9}, {"value", 8, 4, -1}}},
        {"user update", fwmsg::Encode(fwmsg::UserUpdate{7, 9, 1, 2}), 16, {{"b", 8, 4, 1}, {"a", 12, 4, 2}}},
        {"notice 12", fwmsg::Encode(fwmsg::PairNotice{1, 2, 3, 4, 5, 6}), 24,
         {{"b area", 0, 4, 1}, {"b account", 4, 4, 2}, {"a area", 8, 4, 3}, {"a account", 12, 4, 4}, {"first", 16, 4, 5}, {"second", 20, 4, 6}}},
    };
    for (const Case& c : cases)
    {
        // The length is asserted first, because At would throw on a record that is too short.
        ASSERT_EQ(c.bytes.size(), c.length) << c.name;
        for (const Field& f : c.fields)
            EXPECT_EQ(At(c.bytes, f.offset, f.width), f.value) << c.name << ": " << f.name;
    }

    fwmsg::MediaServer media{};
    std::strcpy(media.address, "10.0.0.1");
    media.port = 8906;
    std::strcpy(media.user, "u");
    std::strcpy(media.password, "p");
    media.room = 12;
    const WireBytes m = fwmsg::Encode(media);
    // Address 32, port 4, user 50, password 20 and room 4 bytes: 110.
    ASSERT_EQ(m.size(), 110u);
    EXPECT_EQ(TextAt(m, 0, 32), "10.0.0.1");
    EXPECT_EQ(At(m, 32, 4), 8906);
    EXPECT_EQ(TextAt(m, 36, 50), "u");
    EXPECT_EQ(TextAt(m, 86, 20), "p");
    EXPECT_EQ(At(m, 106, 4), 12);
}

TEST(FrameworkMessages, a_notice_has_its_head_then_the_text_and_a_chat_line_reads_back)
{
    const WireBytes n = fwmsg::SystemNotice(0xFF0000FF, "title", "some text", 3);
    // A head of 75 bytes, the nine letters of the text and its closing zero. The title's 64 bytes
    // start at 11 and so end where the text begins.
    ASSERT_EQ(n.size(), 75u + 9u + 1u);
    EXPECT_EQ(n[0], 3);
    // At extends the sign, so the colour is expected as the same 32 bits read as signed,
    // -16776961.
    EXPECT_EQ(At(n, 7, 4), static_cast<int32_t>(0xFF0000FF));
    EXPECT_EQ(TextAt(n, 11, 64), "title");
    EXPECT_EQ(TextAt(n, 75, 10), "some text");
    // A title longer than its field keeps 63 bytes and its zero.
    const WireBytes longTitle = fwmsg::SystemNotice(0, std::string(80, 'x'), "");
    // TextAt may look at all 64 bytes, so getting 63 back shows that the last byte of the field is
    // zero.
    EXPECT_EQ(TextAt(longTitle, 11, 64), std::string(63, 'x'));

    // What the client sends through message 1: 331 bytes.
    WireBytes line(331, 0);
    // Sets the lowest byte of the colour. The header and text copied in next get no zero of their
    // own; the zero-filled buffer ends them.
    line[7] = 0x44;
    std::memcpy(line.data() + 11, "me", 2);
    std::memcpy(line.data() + 75, "hi", 2);
    fwmsg::ChatLine chat;
    ASSERT_TRUE(fwmsg::Decode(line.data(), line.size(), chat));
    EXPECT_EQ(chat.colour, 0x44);
    EXPECT_STREQ(chat.header, "me");
    EXPECT_STREQ(chat.text, "hi");

    // Carried in command 11200: the sub-id, the length, the data.
    const WireBytes carried = fwmsg::Carry(fwmsg::kState, fwmsg::StateRecord{1, 2, 1});
    // Two bytes of sub-id, two of length and the ten bytes of a state record.
    ASSERT_EQ(carried.size(), 14u);
    EXPECT_EQ(At(carried, 0, 2), 5);
    EXPECT_EQ(At(carried, 2, 2), 10);
}

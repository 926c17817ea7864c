// The player record: every field at its packed offset, texts that end
// inside their fields, the games played, and the sex code as the game area
// reads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RecordingGameView.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/Player.h"

namespace {

// Writes value little-endian in width bytes at offset.
void Put(std::vector<std::uint8_t>& r, std::size_t offset, std::uint64_t value, std::size_t width)
{
    // Byte i is value shifted right by 8 * i, so bytes above width are dropped. -0x1234 at width 2
    // is 0xEDCC in its low bytes and lands as CC, ED. The caller keeps offset + width inside r,
    // since nothing here checks it, and width at most 8, where the shift stays below 64.
    for (std::size_t i = 0; i < width; ++i)
        r[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One row drives both directions: FullRecord writes expected at offset, and the accessor test
// reads it back through read. A new field needs one row here, not a second list of offsets.
struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t width;
    // The wide type keeps signedness visible: 0x83020100 stays positive here, so a 32-bit accessor
    // that returned it signed would answer a negative number and fail.
    std::int64_t expected; // what the accessor answers for the record below
    std::function<std::int64_t(const Player&)> read;
};

// Every value is distinct in every byte, so a field read one byte off, or
// read with the wrong width, gives another number.
std::vector<FieldCase> Fields()
{
    // The offsets run without padding, so 8-byte fields sit at odd places such as 141 and 183. The
    // gaps at offset 8 and at 239 belong to the two texts, which FullRecord writes itself.
    return {
        {"GetAreaId", 0, 4, 0x83020100, [](const Player& p) { return std::int64_t(p.GetAreaId()); }},
        {"GetAccountId", 4, 4, 0x87060504, [](const Player& p) { return std::int64_t(p.GetAccountId()); }},
        {"GetSexCode", 136, 1, '1', [](const Player& p) { return std::int64_t(p.GetSexCode()); }},
        {"GetMember", 137, 4, 0x11223344, [](const Player& p) { return std::int64_t(p.GetMember()); }},
        {"GetBank", 141, 8, -0x0102030405060708LL, [](const Player& p) { return p.GetBank(); }},
        {"GetRights", 149, 4, 0x21324354, [](const Player& p) { return std::int64_t(p.GetRights()); }},
        {"GetCharm", 153, 4, -0x31425364, [](const Player& p) { return std::int64_t(p.GetCharm()); }},
        {"GetValue157", 157, 4, 0x41526374, [](const Player& p) { return std::int64_t(p.GetValue157()); }},
        {"GetValue161", 161, 4, 0x51627384, [](const Player& p) { return std::int64_t(p.GetValue161()); }},
        {"GetFamily", 165, 4, 0x61728394, [](const Player& p) { return std::int64_t(p.GetFamily()); }},
        {"GetPost", 169, 2, -0x1234, [](const Player& p) { return std::int64_t(p.GetPost()); }},
        {"GetAvatar", 171, 4, 0x0A1B2C3D, [](const Player& p) { return std::int64_t(p.GetAvatar()); }},
        {"GetValue175", 175, 8, 0x1112131415161718LL, [](const Player& p) { return p.GetValue175(); }},
        {"GetWealth", 183, 8, 0x2122232425262728LL, [](const Player& p) { return p.GetWealth(); }},
        {"GetScore", 191, 8, -0x3132333435363738LL, [](const Player& p) { return p.GetScore(); }},
        {"GetValue199", 199, 8, 0x4142434445464748LL, [](const Player& p) { return p.GetValue199(); }},
        {"GetExperience", 207, 4, -0x5152535A, [](const Player& p) { return std::int64_t(p.GetExperience()); }},
        {"GetWins", 211, 4, 0x61626364, [](const Player& p) { return std::int64_t(p.GetWins()); }},
        {"GetLosses", 215, 4, 0x71727374, [](const Player& p) { return std::int64_t(p.GetLosses()); }},
        {"GetDraws", 219, 4, 0x0B0C0D0E, [](const Player& p) { return std::int64_t(p.GetDraws()); }},
        {"GetEscapes", 223, 4, 0x1B1C1D1E, [](const Player& p) { return std::int64_t(p.GetEscapes()); }},
        {"GetStatus", 227, 2, 0x2B2C, [](const Player& p) { return std::int64_t(p.GetStatus()); }},
        {"GetChair", 229, 2, 0x3B3C, [](const Player& p) { return std::int64_t(p.GetChair()); }},
        {"GetClient", 231, 4, 0x4B4C4D4E, [](const Player& p) { return std::int64_t(p.GetClient()); }},
        {"GetIp", 235, 4, 0xC0A80102, [](const Player& p) { return std::int64_t(p.GetIp()); }},
        {"GetNetSpeed", 303, 2, 0x5B5C, [](const Player& p) { return std::int64_t(p.GetNetSpeed()); }},
        {"GetValue305", 305, 4, 0x6B6C6D6E, [](const Player& p) { return std::int64_t(p.GetValue305()); }},
        {"GetValue309", 309, 4, 0x7B7C7D7E, [](const Player& p) { return std::int64_t(p.GetValue309()); }},
        {"GetValue313", 313, 4, 0x0F1F2F3F, [](const Player& p) { return std::int64_t(p.GetValue313()); }},
        {"IsRobot", 317, 4, 0x4F5F6F7F, [](const Player& p) { return std::int64_t(p.IsRobot()); }},
        {"IsAnonymous", 321, 1, 0xA5, [](const Player& p) { return std::int64_t(p.IsAnonymous()); }},
    };
}

std::vector<std::uint8_t> FullRecord()
{
    std::vector<std::uint8_t> r(Player::kUserRecordSize, 0xEE);
    for (const FieldCase& f : Fields())
        Put(r, f.offset, static_cast<std::uint64_t>(f.expected), f.width);
    const char nick[] = "玩家一号";
    // The nickname field spans 8 to 135 and ends right before the sex code at 136. Clearing it
    // first supplies the terminator, since the copy leaves out the zero of nick.
    std::memset(r.data() + 8, 0, 128);
    std::memcpy(r.data() + 8, nick, sizeof nick - 1);
    std::memset(r.data() + 239, 0, 64);
    std::memcpy(r.data() + 239, "10.0.0.7", 8);
    return r;
}

TEST(Player, a_new_player_has_both_records_zero_and_empty_sequences)
{
    Player p;
    for (std::size_t i = 0; i < Player::kUserRecordSize; ++i)
        ASSERT_EQ(p.UserRecord()[i], 0) << i;
    for (std::size_t i = 0; i < Player::kStateRecordSize; ++i)
        ASSERT_EQ(p.StateRecord()[i], 0) << i;
    EXPECT_STREQ(p.GetNickname(), "");
    EXPECT_STREQ(p.GetIpText(), "");
    EXPECT_TRUE(p.GetVectorA()->empty());
    EXPECT_TRUE(p.GetVectorB()->empty());
    // Both being empty would not show whether they are the same object; this does.
    EXPECT_NE(p.GetVectorA(), p.GetVectorB());
}

TEST(Player, every_accessor_reads_its_field_at_its_packed_offset)
{
    const std::vector<std::uint8_t> record = FullRecord();
    Player p;
    p.SetUserRecord(record.data());
    for (const FieldCase& f : Fields())
        EXPECT_EQ(f.read(p), f.expected) << f.name << " at " << f.offset;
    EXPECT_STREQ(p.GetNickname(), "玩家一号");
    EXPECT_STREQ(p.GetIpText(), "10.0.0.7");
    EXPECT_EQ(std::memcmp(p.UserRecord(), record.data(), record.size()), 0) << "copied unchanged";
}

TEST(Player, the_reserved_operations_and_the_empty_text_answer_nothing)
{
    // With a filled record, a reserved operation that read one of the fields above would answer
    // something other than zero.
    const std::vector<std::uint8_t> record = FullRecord();
    Player p;
    p.SetUserRecord(record.data());
    EXPECT_EQ(p.Reserved1(), 0);
    EXPECT_EQ(p.Reserved2(7), 0);
    EXPECT_EQ(p.Reserved3(7), 0);
    EXPECT_EQ(p.Reserved4(7), 0);
    EXPECT_EQ(p.Reserved5(7), 0);
    EXPECT_STREQ(p.GetEmptyText(), "");
}

TEST(Player, texts_without_their_zero_end_inside_their_fields)
{
    std::vector<std::uint8_t> record(Player::kUserRecordSize, 'x');
    Player p;
    p.SetUserRecord(record.data());
    // The field has 128 bytes, here full of 'x', and the text gives 127 of them: the last byte
    // makes room for the terminator. The IP text likewise gives 63 of 64.
    EXPECT_EQ(std::string(p.GetNickname()), std::string(127, 'x'));
    EXPECT_EQ(std::string(p.GetIpText()), std::string(63, 'x'));
    // The byte behind each field is the next field's, not a terminator.
    EXPECT_EQ(p.GetSexCode(), 'x');
    // Both bytes at 303 and 304 are still 'x' (0x78), so ending the IP text at 302 left the next
    // field intact.
    EXPECT_EQ(p.GetNetSpeed(), 0x7878);
}

TEST(Player, the_state_record_gives_the_game_state)
{
    // The game state is the two bytes at offset 8, low byte first: 3, 0 gives 3. The 7 and 9
    // before it would show a read at the wrong offset.
    std::uint8_t state[Player::kStateRecordSize] = {7, 0, 0, 0, 9, 0, 0, 0, 3, 0};
    Player p;
    p.SetStateRecord(state);
    EXPECT_EQ(p.GetGameState(), 3);
    EXPECT_EQ(std::memcmp(p.StateRecord(), state, sizeof state), 0);
    // FE FF is 0xFFFE, which is -2 only when the field is read as signed 16-bit; unsigned it would
    // be 65534.
    state[8] = 0xFE;
    state[9] = 0xFF;
    p.SetStateRecord(state);
    EXPECT_EQ(p.GetGameState(), -2);
}

struct GamesCase {
    const char* name;
    std::int32_t wins, losses, draws;
    std::int32_t games;
};

TEST(Player, games_are_wins_losses_and_draws_without_escapes)
{
    // The last row adds 1 to the largest signed 32-bit value, and the sum wraps to 0x80000000,
    // read as -2147483648.
    const GamesCase cases[] = {
        {"three_two_one", 3, 2, 1, 6},
        {"none", 0, 0, 0, 0},
        {"wrapping_like_the_fields", 0x7FFFFFFF, 1, 0, static_cast<std::int32_t>(0x80000000u)},
    };
    for (const GamesCase& c : cases) {
        std::vector<std::uint8_t> r(Player::kUserRecordSize, 0);
        Put(r, Player::kWins, static_cast<std::uint32_t>(c.wins), 4);
        Put(r, Player::kLosses, static_cast<std::uint32_t>(c.losses), 4);
        Put(r, Player::kDraws, static_cast<std::uint32_t>(c.draws), 4);
        // Escapes are 50 in every case, so counting them would turn the first row's 6 into 56.
        Put(r, Player::kEscapes, 50, 4);
        Player p;
        p.SetUserRecord(r.data());
        EXPECT_EQ(p.GetGames(), c.games) << c.name;
    }
}

TEST(Player, sex_is_what_the_game_area_makes_of_the_code_and_nothing_without_one)
{
    struct Case {
        char code;
        int male, female;
    };
    const Case cases[] = {{'1', 1, 0}, {'0', 0, 1}, {'x', 0, 0}};
    // The area is a global, so the checks without one hold only if no earlier test left its own
    // registered.
    ASSERT_EQ(GetGameArea(), nullptr);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> r(Player::kUserRecordSize, 0);
        r[Player::kSexCode] = static_cast<std::uint8_t>(c.code);
        Player p;
        p.SetUserRecord(r.data());
        EXPECT_EQ(p.IsMale(), 0) << c.code;
        EXPECT_EQ(p.IsFemale(), 0) << c.code;
        // The same player answers differently once an area is set, with no new record: the sex is
        // worked out at the call and not stored by SetUserRecord.
        seamtest::RecordingGameView game;
        SetGameArea(&game);
        EXPECT_EQ(p.IsMale(), c.male) << c.code;
        EXPECT_EQ(p.IsFemale(), c.female) << c.code;
        // game dies at the end of this pass, so the global must let go of it first; the next pass
        // also starts with the checks that need no area.
        SetGameArea(nullptr);
    }
}

TEST(Player, release_deletes_the_player_and_a_null_one_is_ignored)
{
    Player* p = new Player;
    ReleaseObject(p); // ASan reports a leak when it does not delete
    ReleaseObject(nullptr);
}

} // namespace

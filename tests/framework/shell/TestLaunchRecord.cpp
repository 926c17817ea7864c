// The launch record's fields at their offsets, texts read within their
// fields whether terminated or not, and the port text turned into a port
// the connection refuses when it is not one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/net/NetTestHarness.h"
#include "framework/shell/LaunchRecord.h"

namespace {

// Each setter is checked through the raw bytes and again through its getter, so a setter and
// getter that agree on a wrong offset still fail.
TEST(LaunchRecord, the_fields_sit_at_their_offsets)
{
    LaunchRecord r;
    ASSERT_TRUE(r.SetHost("game.example"));
    ASSERT_TRUE(r.SetPortText("8123"));
    r.SetLoginValue(-12345);
    r.SetAreaId(0x01020304u);
    r.SetAccountNumber(0xA0B0C0D0u);
    ASSERT_TRUE(r.SetLoginName("player"));
    ASSERT_TRUE(r.SetSnapshotName("snap"));
    // The casts read up to the first zero byte, so these lines also prove that a short text is
    // terminated inside its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 8)), "game.example");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 40)), "8123");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 84)), "player");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.bytes + 404)), "snap");
    // Numbers lie lowest byte first: 0x01020304 at offset 76 puts 0x04 there and 0x01 at 79, and
    // the next number begins at 80 with its own low byte 0xD0.
    EXPECT_EQ(r.bytes[76], 0x04);
    EXPECT_EQ(r.bytes[79], 0x01);
    EXPECT_EQ(r.bytes[80], 0xD0);
    // Copied out rather than read through a cast pointer, which keeps the read independent of
    // alignment.
    int32_t login;
    std::memcpy(&login, r.bytes + 72, 4);
    EXPECT_EQ(login, -12345);
    EXPECT_EQ(r.GetLoginValue(), -12345);
    EXPECT_EQ(r.GetAreaId(), 0x01020304u);
    EXPECT_EQ(r.GetAccountNumber(), 0xA0B0C0D0u);
    EXPECT_EQ(r.GetPort(), 8123);
    // Every byte outside the fields stays zero.
    for (size_t i : {size_t(0), size_t(7), size_t(116), size_t(403), size_t(659)})
        EXPECT_EQ(r.bytes[i], 0) << i;
}

TEST(LaunchRecord, a_text_that_fills_its_field_is_refused_by_the_setter)
{
    LaunchRecord r;
    // A 32-byte field holds 31 characters and the zero. The refused 32-character host must leave
    // the earlier one untouched, which the getter then shows.
    EXPECT_TRUE(r.SetHost(std::string(31, 'h')));
    EXPECT_FALSE(r.SetHost(std::string(32, 'h')));
    EXPECT_EQ(r.GetHost(), std::string(31, 'h'));
    EXPECT_FALSE(r.SetSnapshotName(std::string(256, 's')));
}

TEST(LaunchRecord, texts_without_their_zero_are_read_within_their_fields)
{
    LaunchRecord r;
    // The setters would refuse such content, so it is written straight into the record. A getter
    // that searched for a zero without a limit would run through the following fields and past the
    // record.
    std::memset(r.bytes, 'x', sizeof r.bytes); // no terminator anywhere
    EXPECT_EQ(r.GetHost(), std::string(32, 'x'));
    EXPECT_EQ(r.GetPortText(), std::string(32, 'x'));
    EXPECT_EQ(r.GetLoginName(), std::string(32, 'x'));
    EXPECT_EQ(r.GetSnapshotName(), std::string(256, 'x'));
    EXPECT_EQ(r.GetPort(), 0);
}

// The text is a std::string because its size decides how many bytes are copied. It may be at most
// 32 bytes long, or it would spill into the login value.
struct PortCase {
    const char* name;
    std::string text;
    int port;
};

class LaunchRecordPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(LaunchRecordPort, the_port_text_gives_a_port_or_zero)
{
    LaunchRecord r;
    // Bypasses SetPortText, which needs room for a terminator, so that texts filling all 32 bytes
    // can be tried. Shorter ones end at the zeros of the fresh record.
    std::memcpy(r.bytes + LaunchRecord::kPort, GetParam().text.data(), GetParam().text.size());
    EXPECT_EQ(r.GetPort(), GetParam().port);
}

// Valid ports are 1 to 65535, and 0 stands for everything else. Leading blanks and text after the
// digits are tolerated, while 65536 must give 0 and not wrap around. In the last case 28 zeros and
// "8080" make exactly 32 characters, so the final digit is the field's last byte.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchRecordPort,
    ::testing::Values(PortCase{"plain", "8000", 8000}, PortCase{"lowest", "1", 1}, PortCase{"highest", "65535", 65535},
                      PortCase{"leading_blanks", "  443", 443}, PortCase{"trailing_text", "80x", 80},
                      PortCase{"zero", "0", 0}, PortCase{"above", "65536", 0}, PortCase{"negative", "-80", 0},
                      PortCase{"huge", "99999999999999999999", 0}, PortCase{"word", "http", 0},
                      PortCase{"empty", "", 0}, PortCase{"field_of_digits", std::string(32, '9'), 0},
                      PortCase{"leading_zeros_fill_the_field", std::string(28, '0') + "8080", 8080}),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

class LaunchRecordConnect : public NetFixture {};

TEST_F(LaunchRecordConnect, a_port_that_is_not_one_takes_the_connect_failed_path)
{
    // One text too large, one without digits and one negative: GetPort turns each into 0, and
    // Connect has to report that as a failed connection.
    for (const char* text : {"70000", "port", "-1"}) {
        LaunchRecord r;
        ASSERT_TRUE(r.SetHost("127.0.0.1"));
        ASSERT_TRUE(r.SetPortText(text));
        TestConnection conn;
        ASSERT_EQ(conn.CreateSocket(), 1);
        conn.Connect(r.GetPort(), r.GetHost().c_str());
        // The state is awaited through the pump. Comparing the whole list afterwards also rules
        // out any state reported before the failure.
        ASSERT_TRUE(pump.Until([&] { return !conn.states.empty(); })) << text;
        EXPECT_EQ(conn.states, std::vector<int>{GameServerConnection::kConnectFailed}) << text;
    }
}

} // namespace

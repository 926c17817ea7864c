// The Framework's half of the handshake, login, keep-alive and connection
// life over real loopback TCP against the scripted peer: what it sends from
// the launch record and the game area, and what it makes of the server's
// answers and of a refused or lost connection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "framework/net/Commands.h"
#include "platform/MessageBox.h"
#include "platform/Threads.h"

using fwtest::FrameworkFixture;
using Bytes = ScriptedPeer::Bytes;
using Lines = std::vector<std::string>;

namespace {

class FrameworkSession : public FrameworkFixture {
protected:
    // The server's half of the handshake step by step, keeping what the
    // client sent for its version and its login.
    bool Handshake(const Bytes& keyBytes, Bytes* version, Bytes* login)
    {
        return WithPeer([&] {
            ScriptedPeer::Frame v, l;
            bool ok = peer->Accept() && peer->Expect(CMDT_ENCRYPTVER, ScriptedPeer::U32(1)) &&
                      peer->Send(CMDT_ENCRYPTVER, ScriptedPeer::U32(1)) && peer->Expect(CMDT_REQKEY, Bytes{}) &&
                      peer->Send(CMDT_RESPKEY, ScriptedPeer::KeyReply(keyBytes));
            if (ok && (keyBytes.size() == 16 || keyBytes.size() == 24 || keyBytes.size() == 32))
                peer->SetKey(keyBytes);
            ok = ok && peer->Expect(CMDT_CHECKCLIENTVER, &v) &&
                 peer->Send(CMDT_RESPCHECKCLIENTVER, ScriptedPeer::VersionReply(0)) &&
                 peer->Expect(CMDT_PLAYERCONNECT, &l) && peer->Send(CMDT_RESP_PLAYERCONNECT, Bytes{0});
            *version = v.payload;
            *login = l.payload;
            return ok;
        });
    }
    // The login record on the wire: the name's 32 bytes, area id, account
    // number, login value.
    Bytes LoginRecord(int32_t value, uint32_t area, uint32_t account, const std::string& name) const
    {
        Bytes out(44, 0);
        std::memcpy(out.data(), name.data(), name.size() < 32 ? name.size() : 32);
        std::memcpy(out.data() + 32, &area, 4);
        std::memcpy(out.data() + 36, &account, 4);
        std::memcpy(out.data() + 40, &value, 4);
        return out;
    }
    // A port where nothing listens.
    std::string ClosedPort()
    {
        ScriptedPeer gone;
        return std::to_string(gone.Port());
    }
};

} // namespace

TEST_F(FrameworkSession, the_handshake_sends_the_game_id_and_the_launch_records_login)
{
    host.gameAreaId = 120090702;
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    Bytes version, login;
    ASSERT_TRUE(Handshake(Bytes(32, 0x5C), &version, &login)) << peer->Failures().back();
    EXPECT_EQ(version, ScriptedPeer::U32(120090702));
    EXPECT_EQ(login, LoginRecord(424242, 17, 900001, "tester"));
    ASSERT_TRUE(Until([&] { return framework->GetState() == GameServerConnection::kStateLoggedIn; }));
    EXPECT_TRUE(ChatLines().empty()) << "a login shows nothing";
    EXPECT_TRUE(plat::GetShownMessageBoxes().empty());
}

TEST_F(FrameworkSession, without_a_game_area_the_version_is_0_and_a_20_byte_key_keeps_the_default_key)
{
    host.makeGameArea = false;
    WriteLayout(fwtest::StandardLayout(false));
    ASSERT_NE(Build(), nullptr);
    Bytes version, login;
    ASSERT_TRUE(Handshake(Bytes(20, 0x33), &version, &login)) << peer->Failures().back();
    EXPECT_EQ(version, ScriptedPeer::U32(0));
    ASSERT_TRUE(Until([&] { return framework->GetState() == GameServerConnection::kStateLoggedIn; }));
}

TEST_F(FrameworkSession, a_login_name_of_32_characters_fills_its_field)
{
    WriteLayout(fwtest::StandardLayout(true));
    WriteRecord();
    // A starting program that fills the whole field, without a terminator.
    const std::string name(32, 'n');
    std::memcpy(record.bytes + LaunchRecord::kLoginName, name.data(), 32);
    record.bytes[LaunchRecord::kLoginName + 32] = 'X'; // the next field's first byte
    store.Remove(key);
    ASSERT_TRUE(store.StoreRecord(key, record));
    ASSERT_NE(Build(), nullptr);
    Bytes version, login;
    ASSERT_TRUE(Handshake(Bytes(16, 1), &version, &login));
    EXPECT_EQ(login, LoginRecord(424242, 17, 900001, name));
}

TEST_F(FrameworkSession, keep_alives_go_on_the_first_frame_after_the_login_and_every_60_seconds)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    framework->Update(0.033f);
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(peer->ExpectSilence(50)) << "nothing before the next frame";
    framework->Update(0.033f);
    EXPECT_TRUE(peer->Expect(CMDT_CHECKACT, Bytes{0, 0}));
    framework->Update(0.033f);
    plat::AdvanceTestClock(59999);
    framework->Update(0.033f);
    EXPECT_TRUE(peer->ExpectSilence(50));
    plat::AdvanceTestClock(1);
    framework->Update(0.033f);
    EXPECT_TRUE(peer->Expect(CMDT_CHECKACT, Bytes{1, 0}));
    plat::AdvanceTestClock(60000);
    framework->Update(0.033f);
    EXPECT_TRUE(peer->Expect(CMDT_CHECKACT, Bytes{2, 0}));
}

TEST_F(FrameworkSession, keep_alives_go_on_across_the_tick_count_wrap)
{
    plat::UseTestClock(0xFFFFFFFFu - 30000u); // wraps half a minute after the login
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(LogIn());
    framework->Update(0.033f);
    EXPECT_TRUE(peer->Expect(CMDT_CHECKACT, Bytes{0, 0}));
    for (uint8_t minute = 1; minute <= 3; ++minute) {
        plat::AdvanceTestClock(60000);
        framework->Update(0.033f);
        EXPECT_TRUE(peer->Expect(CMDT_CHECKACT, Bytes{minute, 0})) << int(minute);
    }
    EXPECT_LT(plat::GetTickCount(), 200000u) << "the tick count did wrap";
}

TEST_F(FrameworkSession, a_refused_login_shows_the_box_leaves_and_quits)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(LogIn(Bytes(32, 0x5C), 0, 3));
    ASSERT_TRUE(Until([&] { return quitSeen; }));
    const auto boxes = plat::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "登录游戏服务器失败");
    EXPECT_EQ(boxes[0].caption, "提示");
    EXPECT_EQ(boxes[0].type, plat::MB_OK);
    EXPECT_EQ(boxes[0].owner, hwnd) << "on the framework window";
    EXPECT_TRUE(peer->Expect(CMDT_PLAYERLEAVE, Bytes{}));
    EXPECT_EQ(framework->GetState(), GameServerConnection::kStateLeft);
}

TEST_F(FrameworkSession, version_results_2_and_3_write_a_yellow_line_and_stop_there)
{
    struct Case {
        uint8_t result;
        const char* line;
    } cases[] = {{2, "FFFFFF00 OnPrintErrorInfo(): OnPacketRespCheckClientVer(): SHOW_MESSAGE_MUSTUPDATE"},
                 {3, "FFFFFF00 OnPrintErrorInfo(): OnPacketRespCheckClientVer(): SHOW_MESSAGE_OLDSVR"}};
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    for (const Case& c : cases) {
        if (c.result == 3)
            framework->Connect(peer->Port(), "127.0.0.1"); // a second link; the first one the initialisation opened
        ASSERT_TRUE(LogIn(Bytes(32, 0x5C), c.result, 0));
        ASSERT_TRUE(Until([&] { return !ChatLines().empty() && ChatLines().back() == c.line; })) << int(c.result);
        EXPECT_EQ(framework->GetState(), GameServerConnection::kStateVersionSent);
        EXPECT_TRUE(peer->ExpectSilence(50)) << "no login follows";
        EXPECT_EQ(framework->GetAutoCloseSeconds(), 0);
    }
    EXPECT_EQ(ChatLines().size(), 2u);
}

TEST_F(FrameworkSession, a_refused_encryption_version_closes_without_a_line)
{
    WriteLayout(fwtest::StandardLayout(true));
    ASSERT_NE(Build(), nullptr);
    ASSERT_TRUE(WithPeer([&] {
        return peer->Accept() && peer->Expect(CMDT_ENCRYPTVER, ScriptedPeer::U32(1)) &&
               peer->Send(CMDT_ENCRYPTVER, ScriptedPeer::U32(2)) && peer->WaitClosed();
    }));
    EXPECT_EQ(framework->GetState(), GameServerConnection::kStateIdle);
    EXPECT_TRUE(ChatLines().empty());
    EXPECT_EQ(framework->GetAutoCloseSeconds(), 0);
}

namespace {

struct LostCase {
    const char* name;
    bool refused; // a refused connect, else the peer closes after the login
    int roomMode;
    const char* line; // "" for none
};

class FrameworkLostConnection : public FrameworkSession, public ::testing::WithParamInterface<LostCase> {};

void PrintTo(const LostCase& c, std::ostream* os) { *os << c.name; }

} // namespace

TEST_P(FrameworkLostConnection, writes_a_red_line_and_closes_automatically_except_in_room_mode_300)
{
    const LostCase& c = GetParam();
    WriteLayout(fwtest::StandardLayout(true));
    WriteRecord(c.refused ? ClosedPort() : "");
    fwtest::TestFramework* fw = Build();
    ASSERT_NE(fw, nullptr);
    fw->SetRoomMode(c.roomMode);
    if (!c.refused) {
        ASSERT_TRUE(LogIn());
        peer->Close();
    }
    // The report arrives through the window's messages, after the
    // connection has logged what happened.
    const char* trace = c.refused ? "OnSocketConnect(" : "OnSocketClose(";
    ASSERT_TRUE(Until([&] { return log.Contains(trace); })) << log.Text();
    Until([] { return false; }, 50);
    if (*c.line) {
        ASSERT_EQ(ChatLines(), (Lines{std::string("FFFF0000 ") + c.line}));
        EXPECT_EQ(fw->GetAutoCloseSeconds(), Framework::kAutoCloseSeconds);
        Tick();
        EXPECT_EQ(ChatLines().back(), "FFFF0000 自动关闭倒计时,剩余10秒");
    } else {
        EXPECT_TRUE(ChatLines().empty());
        EXPECT_EQ(fw->GetAutoCloseSeconds(), 0);
        Tick();
        EXPECT_TRUE(ChatLines().empty());
    }
    EXPECT_EQ(fw->GetState(), GameServerConnection::kStateIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Links, FrameworkLostConnection,
    ::testing::Values(LostCase{"refused_connect", true, 0, "【系统提示】连接游戏服务器失败！"},
                      LostCase{"refused_connect_room_mode_300", true, 300, ""},
                      LostCase{"peer_close", false, 0, "【系统提示】与游戏服务器连接断开！"},
                      LostCase{"peer_close_room_mode_300", false, 300, ""}),
    [](const auto& info) { return std::string(info.param.name); });

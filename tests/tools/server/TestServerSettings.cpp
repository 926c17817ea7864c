// The server's settings: the file over the defaults, the options over the
// file, and a new session written into the client's and the server's files.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "framework/net/PacketKeySettings.h"
#include "platform/TempDir.h"
#include "tools/server/ServerSettings.h"

namespace {

// Reads the file as raw text, so a test can check what was written without going through the
// settings parser.
std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the process's packet settings as they were.
class SettingsTest : public ::testing::Test
{
protected:
    // Loading settings replaces the packet key and IV for the whole process, so they are copied
    // before each test and put back after it. Otherwise a key from one test would reach later
    // tests in the same run.
    void SetUp() override { m_saved = GetPacketKeySettings(); }
    void TearDown() override { SetPacketKeySettings(m_saved); }

    kvtest::TempDir dir;

private:
    PacketKeySettings m_saved{};
};

} // namespace

TEST_F(SettingsTest, the_file_sets_what_it_names_and_the_rest_keeps_its_defaults)
{
    // The key is 64 hex digits for 32 bytes and the IV 32 digits for 16 bytes, so "aa" becomes
    // 0xAA in key[0] and "bb" becomes 0xBB in iv[15], the IV's last byte.
    dir.Write("Server.ini", "[NETWORK]\nPacketKey=" + std::string(64, 'a') + "\nPacketIV=" + std::string(32, 'b') +
                                "\nLoginValue=77\n[TABLE]\nThinkMs=5\nPersonChair=9\nComputersOnly=1\n");
    ServerSettings s;
    ASSERT_TRUE(LoadServerSettings(dir.NativeOf("Server.ini").c_str(), s));
    EXPECT_EQ(s.loginValue, 77);
    EXPECT_EQ(s.table.thinkMs, 5);
    // The file's 9 is out of range; it is dropped and the default stays, while the load as a whole
    // still succeeds.
    EXPECT_EQ(s.personChair, 3) << "a chair is 0 to 3";
    EXPECT_TRUE(s.computersOnly);
    // The file names neither the turn seconds nor the client version, so these two are the
    // defaults.
    EXPECT_EQ(s.table.turnSeconds, 20);
    EXPECT_EQ(s.clientVersion, 120090702);
    EXPECT_EQ(GetPacketKeySettings().key[0], 0xAA);
    EXPECT_EQ(GetPacketKeySettings().iv[15], 0xBB);

    dir.Write("NoKey.ini", "[TABLE]\nThinkMs=5\n");
    EXPECT_FALSE(LoadServerSettings(dir.NativeOf("NoKey.ini").c_str(), s)) << "no key, no server";
    EXPECT_FALSE(LoadServerSettings(dir.NativeOf("Absent.ini").c_str(), s));
}

// Each row is parsed into fresh settings, so no value from an earlier row can help a later one
// pass. An accepted row must leave the error empty, and a refused one must fill it.
TEST_F(SettingsTest, options_take_numbers_in_range_and_name_what_they_refuse)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> args;
        bool ok;
    };
    // 32 characters before the colon is one more than fits, so this is the shortest host that must
    // be refused; the port is valid, leaving the length as the only cause.
    const std::string longHost = std::string(32, 'h') + ":4567"; // message 15's field holds 31
    // Only the first row is accepted, and the values checked further down are that row's. Another
    // accepted row would need expected values of its own. Each refused row has a single option, so
    // its refusal has one cause.
    const Case cases[] = {
        {"every option", {"--port", "4000", "--login-value", "-5", "--chair", "2", "--computers-only", "--games", "3",
                          "--seed", "9", "--think-ms", "0", "--turn-seconds", "15", "--start-countdown", "30",
                          "--hostile", "stall", "--hostile-at", "game", "--stall-ms", "5000",
                          "--media", "127.0.0.1:4567"}, true},
        {"a media server without a port", {"--media", "127.0.0.1"}, false},
        {"a media server at port 0", {"--media", "127.0.0.1:0"}, false},
        {"a media server without a host", {"--media", ":4567"}, false},
        {"a media host past its 31 characters", {"--media", longHost.c_str()}, false},
        {"an unknown hostile act", {"--hostile", "loud"}, false},
        {"an unknown hostile step", {"--hostile-at", "later"}, false},
        {"a chair past 3", {"--chair", "4"}, false},
        {"a port past 65535", {"--port", "70000"}, false},
        {"not a number", {"--games", "two"}, false},
        {"a number with a tail", {"--seed", "12x"}, false},
        {"no value", {"--games"}, false},
        {"an unknown option", {"--fast", "1"}, false},
        {"settings that cannot be read", {"--settings", "/nonexistent/Server.ini"}, false},
    };
    for (const Case& c : cases)
    {
        // The first entry stands for the program's name, as in main, and the options follow it.
        // The casts only fit the literals to the char* type that argv has.
        std::vector<char*> argv{const_cast<char*>("kv_server")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        ServerSettings s;
        std::string error;
        EXPECT_EQ(ParseServerOptions(static_cast<int>(argv.size()), argv.data(), s, error), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
        if (c.ok)
        {
            EXPECT_EQ(s.port, 4000);
            EXPECT_EQ(s.loginValue, -5);
            EXPECT_EQ(s.personChair, 2);
            EXPECT_TRUE(s.computersOnly);
            EXPECT_EQ(s.games, 3);
            EXPECT_EQ(s.table.seed, 9u);
            EXPECT_EQ(s.table.thinkMs, 0);
            EXPECT_EQ(s.table.turnSeconds, 15);
            EXPECT_EQ(s.startCountdown, 30);
            EXPECT_EQ(s.hostile.act, HostileAct::Stall);
            EXPECT_EQ(s.hostile.step, HostileStep::Game);
            EXPECT_EQ(s.hostile.stallMs, 5000);
            EXPECT_EQ(s.mediaHost, "127.0.0.1");
            EXPECT_EQ(s.mediaPort, 4567);
        }
        else
        {
            // A refused media option must not leave a host behind, not even the part before a bad
            // port.
            EXPECT_TRUE(s.mediaHost.empty()) << c.name;
        }
    }
}

TEST_F(SettingsTest, a_new_session_gives_both_ends_one_fresh_key_and_keeps_their_other_settings)
{
    // Server.ini is not written here, so WriteSession has to create it, while Config.ini already
    // holds a key to replace and settings to keep.
    dir.Write("Config.ini", "[GAME]\nSND=1\nPackPassword=secretpack\n[NETWORK]\nPacketKey=" + std::string(64, '0') +
                                "\n");
    const std::string client = dir.NativeOf("Config.ini"), server = dir.NativeOf("Server.ini");
    std::string error;
    ASSERT_TRUE(WriteSession(client.c_str(), server.c_str(), 31337, error)) << error;

    // The client reads its key and IV the way the program does...
    ASSERT_TRUE(LoadPacketKeySettings(client.c_str()));
    // A copy is needed, because loading the server's file next overwrites the process's settings;
    // a reference would compare the second load with itself.
    const PacketKeySettings clientKeys = GetPacketKeySettings();
    // ...and the server its own, with the login value.
    ServerSettings s;
    ASSERT_TRUE(LoadServerSettings(server.c_str(), s));
    const PacketKeySettings serverKeys = GetPacketKeySettings();
    // Compares key and IV together, byte for byte, so both files must carry the same pair.
    EXPECT_EQ(0, std::memcmp(&clientKeys, &serverKeys, sizeof clientKeys));
    EXPECT_EQ(s.loginValue, 31337);
    EXPECT_EQ(s.port, 0);
    const std::string text = Read(client);
    EXPECT_EQ(text.find(std::string(64, '0')), std::string::npos) << "the old key is replaced";
    EXPECT_NE(text.find("PackPassword"), std::string::npos);
    EXPECT_NE(text.find("secretpack"), std::string::npos);
    EXPECT_NE(text.find("SND"), std::string::npos);

    // Another session, another key.
    ASSERT_TRUE(WriteSession(client.c_str(), server.c_str(), 31337, error));
    ASSERT_TRUE(LoadPacketKeySettings(client.c_str()));
    // clientKeys still holds the first session's pair. The login value is the same in both calls,
    // so the difference comes from a newly made key, not from the arguments.
    EXPECT_NE(0, std::memcmp(&clientKeys, &GetPacketKeySettings(), sizeof clientKeys));

    // When the client's file cannot be written the call fails, and the error names that path so
    // the user can tell which of the two files was at fault.
    EXPECT_FALSE(WriteSession("/nonexistent/dir/Config.ini", server.c_str(), 1, error));
    EXPECT_NE(error.find("/nonexistent/dir/Config.ini"), std::string::npos);
}

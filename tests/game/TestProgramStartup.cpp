// The program's start-up against the resource kit: the real RunFramework
// with the game's host, the framework's and the game area's initialisation,
// the connection to the scripted peer. It fails on any name of the kit's
// inventory the resource manager lacks or holds short, on any name a
// binding or an effect asked for and did not find, and on any line of the
// log that tells of a list, script, texture or animation that failed. The
// packet cipher's key and IV are the program's "Config.ini" values before
// the window is made.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameUI.h"
#include "game/ProgramHarness.h"
#include "game/ScriptedTable.h"
#include "tools/kit/Inventory.h"
#include "tools/kit/InventoryCheck.h"

namespace {

using programtest::Program;

// Lines of the log that tell of a resource that failed: the resource
// manager's, the lists', the scripts' and the packs' words for it.
std::vector<std::string> FailedResourceLines(const std::string& log)
{
    static const char* const marks[] = {"failure",  "Can't load", "Can't attach", "Can't build", "Can't find",
                                        "error",    "ERROR",      "illegal",    "失败",          "未找到",        "异常",
                                        "无法",       "错误"};
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        for (const char* mark : marks)
            if (line.find(mark) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

TEST(ProgramStartup, against_the_kit_every_resource_is_there_nothing_failed_and_the_packet_key_came_from_config_ini)
{
    Program program;
    ASSERT_TRUE(program.Start()) << program.LogText();
    // The packet key and IV in force when the window is asked for are the
    // program's "Config.ini" values.
    ASSERT_TRUE(program.WindowAsked());
    const PacketKeySettings expected = programtest::TestPacketKeys();
    EXPECT_EQ(std::memcmp(program.KeysAtWindow().key, expected.key, sizeof expected.key), 0);
    EXPECT_EQ(std::memcmp(program.KeysAtWindow().iv, expected.iv, sizeof expected.iv), 0);
    // The process held other values before the run: the handshake works
    // only because the program took the file's.
    ASSERT_TRUE(program.LogIn()) << program.PeerFailures() << "\n" << program.LogText();
    // The room and the table as a server fills them.
    ASSERT_TRUE(program.WithPeer([&] {
        ScriptedPeer& peer = program.Peer();
        return programtest::SendRoom(peer, 0) && programtest::SendGame(peer, programtest::Settings()) &&
               programtest::SendGame(peer, programtest::StartAllowed());
    })) << program.PeerFailures();
    ASSERT_TRUE(program.Frames(60));

    std::vector<std::string> errors;
    const auto inventory = kvkit::LoadInventory(std::string(KV_KIT_ASSETS) + "/inventory.txt", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_GT(inventory.size(), 700u);
    for (const std::string& shortfall : kittest::ManagerShortfalls(inventory)) ADD_FAILURE() << shortfall;
    for (const std::string& miss : program.Misses()) ADD_FAILURE() << "asked for and not found: " << miss;
    const std::string log = program.LogText();
    EXPECT_NE(log.find("FrameworkVersion: 1.0.624.1"), std::string::npos) << log;
    EXPECT_EQ(log.find("PacketKey"), std::string::npos) << "no packet key value was missing";
    for (const std::string& line : FailedResourceLines(log)) ADD_FAILURE() << "logged: " << line;

    EXPECT_TRUE(program.End()) << program.PeerFailures() << "\n" << program.LogText();
    EXPECT_NE(program.LogText().find("Successful release."), std::string::npos);
}

} // namespace

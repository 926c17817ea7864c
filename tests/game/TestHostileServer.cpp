// The program against a hostile game server: the local game server turns
// on the program at a step of its session (broken and oversized frames,
// garbage, a trickle, bursts, records of wrong lengths and sizes, texts
// without terminators, counts past their arrays, a stall past the
// keep-alive, the reconnect refused). The program runs as a player starts
// it, headless, in the sanitized build: it must neither crash nor hang,
// must still answer the server afterwards (the probe), and once the link is
// gone it runs its automatic close of 10 seconds, leaves and ends with 0,
// with no sanitizer report on its standard error.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "game/ProgramLaunch.h"
#include "tools/server/GameServer.h"

namespace {

struct FaultCase
{
    const char* name;
    HostileAct act;
    HostileStep step;
    bool probed;         // the program must still answer after the act
    bool computersOnly;  // a game runs with the program looking on
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c) { return out << c.name; }

const FaultCase kFaults[] = {
    {"close_mid_frame", HostileAct::CloseMidFrame, HostileStep::Login, false, false},
    {"close_mid_frame_in_the_handshake", HostileAct::CloseMidFrame, HostileStep::Connect, false, false},
    {"oversize", HostileAct::Oversize, HostileStep::Login, true, false},
    {"garbage", HostileAct::Garbage, HostileStep::Login, false, false},
    {"garbage_in_the_handshake", HostileAct::Garbage, HostileStep::Handshake, false, false},
    {"one_byte_at_a_time", HostileAct::Trickle, HostileStep::Handshake, true, false},
    {"burst", HostileAct::Burst, HostileStep::Login, true, false},
    {"game_lengths", HostileAct::GameLengths, HostileStep::Login, true, false},
    {"game_lengths_in_a_game", HostileAct::GameLengths, HostileStep::Game, true, true},
    {"framework_sizes", HostileAct::FrameworkSizes, HostileStep::Login, true, false},
    {"unterminated", HostileAct::Unterminated, HostileStep::Login, true, false},
    {"unterminated_in_a_game", HostileAct::Unterminated, HostileStep::Game, true, true},
    {"counts_past_arrays", HostileAct::CountsPastArrays, HostileStep::Game, true, true},
    {"stall", HostileAct::Stall, HostileStep::Login, true, false},
    {"refuse_reconnect", HostileAct::RefuseReconnect, HostileStep::Login, false, false},
};

class HostileServer : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        program = std::make_unique<gametest::ScratchProgram>(std::string("hostile_") + GetParam().name);
        ASSERT_TRUE(program->Ready());
        ServerSettings settings;
        settings.loginValue = gametest::kTestLoginValue;
        settings.computersOnly = GetParam().computersOnly;
        settings.table.thinkMs = 100;
        settings.table.nextGameMs = 200;
        settings.hostile.act = GetParam().act;
        settings.hostile.step = GetParam().step;
        server = std::make_unique<GameServer>(settings);
        server->SetLog(&serverLog);
        ASSERT_TRUE(server->Listen());
        m_thread = std::thread([this] {
            server->Run();
            serverDone = true;
        });
    }
    void TearDown() override
    {
        StopServer();
        program.reset();
    }
    void StopServer()
    {
        if (!m_thread.joinable())
            return;
        server->Stop();
        m_thread.join();
    }

    std::unique_ptr<gametest::ScratchProgram> program;
    std::unique_ptr<GameServer> server;
    std::ostringstream serverLog; // read once the server has stopped
    std::atomic<bool> serverDone{false};

private:
    std::thread m_thread;
};

} // namespace

TEST_P(HostileServer, the_program_survives_answers_and_closes_itself_once_the_link_is_gone)
{
    const FaultCase& c = GetParam();
    program->Launch(server->Port(), {{"KV_HEADLESS", "1"}});
    const HostileSettings defaults;
    // Start-up, the act, the stall when there is one, the automatic close.
    const int status = program->Wait(120 + (c.act == HostileAct::Stall ? defaults.stallMs / 1000 : 0));
    const uint64_t programEndedMs = server->Now();
    StopServer();
    const std::string log = program->Log();
    const std::string errors = program->Stderr();
    const HostileReport& report = server->GetHostileReport();
    SCOPED_TRACE("server: " + serverLog.str());

    EXPECT_EQ(status, 0) << program->Diagnostics();
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_TRUE(report.acted);
    if (c.probed) {
        EXPECT_TRUE(report.probeAnswered) << "the program answers after the act";
    }
    if (c.act == HostileAct::Stall) {
        EXPECT_TRUE(report.stallEnded);
        bool laterMinute = false;
        for (int m : report.keepAliveMinutes)
            laterMinute = laterMinute || m >= 1;
        EXPECT_TRUE(laterMinute) << "a keep-alive a minute after the login went out during the stall";
    }
    if (c.act == HostileAct::RefuseReconnect) {
        EXPECT_EQ(report.refused, 0) << "no reconnect is tried";
    }
    EXPECT_TRUE(report.linkEnded);
    EXPECT_TRUE(report.endedByServer) << "the program stays until the server ends the link";
    EXPECT_NE(log.find("OnSocketClose("), std::string::npos) << log;
    // The automatic close runs 10 seconds after the link is gone.
    ASSERT_GT(report.linkEndedMs, 0u);
    EXPECT_GE(programEndedMs - report.linkEndedMs, 9000u);
    EXPECT_NE(log.find("Successful release."), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileServer, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// LeakSanitizer over a whole game and the shut-down: the sanitized program
// looks on at the local server's table while its computers play a game from
// the deal to the result, then it is told to end as a user ends it. The
// program leaves and ends with 0, and LeakSanitizer, which runs as it ends,
// reports nothing.
TEST(ProgramLeaks, a_whole_game_looked_on_and_the_shut_down_leave_no_leak)
{
    gametest::ScratchProgram program("leaks_whole_game");
    ASSERT_TRUE(program.Ready());
    ServerSettings settings;
    settings.loginValue = gametest::kTestLoginValue;
    settings.computersOnly = true;
    settings.table.thinkMs = 100;
    settings.table.nextGameMs = 1000;
    GameServer server(settings);
    ASSERT_TRUE(server.Listen());
    program.Launch(server.Port(), {{"KV_HEADLESS", "1"}, {"ASAN_OPTIONS", "detect_leaks=1"}});
    // The server's loop on this thread: the program logs in, then a game
    // starts and ends while it looks on.
    const uint64_t limit = server.Now() + 240000;
    int gamesAtLogin = -1;
    while (server.Now() < limit && (gamesAtLogin < 0 || server.GetTable().GamesPlayed() < gamesAtLogin + 2)) {
        server.Poll(20);
        if (gamesAtLogin < 0 && server.Links() > 0)
            gamesAtLogin = server.GetTable().GamesPlayed();
    }
    ASSERT_GE(gamesAtLogin, 0) << program.Diagnostics();
    ASSERT_GE(server.GetTable().GamesPlayed(), gamesAtLogin + 2) << "a whole game was played while it looked on";
    ASSERT_EQ(server.Links(), 1u) << program.Diagnostics();
    kill(program.Launcher(), SIGTERM);
    int status = -1;
    for (const uint64_t end = server.Now() + 60000; status < 0 && server.Now() < end;) {
        server.Poll(20);
        status = program.Wait(0);
    }
    const std::string errors = program.Stderr();
    EXPECT_EQ(status, 0) << program.Diagnostics();
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_NE(program.Log().find("Successful release."), std::string::npos) << program.Log();
}

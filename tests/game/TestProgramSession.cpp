// The program end to end, as a player starts it: a scratch program directory
// with the program, its libraries and the resource kit; the scripted game
// server on loopback playing the handshake and the login and then answering
// keep-alives; the launcher leaving the launch record and starting the
// program. Headless, a termination request closes the window; in a real
// window on a private X server the window manager's close does, after a
// screenshot. Either way the program leaves the server and ends with 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameTickHarness.h"
#include "game/ProgramLaunch.h"
#include "tools/peer/ScriptedPeer.h"
#if KV_PROGRAM_REAL_WINDOW
#include "platform/sdl/XServer.h"
#endif

namespace {

// How long the program may take to start and log in: the kit's resources
// under the sanitizers, on a machine that runs the whole suite at once.
constexpr int kLoginSeconds = 150;

std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class ProgramSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Ready());
        // Made once the test key and IV are in force.
        peer = std::make_unique<ScriptedPeer>();
    }
    void TearDown() override
    {
        if (m_server.joinable())
            m_server.join();
    }

    // The server: handshake and login, the first keep-alive answered (then
    // loggedIn is set), then keep-alives until the program leaves.
    void StartServer()
    {
        m_server = std::thread([this] {
            bool ok = peer->Accept(kLoginSeconds * 1000) && peer->PlayHandshake(ScriptedPeer::Bytes(32, 0x6B));
            ScriptedPeer::Frame first;
            ok = ok && peer->Expect(2, &first, 10000) && first.payload == ScriptedPeer::Bytes{0, 0} &&
                 peer->Send(2, first.payload);
            loggedIn = ok;
            served = ok && peer->Serve(0, &serverLog);
            serverDone = true;
        });
    }
    // kv_launch starting the copy of the program, with the environment given.
    void StartLauncher(const std::vector<std::pair<std::string, std::string>>& environment)
    {
        program.Launch(peer->Port(), environment);
    }
    bool WaitFor(const std::atomic<bool>& flag, int seconds)
    {
        for (int i = 0; i < seconds * 100 && !flag; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return flag;
    }
    std::string Diagnostics() { return program.Diagnostics(); }

    // The directory, the test key and IV, the launcher: the last one to go.
    gametest::ScratchProgram program{TestName()};
    std::unique_ptr<ScriptedPeer> peer;
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> serverDone{false};
    bool served = false;
    std::ostringstream serverLog;

private:
    std::thread m_server;
};

} // namespace

TEST_F(ProgramSession, headless_the_program_logs_in_keeps_alive_and_leaves_when_told_to_end)
{
    StartServer();
    StartLauncher({{"KV_HEADLESS", "1"}});
    ASSERT_TRUE(WaitFor(loggedIn, kLoginSeconds)) << Diagnostics();
    // The system's termination request, passed on by the launcher, closes
    // the window as a user would.
    kill(program.Launcher(), SIGTERM);
    EXPECT_EQ(program.Wait(60), 0) << Diagnostics();
    ASSERT_TRUE(WaitFor(serverDone, 30));
    EXPECT_TRUE(served) << (peer->Failures().empty() ? "" : peer->Failures().back());
    EXPECT_NE(serverLog.str().find("leave"), std::string::npos) << serverLog.str();
    const std::string log = program.Log();
    EXPECT_NE(log.find("FrameworkVersion: 1.0.624.1"), std::string::npos) << log;
    EXPECT_NE(log.find("Successful release."), std::string::npos) << log;
    EXPECT_EQ(log.find("错误 : 初始化客户端失败!"), std::string::npos) << log;
}

#if KV_PROGRAM_REAL_WINDOW
TEST_F(ProgramSession, in_a_real_window_the_program_shows_the_room_and_leaves_when_the_window_closes)
{
    std::string why;
    plat::testing::XServer* x = plat::testing::SharedXServer(&why);
    if (!x)
        GTEST_SKIP() << why;
    StartServer();
    StartLauncher({{"DISPLAY", x->Name()}, {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_TRUE(WaitFor(loggedIn, kLoginSeconds)) << Diagnostics();
    // A few frames, then what the screen shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const std::vector<uint32_t> screen = x->Grab(0, 0, 800, 600);
    ASSERT_FALSE(screen.empty());
    const std::string shot = gametest::ScreenshotDirectory() + "/program_room.png";
    EXPECT_TRUE(plat::testing::WritePng(shot, screen, 800, 600));
    int lit = 0;
    for (uint32_t p : screen)
        lit += (p & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 800 * 600 / 2) << "the room is drawn: " << shot;
    EXPECT_TRUE(x->RequestClose("Kelvane"));
    EXPECT_EQ(program.Wait(60), 0) << Diagnostics();
    ASSERT_TRUE(WaitFor(serverDone, 30));
    EXPECT_TRUE(served) << (peer->Failures().empty() ? "" : peer->Failures().back());
    EXPECT_NE(serverLog.str().find("leave"), std::string::npos) << serverLog.str();
}
#endif

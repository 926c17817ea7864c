// The program end to end, as a player starts it: a scratch program directory
// with the program, its libraries and the resource kit; the scripted game
// server on loopback playing the handshake and the login and then answering
// keep-alives; the launcher leaving the launch record and starting the
// program. Headless, a termination request closes the window; in a real
// window on a private X server the window manager's close does, after a
// screenshot. Either way the program leaves the server and ends with 0.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameTickHarness.h"
#include "game/ProgramFiles.h"
#include "framework/net/PacketKeySettings.h"
#include "platform/Files.h"
#include "game/ProgramLaunch.h"
#include "tools/peer/ScriptedPeer.h"
#if KV_PROGRAM_REAL_WINDOW
#include "platform/sdl/XServer.h"
#endif

namespace {

namespace fs = std::filesystem;

fs::path ProgramDirectory() { return plat::ToNativePath(plat::GetProgramDirectory().c_str()); }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How long the program may take to start and log in: the kit's resources
// under the sanitizers, on a machine that runs the whole suite at once.
constexpr int kLoginSeconds = 150;

class ProgramSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedKeys = GetPacketKeySettings();
        SetPacketKeySettings(programtest::TestPacketKeys());
        peer = std::make_unique<ScriptedPeer>();

        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("kv_program_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        programtest::CopyProgramDirectory(ProgramDirectory(), dir, true);
    }
    void TearDown() override
    {
        if (m_server.joinable())
            m_server.join();
        if (m_launcher > 0) {
            kill(m_launcher, SIGKILL);
            waitpid(m_launcher, nullptr, 0);
        }
        SetPacketKeySettings(m_savedKeys);
        std::error_code ec;
        fs::remove_all(dir, ec);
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
        m_launcher = gametest::StartLauncher(dir, peer->Port(), environment, kLoginSeconds + 90);
    }
    bool WaitFor(const std::atomic<bool>& flag, int seconds)
    {
        for (int i = 0; i < seconds * 100 && !flag; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return flag;
    }
    // The launcher's status once it has ended (the program's), -1 when it
    // did not end in time.
    int WaitLauncher(int seconds)
    {
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(m_launcher, &status, WNOHANG) == m_launcher) {
                m_launcher = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    std::string Diagnostics() { return ReadFile(dir / "launcher.txt") + ReadFile(dir / "Kelvane~0.log"); }

    fs::path dir;
    std::unique_ptr<ScriptedPeer> peer;
    std::atomic<bool> loggedIn{false};
    std::atomic<bool> serverDone{false};
    bool served = false;
    std::ostringstream serverLog;
    pid_t m_launcher = -1;

private:
    std::thread m_server;
    PacketKeySettings m_savedKeys{};
};

} // namespace

TEST_F(ProgramSession, headless_the_program_logs_in_keeps_alive_and_leaves_when_told_to_end)
{
    StartServer();
    StartLauncher({{"KV_HEADLESS", "1"}});
    ASSERT_TRUE(WaitFor(loggedIn, kLoginSeconds)) << Diagnostics();
    // The system's termination request, passed on by the launcher, closes
    // the window as a user would.
    kill(m_launcher, SIGTERM);
    EXPECT_EQ(WaitLauncher(60), 0) << Diagnostics();
    ASSERT_TRUE(WaitFor(serverDone, 30));
    EXPECT_TRUE(served) << (peer->Failures().empty() ? "" : peer->Failures().back());
    EXPECT_NE(serverLog.str().find("leave"), std::string::npos) << serverLog.str();
    const std::string log = ReadFile(dir / "Kelvane~0.log");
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
    EXPECT_EQ(WaitLauncher(60), 0) << Diagnostics();
    ASSERT_TRUE(WaitFor(serverDone, 30));
    EXPECT_TRUE(served) << (peer->Failures().empty() ? "" : peer->Failures().back());
    EXPECT_NE(serverLog.str().find("leave"), std::string::npos) << serverLog.str();
}
#endif

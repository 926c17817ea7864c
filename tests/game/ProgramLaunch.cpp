#include "game/ProgramLaunch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/ProgramFiles.h"

namespace gametest {

namespace fs = std::filesystem;

ScratchProgram::ScratchProgram(const std::string& name)
{
    m_savedKeys = GetPacketKeySettings();
    SetPacketKeySettings(programtest::TestPacketKeys());
    m_dir = fs::temp_directory_path() / ("kv_program_" + name + "_" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(m_dir, ec);
    try {
        programtest::CopyProgramDirectory(programtest::BuildProgramDirectory(), m_dir, true);
    } catch (const fs::filesystem_error&) {
        return;
    }
    m_ready = true;
}

ScratchProgram::~ScratchProgram()
{
    if (m_launcher > 0) {
        kill(m_launcher, SIGKILL);
        waitpid(m_launcher, nullptr, 0);
    }
    SetPacketKeySettings(m_savedKeys);
    std::error_code ec;
    if (!m_dir.empty())
        fs::remove_all(m_dir, ec);
}

pid_t StartLauncher(const fs::path& dir, uint16_t port,
                    const std::vector<std::pair<std::string, std::string>>& environment, unsigned alarmSeconds)
{
    const std::string launcher = (programtest::BuildProgramDirectory() / "kv_launch").string();
    const std::string program = (dir / "Kelvane").string();
    const std::string portText = std::to_string(port);
    const std::string area = std::to_string(kTestAreaId);
    const std::string account = std::to_string(kTestAccount);
    const std::string login = std::to_string(kTestLoginValue);
    const std::string out = (dir / "launcher.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* f = std::freopen(out.c_str(), "w", stderr);
        (void)f;
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        setenv("KV_LOGIN_VALUE", login.c_str(), 1);
        alarm(alarmSeconds);
        execl(launcher.c_str(), launcher.c_str(), "--host", "127.0.0.1", "--port", portText.c_str(), "--area",
              area.c_str(), "--account", account.c_str(), "--name", "player", "--snapshot", "shot", program.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void ScratchProgram::Launch(uint16_t port, const std::vector<std::pair<std::string, std::string>>& environment)
{
    // A program that hangs is ended, and fails its test.
    m_launcher = StartLauncher(m_dir, port, environment, 240);
}

int ScratchProgram::Wait(int seconds)
{
    for (int i = 0; m_launcher > 0; ++i) {
        int status = 0;
        if (waitpid(m_launcher, &status, WNOHANG) == m_launcher) {
            m_launcher = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (i >= seconds * 100)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

} // namespace gametest

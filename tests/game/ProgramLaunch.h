// The program as a player starts it, in a process of its own: a scratch
// program directory with the program, its libraries and the resource kit
// (ProgramFiles.h), the test packet key and IV in force in this process as
// well (for the server end), and the launcher leaving the launch record and
// starting the program.
//
// Use: one per test; Launch with the server's port, then Wait for the end.
// The destructor kills a launcher still running, puts the previous packet
// settings back and removes the directory.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "framework/net/PacketKeySettings.h"
#include "game/ProgramFiles.h"

namespace gametest {

// What the launch record carries and the server may check.
constexpr int kTestLoginValue = 4242;
constexpr uint32_t kTestAreaId = 17;
constexpr uint32_t kTestAccount = 900001;

using programtest::ReadWholeFile;

// Forks kv_launch starting dir's "Kelvane" against 127.0.0.1:port as the
// test's own user (area 17, account 900001, KV_LOGIN_VALUE 4242), with the
// environment given, its standard error (and the program's) in dir's
// "launcher.txt", ended by an alarm after alarmSeconds; the launcher's pid.
pid_t StartLauncher(const std::filesystem::path& dir, uint16_t port,
                    const std::vector<std::pair<std::string, std::string>>& environment, unsigned alarmSeconds);

class ScratchProgram {
public:
    // name: part of the directory's name (the test's name).
    explicit ScratchProgram(const std::string& name);
    ~ScratchProgram();
    ScratchProgram(const ScratchProgram&) = delete;
    ScratchProgram& operator=(const ScratchProgram&) = delete;

    // False when the directory could not be made or the key not set.
    bool Ready() const { return m_ready; }
    const std::filesystem::path& Dir() const { return m_dir; }

    // kv_launch starts the program against 127.0.0.1:port with the
    // environment given (KV_LOGIN_VALUE is the test's); the launcher's and
    // the program's standard error go to "launcher.txt".
    void Launch(uint16_t port, const std::vector<std::pair<std::string, std::string>>& environment);
    pid_t Launcher() const { return m_launcher; }
    // The launcher's status once it has ended (the program's; 128 + the
    // signal when killed), -1 when it did not end within seconds (0: only
    // looks).
    int Wait(int seconds);

    std::string Log() const { return ReadWholeFile(m_dir / "Kelvane~0.log"); }
    std::string Stderr() const { return ReadWholeFile(m_dir / "launcher.txt"); }
    std::string Diagnostics() const { return Stderr() + Log(); }

private:
    std::filesystem::path m_dir;
    pid_t m_launcher = -1;
    bool m_ready = false;
    PacketKeySettings m_savedKeys{};
};

} // namespace gametest

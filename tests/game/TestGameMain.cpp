// The program's entry point, run as the program itself from a copy in a
// scratch program directory, headless.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

fs::path ProgramDirectory() { return plat::ToNativePath(plat::GetProgramDirectory().c_str()); }

// A fresh folder with a copy of the program in it; removed afterwards.
struct ProgramCopy {
    ProgramCopy()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("kv_game_main_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(ProgramDirectory() / "Kelvane", dir / "Kelvane");
    }
    ~ProgramCopy() { fs::remove_all(dir); }

    // Runs it headless; its exit status, -1 when it did not exit.
    int Run() const
    {
        const std::string program = (dir / "Kelvane").string();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("KV_HEADLESS", "1", 1);
            alarm(60);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

TEST(GameMain, the_program_ends_with_0_when_the_framework_answers_minus_1)
{
    // No "Netlink.dll" beside the program: RunFramework answers -1.
    ProgramCopy copy;
    EXPECT_EQ(copy.Run(), 0);
    EXPECT_FALSE(fs::exists(copy.dir / "Kelvane~0.log")) << "it ended before the engine started";
}

TEST(GameMain, the_program_hands_the_games_host_to_the_framework)
{
    // With the network-link library the run reaches the engine, which asks
    // the game's host for its resources: there are none here.
    ProgramCopy copy;
    fs::copy_file(ProgramDirectory() / "Netlink.dll", copy.dir / "Netlink.dll");
    EXPECT_EQ(copy.Run(), 0);
    const std::string log = copy.Read("Kelvane~0.log");
    EXPECT_NE(log.find("Can't find framework resources! Source: "), std::string::npos) << log;
    EXPECT_NE(log.find("Emotion.Dat"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't attach user resources!"), std::string::npos) << log;
}

} // namespace

// EngineInit and EngineRelease in their order with their log lines, the
// module and resource directories and path resolution against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FileLayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/HandlePool.h"
#include "engine/sound/Sound.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/Threads.h"
#include "tests/engine/core/CoreTestUtil.h"
#include "tools/packbuilder/PackBuilder.h"

namespace {

// Runs engine start and release against fake services that append each call to one shared list, so
// a test can compare the whole order of steps with an expected list. The fixture installs the
// fakes before each test and, after it, releases the engine, puts the saved services back and
// clears the resource directory. The tests at the end leave the engine stopped and check only the
// resource directory and the paths built on it, so they reset it themselves.
std::vector<std::string> g_calls;
// 1 reports success and 0 failure. A test changes an answer to make that step fail, and SetUp puts
// both back to 1.
int g_poolsAnswer = 1;
int g_netAnswer = 1;

int FakePools()
{
    // Notes whether the log is open at the moment of the call, which proves that the log comes
    // before the pools.
    g_calls.push_back(std::string("pools log=") + (HasLog() ? "1" : "0"));
    return g_poolsAnswer;
}

int FakeSound(const char* file, int frequency)
{
    g_calls.push_back(std::string("sound ") + file + " " + std::to_string(frequency));
    // Reports failure every time, so each successful start with the sound flag also shows that
    // sound is optional.
    return 0;
}

void FakeShutdownSound()
{
    // The log state recorded here shows that release stops sound while the log is still open.
    g_calls.push_back(std::string("sound off log=") + (HasLog() ? "1" : "0"));
}

int FakeNet(int param)
{
    g_calls.push_back("net " + std::to_string(param));
    return g_netAnswer;
}

void FakeNetOff()
{
    g_calls.push_back("net off");
}

class EngineInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log belongs to the process; one left open by an earlier test would spoil the HasLog
        // checks.
        CloseLog();
        g_calls.clear();
        g_poolsAnswer = 1;
        g_netAnswer = 1;
        saved = GetEngineServices();
        EngineServices s;
        s.initHandlePools = FakePools;
        s.initSound = FakeSound;
        s.shutdownSound = FakeShutdownSound;
        s.networkStartup = FakeNet;
        s.networkShutdown = FakeNetOff;
        SetEngineServices(s);
        plat::ClearShownMessageBoxes();
    }
    void TearDown() override
    {
        // Must come before the saved services return, so that the shutdown calls reach the fakes.
        // It also closes the log, whose file is removed below.
        EngineRelease(nullptr);
        SetEngineServices(saved);
        plat::UseRealClock();
        for (const std::string& f : files) std::filesystem::remove(coretest::HostOfWin(f));
        SetResourceDirectory("");
    }

    // A log base name of this test's own; its first file is removed at the end.
    std::string LogBase()
    {
        std::string base = coretest::UniqueName("kvtest_init_");
        // The first file of a log is named after the base plus "~0.log" and lies in the program's
        // folder.
        files.push_back(plat::GetProgramDirectory() + base + "~0.log");
        return base;
    }

    EngineServices saved;
    std::vector<std::string> files;
};

TEST_F(EngineInitTest, starts_in_order_log_version_pools_sound_network_seed)
{
    // The random seed is taken from the clock, so a fixed clock makes it predictable: 777 is
    // expected below.
    plat::UseTestClock(777);
    std::string base = LogBase();
    EngineInitParams params;
    params.flags = ENGINE_FLAG_LOG_CONSOLE | ENGINE_FLAG_SOUND | ENGINE_FLAG_NET_HOOK | 0x30;
    params.logBaseName = base.c_str();
    params.networkParam = 5;
    ASSERT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, "Client starting"), 1);

    // No sound module was named, so the default file name is passed on. The network hook receives
    // networkParam unchanged.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pools log=1", "sound BASS.DLL 44100", "net 5"}));
    // The start writes to the caller's record: once the log is made the console bit is gone, while
    // the other bits, including 0x30, stay.
    EXPECT_EQ(params.flags, ENGINE_FLAG_SOUND | ENGINE_FLAG_NET_HOOK | 0x30);
    EXPECT_EQ(GetRandomSeed(), 777u);
    EXPECT_EQ(LogFilePath(), plat::GetProgramDirectory() + base + "~0.log");
    std::string text = coretest::ReadHostFile(coretest::HostOfWin(LogFilePath()));
    size_t start = text.find("] Client starting\r\n\r");
    size_t version = text.find("] Version: 2.9.422\r\n\r");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    EXPECT_LT(start, version);
    EXPECT_TRUE(plat::GetShownMessageBoxes().empty());
}

// A null module stands for the program itself, so the null query and the one with the program's
// own handle give the same directory, which is also the resource directory after a start.
TEST_F(EngineInitTest, records_the_program_and_makes_its_directory_the_resource_directory)
{
    EngineInitParams params;
    params.flags = ENGINE_FLAG_NO_LOG;
    ASSERT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 1);
    EXPECT_EQ(GetEngineInstance(), plat::GetModuleHandleA(nullptr));
    EXPECT_EQ(std::string(GetModuleDirectory(nullptr)), plat::GetProgramDirectory());
    EXPECT_EQ(std::string(GetResourceDirectory()), plat::GetProgramDirectory());
    EXPECT_EQ(std::string(GetModuleDirectory(plat::GetModuleHandleA(nullptr))), plat::GetProgramDirectory());
}

TEST_F(EngineInitTest, the_no_log_flag_makes_no_log_and_keeps_the_console_bit)
{
    EngineInitParams params;
    params.flags = ENGINE_FLAG_NO_LOG | ENGINE_FLAG_LOG_CONSOLE;
    ASSERT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, "not logged"), 1);
    EXPECT_FALSE(HasLog());
    EXPECT_EQ(params.flags, ENGINE_FLAG_NO_LOG | ENGINE_FLAG_LOG_CONSOLE);
    EXPECT_STREQ(LogPrintf(LOG_WARNING, "no box either"), "");
    EXPECT_TRUE(plat::GetShownMessageBoxes().empty());
    // Without their flags neither sound nor network is started; the pools are set up on every
    // start that gets this far.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pools log=0"}));
}

TEST_F(EngineInitTest, a_wrong_version_does_nothing_at_all)
{
    std::string base = LogBase();
    EngineInitParams params;
    params.logBaseName = base.c_str();
    EXPECT_EQ(EngineInit(ENGINE_VERSION - 1, nullptr, &params, "x"), 0);
    EXPECT_FALSE(HasLog());
    EXPECT_TRUE(g_calls.empty());
    // This start asked for a log, so the absent file shows that the version is checked before the
    // log is created.
    EXPECT_FALSE(std::filesystem::exists(coretest::HostOfWin(files.back())));
}

TEST_F(EngineInitTest, a_log_that_cannot_be_created_fails_the_start)
{
    // A folder holds the log file's name beside the program.
    std::string base = coretest::UniqueName("kvtest_taken_");
    std::filesystem::path taken = coretest::HostOfWin(plat::GetProgramDirectory()) / (base + "~0.log");
    std::filesystem::create_directories(taken);
    EngineInitParams params;
    params.logBaseName = base.c_str();
    EXPECT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 0);
    // Removed before the checks, because a failing ASSERT leaves the test at once and the folder
    // would stay beside the program.
    std::filesystem::remove_all(taken);
    EXPECT_TRUE(g_calls.empty());
    ASSERT_EQ(plat::GetShownMessageBoxes().size(), 1u);
}

TEST_F(EngineInitTest, failed_pools_or_network_hook_fail_the_start_and_sound_does_not)
{
    EngineInitParams params;
    params.flags = ENGINE_FLAG_NO_LOG | ENGINE_FLAG_SOUND | ENGINE_FLAG_NET_HOOK;
    params.soundModuleFile = "Z:\\game\\Sound.dll";
    EXPECT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 1);
    // Entry 0 is the pools call. FakeSound answered 0, yet the start above returned 1.
    EXPECT_EQ(g_calls[1], "sound Z:\\game\\Sound.dll 44100");

    g_calls.clear();
    g_netAnswer = 0;
    EXPECT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 0);

    g_calls.clear();
    g_poolsAnswer = 0;
    EXPECT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 0);
    // The pools fail first, so neither sound nor the network hook is tried, although both flags
    // are set.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pools log=0"}));
}

TEST_F(EngineInitTest, release_logs_detaches_packs_stops_sound_and_closes_the_log_last)
{
    coretest::TempDir dir;
    ASSERT_TRUE(kvtools::PackBuilder().Add("p.txt", "p").WriteTo(dir.Host("P.Dat")));
    std::string base = LogBase();
    EngineInitParams params;
    params.logBaseName = base.c_str();
    ASSERT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 1);
    ASSERT_EQ(AttachPack(dir.Win("P.Dat").c_str(), nullptr, 0), 1);
    // Copied while the log is open, since its text is read only after release has closed it.
    std::string path = LogFilePath();
    g_calls.clear();

    EXPECT_EQ(EngineRelease("Successful release."), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"net off", "sound off log=1"}));
    EXPECT_FALSE(HasLog());
    std::string text = coretest::ReadHostFile(coretest::HostOfWin(path));
    EXPECT_NE(text.find("] Successful release.\r\n\r"), std::string::npos);
    unsigned size = 0;
    // The pack held this entry, so a null answer means release detached it. Attaching the same
    // file again then succeeds.
    EXPECT_EQ(LoadFromPacks("p.txt", &size, nullptr), nullptr);
    EXPECT_EQ(AttachPack(dir.Win("P.Dat").c_str(), nullptr, 0), 1);
    // The temporary folder is deleted when the test body ends, before TearDown releases the
    // engine, so the pack is detached here.
    DetachAllPacks();
}

TEST(ResourceDirectory, an_existing_drive_path_is_stored_with_backslashes_and_one_trailing)
{
    coretest::TempDir dir;
    std::string win = coretest::WinPath(dir.Host());
    std::string slashed = win;
    for (char& c : slashed) {
        if (c == '\\') c = '/';
    }
    // The slashes are turned round and the two at the end become one backslash.
    ASSERT_EQ(SetResourceDirectory((slashed + "//").c_str()), 1);
    EXPECT_EQ(std::string(GetResourceDirectory()), win + "\\");

    // A refused path leaves the stored directory as it was, which the check after each of the
    // first two refusals confirms.
    EXPECT_EQ(SetResourceDirectory((win + "\\missing").c_str()), 0);
    EXPECT_EQ(std::string(GetResourceDirectory()), win + "\\");
    EXPECT_EQ(SetResourceDirectory("Game"), 0);
    EXPECT_EQ(std::string(GetResourceDirectory()), win + "\\");
    EXPECT_EQ(SetResourceDirectory(std::string("Z:\\" + std::string(300, 'a')).c_str()), 0);

    coretest::WriteHostFile(dir.Host("file.txt"), "x");
    // The path exists but is a file, and only a folder is accepted.
    EXPECT_EQ(SetResourceDirectory((win + "\\file.txt").c_str()), 0);
    EXPECT_EQ(SetResourceDirectory(""), 1);
    EXPECT_STREQ(GetResourceDirectory(), "");
}

struct FullPathCase {
    const char* path;
    const char* expected; // "*" stands for the resource directory, "" for its drive
};

TEST(MakeFullPath, resolves_against_the_resource_directory)
{
    coretest::TempDir dir;
    // Writing a file creates the Game folder, which must exist or SetResourceDirectory would
    // refuse it.
    coretest::WriteHostFile(dir.Host("Game/keep"), "");
    std::string game = coretest::WinPath(dir.Host("Game")) + "\\";
    std::string parent = coretest::WinPath(dir.Host()) + "\\";
    ASSERT_EQ(SetResourceDirectory(game.c_str()), 1);

    char out[MAX_PATH_CHARS];
    EXPECT_EQ(std::string(MakeFullPath("Res\\Loading.bmp", out)), game + "Res\\Loading.bmp");
    EXPECT_EQ(std::string(out), game + "Res\\Loading.bmp");
    EXPECT_EQ(std::string(MakeFullPath("..\\x.png", nullptr)), parent + "x.png");
    EXPECT_EQ(std::string(MakeFullPath(".\\a\\b", nullptr)), game + "a\\b");
    // A path that starts with a separator takes only the drive from the resource directory.
    EXPECT_EQ(std::string(MakeFullPath("\\Data\\x", nullptr)), "Z:\\Data\\x");
    EXPECT_EQ(std::string(MakeFullPath("a\\..\\b", nullptr)), game + "a\\..\\b");
    EXPECT_EQ(std::string(MakeFullPath("a/b", nullptr)), game + "a\\b");
    const char* absolute = "D:\\x";
    // The caller's own pointer comes back, as from ResolvePath, but here the text is copied into
    // out as well.
    EXPECT_EQ(MakeFullPath(absolute, out), absolute);
    EXPECT_STREQ(out, "D:\\x");

    // The answer is one shared buffer: the next call overwrites it.
    const char* first = MakeFullPath("one", nullptr);
    // Copied before the second call, because first points into the shared buffer and would then
    // read as the path for "two".
    std::string kept = first;
    const char* second = MakeFullPath("two", nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(kept, game + "one");
    SetResourceDirectory("");
}

} // namespace

// The client initialisation through the real "Shared.dll" from the program's
// directory and its real store, with records written by the launcher's
// library: the command-line table, each failure a warning in the log with
// its box; the shared-data reader refusing libraries that are not one.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "framework/net/NetLinkLibrary.h"
#include "framework/shell/Framework.h"
#include "framework/shell/SharedDataReader.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "tools/launcher/Launcher.h"
#include "tools/peer/QuietConnection.h"

namespace {

// The framework's client part on its own: its packet handlers are not
// reached here.
using ClientFramework = kvtools::QuietHandlers<Framework>;

LaunchRecord SampleRecord()
{
    LaunchRecord r;
    EXPECT_TRUE(r.SetHost("10.1.2.3"));
    EXPECT_TRUE(r.SetPortText("7001"));
    r.SetLoginValue(424242);
    r.SetAreaId(17);
    r.SetAccountNumber(900001);
    EXPECT_TRUE(r.SetLoginName("tester"));
    EXPECT_TRUE(r.SetSnapshotName("snapshots"));
    r.bytes[659] = 0x5A; // carried, not read
    return r;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}

class InitClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ClearShownMessageBoxes();
        savedCommandLine = plat::GetCommandLineA();
        ASSERT_TRUE(netlink.Load("Netlink.dll"));
        ASSERT_TRUE(store.Open());
        key = kvtools::NewLaunchKey();
        shortKey = kvtools::NewLaunchKey();
        blankKey = "k " + kvtools::NewLaunchKey() + " z";
        unknownKey = kvtools::NewLaunchKey();
        ASSERT_TRUE(store.StoreRecord(key, SampleRecord()));
        ASSERT_TRUE(store.StoreRecord(blankKey, SampleRecord()));
        const LaunchRecord sample = SampleRecord();
        ASSERT_TRUE(store.Store(shortKey, sample.bytes, LaunchRecord::kSize - 1));
    }
    void TearDown() override
    {
        for (const auto& k : {key, shortKey, blankKey})
            store.Remove(k);
        plat::SetCommandLine(savedCommandLine);
        plat::ClearShownMessageBoxes();
    }
    std::string Fill(const std::string& text) const
    {
        std::string out = Replace(text, "{key}", key);
        out = Replace(out, "{short}", shortKey);
        out = Replace(out, "{blank}", blankKey);
        return Replace(out, "{unknown}", unknownKey);
    }
    void SetArguments(const std::string& arguments)
    {
        plat::SetCommandLine("\"Z:\\game\\Client.exe\"" + (arguments.empty() ? "" : " " + arguments));
    }

    coretest::LogCapture log;
    NetLinkLibrary netlink;
    kvtools::LaunchStore store;
    std::string key, shortKey, blankKey, unknownKey, savedCommandLine;
};

struct CommandCase {
    const char* name;
    std::string arguments; // after the program; {key}, {short}, {blank}, {unknown} filled in
    int answer;
    std::string warning;   // empty: none
    bool gotRecord;        // the framework's record is the stored one (else zero)
};

class InitClientCommandLine : public InitClient, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(InitClientCommandLine, the_command_line_decides_the_record)
{
    const CommandCase& c = GetParam();
    SetArguments(Fill(c.arguments));
    ClientFramework framework;
    EXPECT_EQ(framework.InitClient(), c.answer);

    const std::vector<plat::ShownMessageBox> boxes = plat::GetShownMessageBoxes();
    if (c.warning.empty()) {
        EXPECT_TRUE(boxes.empty());
    } else {
        const std::string warning = Fill(c.warning);
        EXPECT_TRUE(log.Contains(warning)) << log.Text();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, warning);
        EXPECT_EQ(boxes[0].caption, "Warning");
    }
    const LaunchRecord expected = c.gotRecord ? SampleRecord() : LaunchRecord{};
    EXPECT_EQ(std::memcmp(framework.GetLaunchRecord().bytes, expected.bytes, LaunchRecord::kSize), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InitClientCommandLine,
    ::testing::Values(
        CommandCase{"program_alone", "", 0, "错误 : 命令行数据不完整!", false},
        CommandCase{"one_key", "{key}", 1, "", true},
        CommandCase{"unknown_key", "{unknown}", 0, "错误 : 获取动态数据 {unknown} 失败!", false},
        CommandCase{"record_of_659_bytes", "{short}", 0, "错误 : 获取动态数据 {short} 失败!", false},
        CommandCase{"replay_lower_case", "replaymode 12", 0, "错误 : 复盘模式当前正在测试中!", false},
        CommandCase{"replay_upper_case", "REPLAYMODE 12", 0, "错误 : 复盘模式当前正在测试中!", false},
        CommandCase{"replay_other_word", "{key} 12", 0, "错误 : 复盘时不能正确获取数据!", false},
        CommandCase{"four_items_go_on_with_a_zero_record", "{key} b c", 1, "", false},
        CommandCase{"quoted_key_with_blanks", "\"{blank}\"", 1, "", true},
        CommandCase{"key_the_store_refuses", "..", 0, "错误 : 获取动态数据 .. 失败!", false}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(InitClient, without_a_network_library_the_socket_fails_first)
{
    netlink.Unload();
    SetArguments(key);
    ClientFramework framework;
    EXPECT_EQ(framework.InitClient(), 0);
    EXPECT_TRUE(log.Contains("错误 : 初始化通讯库失败!"));
    ASSERT_EQ(plat::GetShownMessageBoxes().size(), 1u);
    EXPECT_EQ(plat::GetShownMessageBoxes()[0].caption, "Warning");
}

TEST_F(InitClient, the_desktop_folder_is_noted_and_left_empty_without_one)
{
    const char* desktop = std::getenv("XDG_DESKTOP_DIR");
    const char* home = std::getenv("HOME");
    const std::string savedDesktop = desktop ? desktop : "", savedHome = home ? home : "";
    SetArguments(key);

    setenv("XDG_DESKTOP_DIR", "/tmp/kv-desktop", 1);
    {
        ClientFramework framework;
        ASSERT_EQ(framework.InitClient(), 1);
        EXPECT_EQ(std::string(framework.GetDesktopPath()), plat::FromNativePath("/tmp/kv-desktop"));
    }
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("HOME");
    {
        ClientFramework framework;
        ASSERT_EQ(framework.InitClient(), 1);
        EXPECT_STREQ(framework.GetDesktopPath(), "");
    }
    if (desktop) setenv("XDG_DESKTOP_DIR", savedDesktop.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(InitClient, the_record_is_read_once_and_never_refreshed)
{
    SetArguments(key);
    ClientFramework framework;
    ASSERT_EQ(framework.InitClient(), 1);
    store.Remove(key);
    EXPECT_EQ(framework.GetLaunchRecord().GetHost(), "10.1.2.3");
    EXPECT_EQ(framework.GetLaunchRecord().GetPort(), 7001);
    EXPECT_EQ(framework.GetLaunchRecord().GetLoginName(), "tester");
}

struct LibraryCase {
    const char* name;
    const char* path;
};

class SharedDataReaderLoad : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(SharedDataReaderLoad, a_library_that_gives_no_service_is_refused)
{
    SharedDataReader reader;
    EXPECT_EQ(reader.Load(GetParam().path), 0);
    EXPECT_EQ(reader.IsLoaded(), 0);
    EXPECT_EQ(reader.Fetch("anything"), 0);
    EXPECT_EQ(plat::GetModuleHandleA(GetParam().path), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedDataReaderLoad,
                         ::testing::Values(LibraryCase{"without_the_export", "SharedNoExport.dll"},
                                           LibraryCase{"export_without_service", "SharedNullService.dll"},
                                           LibraryCase{"missing_file", "NoSuchShared.dll"}),
                         [](const ::testing::TestParamInfo<LibraryCase>& info) {
                             return std::string(info.param.name);
                         });

struct KeyCase {
    const char* name;
    const char* key;
};

class SharedDataReaderKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SharedDataReaderKeys, a_key_that_names_nothing_is_neither_stored_nor_fetched)
{
    kvtools::LaunchStore store;
    ASSERT_TRUE(store.Open());
    const LaunchRecord record = SampleRecord();
    EXPECT_FALSE(store.StoreRecord(GetParam().key, record));
    SharedDataReader reader;
    ASSERT_EQ(reader.Load("Shared.dll"), 1);
    EXPECT_EQ(reader.Fetch(GetParam().key), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedDataReaderKeys,
                         ::testing::Values(KeyCase{"separator", "abc/def"}, KeyCase{"dot_dot", ".."},
                                           KeyCase{"leading_dot", ".abc"},
                                           KeyCase{"sixty_five_characters",
                                                       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
                                           KeyCase{"control_byte", "abc\x7f"}, KeyCase{"tab", "a\tb"}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SharedDataReader, a_record_others_may_read_is_not_fetched)
{
    kvtools::LaunchStore store;
    ASSERT_TRUE(store.Open());
    const std::string key = kvtools::NewLaunchKey();
    ASSERT_TRUE(store.StoreRecord(key, SampleRecord()));
    const std::string object = "/dev/shm/kelvane-record." + key;
    ASSERT_EQ(chmod(object.c_str(), 0644), 0);
    SharedDataReader reader;
    ASSERT_EQ(reader.Load("Shared.dll"), 1);
    EXPECT_EQ(reader.Fetch(key.c_str()), 0);
    ASSERT_EQ(chmod(object.c_str(), 0600), 0);
    EXPECT_EQ(reader.Fetch(key.c_str()), 1);
    store.Remove(key);
}

TEST(SharedDataReader, the_real_library_loads_and_fetches_and_unloads)
{
    kvtools::LaunchStore store;
    ASSERT_TRUE(store.Open());
    const std::string key = kvtools::NewLaunchKey();
    ASSERT_TRUE(store.StoreRecord(key, SampleRecord()));
    SharedDataReader reader;
    ASSERT_EQ(reader.Load("Shared.dll"), 1);
    EXPECT_EQ(reader.Fetch(key.c_str()), 1);
    LaunchRecord copy;
    EXPECT_EQ(reader.CopyRecord(&copy), 1);
    EXPECT_EQ(copy.GetAccountNumber(), 900001u);
    reader.Unload();
    EXPECT_EQ(reader.IsLoaded(), 0);
    EXPECT_EQ(reader.Fetch(key.c_str()), 0);
    store.Remove(key);
}

} // namespace

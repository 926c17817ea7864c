// RunFramework with a recording host: the order of the start-up and the
// shut-down, and the run's answer when a step fails. The program's directory
// of each run is a scratch folder holding a copy of "Netlink.dll", whose
// module handle the run gets, so that the framework's files are looked for
// there. Each test runs in a process of its own (the engine starts once per
// process).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RecordingGameHost.h"
#include "RecordingGameView.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/shell/FrameworkApp.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/RunFramework.h"
#include "platform/Modules.h"
#include "platform/System.h"
#include "platform/TempDir.h"
#include "platform/TestBmp.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"
#include "tools/launcher/Launcher.h"
#include "tools/layout/LayoutWriter.h"
#include "tools/packbuilder/PackBuilder.h"
#include "tools/peer/ScriptedPeer.h"

namespace fs = std::filesystem;
using seamtest::RecordingGameHost;
using Calls = std::vector<std::string>;

namespace {

// Resolving the link of the running executable makes the result independent of the working
// directory. The symlink read throws if it fails, so a test ends there and does not go on with a
// wrong folder.
fs::path ProgramDirectory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The log of the test's process, read back from its file.
class RunLog {
public:
    // A log that is already open is closed first, so that CreateLog starts one under this test's
    // own name. The process id in the name keeps tests running side by side from sharing a file.
    RunLog()
    {
        CloseLog();
        m_base = "kvtest_run_" + std::to_string(::getpid());
        EXPECT_EQ(CreateLog(m_base.c_str(), 0, 0), 1);
        m_file = ProgramDirectory() / (m_base + "~0.log");
    }
    ~RunLog()
    {
        // The log is closed before its file is removed. The error_code form of remove keeps a
        // missing file from throwing out of the destructor.
        CloseLog();
        std::error_code ec;
        fs::remove(m_file, ec);
    }
    // The file is opened again on each call, so a test can ask at any point and sees what has
    // reached the disk by then. A file that cannot be opened reads as an empty string.
    std::string Text() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Contains(const std::string& s) const { return Text().find(s) != std::string::npos; }

private:
    std::string m_base;
    fs::path m_file;
};

// TearDown runs before the members are destroyed, so the module is freed while its scratch folder
// still exists. The members then go in reverse order: the log closes first and the folder is the
// last to go.
class RunFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::ResetWindowSystem();
        m_oldResources = GetResourceDirectory();
        fs::copy_file(ProgramDirectory() / "Netlink.dll", m_dir.Native() / "Netlink.dll");
        // WinOf gives the path in the form the plat calls take, while Native and NativeOf give the
        // one for std::filesystem and the tools. The two must not be mixed.
        m_module = plat::LoadLibraryA(m_dir.WinOf("Netlink.dll").c_str());
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        plat::FreeLibrary(m_module);
        // The OLE answer, the resource directory and the window system are state of the process,
        // not of the fixture. Each is put back here, whether or not the test changed it.
        plat::SetOleInitializeFailure(plat::S_OK);
        SetResourceDirectory(m_oldResources.c_str());
        plat::ResetWindowSystem();
    }

    // "Framework.Dat" with its list; entries beside the list as given.
    void WriteFrameworkPack(const std::string& list, const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        kvtools::PackBuilder pack;
        // An empty list leaves the "Framework.xml" entry out altogether. That is how a test gets a
        // pack that opens but has no list.
        if (!list.empty())
            pack.Add("Framework.xml", list);
        for (const auto& f : files)
            pack.Add(f.first, f.second);
        // A failed ASSERT returns from this helper alone. The calling test is marked as failed but
        // still runs on.
        ASSERT_TRUE(pack.WriteTo(m_dir.NativeOf("Framework.Dat")));
    }
    void WriteGoodPack()
    {
        WriteFrameworkPack("<resources name=\"framework\"><texture resname=\"logo\" filename=\"logo.bmp\"/></resources>",
                           {{"logo.bmp", kvtest::SolidBmp(4, 4, 0x808080)}});
    }

    // The host is handed over by address and belongs to the fixture, so its recorded calls can
    // still be read after the run has ended.
    int Run() { return RunFramework(m_module, &host); }

    // Inside the real program's directory: modules load only from there.
    kvtest::TempDir m_dir{ProgramDirectory()};
    plat::HMODULE m_module = nullptr;
    std::string m_oldResources;
    RecordingGameHost host;
    RunLog log;
};

} // namespace

TEST_F(RunFrameworkTest, ole_that_cannot_start_ends_the_run_with_minus_one_before_any_host_call)
{
    plat::SetOleInitializeFailure(plat::E_FAIL);
    EXPECT_EQ(Run(), -1);
    // An empty call list shows that OLE is started before the host is asked for anything. The null
    // host below shows that none stays registered after this early end.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(GetGameHost(), nullptr);
}

TEST_F(RunFrameworkTest, the_program_directory_becomes_the_resource_directory)
{
    host.appParamsAnswer = 0;
    // The hook runs inside the host's calls, while RunFramework is still working. The directory is
    // checked at GetNetworkLibrary, the first call, so it has to be set before the host is asked
    // at all.
    host.during = [&](const std::string& call) {
        if (call == "GetNetworkLibrary") {
            EXPECT_EQ(std::string(GetResourceDirectory()), m_dir.Win());
        }
        EXPECT_EQ(GetGameHost(), &host);
    };
    EXPECT_EQ(Run(), 0);
}

TEST_F(RunFrameworkTest, app_params_answering_zero_start_no_engine_and_no_window)
{
    host.appParamsAnswer = 0;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.calls, (Calls{"GetNetworkLibrary", "GetLayoutData", "GetAppParams"}));
    // The version line is in the log of runs that get as far as attaching resources, as the
    // start-up failure tests below show. Its absence here means the run stopped before that.
    EXPECT_FALSE(log.Contains("FrameworkVersion")) << log.Text();
    EXPECT_EQ(plat::GetOleInitializeCount(), 0) << "OLE uninitialised again";
}

TEST_F(RunFrameworkTest, a_network_library_of_another_name_that_is_missing_falls_back_to_netlink_dll)
{
    host.networkLibrary = "Other.dll";
    host.appParamsAnswer = 0;
    EXPECT_EQ(Run(), 0);
    // The scratch folder holds "Netlink.dll" and no "Other.dll", so the first attempt fails and is
    // logged with its full path. The three calls counted below are those up to GetAppParams, so
    // the failure did not end the run.
    EXPECT_TRUE(log.Contains("LoadLibrary " + m_dir.WinOf("Other.dll") + " error")) << log.Text();
    EXPECT_EQ(host.calls.size(), 3u) << "the run went on with the plain name";
}

TEST_F(RunFrameworkTest, the_default_library_by_its_full_path_needs_no_fallback)
{
    host.networkLibrary = "";
    host.appParamsAnswer = 0;
    EXPECT_EQ(Run(), 0);
    // A failed load writes a "LoadLibrary ... error" line, as the test above shows. No such line
    // means the first attempt found the copy in the scratch folder.
    EXPECT_FALSE(log.Contains("LoadLibrary")) << log.Text();
}

TEST_F(RunFrameworkTest, layout_data_from_the_host_is_the_layout_ini)
{
    host.layoutData = "[LOADWND]\nRESLOADING=Skin\\wait.bmp\n";
    host.attachAnswer = 0; // stops after the splash window is made
    // Two pictures of one size but different colours tell which file was used. 0x00AA00 at pixel
    // (5, 5) means the path from the layout data won over Res/Loading.bmp.
    m_dir.Write("Skin/wait.bmp", kvtest::SolidBmp(136, 130, 0x00AA00));
    m_dir.Write("Res/Loading.bmp", kvtest::SolidBmp(136, 130, 0xAA0000));
    plat::HWND splash = nullptr;
    host.during = [&](const std::string& call) {
        if (call == "AttachResources") {
            splash = plat::GetForegroundWindow();
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(plat::GetWindowPixel(splash, 5, 5), 0x00AA00u);
        }
    };
    EXPECT_EQ(Run(), 0);
    // An ASSERT inside the hook leaves just the lambda, and a hook that never ran would check
    // nothing. This line catches both, since splash starts as null.
    ASSERT_NE(splash, nullptr);
}

TEST_F(RunFrameworkTest, without_layout_data_layout_ini_beside_the_program_is_read)
{
    m_dir.Write("Layout.ini", "[LOADWND]\nRESLOADING=Skin\\wait.bmp\n");
    m_dir.Write("Skin/wait.bmp", kvtest::SolidBmp(136, 130, 0x0000BB));
    host.attachAnswer = 0;
    // Zero differs from the expected 0x0000BB, so the test also fails if the hook is never
    // reached.
    std::uint32_t shown = 0;
    host.during = [&](const std::string& call) {
        if (call == "AttachResources")
            shown = plat::GetWindowPixel(plat::GetForegroundWindow(), 5, 5);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(shown, 0x0000BBu);
}

namespace {

// One way for the start-up to fail. The name becomes part of the test's name, so it may hold just
// letters, digits and underscores. The line is a piece of text the log must contain; where a path
// follows it, the test checks that separately.
struct StartupFailure {
    const char* name;
    int attachAnswer;
    int pack; // 0 none, 1 without a list, 2 with a texture that does not decode
    const char* line;
};

// The rows follow the order of the steps, and each lets the earlier ones succeed. The first stops
// at the host's own resources, the second passes those and finds no pack, the third finds a pack
// without a list, and the last has a good list but a bad picture.
const StartupFailure kStartupFailures[] = {
    {"host_resources", 0, 0, "Can't attach user resources!"},
    {"no_framework_pack", 1, 0, "Can't find framework resources! Source: "},
    {"pack_without_list", 1, 1, "Loading resources "},
    {"texture_that_does_not_decode", 1, 2, "Can't build framework resources!"},
};

class RunFrameworkStartup : public RunFrameworkTest, public ::testing::WithParamInterface<StartupFailure> {};

// googletest finds this by argument-dependent lookup and prints the case's name in messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const StartupFailure& f, std::ostream* os) { *os << f.name; }

} // namespace

TEST_P(RunFrameworkStartup, a_failing_step_of_the_global_resources_makes_no_window_but_shuts_down)
{
    const StartupFailure& f = GetParam();
    host.attachAnswer = f.attachAnswer;
    if (f.pack == 1)
        WriteFrameworkPack("", {{"other.txt", "x"}});
    if (f.pack == 2)
        WriteFrameworkPack("<resources name=\"framework\"><texture resname=\"logo\" filename=\"logo.bmp\"/></resources>",
                           {{"logo.bmp", "not an image"}});
    // A failed start-up still answers 0, unlike the -1 of a missing OLE or network library. The
    // log is therefore what tells the cases apart.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.calls, (Calls{"GetNetworkLibrary", "GetLayoutData", "GetAppParams", "AttachResources", "OnShutdown"}));
    std::string text = log.Text();
    EXPECT_NE(text.find("FrameworkVersion: 1.0.624.1"), std::string::npos) << text;
    EXPECT_NE(text.find(f.line), std::string::npos) << text;
    // Two rows have no pack, but with attachAnswer 0 the run ends before the pack is looked for.
    // The path is thus expected for "no_framework_pack" alone.
    if (f.pack == 0 && f.attachAnswer) {
        EXPECT_NE(text.find("Source: " + m_dir.WinOf("Framework.Dat")), std::string::npos) << text;
    }
    if (f.pack == 1) {
        EXPECT_NE(text.find("Loading resources " + m_dir.WinOf("Framework.Dat") + " failure!"), std::string::npos)
            << text;
    }
    EXPECT_NE(text.find("Successful release."), std::string::npos) << "the engine was shut down\n" << text;
    EXPECT_EQ(plat::GetOleInitializeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, RunFrameworkStartup, ::testing::ValuesIn(kStartupFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFrameworkTest, the_splash_window_shows_while_the_resources_load_and_goes_when_they_are_in)
{
    WriteGoodPack();
    m_dir.Write("Res/Loading.bmp", kvtest::SolidBmp(136, 130, 0x123456));
    // Refusing at GetWindowParams ends the run just after the resources are in, so no main window
    // or game area is needed to see the splash window go.
    host.windowAnswer = 0;
    plat::HWND splash = nullptr;
    host.during = [&](const std::string& call) {
        if (call == "AttachResources") {
            splash = plat::GetForegroundWindow();
            EXPECT_TRUE(plat::IsWindowVisible(splash));
            char title[16] = {};
            plat::GetWindowTextA(splash, title, sizeof title);
            EXPECT_STREQ(title, "LoadWnd");
            EXPECT_EQ(plat::GetWindowPixel(splash, 0, 0), 0x123456u) << "painted at once";
        }
        if (call == "GetWindowParams") {
            // The handle saved during AttachResources is tested again here, which proves that this
            // very window is gone and not merely behind another.
            EXPECT_FALSE(plat::IsWindow(splash)) << "hidden and destroyed once loaded";
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.calls, (Calls{"GetNetworkLibrary", "GetLayoutData", "GetAppParams", "AttachResources",
                                 "GetWindowParams", "OnShutdown"}))
        << log.Text();
}

TEST_F(RunFrameworkTest, a_failed_start_up_leaves_the_splash_window_showing)
{
    host.attachAnswer = 0;
    EXPECT_EQ(Run(), 0);
    // The window is looked up after Run has returned. It is destroyed on the successful path
    // alone, so after a refused AttachResources it is still the foreground window.
    plat::HWND splash = plat::GetForegroundWindow();
    char title[16] = {};
    plat::GetWindowTextA(splash, title, sizeof title);
    EXPECT_STREQ(title, "LoadWnd");
    EXPECT_TRUE(plat::IsWindowVisible(splash));
}

TEST_F(RunFrameworkTest, services_are_there_neither_before_nor_after_the_run)
{
    // The address 1 is a marker that is never dereferenced. It shows that a failing call sets the
    // pointer to null and does not leave it as it was, so it has to be set again before the second
    // call.
    FrameworkServices* services = reinterpret_cast<FrameworkServices*>(1);
    EXPECT_NE(GetFrameworkServices(&services), 0);
    EXPECT_EQ(services, nullptr);
    host.appParamsAnswer = 0;
    EXPECT_EQ(Run(), 0);
    services = reinterpret_cast<FrameworkServices*>(1);
    EXPECT_NE(GetFrameworkServices(&services), 0);
    EXPECT_EQ(services, nullptr);
}

TEST(WorkArea, is_the_work_area_rectangle_of_the_desktop)
{
    plat::ResetWindowSystem();
    // The work area starts at y = 20, so the height must come from 740 - 20 = 720. Code that took
    // the bottom edge as the height would give 740 and fail.
    plat::headless::Current()->SetScreen({1024, 768}, {0, 20, 1000, 740});
    int size[2] = {0, 0};
    GetWorkAreaSize(size);
    EXPECT_EQ(size[0], 1000);
    EXPECT_EQ(size[1], 720);
    plat::headless::Current()->SetScreen({1280, 1024}, {0, 0, 1280, 984});
    plat::ResetWindowSystem();
}

// A program directory without any "Netlink.dll": a child that runs
// RunFramework from a copy of kv_run_child there.
TEST(RunFrameworkChild, without_any_network_library_the_run_ends_with_minus_one)
{
    kvtest::TempDir dir;
    fs::copy_file(ProgramDirectory() / "kv_run_child", dir.Native() / "kv_run_child");
    std::string program = dir.NativeOf("kv_run_child");
    std::string out = dir.NativeOf("out.txt");
    pid_t pid = fork();
    if (pid == 0) {
        FILE* f = std::freopen(out.c_str(), "w", stdout);
        (void)f;
        // A pending alarm survives exec, so a child that hangs is killed after 60 seconds. waitpid
        // then returns and WIFEXITED is false, where otherwise the test would wait for ever.
        alarm(60);
        execl(program.c_str(), program.c_str(), "Other.dll", static_cast<char*>(nullptr));
        // Reached if exec fails. _exit skips the exit handlers and buffers copied from the parent,
        // and 127 shows up as a wrong exit status there.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The child itself exits with 0 although its run answers -1. The run's answer is read from the
    // printed text, which also shows that no call follows GetNetworkLibrary.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.Read("out.txt"), "calls: GetNetworkLibrary\nresult: -1\n");
}

namespace {

// A whole run: the kit's framework pack, a layout of a chat edit and the
// game area, a launch record naming a port where nothing listens. The host
// asks for the quit message when its game area is made, so the frame loop
// ends at its first pass.
class FullRun : public RunFrameworkTest {
protected:
    void SetUp() override
    {
        RunFrameworkTest::SetUp();
        fs::copy_file(ProgramDirectory() / "Framework.Dat", m_dir.Native() / "Framework.Dat");
        kvtools::LayoutElement group = kvtools::LayoutNode("CfgFramework", "0");
        group.Add(kvtools::LayoutNode("EditCtrl", "542")
                      .Set("Keyword", "KW_CHAT_PANEL_EDIT_CTRL")
                      .Set("Offset", "10,10")
                      .Set("Size", "100,16"));
        group.Add(kvtools::LayoutNode("GameArea", "9").Set("Keyword", "GameArea"));
        kvtools::LayoutElement root;
        root.name = "FrameworkConfig";
        root.Add(group);
        ASSERT_TRUE(kvtools::WriteLayoutFile(m_dir.NativeOf("FrameworkConfig.xml"), root));
        ASSERT_TRUE(m_store.Open());
        m_key = kvtools::NewLaunchKey();
        LaunchRecord record;
        std::string port;
        {
            // The peer exists just long enough to be given a port number. Its scope ends before
            // the record is stored, so the number is a real one that nobody listens on any more.
            ScriptedPeer gone;
            port = std::to_string(gone.Port());
        }
        ASSERT_TRUE(record.SetHost("127.0.0.1"));
        ASSERT_TRUE(record.SetPortText(port));
        ASSERT_TRUE(m_store.StoreRecord(m_key, record));
        m_savedCommandLine = plat::GetCommandLineA();
        plat::SetCommandLine("\"Z:\\game\\Kelvane\" " + m_key);
        host.makeGameArea = true;
        // This hook also posts the quit message that ends the frame loop. A derived test that
        // replaces host.during must post it as well, or Run will not return.
        host.during = [this](const std::string& call) {
            if (call != "CreateGameArea")
                return;
            FrameworkServices* services = nullptr;
            servicesAnswer = GetFrameworkServices(&services);
            duringServices = services;
            // The size is copied now because the services are gone once Run returns. For the same
            // reason duringServices may later be compared with null but not dereferenced.
            if (services)
                frameworkSize = {services->GetWidth(), services->GetHeight()};
            plat::PostQuitMessage(0);
        };
    }
    void TearDown() override
    {
        m_store.Remove(m_key);
        plat::SetCommandLine(m_savedCommandLine);
        RunFrameworkTest::TearDown();
    }

    // Starts at -1 because 0 means success, so a hook that never ran cannot pass for a good
    // answer.
    int servicesAnswer = -1;
    FrameworkServices* duringServices = nullptr;
    plat::SIZE frameworkSize{0, 0};

private:
    kvtools::LaunchStore m_store;
    std::string m_key;
    std::string m_savedCommandLine;
};

} // namespace

TEST_F(FullRun, asks_the_host_in_order_and_the_framework_is_there_only_during_the_window)
{
    FrameworkServices* services = nullptr;
    EXPECT_NE(GetFrameworkServices(&services), 0) << "before";
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(host.calls, (Calls{"GetNetworkLibrary", "GetLayoutData", "GetAppParams", "AttachResources",
                                 "GetWindowParams", "CreateGameArea", "OnShutdown"}))
        << log.Text();
    EXPECT_EQ(servicesAnswer, 0) << "during";
    EXPECT_NE(duringServices, nullptr);
    services = reinterpret_cast<FrameworkServices*>(1);
    EXPECT_NE(GetFrameworkServices(&services), 0) << "after";
    EXPECT_EQ(services, nullptr);
    EXPECT_EQ(GetGameHost(), nullptr);
    EXPECT_EQ(plat::GetOleInitializeCount(), 0);
    EXPECT_TRUE(log.Contains("Successful release.")) << log.Text();
}

namespace {

struct CutCase {
    const char* name;
    int w, h;         // asked for
    int cutW, cutH;   // the framework's size (the headless work area is 1280 x 984)
};

class FullRunCut : public FullRun, public ::testing::WithParamInterface<CutCase> {};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

} // namespace

TEST_P(FullRunCut, the_window_is_cut_to_the_work_area_in_each_dimension)
{
    const CutCase& c = GetParam();
    // SetUp has already run, but the host is not asked for its window until Run, so a size set
    // here still takes effect.
    host.window.width = c.w;
    host.window.height = c.h;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(frameworkSize.cx, c.cutW);
    EXPECT_EQ(frameworkSize.cy, c.cutH);
    // A restored title bar returns to the window as it was made.
    EXPECT_EQ(GetStartupWindowSize().cx, c.cutW);
    EXPECT_EQ(GetStartupWindowSize().cy, c.cutH);
    // The start-up size outlives the run, as the two checks above rely on, so it is cleared by
    // hand.
    SetStartupWindowSize(0, 0);
}

// Each dimension is limited by itself, without keeping the proportions: 2000 x 500 becomes 1280 x
// 500, and 500 x 2000 becomes 500 x 984.
INSTANTIATE_TEST_SUITE_P(Sizes, FullRunCut,
                         ::testing::Values(CutCase{"fits", 1024, 768, 1024, 768},
                                           CutCase{"too_wide", 2000, 500, 1280, 500},
                                           CutCase{"too_high", 500, 2000, 500, 984},
                                           CutCase{"both", 4000, 3000, 1280, 984}),
                         [](const auto& info) { return std::string(info.param.name); });

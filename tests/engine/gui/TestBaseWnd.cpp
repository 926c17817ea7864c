// The application and the main window: the engine's start-up and shut-down
// in their order, the main window's creation, the loading loop over the
// resource manager's pending resources with its progress, and the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gui/BaseApp.h"
#include "engine/gui/BaseWnd.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/Ime.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/render/HandlePool.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/sound/Sound.h"
#include "platform/Files.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

using kerneltest::Journal;
using kerneltest::Probe;
using kerneltest::TestWnd;

// A plain function, so its address fits EngineServices::initHandlePools further down. It is called
// from many tests in one process, and each fixture set-up expects 1 back.
int InitPoolsOnce() { return kerneltest::EnsureHandlePools(); }

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which a
        // constructor does not allow.
        EXPECT_EQ(InitPoolsOnce(), 1);
        plat::ResetWindowSystem();
        // The clock starts at a fixed value under the tests' control. The destructor must give the
        // real one back, or later tests in the process would inherit it.
        plat::UseTestClock(50000);
    }
    ~MainWindowTest() override
    {
        // The manager lives for the whole process: what a test put there goes.
        if (ResourceManager* manager = GetResourceManager())
            for (const std::string& name : declared)
                manager->Remove(RESOURCE_TEXTURE, name.c_str());
        // Tests that destroyed the window themselves reach this too; the second call answers 0 and
        // the result is ignored.
        wnd.Destroy();
        DestroyAllKernels();
        plat::ResetWindowSystem();
        plat::UseRealClock();
    }

    // n pending textures in the global resource manager.
    void DeclarePending(int n)
    {
        ResourceManager* manager = GetResourceManager();
        ASSERT_NE(manager, nullptr);
        // File names start again at pending0.tga with each call, while resource names carry a
        // serial that goes on counting. Two tests declaring 4 and 3 textures in one process get
        // tex1 to tex4, then tex5 to tex7.
        for (int i = 0; i < n; ++i) {
            const std::string file = "pending" + std::to_string(i) + ".tga";
            dir.Write(file, restest::TgaImage(4, 4));
            static int serial = 0; // the manager lives for the whole process
            const std::string name = "MainWindowTest.tex" + std::to_string(++serial);
            // A failed ASSERT leaves this helper, not the calling test. The name is noted after
            // success, so the destructor removes names that were really declared.
            ASSERT_EQ(restest::Declare(*manager, RESOURCE_TEXTURE, name.c_str(), dir.SystemPath(file).c_str()), 1);
            declared.push_back(name);
        }
        // The count covers the whole manager, so it equals n when nothing was pending before the
        // call. A leftover from an earlier test would show up here.
        ASSERT_EQ(manager->GetPendingCount(), n);
    }

    // The framework's side: a control that quits the loop at its first frame.
    void QuitAtFirstFrame()
    {
        // Run calls this hook at its InitFramework step, after any loading. The visibility is
        // journalled at that moment: 1 means the loading loop has already shown the window, 0
        // means it is still hidden.
        wnd.onInitFramework = [this](GuiKernel* kernel) {
            journal.Add("wnd visible " + std::to_string(plat::IsWindowVisible(wnd.GetWindowHandle())));
            auto* probe = new Probe(&journal, "first", 10, 10);
            // The quit is posted from the first update, so the frame loop has started before it
            // ends and Run can answer 1.
            probe->onUpdate = [](float) { plat::PostQuitMessage(0); };
            return kernel->AppendChild(probe, 0, 0);
        };
    }

    restest::ScratchDirectory dir;
    std::vector<std::string> declared;
    // Declared before wnd, which keeps a pointer to it: members are destroyed in reverse order, so
    // the journal outlives the window.
    Journal journal;
    TestWnd wnd{&journal};
};

TEST_F(MainWindowTest, create_makes_the_kernel_window_once_and_destroy_takes_it)
{
    plat::HWND hwnd = wnd.Create("main", 160, 120, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(wnd.GetWindowHandle(), hwnd);
    ASSERT_NE(wnd.GetKernel(), nullptr);
    EXPECT_EQ(wnd.GetKernel()->GetCallbacks(), &wnd);
    // The other name and size are ignored: a second Create answers the handle that exists.
    EXPECT_EQ(wnd.Create("again", 10, 10, GWF_POPUP, nullptr), hwnd) << "the same window";
    EXPECT_FALSE(plat::IsWindowVisible(hwnd)) << "shown by the run";
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(plat::IsWindow(hwnd));
    EXPECT_EQ(wnd.GetWindowHandle(), nullptr);
    EXPECT_EQ(wnd.GetKernel(), nullptr);
    EXPECT_EQ(wnd.Destroy(), 0) << "nothing left";
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0) << "no window to run";
}

TEST_F(MainWindowTest, a_window_that_cannot_be_made_is_logged_and_answers_zero)
{
    // The watch has to exist before Create, since the line is logged during that call.
    restest::LogWatch log;
    // The zero width and height make the creation fail, and no kernel may be left behind
    // afterwards.
    EXPECT_EQ(wnd.Create("broken", 0, 0, GWF_POPUP, nullptr), nullptr);
    EXPECT_TRUE(log.Saw("Can't create framework interfaces!"));
    EXPECT_EQ(wnd.GetKernel(), nullptr);
}

TEST_F(MainWindowTest, four_pending_resources_load_with_progress_25_50_75_100_before_the_controls_are_built)
{
    DeclarePending(4);
    QuitAtFirstFrame();
    ASSERT_NE(wnd.Create("loading", 160, 120, GWF_POPUP, nullptr), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    // The progress is the share already loaded: with 4 pending, 1 of 4 gives 25, 2 of 4 gives 50,
    // and so on to 100.
    EXPECT_EQ(wnd.progress, (std::vector<int>{25, 50, 75, 100}));
    // The first number of a progress entry is the state, the second the percentage. State 0 opens
    // the loading, 2 follows a loaded resource and 1 closes it; the controls are built after that.
    EXPECT_EQ(journal.Take({"loadresources", "progress", "initframework", "visible", "showonstart"}),
              "wnd loadresources, wnd progress 0 0, wnd progress 2 25, wnd progress 2 50, wnd progress 2 75, "
              "wnd progress 2 100, wnd progress 1 0, wnd initframework, wnd visible 1, wnd showonstart");
    EXPECT_EQ(GetResourceManager()->GetPendingCount(), 0);
    EXPECT_TRUE(plat::IsWindowVisible(wnd.GetWindowHandle()));
    // Each loading pass drew a frame on opaque black.
    EXPECT_EQ(plat::GetWindowPixel(wnd.GetWindowHandle(), 80, 60) & 0xFFFFFFu, 0u);
}

TEST_F(MainWindowTest, loading_shows_the_window_first_and_keeps_serving_its_messages)
{
    DeclarePending(3);
    QuitAtFirstFrame();
    plat::HWND hwnd = wnd.Create("served", 160, 120, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Appended before Run, so the kernel has a control to take input while loading. It fills the
    // whole 160 by 120 client area, so the click at 20, 20 lands on it.
    Probe* splash = new Probe(&journal, "splash", 160, 120);
    ASSERT_EQ(wnd.GetKernel()->AppendChild(splash, 0, 0), 1);
    wnd.onProgress = [hwnd](int state, int) {
        if (state == LOAD_BEGIN) // the window is up: a click arrives while loading
            plat::input::Click(hwnd, plat::input::Button::Left, 20, 20);
    };
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    // The splash entries stand before the visible entry, which is written when the controls are
    // built. The click was therefore handled inside the loading loop and not by the later frame
    // loop.
    EXPECT_EQ(journal.Take({"L", "visible"}), "splash L down, splash L up, splash L click, wnd visible 1");
}

TEST_F(MainWindowTest, with_nothing_pending_the_loop_neither_shows_the_window_nor_reports_progress)
{
    QuitAtFirstFrame();
    ASSERT_NE(wnd.Create("nothing", 160, 120, GWF_POPUP, nullptr), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    // The hook still sees a hidden window here; without a loading loop, the window appears after
    // ShowOnStart has agreed.
    EXPECT_EQ(journal.Take({"loadresources", "progress", "initframework", "visible", "showonstart"}),
              "wnd loadresources, wnd initframework, wnd visible 0, wnd showonstart");
    EXPECT_TRUE(plat::IsWindowVisible(wnd.GetWindowHandle())) << "shown on start";
}

TEST_F(MainWindowTest, a_window_not_shown_on_start_stays_hidden)
{
    QuitAtFirstFrame();
    // The answer the window gives from ShowOnStart. Refusing is no failure: Run still answers 1.
    wnd.showAnswer = 0;
    ASSERT_NE(wnd.Create("hidden", 160, 120, GWF_POPUP, nullptr), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_FALSE(plat::IsWindowVisible(wnd.GetWindowHandle()));
}

TEST_F(MainWindowTest, wm_quit_during_loading_ends_the_run_with_one_before_the_controls_are_built)
{
    DeclarePending(2);
    QuitAtFirstFrame();
    ASSERT_NE(wnd.Create("quit", 160, 120, GWF_POPUP, nullptr), nullptr);
    // Posted before Run, so the quit is already waiting when the loading loop first looks at its
    // messages. The opening progress call is made, but no texture gets loaded.
    plat::PostQuitMessage(0);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_EQ(journal.Take({"progress", "initframework"}), "wnd progress 0 0");
    EXPECT_EQ(wnd.GetKernel()->IsRunning(), 0);
    EXPECT_EQ(GetResourceManager()->GetPendingCount(), 2) << "left pending";
    // Loads the two left over, because the manager outlives this test and DeclarePending counts on
    // starting from zero.
    GetResourceManager()->LoadAllPending(nullptr, 0, 0);
}

TEST_F(MainWindowTest, each_failing_step_of_the_run_is_logged_and_answers_zero)
{
    // One row per step that can fail: the answers the window gives, whether an unloadable resource
    // is declared, the log line expected, and the journal up to the point where the run stops.
    struct Case {
        const char* name;
        int loadAnswer;
        int initAnswer;
        bool badResource;
        const char* line;
        const char* calls;
    } cases[] = {
        {"resources refused", 0, 1, false, "Can't load framework resources!", "wnd loadresources"},
        {"a resource that cannot be built", 1, 1, true, "Can't build framework resources!",
         "wnd loadresources, wnd progress 0 0"},
        {"controls refused", 1, 0, false, "Can't initialize framework!", "wnd loadresources, wnd initframework"},
    };
    for (const Case& c : cases) {
        // A window of its own for each row, so no kernel state carries over. It writes into the
        // shared journal.
        TestWnd failing(&journal);
        failing.loadAnswer = c.loadAnswer;
        failing.initAnswer = c.initAnswer;
        if (c.badResource) {
            // No such file is ever written to the scratch directory, so declaring succeeds and
            // building fails. The next row expects no progress entries, so the failed resource
            // must not count as pending any more, although its name is removed later, in the
            // destructor.
            ASSERT_EQ(restest::Declare(*GetResourceManager(), RESOURCE_TEXTURE, "MainWindowTest.missing",
                                       dir.SystemPath("missing.tga").c_str()),
                      1);
            declared.push_back("MainWindowTest.missing");
        }
        restest::LogWatch log;
        ASSERT_NE(failing.Create(c.name, 80, 60, GWF_POPUP, nullptr), nullptr) << c.name;
        // Drops whatever Create wrote, so the comparison covers the run alone.
        journal.Clear();
        EXPECT_EQ(failing.Run(0, 0, 30, 1), 0) << c.name;
        EXPECT_TRUE(log.Saw(c.line)) << c.name;
        EXPECT_EQ(journal.Take({"loadresources", "progress", "initframework"}), c.calls) << c.name;
        // A failed run leaves the window and its kernel in place, merely not running; Destroy
        // still has something to take and answers 1.
        EXPECT_EQ(failing.GetKernel()->IsRunning(), 0) << c.name;
        EXPECT_EQ(failing.Destroy(), 1) << c.name;
    }
}

TEST_F(MainWindowTest, run_while_the_kernel_is_running_answers_zero)
{
    // Starts at -1 so that an inner call that never happened cannot pass for the expected 0.
    int inner = -1;
    wnd.onInitFramework = [&](GuiKernel* kernel) {
        auto* probe = new Probe(&journal, "again", 10, 10);
        probe->onUpdate = [&](float) {
            // Called from inside a frame update, while the outer Run is still on the stack. The
            // refusal must not disturb the outer run, which goes on to its quit and answers 1.
            inner = wnd.Run(0, 0, 30, 1);
            plat::PostQuitMessage(0);
        };
        return kernel->AppendChild(probe, 0, 0);
    };
    ASSERT_NE(wnd.Create("running", 160, 120, GWF_POPUP, nullptr), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_EQ(inner, 0);
}

TEST_F(MainWindowTest, the_main_window_records_name_its_class)
{
    EXPECT_STREQ(wnd.GetRuntimeClass()->name, "BaseWnd");
    EXPECT_EQ(wnd.GetRuntimeClass()->base, nullptr);
    // A window never created: the default hooks accept a null kernel and agree to everything, so a
    // derived class overrides just the steps it needs.
    BaseWnd plain;
    EXPECT_EQ(plain.GetClassName(), nullptr);
    EXPECT_EQ(plain.QueryClose(nullptr), 1);
    EXPECT_EQ(plain.LoadResources(nullptr), 1);
    EXPECT_EQ(plain.InitFramework(nullptr), 1);
    EXPECT_EQ(plain.ShowOnStart(nullptr), 1);
    BaseApp app;
    EXPECT_STREQ(app.GetRuntimeClass()->name, "BaseApp");
    EXPECT_EQ(app.InitGlobalResources(), 1);
}

// [application] -------------------------------------------------------------------
// These end the process's resource manager for good, as a program's shut-down
// does; each test runs in a process of its own.

class RecordingApp : public BaseApp {
public:
    explicit RecordingApp(Journal* journal) : m_journal(journal) {}
    int InitGlobalResources() override
    {
        // Notes which services exist at the moment of the call, which is how the tests check the
        // start-up order without seeing inside Startup.
        m_journal->Add(std::string("app init log ") + (HasLog() ? "1" : "0") + " ime " +
                       std::to_string(IsImeModuleLoaded()) + " manager " + (GetResourceManager() ? "1" : "0"));
        return answer;
    }
    void ReleaseGlobalResources() override
    {
        // FromWindow finds the kernel that belongs to a window, so 0 here shows that the kernels
        // went before the program's resources were released.
        m_journal->Add(std::string("app release kernels ") + (GuiKernel::FromWindow(window) ? "1" : "0") +
                       " ime " + std::to_string(IsImeModuleLoaded()) + " log " + (HasLog() ? "1" : "0"));
    }
    // Returned from InitGlobalResources; 0 makes Startup fail.
    int answer = 1;
    plat::HWND window = nullptr;

private:
    Journal* m_journal;
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest()
    {
        plat::ResetWindowSystem();
        // The service table is global. The untouched copy is kept for the destructor, and a
        // changed copy is put in place before a test can call Startup.
        saved = GetEngineServices();
        EngineServices services = saved;
        services.initHandlePools = &InitPoolsOnce; // the pools outlive one start-up in a test process
        SetEngineServices(services);
    }
    ~ApplicationTest() override
    {
        SetEngineServices(saved);
        // Needed when a test stops between Startup and Shutdown and leaves the module loaded.
        UnloadImeModule();
        plat::ResetWindowSystem();
    }

    // The log file's text; the file stays beside the program after the
    // shut-down.
    static std::string LogText(const std::string& path)
    {
        // A file that cannot be opened gives an empty text, so the searches for expected lines
        // fail instead of the program.
        std::string text;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            std::size_t n;
            // Reads block by block until a read gives nothing: a file of 5000 bytes arrives as
            // 4096, then 904, then 0.
            while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

    EngineServices saved;
    Journal journal;
};

TEST_F(ApplicationTest, start_up_and_shut_down_run_in_their_order_with_the_default_texts)
{
    RecordingApp app(&journal);
    EngineInitParams params;
    params.logBaseName = "kv_baseapp_test";
    // The null third argument selects the default opening text; the null given to Shutdown does
    // the same for the closing one.
    ASSERT_EQ(app.Startup(nullptr, &params, nullptr), 1);
    EXPECT_EQ(journal.Take(), "app init log 1 ime 1 manager 1");
    // The path is taken while the log is still open, as the shut-down below closes it and the file
    // is read afterwards.
    const std::string logFile = plat::ToNativePath(LogFilePath().c_str());

    // A window still open at the shut-down goes with it, before the
    // program's global resources.
    TestWnd wnd(&journal);
    app.window = wnd.Create("left open", 40, 30, GWF_POPUP, nullptr);
    ASSERT_NE(app.window, nullptr);
    EXPECT_EQ(app.Shutdown(nullptr), 1);
    // Kernels are gone when the hook runs, while the input method module and the log are still
    // there and go after it.
    EXPECT_EQ(journal.Take(), "app release kernels 0 ime 1 log 1");
    EXPECT_FALSE(plat::IsWindow(app.window));
    EXPECT_EQ(GetResourceManager(), nullptr) << "destroyed";
    EXPECT_EQ(IsImeModuleLoaded(), 0);
    EXPECT_FALSE(HasLog());

    const std::string text = LogText(logFile);
    EXPECT_NE(text.find("VESK'S GAME ENGINE."), std::string::npos);
    EXPECT_NE(text.find("Successful release."), std::string::npos);
    // The two checks above are needed first: npos is the largest value, so a missing closing text
    // would pass this comparison.
    EXPECT_LT(text.find("VESK'S GAME ENGINE."), text.find("Successful release."));
    std::remove(logFile.c_str());
}

TEST_F(ApplicationTest, the_texts_given_are_logged_and_refused_global_resources_fail_the_start_up)
{
    RecordingApp app(&journal);
    app.answer = 0;
    EngineInitParams params;
    params.logBaseName = "kv_baseapp_test2";
    EXPECT_EQ(app.Startup(nullptr, &params, "start of the test"), 0);
    const std::string logFile = plat::ToNativePath(LogFilePath().c_str());
    // A start-up that failed still has to be shut down: the log is open by then and the closing
    // text goes into it.
    EXPECT_EQ(app.Shutdown("end of the test"), 1);
    const std::string text = LogText(logFile);
    EXPECT_NE(text.find("start of the test"), std::string::npos);
    EXPECT_NE(text.find("Can't initialize global resources!"), std::string::npos);
    EXPECT_NE(text.find("end of the test"), std::string::npos);
    // The given opening text replaces the default one instead of being added to it.
    EXPECT_EQ(text.find("VESK'S GAME ENGINE."), std::string::npos);
    std::remove(logFile.c_str());
}

TEST_F(ApplicationTest, a_run_after_the_resource_manager_has_gone_is_logged_and_answers_zero)
{
    // This test makes its window without Startup, so it has to provide the handle pools itself.
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    restest::LogWatch log;
    TestWnd wnd(&journal);
    ASSERT_NE(wnd.Create("no manager", 40, 30, GWF_POPUP, nullptr), nullptr);
    ASSERT_NE(GetResourceManager(), nullptr);
    // Destroyed after Create, so Run finds a valid window and fails for the missing manager alone.
    DestroyResourceManager();
    ASSERT_EQ(GetResourceManager(), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    EXPECT_TRUE(log.Saw("Can't access resource manager!"));
    EXPECT_EQ(journal.Take({"initframework"}), "");
    EXPECT_EQ(wnd.Destroy(), 1);
}

// Asks for the defaults directly, so the table that ApplicationTest swaps in plays no part. The
// network entries are null by default and have to be supplied by a program that wants them.
TEST(EngineServicesDefaults, are_the_real_pools_and_sound_module)
{
    EngineServices s = DefaultEngineServices();
    EXPECT_EQ(s.initHandlePools, &InitHandlePools);
    EXPECT_EQ(s.initSound, &InitSound);
    EXPECT_NE(s.shutdownSound, nullptr);
    EXPECT_EQ(s.networkStartup, nullptr);
    EXPECT_EQ(s.networkShutdown, nullptr);
}

} // namespace

// Progress reports of the resource manager's loading loop, as a window
// receives them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/Window.h"

namespace {

using restest::ScratchDirectory;
using restest::TgaImage;

constexpr plat::UINT kProgressMessage = 1125;
std::vector<std::pair<plat::WPARAM, plat::LPARAM>> g_progress;

plat::LRESULT RecordProgress(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) {
    if (msg == kProgressMessage) {
        g_progress.emplace_back(wparam, lparam);
        return 0;
    }
    return plat::DefWindowProcA(hwnd, msg, wparam, lparam);
}

class ProgressWindowTest : public ::testing::Test {
protected:
    ProgressWindowTest() {
        plat::WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = RecordProgress;
        wc.lpszClassName = "KvResourceProgress";
        plat::RegisterClassExA(&wc);
        window = plat::CreateWindowExA(0, "KvResourceProgress", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Pump();  // whatever creating the window left behind
        g_progress.clear();
    }
    ~ProgressWindowTest() override {
        manager.ReleaseAll();
        plat::DestroyWindow(window);
        plat::UnregisterClassA("KvResourceProgress", nullptr);
    }

    // Dispatches what the loading loop left in the queue.
    void Pump() {
        plat::MSG msg;
        while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessageA(&msg);
    }

    void AddPending(const char* name, const char* file) {
        ASSERT_EQ(restest::Declare(manager, RESOURCE_TEXTURE, name, file), 1);
    }

    ScratchDirectory dir;
    ResourceManager manager;
    plat::HWND window = nullptr;
};

TEST_F(ProgressWindowTest, the_loading_loop_reports_start_items_and_end_to_the_window) {
    ASSERT_NE(window, nullptr);
    dir.Write("a.tga", TgaImage(1, 1));
    AddPending("p.a", "a.tga");
    AddPending("p.b", "a.tga");
    AddPending("p.c", "a.tga");
    ASSERT_EQ(manager.LoadAllPending(window, kProgressMessage, 0), 1);
    Pump();
    // After each item a waiting message is dispatched in place of the
    // item's report: the first item dispatches the start report, the second
    // finds the queue empty and posts, the third dispatches that post.
    const std::vector<std::pair<plat::WPARAM, plat::LPARAM>> expected = {
        {0, 0},
        {1, (1 << 16) | 3},
        {2, 0},
    };
    EXPECT_EQ(g_progress, expected);
}

TEST_F(ProgressWindowTest, a_failed_item_reports_failure_and_no_end) {
    ASSERT_NE(window, nullptr);
    AddPending("p.a", "missing.tga");
    EXPECT_EQ(manager.LoadAllPending(window, kProgressMessage, 0), 0);
    Pump();
    const std::vector<std::pair<plat::WPARAM, plat::LPARAM>> expected = {{0, 0}, {3, 0}};
    EXPECT_EQ(g_progress, expected);
}

TEST_F(ProgressWindowTest, no_reports_without_a_window_or_with_a_system_message_number) {
    ASSERT_NE(window, nullptr);
    dir.Write("a.tga", TgaImage(1, 1));
    AddPending("p.a", "a.tga");
    ASSERT_EQ(manager.LoadAllPending(window, 1024, 0), 1);
    AddPending("p.b", "a.tga");
    ASSERT_EQ(manager.LoadAllPending(nullptr, kProgressMessage, 0), 1);
    Pump();
    EXPECT_TRUE(g_progress.empty());
}

}  // namespace

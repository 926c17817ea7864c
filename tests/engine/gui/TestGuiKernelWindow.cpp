// The kernel in a real window: the SDL display on a private X server, a
// small tree of controls in the frame loop at 30 frames per second on the
// real clock, a real click injected into the server, and the pixels the
// server shows read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

namespace {

using kerneltest::Journal;
using kerneltest::Probe;

TEST(GuiKernelWindow, a_tree_runs_at_30_fps_a_real_click_reaches_its_control_and_the_window_shows_the_frame)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);

    Journal journal;
    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("kernel window", 200, 150, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* panel = new Probe(&journal, "panel", 160, 110);
    panel->fill = 0xFF2040C0u;
    ASSERT_EQ(kernel->AppendChild(panel, 20, 20), 1);
    auto* button = new Probe(&journal, "button", 50, 30);
    button->fill = 0xFFE03020u;
    ASSERT_EQ(panel->AppendChild(button, 10, 10), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);

    // The click goes in once the window is mapped and has drawn a few
    // frames; the loop ends when the click has arrived or after 5 s.
    std::vector<plat::DWORD> ticks;
    bool clicked = false;
    std::string injected = "not injected";
    panel->onUpdate = [&](float) {
        ticks.push_back(plat::GetTickCount());
        if (ticks.size() == 15) {
            const plat::POINT o = backend->Display().ClientOrigin(backend->WindowId(hwnd));
            const std::string at = std::to_string(o.x + 45) + " " + std::to_string(o.y + 45);
            injected = server->XDoTool("mousemove " + at + " click 1") == 0 ? "injected" : "xdotool failed";
        }
        clicked = clicked || journal.Take({"L"}).find("button L click") != std::string::npos;
        if (clicked || ticks.size() >= 150)
            plat::PostQuitMessage(0);
    };
    ASSERT_EQ(kernel->Run(0, 0xFF10A010u, 30, 1), 1);
    EXPECT_EQ(injected, "injected");
    EXPECT_TRUE(clicked) << "the click reached the button";

    // About 30 frames a second over the frames before the click went in,
    // on the real clock, with room for a loaded machine.
    ASSERT_GE(ticks.size(), 15u);
    const double perFrame = static_cast<double>(ticks[14] - ticks[0]) / 14;
    EXPECT_GE(perFrame, 33.0);
    EXPECT_LE(perFrame, 60.0);

    // What the server shows is the frame the painter drew.
    const plat::POINT o = backend->Display().ClientOrigin(backend->WindowId(hwnd));
    const std::vector<std::uint32_t> shown = server->Grab(o.x, o.y, 200, 150);
    ASSERT_EQ(shown.size(), 200u * 150u);
    EXPECT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("kernel_window.png"), shown, 200, 150));
    const auto at = [&](int x, int y) { return shown[static_cast<std::size_t>(y) * 200 + x]; };
    EXPECT_EQ(at(5, 5), 0x10A010u) << "background";
    EXPECT_EQ(at(25, 25), 0x2040C0u) << "panel";
    EXPECT_EQ(at(45, 45), 0xE03020u) << "button";
    EXPECT_EQ(at(195, 145), 0x10A010u);

    kernel->Destroy();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
}

} // namespace

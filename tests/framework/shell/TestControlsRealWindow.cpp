// The controls in a real window: the SDL display on a private X server, the
// kernel's frame loop on the real clock, keys and Chinese characters typed
// into the server reaching a focused edit control through the platform's
// text input, the text drawn in the window the server shows, a real click
// on a button raising its event, and the window dragged by its title bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "platform/Threads.h"
#include "platform/Window.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/XServer.h"

namespace {

class Receiver : public GUI {
public:
    int OnEvent(GUI*, int code, plat::WPARAM, plat::LPARAM) override
    {
        if (code == EV_BUTTON_CLICK) ++clicks;
        return 0;
    }
    int clicks = 0;
};

TEST(ControlsRealWindow, typed_chinese_and_ascii_show_in_an_edit_and_a_real_click_raises_the_button_event)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);

    ctltest::Animations animations;
    animations.Add("ctltest.realbutton", {{40, 20}, {40, 20}, {40, 20}, {40, 20}});
    Receiver receiver;
    EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("controls window", 220, 120, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* edit = new uiEditCtrl;
    ASSERT_EQ(edit->Create("chat", 180, 20, nullptr, 0), 1);
    edit->SetTextColor(0xFFFFFFFF);
    edit->SetCaretColor(0);
    ASSERT_EQ(kernel->AppendChild(edit, 20, 20), 1);
    auto* button = new uiButton;
    ASSERT_EQ(button->FromAnimation("send", "ctltest.realbutton", &receiver), 1);
    ASSERT_EQ(kernel->AppendChild(button, 20, 70), 1);
    kerneltest::Journal journal;
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    ASSERT_EQ(kernel->AppendChild(pacer, 219, 119), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);

    // Steps, one per frame once the window has drawn a few: each waits for
    // what the one before it did to arrive.
    auto at = [&](int x, int y) {
        const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
        return std::to_string(origin.x + x) + " " + std::to_string(origin.y + y);
    };
    std::vector<std::string> failures;
    auto run = [&](const std::string& args) {
        if (server->XDoTool(args) != 0) failures.push_back("xdotool " + args);
    };
    // A few frames after the last, so that the last text is drawn and shown.
    kerneltest::FrameSteps steps({
        {[&] { run("mousemove " + at(30, 30) + " click 1"); },
         [&] { return kernel->GetRoleHolder(ROLE_KEYBOARD) == edit; }},
        {[&] { run("key o key k"); }, [&] { return std::string(edit->GetText()) == "ok"; }},
        {[&] {
             if (!server->BindKeysym("U4E2D")) failures.push_back("bind 中");
             run("key U4E2D");
         },
         [&] { return std::string(edit->GetText()) == "ok中"; }},
        {[&] {
             if (!server->BindKeysym("U6587")) failures.push_back("bind 文");
             run("key U6587");
         },
         [&] { return std::string(edit->GetText()) == "ok中文"; }},
        {[&] { run("mousemove " + at(40, 80) + " click 1"); }, [&] { return receiver.clicks > 0; }},
    }, &failures, 5);
    pacer->onUpdate = [&](float) {
        journal.Clear();
        steps.OnFrame();
    };
    ASSERT_EQ(kernel->Run(0, 0xFF000000u, 30, 1), 1);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(steps.Arrived(), steps.Count());
    EXPECT_STREQ(edit->GetText(), "ok中文");
    EXPECT_EQ(receiver.clicks, 1);

    // The server shows the text in the edit's area: lit pixels there,
    // none above it.
    const plat::POINT origin = backend->Display().ClientOrigin(backend->WindowId(hwnd));
    const std::vector<std::uint32_t> shown = server->Grab(origin.x, origin.y, 220, 120);
    ASSERT_EQ(shown.size(), 220u * 120u);
    EXPECT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("controls_window.png"), shown, 220, 120));
    int lit = 0, litAbove = 0, litChinese = 0;
    for (int y = 0; y < 45; ++y) {
        for (int x = 0; x < 220; ++x) {
            if ((shown[static_cast<size_t>(y) * 220 + x] & 0xFFFFFF) == 0) continue;
            if (y < 18) ++litAbove;
            else if (x >= 20 && x < 200) ++lit;
            // "ok" takes two average widths; the Chinese follows it.
            if (y >= 18 && x >= 20 + 14 && x < 200) ++litChinese;
        }
    }
    EXPECT_GT(lit, 0);
    EXPECT_GT(litChinese, 0);
    EXPECT_EQ(litAbove, 0);

    kernel->Destroy();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
}

TEST(ControlsRealWindow, dragging_the_title_bar_moves_the_window_on_the_screen)
{
    std::string why;
    plat::testing::XServer* server = plat::testing::SharedXServer(&why);
    ASSERT_NE(server, nullptr) << why;
    ASSERT_EQ(kerneltest::EnsureHandlePools(), 1);
    plat::sdl::SdlBackend* backend = plat::testing::InstallSdlBackend();
    ASSERT_NE(backend, nullptr);

    auto* kernel = new GuiKernel(nullptr);
    plat::HWND hwnd = kernel->CreateNativeWindow("title bar window", 240, 160, GWF_POPUP, nullptr);
    ASSERT_NE(hwnd, nullptr);
    kerneltest::Journal journal;
    auto* face = new kerneltest::Probe(&journal, "face", 240, 160);
    face->fill = 0xFFC02020u;
    ASSERT_EQ(kernel->AppendChild(face, 0, 0), 1);
    face->Enable(0);
    auto* title = new uiTitleBarPanel;
    ASSERT_EQ(title->Create("标题栏", 240, 24, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(title, 0, 0), 1);
    auto* pacer = new kerneltest::Probe(&journal, "pacer", 1, 1);
    ASSERT_EQ(kernel->AppendChild(pacer, 239, 159), 1);
    plat::ShowWindow(hwnd, plat::SW_SHOW);

    std::vector<std::string> failures;
    auto run = [&](const std::string& args) {
        if (server->XDoTool(args) != 0) failures.push_back("xdotool " + args);
    };
    auto client = [&] {
        plat::POINT p{0, 0};
        plat::ClientToScreen(hwnd, &p);
        return p;
    };
    // Pressed at (100, 10) of the window where the server shows it, moved
    // 40 right and 30 down, then 25 and 15 more, released. (The display
    // tells of a move only when it changes the pointer's place in the
    // window, which the window's own move does not.)
    plat::POINT start{0, 0}, shownAt{0, 0};
    auto screen = [&](int dx, int dy) {
        return std::to_string(shownAt.x + 100 + dx) + " " + std::to_string(shownAt.y + 10 + dy);
    };
    // A few frames after the last, so that the server has moved and drawn
    // the window.
    kerneltest::FrameSteps steps({
        {[&] {
             start = client();
             shownAt = backend->Display().ClientOrigin(backend->WindowId(hwnd));
             run("mousemove " + screen(0, 0) + " mousedown 1");
         },
         [&] { return plat::GetCaptionDragWindow() == hwnd; }},
        {[&] { run("mousemove " + screen(40, 30)); },
         [&] { return client().x == start.x + 40 && client().y == start.y + 30; }},
        {[&] { run("mousemove " + screen(65, 45)); },
         [&] { return client().x == start.x + 65 && client().y == start.y + 45; }},
        {[&] { run("mouseup 1"); }, [&] { return plat::GetCaptionDragWindow() == nullptr; }},
    }, &failures, 10);
    pacer->onUpdate = [&](float) {
        journal.Clear();
        steps.OnFrame();
    };
    ASSERT_EQ(kernel->Run(0, 0xFF000000u, 30, 1), 1);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(steps.Arrived(), steps.Count());
    EXPECT_EQ(client().x, start.x + 65);
    EXPECT_EQ(client().y, start.y + 45);
    const plat::POINT end = backend->Display().ClientOrigin(backend->WindowId(hwnd));
    EXPECT_EQ(end.x, shownAt.x + 65);
    EXPECT_EQ(end.y, shownAt.y + 45);

    // What the server shows: the window's face where it went, and no longer
    // where it began.
    const std::vector<std::uint32_t> shown = server->Grab(0, 0, 800, 600);
    ASSERT_EQ(shown.size(), 800u * 600u);
    EXPECT_TRUE(plat::testing::WritePng(plat::testing::ScreenshotPath("title_bar_drag.png"), shown, 800, 600));
    auto at = [&](int x, int y) {
        return x >= 0 && x < 800 && y >= 0 && y < 600 ? shown[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF : 0u;
    };
    EXPECT_EQ(at(end.x + 10, end.y + 40), 0xC02020u);
    EXPECT_EQ(at(end.x + 230, end.y + 150), 0xC02020u);
    EXPECT_NE(at(shownAt.x + 5, shownAt.y + 5), 0xC02020u);

    kernel->Destroy();
    plat::ResetWindowSystem();
    plat::SetDisplayBackend(nullptr);
}

} // namespace

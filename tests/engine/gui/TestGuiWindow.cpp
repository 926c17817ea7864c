// Controls: the window operations a control asks of its kernel's native
// window, on the kernel's own window of the platform layer.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/Window.h"

namespace {

using guitest::HeadlessKernel;

class GuiNativeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kernel's own native window.
        window = kernel.GetWindowHandle();
        ASSERT_NE(window, nullptr);
        kernel.AppendChild(&control, 0, 0);
        Drain();
    }
    void TearDown() override
    {
        kernel.RemoveChild(&control, 0);
        Drain();
    }
    void Drain()
    {
        // Dispatched, so that painting validates the window and ends.
        plat::MSG msg;
        for (int i = 0; i < 100 && plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE); ++i) {
            plat::DispatchMessageA(&msg);
        }
    }
    // The next posted message of the window (painting aside), or id 0.
    plat::MSG Next()
    {
        plat::MSG msg{};
        for (int i = 0; i < 100 && plat::PeekMessageA(&msg, window, 0, 0, plat::PM_REMOVE); ++i) {
            if (msg.message != plat::WM_PAINT) return msg;
            plat::DispatchMessageA(&msg);
        }
        return plat::MSG{};
    }

    plat::HWND window = nullptr;
    HeadlessKernel kernel;
    GUI control;

public:
    GuiNativeWindow() { EXPECT_EQ(control.Create("control", 10, 10, nullptr, 0), 1); }
};

TEST_F(GuiNativeWindow, closing_posts_the_close_request)
{
    EXPECT_NE(control.CloseWindow(), 0);
    const plat::MSG msg = Next();
    EXPECT_EQ(msg.message, plat::WM_CLOSE);
    EXPECT_TRUE(plat::IsWindow(window)) << "only asked";
}

TEST_F(GuiNativeWindow, dragging_the_window_posts_a_caption_press_at_the_last_mouse_position)
{
    kernel.Mouse(plat::WM_MOUSEMOVE, 33, 44);
    Drain();
    control.DragWindow();
    const plat::MSG msg = Next();
    EXPECT_EQ(msg.message, plat::WM_NCLBUTTONDOWN);
    EXPECT_EQ(msg.wParam, 2u) << "HTCAPTION";
    EXPECT_EQ(msg.lParam, plat::MAKELPARAM(33, 44));
}

TEST_F(GuiNativeWindow, minimising_and_destroying_act_on_the_native_window)
{
    EXPECT_EQ(control.GetWindowHandle(), window);
    control.MinimizeWindow();
    EXPECT_TRUE(plat::IsIconic(window));
    EXPECT_NE(control.DestroyWindow(), 0);
    EXPECT_FALSE(plat::IsWindow(window));
}

}  // namespace

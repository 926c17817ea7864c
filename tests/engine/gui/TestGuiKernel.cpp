// The kernel: its window, the frame loop on the test clock, the routing of
// mouse, keys and input-method messages to the controls, the roles and
// captures, and its destruction. Input is injected as the platform delivers
// it and the messages are pumped by the tests (or by the loop itself).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/gui/GuiKernel.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/Ime.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/Threads.h"
#include "platform/Window.h"

namespace {

using kerneltest::KernelFixture;
using kerneltest::Probe;
using plat::input::Button;

class GuiKernelTest : public KernelFixture {
protected:
    // Runs the loop in mode 0 until the probe has seen frames update passes.
    int RunFrames(Probe* probe, int frames, int fps, std::uint32_t background = 0)
    {
        // The pass count starts at zero for every run, so the same probe can be used for several.
        probe->updates.clear();
        // The function stays on the probe after this call returns. It captures by value, so it
        // holds no reference to this stack frame. Comparing for equality posts the quit message
        // once, in the last wanted pass.
        probe->onUpdate = [probe, frames](float) {
            if (static_cast<int>(probe->updates.size()) == frames)
                plat::PostQuitMessage(0);
        };
        return kernel->Run(0, background, fps, 1);
    }

    // Drops the top byte, so tests compare plain 0xRRGGBB values whatever the alpha.
    std::uint32_t Rgb(int x, int y) const { return plat::GetWindowPixel(hwnd, x, y) & 0xFFFFFFu; }
};

// [frame loop] ----------------------------------------------------------------

TEST_F(GuiKernelTest, frames_are_paced_by_fps_with_zero_and_very_high_values_clamped)
{
    Probe* probe = Add("pace", 0, 0, 10, 10);
    struct Case {
        int fps;
        plat::DWORD frameMs; // on the test clock, with the 1 ms sleep between checks
    } cases[] = {{0, 34}, {30, 34}, {60, 17}, {250, 4}, {1000, 1}, {5000, 1}};
    // The loop looks at the clock in steps of 1 ms, so a frame takes its length rounded up: 1000 /
    // 30 = 33.3 becomes 34, and 1000 / 60 = 16.7 becomes 17. An fps of 0 is paced like 30, and
    // 5000 like 1000.
    for (const Case& c : cases) {
        std::vector<plat::DWORD> ticks;
        probe->updates.clear();
        probe->onUpdate = [&](float) {
            ticks.push_back(plat::GetTickCount());
            // Six time stamps give the five gaps that are compared below.
            if (ticks.size() == 6)
                plat::PostQuitMessage(0);
        };
        ASSERT_EQ(kernel->Run(0, 0, c.fps, 1), 1) << c.fps;
        ASSERT_EQ(ticks.size(), 6u) << c.fps;
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_EQ(ticks[i] - ticks[i - 1], c.frameMs) << "fps " << c.fps << ", frame " << i;
        // The time step handed to the controls is in seconds, so a gap of 34 ms must arrive as
        // about 0.034.
        for (float dt : probe->updates)
            EXPECT_NEAR(dt, c.frameMs * 0.001f, 0.0005f) << "fps " << c.fps;
    }
}

TEST_F(GuiKernelTest, a_stall_longer_than_a_fifth_of_a_second_counts_as_one_nominal_frame)
{
    Probe* probe = Add("stall", 0, 0, 10, 10);
    struct Case {
        const char* name;
        int fps;
        plat::DWORD stallMs;
        float dt;
    } cases[] = {
        {"two seconds at 30", 30, 2000, 1.0f / 30},
        {"two seconds at 60", 60, 2000, 1.0f / 60},
        {"0.15 s passes as it is", 30, 150, 0.150f},
        {"0.3 s at 10", 10, 300, 0.1f},
    };
    for (const Case& c : cases) {
        probe->updates.clear();
        probe->onUpdate = [probe, &c](float) {
            // The clock jumps during the second pass, so the stall appears in the time step of the
            // third, updates[2].
            if (probe->updates.size() == 2)
                plat::AdvanceTestClock(c.stallMs);
            if (probe->updates.size() == 3)
                plat::PostQuitMessage(0);
        };
        ASSERT_EQ(kernel->Run(0, 0, c.fps, 1), 1) << c.name;
        ASSERT_EQ(probe->updates.size(), 3u) << c.name;
        // 0.15 s is under the limit and passes unchanged. Two seconds at 30 fps shrink to 1/30,
        // and 0.3 s at 10 fps to 0.1, so one long halt cannot make animations leap.
        EXPECT_NEAR(probe->updates[2], c.dt, 0.0005f) << c.name;
    }
}

TEST_F(GuiKernelTest, wm_quit_ends_the_loop_and_run_answers_one)
{
    Probe* probe = Add("quit", 0, 0, 10, 10);
    const int before = kernel->GetFrameCount();
    EXPECT_EQ(RunFrames(probe, 3, 30), 1);
    EXPECT_EQ(kernel->IsRunning(), 0);
    // The quit message posted in the third pass ends the loop without a fourth frame.
    EXPECT_EQ(kernel->GetFrameCount() - before, 3);
    EXPECT_TRUE(plat::IsWindow(hwnd)) << "the quit message ends the loop, not the window";
    EXPECT_EQ(RunFrames(probe, 2, 30), 1) << "and the loop can run again";
}

TEST_F(GuiKernelTest, run_answers_zero_without_a_window_and_while_running)
{
    GuiKernel bare(nullptr);
    EXPECT_EQ(bare.Run(0, 0, 30, 1), 0) << "no window";

    Probe* probe = Add("again", 0, 0, 10, 10);
    // Starts at -1, so the 0 checked below can only come from the nested call.
    int inner = -1;
    probe->onUpdate = [&](float) {
        inner = kernel->Run(0, 0, 30, 1);
        // The nested call returns at once, so the outer loop still needs its quit message to end.
        plat::PostQuitMessage(0);
    };
    EXPECT_EQ(kernel->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(inner, 0) << "already running";
}

TEST_F(GuiKernelTest, each_frame_clears_to_the_background_and_draws_the_tree_into_the_window)
{
    Probe* probe = Add("red", 20, 10, 30, 40);
    probe->fill = 0xFFFF0000u;
    ASSERT_EQ(RunFrames(probe, 2, 30, 0xFF00FF00u), 1);
    EXPECT_EQ(Rgb(5, 5), 0x00FF00u) << "background";
    // The control covers x 20 to 50 and y 10 to 50, so (30, 30) is inside it, while (5, 5) and the
    // last client pixel (199, 149) show the background.
    EXPECT_EQ(Rgb(30, 30), 0xFF0000u) << "the control";
    EXPECT_EQ(Rgb(199, 149), 0x00FF00u);
}

TEST_F(GuiKernelTest, the_loop_pumps_the_window_messages_between_frames)
{
    Probe* probe = Add("pumped", 10, 10, 30, 30);
    probe->onUpdate = [&](float) {
        // The click is injected during the first pass and the loop ends in the third, so the
        // messages must be delivered by the loop's own pumping; the test never pumps.
        if (probe->updates.size() == 1)
            plat::input::Click(hwnd, Button::Left, 15, 15);
        if (probe->updates.size() == 3)
            plat::PostQuitMessage(0);
    };
    ASSERT_EQ(kernel->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(journal.Take({"L"}), "pumped L down, pumped L up, pumped L click");
}

// [window] --------------------------------------------------------------------

TEST_F(GuiKernelTest, a_second_native_window_on_a_kernel_with_a_live_window_answers_zero)
{
    // The refused call leaves the first window in place, as the unchanged handle shows.
    EXPECT_EQ(kernel->CreateNativeWindow("again", 100, 100, GWF_POPUP, nullptr), nullptr);
    EXPECT_EQ(kernel->GetWindowHandle(), hwnd);
}

TEST_F(GuiKernelTest, the_window_is_centred_with_its_client_area_of_the_size_asked_and_the_kernel_as_its_root)
{
    plat::RECT window{};
    plat::GetWindowRect(hwnd, &window);
    // The fixture's window is as large as its client area, so on the 1280 x 1024 screen it starts
    // at (540, 437).
    EXPECT_EQ(window.left, (1280 - 200) / 2);
    EXPECT_EQ(window.top, (1024 - 150) / 2);
    plat::RECT client{};
    plat::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    EXPECT_EQ(kernel->GetWidth(), 200);
    EXPECT_EQ(kernel->GetHeight(), 150);
    EXPECT_STREQ(kernel->GetName(), "kernel test");
    EXPECT_EQ(kernel->GetOwner(), kernel);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel);
    EXPECT_EQ(GuiKernel::FromWindow(hwnd), kernel);
    EXPECT_EQ(kernel->IsKindOf(&GuiKernel::kClass), 1);
    EXPECT_EQ(kernel->IsKindOf(&GUI::kClass), 1);
    plat::WNDCLASSEXA wc{};
    // This is the class name used when no main window supplies one.
    EXPECT_TRUE(plat::GetClassInfoExA(nullptr, "VeskGuiWindow", &wc));

    // Caption and border grow the window around the same client area.
    GuiKernel* framed = new GuiKernel(nullptr);
    plat::HWND other = framed->CreateNativeWindow(nullptr, 120, 80, GWF_CAPTION | GWF_BORDER | GWF_SYSMENU, nullptr);
    ASSERT_NE(other, nullptr);
    plat::GetClientRect(other, &client);
    // The client area keeps the size asked for; caption and border are added outside it.
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 80);
    char title[64] = {};
    plat::GetWindowTextA(other, title, sizeof(title));
    // A null title is replaced by this text.
    EXPECT_STREQ(title, "Unnamed Window.");
    const auto style = static_cast<plat::DWORD>(plat::GetWindowLongA(other, plat::GWL_STYLE));
    EXPECT_EQ(style & (plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN), plat::WS_CLIPSIBLINGS | plat::WS_CLIPCHILDREN);
    // WS_CAPTION is made of more than one bit, so the masked style is compared with the whole
    // value; a nonzero test would pass on the border bit alone.
    EXPECT_EQ(style & plat::WS_CAPTION, plat::WS_CAPTION);
}

TEST_F(GuiKernelTest, the_main_window_names_the_class_and_may_move_the_window_before_it_is_made)
{
    kerneltest::TestWnd custom(&journal);
    custom.className = "KernelTestClass";
    // The callback receives the values already worked out, with x centred at (1280 - 64) / 2 =
    // 608, and may change them before the window is made.
    custom.onCreateWindow = [](WindowCreateInfo* info) {
        EXPECT_STREQ(info->title, "custom");
        EXPECT_EQ(info->x, (1280 - 64) / 2);
        info->x = 7;
        info->y = 9;
    };
    GuiKernel* other = new GuiKernel(&custom);
    plat::HWND window = other->CreateNativeWindow("custom", 64, 32, GWF_POPUP | GWF_DBLCLKS, nullptr);
    ASSERT_NE(window, nullptr);
    plat::RECT rect{};
    plat::GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.top, 9);
    plat::WNDCLASSEXA wc{};
    ASSERT_TRUE(plat::GetClassInfoExA(nullptr, "KernelTestClass", &wc));
    // GWF_DBLCLKS ends up in the style of the window class, where the platform needs it to send
    // double clicks.
    EXPECT_EQ(wc.style & plat::CS_DBLCLKS, plat::CS_DBLCLKS);
    EXPECT_EQ(wc.lpfnWndProc, &GuiWindowProc);
}

TEST_F(GuiKernelTest, an_invalid_parent_is_logged_and_the_window_becomes_top_level)
{
    restest::LogWatch log;
    GuiKernel* other = new GuiKernel(nullptr);
    // Making a window and destroying it at once yields a handle that was real and no longer names
    // a window.
    plat::HWND gone = plat::CreateWindowExA(0, "VeskGuiWindow", "gone", plat::WS_POPUP, 0, 0, 10, 10, nullptr,
                                            nullptr, nullptr, nullptr);
    plat::DestroyWindow(gone);
    plat::HWND window = other->CreateNativeWindow("orphan", 50, 50, GWF_POPUP, gone);
    ASSERT_NE(window, nullptr);
    // A popup can do without its parent, so the call goes on and the window stands alone.
    EXPECT_EQ(plat::GetParent(window), nullptr);
    EXPECT_TRUE(log.Saw("Parent window handle is invalid!"));

    // A child style without its parent cannot be made at all.
    GuiKernel child(nullptr);
    EXPECT_EQ(child.CreateNativeWindow("lost child", 50, 50, GWF_CHILD, gone), nullptr);
    EXPECT_TRUE(log.Saw("Can't create window lost child!"));
    EXPECT_EQ(child.Run(0, 0, 30, 1), 0);
}

TEST_F(GuiKernelTest, a_window_whose_painter_cannot_be_made_is_destroyed_again)
{
    restest::LogWatch log;
    GuiKernel other(nullptr);
    // The width of 0 makes the painter fail after the native window has already been created,
    // which is the path that has to clean up after itself.
    EXPECT_EQ(other.CreateNativeWindow("no painter", 0, 40, GWF_CHILD, hwnd), nullptr);
    EXPECT_TRUE(log.Saw("Can't create painter of window no painter!"));
    EXPECT_TRUE(plat::GetChildWindows(hwnd).empty()) << "the window does not stay behind";
    // The handle is cleared along with the window, so the kernel does not keep one that is dead.
    EXPECT_EQ(other.GetWindowHandle(), nullptr);
}

TEST_F(GuiKernelTest, a_resize_lays_out_the_children_and_is_repainted_at_once)
{
    // Larger than the window before and after the resize, so the control fills whatever the client
    // area becomes.
    Probe* probe = Add("sized", 0, 0, 400, 300);
    probe->fill = 0xFF0000FFu;
    // The lambda runs on the spot and reads how often the surface has been presented so far.
    const int presents = [&] {
        plat::WindowSurface s;
        plat::ReadWindowSurface(hwnd, &s);
        return s.presents;
    }();
    plat::RECT before{};
    plat::GetWindowRect(hwnd, &before);
    EXPECT_NE(kernel->SetWindowRect(before.left, before.top, 300, 220, 1, 1), 0);
    // The children hear the new client size, 300 x 220, and not the change from the old one.
    EXPECT_EQ(journal.Take({"parentsized"}), "sized parentsized 300x220");
    EXPECT_EQ(kernel->GetWidth(), 300);
    plat::WindowSurface surface;
    ASSERT_TRUE(plat::ReadWindowSurface(hwnd, &surface));
    EXPECT_EQ(surface.width, 300);
    EXPECT_GT(surface.presents, presents) << "painted without waiting for a frame";
    // (290, 210) lay outside the old 200 x 150 client area, so its colour proves that the new part
    // was painted.
    EXPECT_EQ(Rgb(290, 210), 0x0000FFu);
}

TEST_F(GuiKernelTest, a_repaint_request_presents_the_back_buffer_and_a_minimised_window_draws_nothing)
{
    Probe* probe = Add("blink", 0, 0, 50, 50);
    probe->fill = 0xFF808080u;
    const auto presents = [&] {
        plat::WindowSurface s;
        plat::ReadWindowSurface(hwnd, &s);
        return s.presents;
    };
    // A control that changes every frame, so that every frame has something
    // to present.
    const auto blinking = [probe](float) {
        // The exclusive or flips every colour bit and leaves alpha alone, so each frame differs
        // from the one before.
        probe->fill ^= 0x00FFFFFFu;
        probe->Invalidate(nullptr, 0);
    };
    ASSERT_EQ(RunFrames(probe, 2, 30), 1);
    const int afterFrames = presents();

    // UpdateWindow delivers the paint message directly, so the count goes up by one although no
    // loop is running.
    plat::InvalidateRect(hwnd, nullptr, 0);
    plat::UpdateWindow(hwnd);
    EXPECT_EQ(presents(), afterFrames + 1) << "WM_PAINT presents what is there";

    plat::ShowWindow(hwnd, plat::SW_MINIMIZE);
    Pump();
    int minimised = presents();
    probe->updates.clear();
    // Four passes still run while the window is minimised: the controls are updated, only the
    // presenting stops.
    probe->onUpdate = [&](float dt) {
        blinking(dt);
        if (probe->updates.size() == 4)
            plat::PostQuitMessage(0);
    };
    ASSERT_EQ(kernel->Run(0, 0, 30, 1), 1);
    EXPECT_LE(presents(), minimised + 1) << "at most the one present that switching off allows";

    plat::ShowWindow(hwnd, plat::SW_RESTORE);
    Pump();
    minimised = presents();
    // The function set above is still on the probe. Clearing the count makes it run four more
    // passes and quit again.
    probe->updates.clear();
    ASSERT_EQ(kernel->Run(0, 0, 30, 1), 1);
    EXPECT_GE(presents(), minimised + 4) << "restored, every frame presents again";
}

// [mouse] ---------------------------------------------------------------------

TEST_F(GuiKernelTest, a_press_and_release_on_one_control_is_a_click)
{
    Add("a", 10, 10, 30, 30);
    Move(15, 15);
    Click(15, 15);
    // The press reaches the control before the focus role does, and the click follows the release.
    // The role 0 in the journal is the focus.
    EXPECT_EQ(journal.Take(), "a enter, a L down, a role 0 on, a L up, a L click");
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel->GetHoverControl()) << "the press focused it";
}

TEST_F(GuiKernelTest, a_release_away_from_the_pressed_control_loses_it_and_clicks_nothing)
{
    struct Case {
        const char* name;
        Button button;
        const char* kind;
        int releaseX, releaseY;
        const char* lines;
    } cases[] = {
        {"left on another control", Button::Left, "L", 110, 15, "a L down, a leave, a L lost, b L up"},
        {"right on another control", Button::Right, "R", 110, 15, "a R down, a leave, a R lost, b R up"},
        {"middle on another control", Button::Middle, "M", 110, 15, "a M down, a leave, a M lost, b M up"},
        {"left outside the window", Button::Left, "L", -40, -30, "a L down, a leave, a L lost"},
        {"right outside the window", Button::Right, "R", -40, -30, "a R down, a leave, a R lost"},
        {"middle outside the window", Button::Middle, "M", -40, -30, "a M down, a leave, a M lost"},
    };
    Add("a", 10, 10, 30, 30);
    Add("b", 100, 10, 30, 30);
    for (const Case& c : cases) {
        // The previous case may have left the cursor outside the window. The first move brings it
        // back, the check clears the outside state, and the second move sets the hover afresh.
        Move(15, 15);
        kernel->CheckMouseLeave(); // a frame sees the cursor back inside
        Move(16, 15);
        // Drops the events of this preparation, so the journal begins with the press.
        journal.Clear();
        Press(15, 15, c.button);
        Release(c.releaseX, c.releaseY, c.button);
        // The control under the cursor at release gets the bare up, while the pressed one hears
        // that it lost the button. Neither gets a click. Outside the window there is nobody to
        // receive the up.
        EXPECT_EQ(journal.Take({c.kind, "leave"}), c.lines) << c.name;
        EXPECT_EQ(plat::GetCapture(), nullptr) << c.name;
        // Only the cases with negative release coordinates end outside the window.
        EXPECT_EQ(kernel->IsMouseOutside(), c.releaseX < 0 ? 1 : 0) << c.name;
    }
    EXPECT_EQ(kernel->GetLeftCapture(), nullptr);
    EXPECT_EQ(kernel->GetRightCapture(), nullptr);
    EXPECT_EQ(kernel->GetMiddleCapture(), nullptr);
}

TEST_F(GuiKernelTest, a_press_takes_the_native_capture_and_the_focus_and_the_last_release_gives_the_capture_back)
{
    Add("a", 10, 10, 30, 30);
    // Takes the native focus away first, so that finding it on the window proves the press fetched
    // it.
    plat::SetFocus(nullptr);
    Press(15, 15, Button::Left);
    EXPECT_EQ(plat::GetCapture(), hwnd);
    EXPECT_EQ(plat::GetFocus(), hwnd);
    Press(15, 15, Button::Right);
    // The native capture is shared by the buttons, so releasing one must not give it up while
    // another is down.
    Release(15, 15, Button::Left);
    EXPECT_EQ(plat::GetCapture(), hwnd) << "the right button is still held";
    Release(15, 15, Button::Right);
    EXPECT_EQ(plat::GetCapture(), nullptr);
}

TEST_F(GuiKernelTest, layers_route_a_press_as_their_roles_say)
{
    struct Case {
        const char* name;
        int role;
        int pressX, pressY;
        const char* lines;   // what the controls got
        int layerVisible;    // the layer after the press
    } cases[] = {
        {"popup hit", ROLE_POPUP, 115, 65, "inner L down", 1},
        {"popup missed: hidden, the press goes on below", ROLE_POPUP, 15, 15, "a L down", 0},
        {"menu hit", ROLE_MENU, 115, 65, "inner L down", 1},
        {"menu missed: hidden, only the kernel has it", ROLE_MENU, 15, 15, "", 0},
        {"modal hit", ROLE_MODAL, 115, 65, "inner L down", 1},
        {"modal missed: the kernel has it, the modal stays", ROLE_MODAL, 15, 15, "", 1},
    };
    Probe* a = Add("a", 10, 10, 30, 30);
    for (const Case& c : cases) {
        Probe* layer = Add("layer", 100, 50, 60, 60);
        // The inner control is placed relative to the layer, at (110, 60) to (130, 80) of the
        // window, so a press at (115, 65) hits it and (15, 15) hits "a" outside the layer.
        Add("inner", 10, 10, 20, 20, layer);
        kernel->SetRoleHolder(c.role, layer);
        Move(c.pressX, c.pressY);
        // Discards the role and hover events that setting up the layer caused.
        journal.Clear();
        Press(c.pressX, c.pressY);
        EXPECT_EQ(journal.Take({"L"}), c.lines) << c.name;
        EXPECT_EQ(layer->IsVisible(), c.layerVisible) << c.name;
        // Ends the press before the layer goes, so that no capture carries over into the next
        // case.
        Release(c.pressX, c.pressY);
        // Each case gets a new layer, because a missed popup or menu has hidden its own.
        kernel->RemoveChild(layer, 1);
        EXPECT_EQ(kernel->GetRoleHolder(c.role), nullptr) << c.name << ": forgotten with the control";
        journal.Clear();
    }
    (void)a;
}

TEST_F(GuiKernelTest, a_hidden_layer_routes_nothing)
{
    Add("a", 10, 10, 30, 30);
    for (int role : {ROLE_POPUP, ROLE_MENU, ROLE_MODAL}) {
        // The layer covers the whole client area, so if it were visible it would stand between the
        // press and "a".
        Probe* layer = Add("layer", 0, 0, 200, 150);
        layer->Show(0);
        kernel->SetRoleHolder(role, layer);
        Move(15, 15);
        journal.Clear();
        Click(15, 15);
        EXPECT_EQ(journal.Take({"L"}), "a L down, a L up, a L click") << role;
        kernel->RemoveChild(layer, 1);
    }
}

TEST_F(GuiKernelTest, the_wheel_reaches_the_control_under_the_cursor_in_its_own_coordinates)
{
    Add("a", 10, 10, 30, 30);
    plat::SetFocus(hwnd);
    // The point (15, 17) is within the client area. The kernel turns the screen position of the
    // message back into it, and the control at (10, 10) sees (5, 7).
    plat::input::MouseWheel(hwnd, 120, 15, 17); // the wheel carries screen coordinates
    plat::input::MouseWheel(hwnd, -120, 15, 17);
    Pump();
    EXPECT_EQ(journal.Take({"wheel"}), "a wheel 5,7 up, a wheel 5,7 down");
    // The kernel itself keeps the position in window coordinates.
    EXPECT_EQ(kernel->GetMouseX(), 15);
    EXPECT_EQ(kernel->GetMouseY(), 17);
}

TEST_F(GuiKernelTest, a_press_in_a_child_window_hides_the_popup)
{
    Probe* popup = Add("popup", 100, 50, 60, 60);
    kernel->SetPopupControl(popup);
    // The first parameter of this message names what happened in the child window, so a mere mouse
    // move leaves the popup alone.
    Send(plat::WM_PARENTNOTIFY, plat::WM_MOUSEMOVE, 0);
    EXPECT_EQ(popup->IsVisible(), 1) << "only presses count";
    Send(plat::WM_PARENTNOTIFY, plat::WM_RBUTTONDOWN, 0);
    EXPECT_EQ(popup->IsVisible(), 0);
}

TEST_F(GuiKernelTest, the_mouse_leaving_the_window_clears_the_hover_once)
{
    Add("a", 10, 10, 30, 30);
    Move(15, 15);
    EXPECT_EQ(kernel->GetHoverControl()->GetName(), std::string("a"));
    // The screen corner lies outside the centred window. No mouse message tells the kernel that
    // the cursor has left; it finds out in CheckMouseLeave.
    plat::input::MoveCursorTo(0, 0);
    kernel->CheckMouseLeave();
    // The second check finds the cursor still outside and must not report another leave.
    kernel->CheckMouseLeave();
    EXPECT_EQ(journal.Take(), "a enter, a leave");
    EXPECT_EQ(kernel->IsMouseOutside(), 1);
    EXPECT_EQ(kernel->GetHoverControl(), nullptr);
    EXPECT_EQ(kernel->HitTestAt(15, 15, 1), nullptr) << "nothing is hit while the cursor is outside";
    Move(15, 15);
    // After the move back inside, the outside state is checked again and cleared.
    kernel->CheckMouseLeave();
    EXPECT_EQ(kernel->IsMouseOutside(), 0);
}

TEST_F(GuiKernelTest, a_press_on_the_frame_gives_the_kernel_every_capture)
{
    Add("a", 10, 10, 30, 30);
    Move(15, 15);
    Press(15, 15, Button::Right);
    journal.Clear();
    // A press on the frame arrives as a message of its own, not as a client press. It gives the
    // kernel the left capture and the focus, and "a" loses both the hover and its right button.
    Send(plat::WM_NCLBUTTONDOWN, 2, 0);
    EXPECT_EQ(kernel->GetLeftCapture(), kernel);
    EXPECT_EQ(kernel->GetRightCapture(), nullptr);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel);
    EXPECT_EQ(journal.Take({"R", "leave"}), "a leave, a R lost");
}

// [focus and drag] --------------------------------------------------------------

TEST_F(GuiKernelTest, losing_the_focus_hides_the_popup_and_ends_a_drag)
{
    Probe* a = Add("a", 10, 10, 30, 30);
    a->SetDraggable(1);
    Probe* popup = Add("popup", 100, 50, 60, 60);
    kernel->SetPopupControl(popup);
    Move(15, 15);
    Press(15, 15);
    Move(25, 30);
    // The control follows the cursor by the distance from the press: 25 - 15 = 10 across and 30 -
    // 15 = 15 down take it from (10, 10) to (20, 25).
    EXPECT_EQ(a->GetX(), 20) << "dragged";
    EXPECT_EQ(a->GetY(), 25);
    EXPECT_EQ(a->IsDragging(), 1);
    journal.Clear();
    // Stands for the user switching to another window in the middle of the drag, with the button
    // still held.
    plat::SetFocus(nullptr);
    Pump();
    EXPECT_EQ(popup->IsVisible(), 0);
    EXPECT_EQ(a->IsDragging(), 0);
    EXPECT_EQ(kernel->GetLeftCapture(), nullptr);
    EXPECT_EQ(journal.Take({"L", "dragend"}), "a dragend") << "still hovered: no loss of the button";
    // The late release still arrives as an up, but with the capture gone it no longer completes a
    // click.
    Release(25, 30);
    EXPECT_EQ(journal.Take({"L"}), "a L up") << "no click after the drag";
}

TEST_F(GuiKernelTest, losing_the_focus_loses_the_buttons_of_a_control_no_longer_hovered)
{
    Add("a", 10, 10, 30, 30);
    Add("b", 100, 10, 30, 30);
    Move(15, 15);
    Press(15, 15, Button::Right);
    // The right button stays held while the hover moves to "b"; this is what sets the case apart
    // from the one above, where no loss is reported.
    Move(110, 15);
    journal.Clear();
    plat::SetFocus(nullptr);
    Pump();
    EXPECT_EQ(journal.Take({"R"}), "a R lost");
}

TEST_F(GuiKernelTest, gaining_the_focus_gives_it_to_the_visible_keyboard_holder)
{
    Probe* edit = Add("edit", 10, 10, 30, 30);
    kernel->SetKeyboardControl(edit);
    // Moves the focus role back to the kernel, since making "edit" the keyboard holder had also
    // focused it. Otherwise the check below would pass without the message.
    kernel->SetFocusControl(nullptr);
    plat::SetFocus(nullptr);
    plat::SetFocus(hwnd);
    Pump();
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), edit);
    // The holder keeps the keyboard role while hidden; only the focus passes it by.
    edit->Show(0);
    kernel->SetFocusControl(nullptr);
    plat::SetFocus(nullptr);
    plat::SetFocus(hwnd);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel) << "a hidden holder is not focused";
}

// [roles] ---------------------------------------------------------------------

TEST_F(GuiKernelTest, role_setters_answer_the_previous_holder_and_notify_both)
{
    struct Case {
        const char* name;
        int role;
        // True for the roles that also move the focus to their new holder. The hint and the
        // handler leave it with the kernel.
        bool movesFocus;
        bool notifies;
    } cases[] = {
        {"keyboard", ROLE_KEYBOARD, true, true}, {"modal", ROLE_MODAL, true, true},
        {"menu", ROLE_MENU, true, true},         {"popup", ROLE_POPUP, true, true},
        {"hint", ROLE_HINT, false, true},        {"handler", ROLE_HANDLER, false, false},
    };
    Probe* a = Add("a", 0, 0, 10, 10);
    Probe* b = Add("b", 20, 0, 10, 10);
    for (const Case& c : cases) {
        const std::string r = std::to_string(c.role);
        journal.Clear();
        EXPECT_EQ(kernel->SetRoleHolder(c.role, a), nullptr) << c.name;
        EXPECT_EQ(kernel->SetRoleHolder(c.role, b), a) << c.name;
        EXPECT_EQ(kernel->GetRoleHolder(c.role), b) << c.name;
        // Builds the expected journal for a first, then b. For the keyboard, role 2, it reads: a
        // role 2 on, a role 0 on, a role 2 off, b role 2 on, a role 0 off, b role 0 on. The old
        // holder is always told before the new one.
        std::string want;
        if (c.notifies) {
            want = "a role " + r + " on";
            if (c.movesFocus)
                want += ", a role 0 on";
            want += ", a role " + r + " off, b role " + r + " on";
            if (c.movesFocus)
                want += ", a role 0 off, b role 0 on";
        }
        EXPECT_EQ(journal.Take(), want) << c.name;
        EXPECT_EQ(kernel->SetRoleHolder(c.role, b), b) << c.name;
        EXPECT_EQ(journal.Take({"role"}), "") << c.name << ": the same holder again tells nobody";
        // Without a move of focus the kernel still has it, even though b holds the role.
        EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), c.movesFocus ? static_cast<GUI*>(b) : kernel) << c.name;
        // Emptying the role also brings the next case back to the same start, with the focus at
        // the kernel.
        EXPECT_EQ(kernel->SetRoleHolder(c.role, nullptr), b) << c.name;
        EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel) << c.name << ": emptied, the focus is the kernel's";
    }
    EXPECT_EQ(a->SetRole(ROLE_KEYBOARD), nullptr);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_KEYBOARD), a) << "through the control";
    // Clearing answers the previous holder, just as setting does.
    EXPECT_EQ(a->ClearRole(ROLE_KEYBOARD), a);
    // Unknown roles, here 7 and -1, change nothing and answer null.
    EXPECT_EQ(a->SetRole(7), nullptr) << "no such role";
    EXPECT_EQ(kernel->SetRoleHolder(-1, a), nullptr);
    EXPECT_EQ(kernel->SetFocusControl(nullptr), kernel);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel) << "null focus is the kernel";
}

TEST_F(GuiKernelTest, removing_a_control_empties_its_roles_hover_and_captures)
{
    Probe* panel = Add("panel", 0, 0, 100, 100);
    // The edit is inside the panel, so removing the panel has to clear what refers to either of
    // them. "other" stands beside it and keeps its role.
    Probe* edit = Add("edit", 10, 10, 30, 30, panel);
    Probe* other = Add("other", 150, 10, 30, 30);
    kernel->SetKeyboardControl(edit);
    kernel->SetHintControl(other);
    kernel->SetModalControl(panel);
    Move(15, 15);
    Press(15, 15);
    journal.Clear();
    kernel->RemoveChild(panel, 1);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_KEYBOARD), nullptr);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_MODAL), nullptr);
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_HINT), other) << "outside the subtree";
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), kernel) << "the focus comes back to the kernel";
    EXPECT_EQ(kernel->GetHoverControl(), nullptr);
    EXPECT_EQ(kernel->GetLeftCapture(), nullptr);
    // The roles go first, in rising order of their numbers, then the hover, then the pressed
    // button.
    EXPECT_EQ(journal.Take({"role", "leave", "L"}),
              "edit role 0 off, edit role 2 off, panel role 4 off, edit leave, edit L lost");
    // The button is still down on the device; its release must reach neither the removed control
    // nor anyone else.
    Release(15, 15);
    EXPECT_EQ(journal.Take({"L"}), "");
}

TEST_F(GuiKernelTest, the_hint_holder_hears_of_the_hint_target_until_the_hover_moves_elsewhere)
{
    Probe* hint = Add("hint", 150, 100, 20, 20);
    Probe* a = Add("a", 10, 10, 40, 40);
    Probe* inner = Add("inner", 5, 5, 10, 10, a);
    Probe* b = Add("b", 100, 10, 30, 30);
    EXPECT_EQ(kernel->SetHintControl(hint), nullptr);
    journal.Clear();
    EXPECT_EQ(kernel->SetHintTarget(a), nullptr);
    // Setting the same target again is not ignored: the holder gets a separate "hintagain", and
    // the answer is the target itself.
    EXPECT_EQ(kernel->SetHintTarget(a), a) << "again";
    EXPECT_EQ(journal.Take({"hint", "hintagain"}), "hint hint a, hint hintagain a");
    // "inner" is a child of "a", so the target counts as still hovered.
    kernel->SetHoverControl(inner);
    EXPECT_EQ(kernel->GetHintTarget(), a) << "hovering inside the target keeps it";
    // "b" lies outside the target. The target is emptied and the holder hears "none", so a visible
    // hint can go away.
    kernel->SetHoverControl(b);
    EXPECT_EQ(kernel->GetHintTarget(), nullptr);
    EXPECT_EQ(journal.Take({"hint"}), "hint hint none");
}

TEST_F(GuiKernelTest, sound_is_switched_through_the_kernel)
{
    EXPECT_EQ(kernel->IsSoundMuted(), 0);
    // The answer is the state after the call, not the one before: sound was on here and 0 comes
    // back.
    EXPECT_EQ(kernel->EnableSound(0), 0);
    EXPECT_EQ(kernel->IsSoundMuted(), 1);
    EXPECT_EQ(kernel->EnableSound(1), 1);
    EXPECT_EQ(kernel->IsSoundMuted(), 0);
}

// [keys and input method] ---------------------------------------------------------

TEST_F(GuiKernelTest, keys_and_characters_go_to_the_keyboard_holder)
{
    Probe* edit = Add("edit", 10, 10, 30, 30);
    // Typed input goes to the window with the native focus, so the kernel's window must have it
    // before anything is injected.
    plat::SetFocus(hwnd);
    plat::input::TypeChar('a');
    Pump();
    EXPECT_EQ(journal.Take({"key", "char"}), "") << "nobody holds the keyboard";
    kernel->SetKeyboardControl(edit);
    plat::input::TypeChar('a');
    Pump();
    // One typed letter arrives as three messages: the key 65 goes down, the character 97 follows,
    // and the key goes up.
    EXPECT_EQ(journal.Take({"key", "char"}), "edit key 65 down, edit char 97, edit key 65 up");
}

TEST_F(GuiKernelTest, input_method_characters_reach_the_keyboard_holder_without_the_input_method_module)
{
    // The test means something only while the module is not loaded, so it stops here otherwise.
    ASSERT_EQ(IsImeModuleLoaded(), 0);
    Probe* edit = Add("edit", 10, 10, 30, 30);
    kernel->SetKeyboardControl(edit);
    plat::input::ImeChar(0xD6D0);
    Pump();
    EXPECT_EQ(journal.Take({"ime", "char"}), "edit ime 0x286 0xD6D0") << "and not typed again as WM_CHAR";
    Send(plat::WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_EQ(journal.Take({"ime"}), "edit ime 0x10D 0x0");
}

TEST_F(GuiKernelTest, a_visible_modal_takes_keys_unless_the_keyboard_holder_is_inside_it)
{
    Probe* edit = Add("edit", 10, 10, 30, 30);
    Probe* dialog = Add("dialog", 100, 20, 80, 80);
    Probe* field = Add("field", 5, 5, 30, 10, dialog);
    struct Case {
        const char* name;
        Probe* keyboard;
        int modalVisible;
        const char* lines;
    } cases[] = {
        {"keyboard outside the modal", edit, 1, "dialog key 13 down, dialog ime 0x286 0xD6D0"},
        {"keyboard inside the modal", field, 1, "field key 13 down, dialog ime 0x286 0xD6D0"},
        {"hidden modal", edit, 0, "edit key 13 down, edit ime 0x286 0xD6D0"},
        {"no keyboard holder", nullptr, 1, "dialog key 13 down, dialog ime 0x286 0xD6D0"},
    };
    for (const Case& c : cases) {
        // The roles are set anew for every case, as the keyboard holder and the dialog's
        // visibility change between them.
        kernel->SetModalControl(dialog);
        dialog->Show(c.modalVisible);
        kernel->SetKeyboardControl(c.keyboard);
        // Setting roles writes to the journal too, so it is emptied right before the two messages.
        journal.Clear();
        Send(plat::WM_KEYDOWN, plat::VK_RETURN, 0);
        Send(plat::WM_IME_CHAR, 0xD6D0, 0);
        EXPECT_EQ(journal.Take({"key", "ime"}), c.lines) << c.name;
    }
}

TEST_F(GuiKernelTest, alt_f4_and_alt_enter_are_dropped_and_a_close_request_asks_the_main_window)
{
    Probe* edit = Add("edit", 10, 10, 30, 30);
    kernel->SetKeyboardControl(edit);
    // Alt stays down while F4 and Enter follow, which makes both of them system keys.
    plat::input::KeyDown(plat::VK_MENU);
    plat::input::KeyDown(plat::VK_F4);
    plat::input::KeyDown(plat::VK_RETURN);
    Pump();
    EXPECT_EQ(journal.Take({"syskey", "queryclose"}), "edit syskey 18 down") << "only Alt itself arrives";
    // The keys are released again so that none of them counts as held for the rest of the test.
    plat::input::KeyUp(plat::VK_RETURN);
    plat::input::KeyUp(plat::VK_F4);
    plat::input::KeyUp(plat::VK_MENU);
    Pump();
    EXPECT_TRUE(plat::IsWindow(hwnd));

    struct Case {
        const char* name;
        int allow;
        bool closes;
    } cases[] = {{"refused", 0, false}, {"allowed", 1, true}};
    // The refused case must come first: the allowed one destroys the window and leaves nothing to
    // ask.
    for (const Case& c : cases) {
        wnd.allowClose = c.allow;
        journal.Clear();
        EXPECT_EQ(Send(plat::WM_CLOSE, 0, 0), 0) << c.name;
        // The main window is asked exactly once per request, whichever way it answers.
        EXPECT_EQ(journal.Take({"queryclose"}), "wnd queryclose") << c.name;
        EXPECT_EQ(plat::IsWindow(hwnd) != 0, !c.closes) << c.name;
    }
    EXPECT_EQ(kernel->IsRunning(), 0);
}

// [window procedure] --------------------------------------------------------------

TEST_F(GuiKernelTest, the_handler_gets_every_message_first_and_the_window_destruction)
{
    struct Handler : Probe {
        using Probe::Probe;
        // Notes the message, then calls the base method, which hands it on to the kernel. Without
        // that call the keyboard holder would get no keys and the kernel's answers would not come
        // back.
        plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wparam, plat::LPARAM lparam) override
        {
            seen.push_back(msg);
            return GUI::WindowProc(msg, wparam, lparam);
        }
        std::vector<plat::UINT> seen;
    };
    auto* handler = new Handler(&journal, "handler", 10, 10);
    // The handler is a child like any other control; holding the role is what puts it in front of
    // the kernel.
    ASSERT_EQ(kernel->AppendChild(handler, 0, 0), 1);
    EXPECT_EQ(kernel->SetHandler(handler), nullptr);
    EXPECT_EQ(journal.Take({"role"}), "") << "the handler role tells nobody";
    Probe* edit = Add("edit", 10, 10, 30, 30);
    kernel->SetKeyboardControl(edit);
    Send(plat::WM_KEYDOWN, 'B', 0);
    // The 1 travels back through the handler, so passing a message on also keeps its result.
    EXPECT_EQ(Send(plat::WM_ERASEBKGND, 0, 0), 1) << "the kernel's answer comes back";
    // Stops the test before seen[0] is read if nothing arrived.
    ASSERT_GE(handler->seen.size(), 2u);
    EXPECT_EQ(handler->seen[0], plat::WM_KEYDOWN);
    EXPECT_EQ(journal.Take({"key"}), "edit key 66 down") << "passed on to the kernel";
    plat::DestroyWindow(hwnd);
    EXPECT_EQ(journal.Take({"windowdestroy"}), "handler windowdestroy");
}

// [destruction] -------------------------------------------------------------------

TEST_F(GuiKernelTest, destroy_from_inside_the_loop_ends_it_without_waiting_and_deletes_the_kernel_after)
{
    Probe* probe = Add("last", 0, 0, 10, 10);
    bool deleted = false;
    // Set when the probe itself is destroyed, which shows the moment the tree is deleted.
    probe->onDestroy = [&] { deleted = true; };
    probe->onUpdate = [&](float) {
        if (probe->updates.size() == 2) {
            // Destroy returns at once here. Waiting for the loop to end would hang, because the
            // loop is the caller.
            EXPECT_EQ(kernel->Destroy(), 1);
            EXPECT_FALSE(deleted) << "not while the loop is on the stack";
        }
    };
    EXPECT_EQ(kernel->Run(0, 0, 30, 1), 1);
    // Run deletes the kernel on its way out, so by now the tree has gone with it and the kernel
    // pointer must not be used again.
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(plat::IsWindow(hwnd));
    EXPECT_EQ(GuiKernel::FromWindow(hwnd), nullptr);
    // The kernel no longer exists, so the fixture must not be left with a pointer to it.
    kernel = nullptr;
}

TEST_F(GuiKernelTest, destroy_after_the_loop_takes_the_window_the_painter_and_the_tree)
{
    Probe* probe = Add("tree", 0, 0, 10, 10);
    bool deleted = false;
    probe->onDestroy = [&] { deleted = true; };
    // The loop has run and ended, so this Destroy has no running loop to consider and does all its
    // work before it returns.
    ASSERT_EQ(RunFrames(probe, 2, 30), 1);
    EXPECT_EQ(kernel->Destroy(), 1);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(plat::IsWindow(hwnd));
    EXPECT_EQ(journal.Take({"windowdestroy"}), "") << "after the loop the window goes quietly";
    // The window's entry is gone as well, so a late message for the old handle cannot find a
    // deleted kernel.
    EXPECT_EQ(GuiKernel::FromWindow(hwnd), nullptr);
    kernel = nullptr;
}

TEST_F(GuiKernelTest, the_tree_is_deleted_while_the_render_lock_is_still_there_and_held)
{
    Probe* probe = Add("locked", 0, 0, 10, 10);
    // Fetched before Destroy, as the kernel cannot be asked for it afterwards.
    plat::CRITICAL_SECTION* lock = kernel->GetRenderLock();
    int depth = -1;
    // Reads the lock from within the deletion of the tree. A depth of 1 means held once, 0 would
    // mean not held, and -1 that the probe was never destroyed.
    probe->onDestroy = [&] { depth = plat::CriticalSectionDepth(lock); };
    kernel->Destroy();
    kernel = nullptr;
    EXPECT_EQ(depth, 1);
}

TEST_F(GuiKernelTest, destroy_all_kernels_survives_kernels_that_take_others_with_them)
{
    std::vector<GuiKernel*> kernels{kernel};
    for (int i = 0; i < 3; ++i) {
        auto* k = new GuiKernel(nullptr);
        ASSERT_NE(k->CreateNativeWindow("more", 50, 50, GWF_POPUP, nullptr), nullptr);
        kernels.push_back(k);
    }
    // The handles are collected while all kernels are alive. Afterwards the kernel pointers may be
    // dead, and only the handles can still be looked up.
    std::vector<plat::HWND> windows;
    for (GuiKernel* k : kernels)
        windows.push_back(k->GetWindowHandle());
    // Every kernel's tree takes the next kernel along when it goes.
    for (std::size_t i = 0; i + 1 < kernels.size(); ++i) {
        auto* probe = new Probe(&journal, "chain", 5, 5);
        ASSERT_EQ(kernels[i]->AppendChild(probe, 0, 0), 1);
        GuiKernel* next = kernels[i + 1];
        // next and i are captured by value because both change from pass to pass; the window list
        // lives until the end of the test.
        probe->onDestroy = [next, &windows, i] {
            // The next kernel may already be gone. The lookup compares pointers without following
            // them, so Destroy is called only on a kernel that is still registered.
            if (GuiKernel::FromWindow(windows[i + 1]) == next)
                next->Destroy();
        };
    }
    // If the first kernel goes first, it pulls the second, that one the third, and so on, so the
    // entries vanish while they are being worked through.
    EXPECT_EQ(DestroyAllKernels(), 1);
    for (plat::HWND w : windows) {
        EXPECT_EQ(GuiKernel::FromWindow(w), nullptr);
        EXPECT_FALSE(plat::IsWindow(w));
    }
    EXPECT_EQ(DestroyAllKernels(), 1) << "an empty map";
    kernel = nullptr;
}

TEST_F(GuiKernelTest, mode_one_runs_the_loop_on_its_own_thread_and_destroy_waits_for_it)
{
    // The test clock would not advance for a loop on a thread of its own, so this test runs on
    // real time.
    plat::UseRealClock();
    Probe* probe = Add("threaded", 0, 0, 10, 10);
    // Written by the loop thread and read by this one, hence atomic.
    std::atomic<int> frames{0};
    std::atomic<plat::DWORD> loopThread{0};
    probe->onUpdate = [&](float) {
        loopThread = plat::GetCurrentThreadId();
        ++frames;
    };
    // In mode 1 Run returns 1 as soon as the loop has been started, not when it ends.
    ASSERT_EQ(kernel->Run(1, 0, 200, 1), 1);
    // Gives up after 2000 sleeps of about a millisecond, so a loop that never starts fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 2000 && frames < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(frames.load(), 3);
    EXPECT_NE(loopThread.load(), plat::GetCurrentThreadId());
    EXPECT_EQ(kernel->IsRunning(), 1);
    EXPECT_EQ(kernel->Run(1, 0, 200, 1), 0) << "already running";
    // Destroy returns only after the loop thread has ended. The update function refers to locals
    // of this test, so the thread must not outlive them.
    EXPECT_EQ(kernel->Destroy(), 1);
    kernel = nullptr;
    EXPECT_FALSE(plat::IsWindow(hwnd));
}

} // namespace

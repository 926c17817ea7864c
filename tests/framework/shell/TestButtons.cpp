// Buttons and check boxes through the kernel's mouse routing: four looks,
// the click event 528, auto-repeat after half a second on the test clock,
// and the check box's event 529.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/ControlTestSupport.h"
#include "framework/shell/uiButton.h"
#include "platform/Threads.h"

namespace {

using ctltest::ControlKernel;
using Events = std::vector<std::string>;

class Receiver : public GUI {
public:
    int OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM lparam) override
    {
        if (code >= 528) events.push_back(std::to_string(code) + ":" + std::to_string(wparam) + ":" + std::to_string(lparam));
        return 0;
    }
    Events Take()
    {
        Events out;
        out.swap(events);
        return out;
    }
    Events events;
};

class Buttons : public ::testing::Test {
protected:
    void SetUp() override
    {
        EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);
        // Four 20 x 10 looks, then two more for a second button.
        animations.Add("ctltest.button", {{20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}, {20, 10}});
        animations.Add("ctltest.check", {{12, 12}, {12, 12}});
    }

    uiButton* MakeButton(int x = 10, int y = 10)
    {
        auto* b = new uiButton;
        EXPECT_EQ(b->FromAnimation("ok", "ctltest.button", &receiver), 1);
        EXPECT_EQ(kernel.AppendChild(b, x, y), 1);
        return b;
    }
    static int Look(const GUI* control) { return control->GetPlayer()->GetIndex(); }

    // Presses and releases at a point, with a move there first.
    void Click(int x, int y)
    {
        kernel.Mouse(plat::WM_MOUSEMOVE, x, y);
        kernel.Mouse(plat::WM_LBUTTONDOWN, x, y);
        kernel.Mouse(plat::WM_LBUTTONUP, x, y);
    }

    ctltest::Animations animations;
    ctltest::PlatformScope platform; // before the kernel
    ControlKernel kernel;
    Receiver receiver;
};

TEST_F(Buttons, a_button_takes_its_size_and_four_looks_from_the_animation)
{
    uiButton* b = MakeButton();
    EXPECT_STREQ(b->GetRuntimeClass()->name, "uiButton");
    EXPECT_EQ(b->GetWidth(), 20);
    EXPECT_EQ(b->GetHeight(), 10);
    EXPECT_EQ(b->GetFrameCount(), 4);
    EXPECT_EQ(b->IsEnabled(), 1);
    EXPECT_EQ(b->IsAutoRepeat(), 0);
    EXPECT_EQ(Look(b), 0);
    auto* again = new uiButton;
    EXPECT_NE(again->FromAnimation("ghost", "ctltest.nothing", &receiver), 1);
    delete again;
}

TEST_F(Buttons, hover_press_and_release_show_the_looks_and_the_release_clicks)
{
    uiButton* b = MakeButton();
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
    EXPECT_EQ(Look(b), BS_HOVER);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 15);
    EXPECT_EQ(Look(b), BS_PRESSED);
    EXPECT_TRUE(receiver.Take().empty());
    kernel.Mouse(plat::WM_LBUTTONUP, 15, 15);
    EXPECT_EQ(Look(b), BS_HOVER);
    EXPECT_EQ(receiver.Take(), (Events{"528:1:0"}));
    kernel.Mouse(plat::WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ(Look(b), BS_NORMAL);
}

TEST_F(Buttons, dragging_off_and_releasing_elsewhere_gives_no_click)
{
    uiButton* b = MakeButton();
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 15);
    kernel.Mouse(plat::WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ(Look(b), BS_PRESSED);   // still held
    kernel.Mouse(plat::WM_MOUSEMOVE, 16, 16);
    EXPECT_EQ(Look(b), BS_PRESSED);   // back on it
    kernel.Mouse(plat::WM_MOUSEMOVE, 200, 200);
    kernel.Mouse(plat::WM_LBUTTONUP, 200, 200);
    EXPECT_EQ(Look(b), BS_NORMAL);
    EXPECT_TRUE(receiver.Take().empty());
}

TEST_F(Buttons, a_double_click_is_not_a_click)
{
    uiButton* b = MakeButton();
    Click(15, 15);
    receiver.Take();
    kernel.Mouse(plat::WM_LBUTTONDBLCLK, 15, 15);
    EXPECT_EQ(Look(b), BS_HOVER);
    EXPECT_TRUE(receiver.Take().empty());
}

TEST_F(Buttons, a_disabled_button_ignores_clicks_and_enabling_under_the_mouse_shows_hover)
{
    uiButton* b = MakeButton();
    EXPECT_EQ(b->Enable(0), 1);
    EXPECT_EQ(Look(b), BS_DISABLED);
    Click(15, 15);
    EXPECT_EQ(Look(b), BS_DISABLED);
    EXPECT_TRUE(receiver.Take().empty());
    EXPECT_EQ(b->Enable(1), 0);
    EXPECT_EQ(Look(b), BS_HOVER);
    kernel.Mouse(plat::WM_MOUSEMOVE, 200, 200);
    b->Enable(1);
    EXPECT_EQ(Look(b), BS_NORMAL);
}

TEST_F(Buttons, enabling_through_the_base_control_is_the_buttons_own_enable)
{
    uiButton* b = MakeButton();
    GUI* asControl = b;
    EXPECT_EQ(asControl->Enable(0), 1);
    EXPECT_EQ(b->IsEnabled(), 0);
    EXPECT_EQ(asControl->IsEnabled(), 0);
    EXPECT_EQ(Look(b), BS_DISABLED);
    Click(15, 15);
    EXPECT_TRUE(receiver.Take().empty());
    EXPECT_EQ(Look(b), BS_DISABLED) << "still hit-testable, so it keeps its look under the mouse";
    EXPECT_EQ(asControl->Enable(1), 0);
    EXPECT_EQ(Look(b), BS_HOVER);
}

TEST_F(Buttons, disabling_a_pressed_button_shows_the_disabled_look_at_once)
{
    uiButton* b = MakeButton();
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 15);
    b->Enable(0);
    EXPECT_EQ(Look(b), BS_DISABLED);
    b->Enable(1);
    EXPECT_EQ(Look(b), BS_PRESSED);   // it still holds the capture
}

TEST_F(Buttons, set_state_seeks_the_four_looks_and_nothing_else)
{
    uiButton* b = MakeButton();
    for (int state = 0; state < 4; ++state) {
        EXPECT_EQ(b->SetState(state, 1), 1);
        EXPECT_EQ(Look(b), state);
    }
    EXPECT_EQ(b->SetState(4, 1), 0);
    EXPECT_EQ(b->SetState(-1, 1), 0);
    EXPECT_EQ(Look(b), 3);
}

TEST_F(Buttons, from_animation_at_binds_four_frames_from_the_first_one)
{
    auto* b = new uiButton;
    ASSERT_EQ(b->FromAnimationAt("second", "ctltest.button", 4, &receiver), 1);
    ASSERT_EQ(kernel.AppendChild(b, 0, 0), 1);
    EXPECT_EQ(b->GetFrameCount(), 4);
    EXPECT_EQ(b->GetFrameRegion(0)->x, 80);
}

// Frames at 30 per second on the test clock while the button is held.
int HoldFor(ControlKernel& kernel, int frames)
{
    for (int i = 0; i < frames; ++i) {
        plat::AdvanceTestClock(33);
        kernel.Frame();
    }
    return frames;
}

TEST_F(Buttons, auto_repeat_clicks_once_a_frame_after_half_a_second)
{
    struct Case {
        const char* what;
        int frames;
        int repeats;
    } cases[] = {
        {"0.4 s: only the release click", 12, 0},
        {"1 s: about fifteen repeats", 30, 15},
    };
    for (const Case& c : cases) {
        plat::UseTestClock(5000);
        kernel.RemoveAllChildren(1);
        kernel.Frame();
        uiButton* b = MakeButton();
        b->SetAutoRepeat(1);
        receiver.Take();
        kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
        kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 15);
        HoldFor(kernel, c.frames);
        const size_t repeats = receiver.Take().size();
        EXPECT_EQ(static_cast<int>(repeats), c.repeats) << c.what;
        kernel.Mouse(plat::WM_LBUTTONUP, 15, 15);
        EXPECT_EQ(receiver.Take(), (Events{"528:1:0"})) << c.what;
    }
}

TEST_F(Buttons, auto_repeat_stops_while_the_pointer_is_off_the_button)
{
    plat::UseTestClock(100);
    uiButton* b = MakeButton();
    b->SetAutoRepeat(1);
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
    kernel.Mouse(plat::WM_LBUTTONDOWN, 15, 15);
    kernel.Mouse(plat::WM_MOUSEMOVE, 200, 200);
    HoldFor(kernel, 30);
    EXPECT_TRUE(receiver.Take().empty());
    kernel.Mouse(plat::WM_MOUSEMOVE, 15, 15);
    HoldFor(kernel, 2);
    EXPECT_EQ(receiver.Take().size(), 2u);
}

// [check box] -----------------------------------------------------------------

TEST_F(Buttons, a_check_box_toggles_on_each_click_and_reports_its_new_state)
{
    auto* c = new uiPushButton;
    ASSERT_EQ(c->FromAnimation("check", "ctltest.check", &receiver), 1);
    ASSERT_EQ(kernel.AppendChild(c, 50, 50), 1);
    EXPECT_STREQ(c->GetRuntimeClass()->name, "uiPushButton");
    EXPECT_EQ(c->GetFrameCount(), 2);
    Click(55, 55);
    EXPECT_EQ(c->IsChecked(), 1);
    EXPECT_EQ(Look(c), 1);
    Click(55, 55);
    EXPECT_EQ(c->IsChecked(), 0);
    EXPECT_EQ(Look(c), 0);
    EXPECT_EQ(receiver.Take(), (Events{"529:1:0", "529:0:0"}));
}

TEST_F(Buttons, set_checked_takes_only_zero_and_one)
{
    auto* c = new uiPushButton;
    ASSERT_EQ(c->FromAnimation("check", "ctltest.check", &receiver), 1);
    ASSERT_EQ(kernel.AppendChild(c, 0, 0), 1);
    EXPECT_EQ(c->SetChecked(1), 1);
    EXPECT_EQ(Look(c), 1);
    EXPECT_EQ(c->SetChecked(2), 1);
    EXPECT_EQ(c->SetChecked(-1), 1);
    EXPECT_EQ(Look(c), 1);
    EXPECT_EQ(c->SetChecked(0), 0);
    EXPECT_EQ(Look(c), 0);
    EXPECT_EQ(c->SetState(2, 1), 0);
    EXPECT_TRUE(receiver.Take().empty());   // setting is not clicking
}

} // namespace

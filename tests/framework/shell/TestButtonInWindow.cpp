// A button in a headless window of the real kernel: a click made through
// the platform's input raises 528, and a check box toggles with 529.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "framework/shell/uiButton.h"

namespace {

class Receiver : public GUI {
public:
    int OnEvent(GUI*, int code, plat::WPARAM wparam, plat::LPARAM) override
    {
        if (code >= 528) events.push_back(std::to_string(code) + ":" + std::to_string(wparam));
        return 0;
    }
    std::vector<std::string> events;
};

class ButtonInWindow : public kerneltest::KernelFixture {
protected:
    ButtonInWindow()
    {
        EXPECT_EQ(receiver.Create("receiver", 1, 1, nullptr, 0), 1);
        animations.Add("ctltest.okbutton", {{30, 16}, {30, 16}, {30, 16}, {30, 16}});
        animations.Add("ctltest.okcheck", {{12, 12}, {12, 12}});
    }

    ctltest::Animations animations;
    Receiver receiver;
};

TEST_F(ButtonInWindow, a_click_through_the_platform_raises_the_click_event)
{
    auto* ok = new uiButton;
    ASSERT_EQ(ok->FromAnimation("ok", "ctltest.okbutton", &receiver), 1);
    ASSERT_EQ(kernel->AppendChild(ok, 40, 50), 1);
    Move(45, 55);
    EXPECT_EQ(ok->GetPlayer()->GetIndex(), BS_HOVER);
    Click(45, 55);
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"528:1"}));
    // Pressed here and released off the button: no click.
    Press(45, 55);
    Move(150, 120);
    Release(150, 120);
    EXPECT_EQ(receiver.events.size(), 1u);
}

TEST_F(ButtonInWindow, a_check_box_toggles_on_real_clicks)
{
    auto* box = new uiPushButton;
    ASSERT_EQ(box->FromAnimation("box", "ctltest.okcheck", &receiver), 1);
    ASSERT_EQ(kernel->AppendChild(box, 10, 10), 1);
    Move(15, 15);
    Click(15, 15);
    plat::AdvanceTestClock(1000);   // two clicks, not a double click
    Click(15, 15);
    EXPECT_EQ(receiver.events, (std::vector<std::string>{"529:1", "529:0"}));
}

} // namespace

// The animated panel frame by frame on the real kernel: rounded queued
// moves, the slide-and-fade transition with its end event, and the zoom's
// clip rectangle, its disabled input and the pixels it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/AnimatedPanel.h"
#include "game/GameEvents.h"
#include "game/GameTickHarness.h"

namespace {

using gametest::EventRecorder;
using gametest::TickHarness;

constexpr std::uint32_t kPanelRed = 0xFFE02020;

// The kit is built on the first call and kept in a static, because each fixture's harness is given
// its address. The texture is one solid colour, so a pixel count can tell panel from table.
const gametest::GameResourceKit& PanelKit()
{
    static gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddTexture("panel", "game/panel.tga", 200, 120, std::vector<std::uint32_t>(200 * 120, kPanelRed));
        k.AddAnimation("panel", "game/panel.ani.xml", gametest::AnimationScript("game.panel", 200, 120, {{0, 0}}));
        return k;
    }();
    return kit;
}

// The queued steps as "dx,dy dx,dy ...".
std::string Steps(const GUI& control)
{
    // Reads the queue without running a frame, so a test sees the steps before they are taken; an
    // empty queue gives an empty string.
    std::string out;
    for (const MoveStep& s : control.GetProperty()->moves) {
        if (!out.empty()) out += " ";
        out += std::to_string(s.dx) + "," + std::to_string(s.dy);
    }
    return out;
}

int FrameAlpha(const GUI& control) { return control.GetPlayer()->GetFrame(0)->region.alpha; }

// Each test gets a fresh harness with a 200 x 120 panel at (100, 80), the origin from which the
// expected positions and rectangles below are worked out. The panel's events go to receiver.
class AnimatedPanelTest : public ::testing::Test {
protected:
    AnimatedPanelTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        panel = new AnimatedPanel;
        EXPECT_EQ(panel->FromAnimation("panel", "game.panel", 0, 0, &receiver, 0), 1);
        EXPECT_EQ(harness.Kernel()->AppendChild(panel, 100, 80), 1);
    }
    TickHarness harness{640, 480, &PanelKit()};
    EventRecorder receiver;
    AnimatedPanel* panel = nullptr; // owned by the kernel's tree
};

// [SECTION] queued moves ------------------------------------------------------

struct MoveCase {
    const char* name;
    int (AnimatedPanel::*move)(int, int, int, int);
    int dx, dy, steps;
    const char* expected;
};

// The rows fit a running total that is rounded, each step being the difference of two totals.
// Even, 20 in 3: 6.67, 13.33 and 20 round to 7, 13 and 20, so 7, 6, 7. Accel, 20 in 4, fits
// 20*i*i/16: 1.25, 5, 11.25 and 20 give 1, 4, 6, 9. For the halves, 8*1/16 = 0.5 becomes 1. The
// decel rows are the accel rows read backwards. The closing 0,0 ends the move.
TEST_F(AnimatedPanelTest, queued_moves_step_by_rounded_fractions_halves_away_from_zero)
{
    const MoveCase cases[] = {
        {"even 20 up in 3", &AnimatedPanel::MoveTo, 0, -20, 3, "0,-7 0,-6 0,-7 0,0"},
        {"even 20 down in 3", &AnimatedPanel::MoveTo, 0, 20, 3, "0,7 0,6 0,7 0,0"},
        {"even half up", &AnimatedPanel::MoveTo, 5, -5, 2, "3,-3 2,-2 0,0"},
        {"accel 20 right in 4", &AnimatedPanel::MoveToAccel, 20, 0, 4, "1,0 4,0 6,0 9,0 0,0"},
        {"accel 20 left in 4", &AnimatedPanel::MoveToAccel, -20, 0, 4, "-1,0 -4,0 -6,0 -9,0 0,0"},
        {"accel halves", &AnimatedPanel::MoveToAccel, 8, -8, 4, "1,-1 1,-1 3,-3 3,-3 0,0"},
        {"decel 20 right in 4", &AnimatedPanel::MoveToDecel, 20, 0, 4, "9,0 6,0 4,0 1,0 0,0"},
        {"decel 20 up in 4", &AnimatedPanel::MoveToDecel, 0, -20, 4, "0,-9 0,-6 0,-4 0,-1 0,0"},
        {"decel halves", &AnimatedPanel::MoveToDecel, 8, -8, 4, "3,-3 3,-3 1,-1 1,-1 0,0"},
    };
    for (const MoveCase& c : cases) {
        panel->ClearMoves();
        ASSERT_EQ(panel->SetPosition(100, 80), 1);
        EXPECT_EQ((panel->*c.move)(100 + c.dx, 80 + c.dy, c.steps, 0), 1) << c.name;
        EXPECT_EQ(Steps(*panel), c.expected) << c.name;
    }
}

// The steps are -7, -6, -7 and the closing 0: from 80 the panel stands at 73, 67, 60 and 60. The
// fourth frame moves nothing, but the move end event waits for it.
TEST_F(AnimatedPanelTest, moving_twenty_pixels_up_in_three_steps_ends_exactly_there)
{
    ASSERT_EQ(panel->MoveTo(100, 60, 3, 0), 1);
    std::vector<int> ys;
    for (int i = 0; i < 4; ++i) {
        harness.Frames(1);
        ys.push_back(panel->GetY());
    }
    EXPECT_EQ(ys, (std::vector<int>{73, 67, 60, 60}));
    EXPECT_EQ(receiver.Take(), "98 0") << "one move end, after the {0, 0} step";
}

TEST_F(AnimatedPanelTest, moves_keep_the_contract_of_the_engine_moves)
{
    EXPECT_EQ(panel->MoveTo(120, 80, 0, 0), 0) << "no steps";
    EXPECT_EQ(panel->MoveToDecel(120, 80, -3, 0), 0);
    EXPECT_EQ(Steps(*panel), "");
    // A move with no distance still succeeds and queues the closing step alone, not five empty
    // ones before it.
    EXPECT_EQ(panel->MoveToAccel(100, 80, 5, 0), 1) << "already there";
    EXPECT_EQ(Steps(*panel), "0,0");
    panel->ClearMoves();
    panel->QueueMove(0, 0);
    panel->QueueMove(0, 0);
    ASSERT_EQ(panel->MoveTo(110, 80, 2, 1), 1) << "appended after the waits";
    EXPECT_EQ(Steps(*panel), "0,0 0,0 5,0 5,0 0,0");
    ASSERT_EQ(panel->MoveTo(110, 80, 2, 0), 1) << "without append the queue starts over";
    EXPECT_EQ(Steps(*panel), "5,0 5,0 0,0");
}

// [SECTION] transition --------------------------------------------------------

TEST_F(AnimatedPanelTest, an_eight_step_transition_shows_fades_in_and_slides_then_reports_on_the_tenth_frame)
{
    auto* label = new uiTextCtrl;
    ASSERT_EQ(label->Create("label", 0, 0, nullptr, 0), 1);
    label->SetTextColor(0xFFFFFFFF);
    ASSERT_EQ(panel->AppendChild(label, 10, 10), 1);
    panel->Show(0);
    ASSERT_EQ(panel->Transit(1, 1, 1, 0, 100, 100, 8), 1);
    EXPECT_EQ(panel->IsTransitionActive(), 1);
    EXPECT_EQ(panel->IsShowing(), 1);

    struct Expect {
        int alpha, y;
    };
    // Eight steps take ten frames: nine that show alpha 255*i/8 for i from 0 to 8, cut to whole
    // numbers (31.875 is 31), and one that reports. The slide runs one step ahead of the fade: 20
    // pixels in 8 steps are 2.5 a step, so y is 83 after the first frame and reaches 100 on the
    // eighth.
    const Expect frames[9] = {{0, 83}, {31, 85}, {63, 88}, {95, 90}, {127, 93}, {159, 95}, {191, 98}, {223, 100},
                              {255, 100}};
    for (int f = 0; f < 9; ++f) {
        harness.Frames(1);
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        EXPECT_EQ(panel->IsVisible(), 1);
        EXPECT_EQ(FrameAlpha(*panel), frames[f].alpha);
        EXPECT_EQ(label->GetTextColor() >> 24, static_cast<std::uint32_t>(frames[f].alpha)) << "text takes the alpha";
        EXPECT_EQ(panel->GetY(), frames[f].y);
        EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0);
    }
    harness.Frames(1);
    EXPECT_EQ(receiver.Take(), "1533 1");
    EXPECT_EQ(panel->IsTransitionActive(), 0);
    harness.Frames(3);
    EXPECT_EQ(receiver.Take(), "") << "reported once";
}

// Fading out in 6 steps leaves 255 - 255*i/6: 255, then 255 - 42, and 0 on the seventh frame, when
// the panel still counts as visible. The eighth frame hides it, sends the event and puts alpha and
// size back, so that the later Show(1) draws it opaque.
TEST_F(AnimatedPanelTest, a_hiding_transition_ends_hidden_opaque_and_at_full_size)
{
    panel->SetFullSize(200, 0);
    ASSERT_EQ(panel->SetSize(150, 100), 1);
    ASSERT_EQ(panel->Transit(0, 0, 1, 0, 0, 0, 6), 1);
    harness.Frames(1);
    EXPECT_EQ(FrameAlpha(*panel), 255) << "255 - 0 on the first frame";
    harness.Frames(1);
    EXPECT_EQ(FrameAlpha(*panel), 255 - 42);
    harness.Frames(5);
    EXPECT_EQ(FrameAlpha(*panel), 0);
    EXPECT_EQ(panel->IsVisible(), 1);
    harness.Frames(1);
    EXPECT_EQ(receiver.Take(), "1533 0");
    EXPECT_EQ(panel->IsVisible(), 0);
    EXPECT_EQ(FrameAlpha(*panel), 255);
    EXPECT_EQ(panel->GetWidth(), 200);
    EXPECT_EQ(panel->GetHeight(), 100) << "0 keeps the height";

    panel->Show(1);
    harness.Frames(1);
    // This pixel lies in a panel still at (100, 80) but below a 100 high one at (0, 0), so the
    // zeros passed as target did not move it.
    EXPECT_EQ(harness.Pixel(150, 120), kPanelRed & 0xFFFFFF) << "shown opaque";
}

TEST_F(AnimatedPanelTest, a_transition_of_no_steps_acts_at_once_without_an_event_and_stops_a_running_one)
{
    ASSERT_EQ(panel->Transit(0, 1, 1, 0, 300, 300, 8), 1);
    harness.Frames(2);
    ASSERT_EQ(panel->Transit(1, 1, 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(panel->IsVisible(), 1);
    EXPECT_EQ(panel->IsTransitionActive(), 0);
    const int x = panel->GetX(), y = panel->GetY();
    // After 2 of its 10 frames the old transition would have 8 left, so 12 are enough for it to
    // show itself if it still ran. The position is read beforehand, not computed, because what
    // counts is that it no longer changes.
    harness.Frames(12);
    EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0);
    EXPECT_EQ(panel->IsVisible(), 1) << "the old hiding transition does not come back";
    EXPECT_EQ(panel->GetX(), x);
    EXPECT_EQ(panel->GetY(), y);

    ASSERT_EQ(panel->Transit(0, 1, 1, 0, 0, 0, 0), 1);
    EXPECT_EQ(panel->IsVisible(), 0);
    harness.Frames(1);
    EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0);
}

// 80 to 180 in 10 steps is 10 a frame, so 110 after three. The second transition starts there and
// covers 20 pixels in 2 steps: 120, 130, then its report on the fourth frame. The replaced one
// sends no event.
TEST_F(AnimatedPanelTest, a_new_transition_replaces_a_running_one_and_stop_leaves_the_panel_as_it_is)
{
    ASSERT_EQ(panel->Transit(1, 1, 0, 0, 100, 180, 10), 1);
    harness.Frames(3);
    EXPECT_EQ(panel->GetY(), 110);
    ASSERT_EQ(panel->Transit(1, 1, 0, 0, 100, 130, 2), 1) << "from where it stands";
    harness.Frames(1);
    EXPECT_EQ(panel->GetY(), 120);
    harness.Frames(2);
    EXPECT_EQ(panel->GetY(), 130);
    harness.Frames(1);
    EXPECT_EQ(receiver.Take(), "1533 1");

    ASSERT_EQ(panel->Transit(0, 0, 1, 0, 0, 0, 4), 1);
    harness.Frames(2);
    panel->StopTransition();
    EXPECT_EQ(panel->IsTransitionActive(), 0);
    const int alpha = FrameAlpha(*panel);
    harness.Frames(5);
    EXPECT_EQ(FrameAlpha(*panel), alpha);
    EXPECT_EQ(panel->IsVisible(), 1);
    EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0);
}

// [SECTION] zoom ----------------------------------------------------------------

std::string RectText(const plat::RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

TEST_F(AnimatedPanelTest, a_zoom_in_grows_its_rectangle_from_the_centre_with_input_off_until_it_is_whole)
{
    EXPECT_EQ(panel->SetStyle(2), 1);
    EXPECT_EQ(panel->SetZoomSteps(4), 20);
    panel->Show(0);
    panel->ZoomIn();
    EXPECT_EQ(panel->IsVisible(), 1);
    EXPECT_EQ(panel->IsEnabled(), 0);
    EXPECT_EQ(RectText(panel->GetZoomRect()), "200,140 0x0");

    // 200 x 120 in 4 steps grows by 50 x 30 a frame about the centre (200, 140): left is 200 - 25
    // = 175, top is 140 - 15 = 125.
    const char* const rects[] = {"175,125 50x30", "150,110 100x60", "125,95 150x90", "100,80 200x120"};
    for (int f = 0; f < 4; ++f) {
        // The first rectangle already covers (200, 140), so the lost click is due to the disabled
        // input and not to the clip.
        if (f == 1) {
            // A click in the middle of the panel meanwhile reaches nothing.
            harness.Click(200, 140);
            EXPECT_EQ(receiver.Count(EV_LBUTTON), 0);
        }
        harness.Frames(1);
        EXPECT_EQ(RectText(panel->GetZoomRect()), rects[f]) << "frame " << f + 1;
        EXPECT_EQ(panel->IsEnabled(), f == 3 ? 1 : 0) << "frame " << f + 1;
    }
    EXPECT_EQ(panel->IsZoomActive(), 0);
    harness.Click(200, 140);
    EXPECT_GT(receiver.Count(EV_LBUTTON), 0) << "whole: it takes clicks again";
    EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0) << "a zoom sends no event";
}

// CountOther gives the number of pixels that differ from a colour, so 0 means the area is wholly
// of it. The four outer strips and the rectangle together cover all 200 x 120 of the panel.
TEST_F(AnimatedPanelTest, a_zooming_panel_draws_only_inside_its_rectangle)
{
    panel->SetStyle(2);
    panel->SetZoomSteps(4);
    harness.Frames(1);
    EXPECT_EQ(harness.CountOther(0, 0, 640, 480, gametest::kTableColour), 0)
        << "before the zoom the rectangle is empty and nothing of the panel shows";
    panel->ZoomIn();
    harness.Frames(2); // 150,110 100x60
    EXPECT_EQ(harness.CountOther(150, 110, 100, 60, kPanelRed), 0) << "inside: the panel";
    EXPECT_EQ(harness.CountOther(100, 80, 200, 30, gametest::kTableColour), 0) << "above the rectangle";
    EXPECT_EQ(harness.CountOther(100, 170, 200, 30, gametest::kTableColour), 0) << "below it";
    EXPECT_EQ(harness.CountOther(100, 110, 50, 60, gametest::kTableColour), 0) << "left of it";
    EXPECT_EQ(harness.CountOther(250, 110, 50, 60, gametest::kTableColour), 0) << "right of it";
    harness.Frames(2);
    EXPECT_EQ(harness.CountOther(100, 80, 200, 120, kPanelRed), 0) << "whole";
    EXPECT_EQ(harness.CountOther(0, 0, 640, 80, gametest::kTableColour), 0);
}

// Shrinking does not go down to an empty rectangle. On the fourth frame the corner is at the
// centre while the size stays at 50 x 30, and in that same frame the panel is hidden and takes
// input again.
TEST_F(AnimatedPanelTest, a_zoom_out_ends_at_one_increment_then_hides_and_enables_the_panel)
{
    panel->SetStyle(2);
    panel->SetZoomSteps(4);
    panel->ZoomIn();
    harness.Frames(4);
    panel->ZoomOut();
    EXPECT_EQ(panel->IsEnabled(), 0);
    EXPECT_EQ(RectText(panel->GetZoomRect()), "100,80 200x120");
    const char* const rects[] = {"125,95 150x90", "150,110 100x60", "175,125 50x30"};
    for (int f = 0; f < 3; ++f) {
        harness.Frames(1);
        EXPECT_EQ(RectText(panel->GetZoomRect()), rects[f]) << "frame " << f + 1;
        EXPECT_EQ(panel->IsVisible(), 1);
    }
    harness.Frames(1);
    EXPECT_EQ(RectText(panel->GetZoomRect()), "200,140 50x30") << "one increment of each size";
    EXPECT_EQ(panel->IsVisible(), 0);
    EXPECT_EQ(panel->IsEnabled(), 1);
    EXPECT_EQ(panel->IsZoomActive(), 0);
}

} // namespace

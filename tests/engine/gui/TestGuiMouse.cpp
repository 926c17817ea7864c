// Controls: the mouse dispatcher's button states and notifications, hover,
// the wheel, bubbling to the parents, dragging and the hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace {

using guitest::Probe;
using guitest::HeadlessKernel;
using Journal = std::vector<std::string>;

// One mouse message in window coordinates, passed as it stands to the kernel's Mouse. In the
// tables only the wheel rows carry a wparam other than 0.
struct Action {
    plat::UINT msg;
    int x, y;
    plat::WPARAM wparam;
};

// The delta goes into the high word: 120 gives 0x00780000 and -120 gives 0xFF880000. The step
// through WORD cuts a negative delta to 16 bits before it is widened, so its sign bits can't spill
// above the high word.
constexpr plat::WPARAM Wheel(int delta) { return static_cast<plat::WPARAM>(static_cast<plat::WORD>(delta)) << 16; }

// panel at (10, 20), 200 x 200; a at (10, 10) and b at (100, 10) in it, each
// 50 x 50: a covers window points 20..69 x 30..79, b 110..159 x 30..79.
struct Desk {
    Desk()
    {
        panel = Probe::Make(&journal, "panel", 200, 200);
        a = Probe::Make(&journal, "a", 50, 50);
        b = Probe::Make(&journal, "b", 50, 50);
        kernel.AppendChild(panel, 10, 20);
        panel->AppendChild(a, 10, 10);
        panel->AppendChild(b, 100, 10);
        // Drops the lines that building the tree has written, so a test sees only what its own
        // actions cause.
        journal.clear();
    }
    // The messages go in order to the same kernel, so hover, capture and a running drag carry over
    // from one Run to the next. Tests use this to look at the state between a press and its
    // release.
    void Run(const std::vector<Action>& actions)
    {
        for (const Action& act : actions) kernel.Mouse(act.msg, act.x, act.y, act.wparam);
    }
    // The journal lines that start with one of the prefixes.
    Journal Pick(const std::vector<std::string>& prefixes) const
    {
        Journal out;
        for (const std::string& line : journal) {
            for (const std::string& prefix : prefixes) {
                // True only for a prefix at the very start, so "a.On" does not pick up
                // "panel.OnEvent a". A line shorter than the prefix just fails to match.
                if (line.compare(0, prefix.size(), prefix) == 0) {
                    out.push_back(line);
                    // A line that fits several prefixes is kept once, and the journal's order is
                    // preserved.
                    break;
                }
            }
        }
        return out;
    }

    // Declared before the kernel, so it is built first and destroyed last: the probes in the tree
    // hold its address and write to it.
    Journal journal;
    HeadlessKernel kernel;
    // Plain pointers without a delete here; they are valid only as long as the controls stay in
    // the tree.
    Probe* panel;
    Probe* a;
    Probe* b;
};

using namespace plat;

// Window point (25, 37) is (5, 7) inside a, whose corner is at (20, 30). The last number of an
// OnLButton line is the state: 1 for the press, 0 for the release, 2 for the click that follows a
// release on the same control, 3 for a double click, and 4 at 0,0 when the control loses its press
// to another one.
TEST(GuiMouse, button_sequences_give_their_states_and_notifications_in_order)
{
    struct Case {
        const char* what;
        std::vector<Action> actions;
        // Selects the journal lines a case is about. Lines outside these prefixes are not checked,
        // so a row says nothing about other callbacks.
        std::vector<std::string> prefixes;
        Journal expected;
    };
    // Each row starts with a move, because hover is set by a move; the move that enters a control
    // gives OnMouseEnter but no OnMouseMove. The packed point holds y in the high word and x in
    // the low one: 7 * 65536 + 5 = 458757. After a double click the release gives state 0 alone,
    // with no second click.
    const Case cases[] = {
        {"press and release on one control",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_LBUTTONUP, 25, 37, 0}},
         {"a.OnLButton", "a.notify", "a.OnMouseMove"},
         {"a.OnLButton 5,7,1", "a.notify 513 5,7", "a.OnLButton 5,7,0", "a.notify 514 5,7", "a.OnLButton 5,7,2",
          "a.notify 515 5,7"}},
        {"press on one control and release on another",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_MOUSEMOVE, 115, 37, 0},
          {WM_LBUTTONUP, 115, 37, 0}},
         {"a.OnLButton", "b.OnLButton", "a.OnMouseLeave", "b.OnMouseEnter"},
         {"a.OnLButton 5,7,1", "a.OnMouseLeave", "b.OnMouseEnter", "a.OnLButton 0,0,4", "b.OnLButton 5,7,0"}},
        {"a second press elsewhere takes the capture",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_MOUSEMOVE, 115, 37, 0},
          {WM_LBUTTONDOWN, 115, 37, 0}},
         {"a.OnLButton", "b.OnLButton"},
         {"a.OnLButton 5,7,1", "a.OnLButton 0,0,4", "b.OnLButton 5,7,1"}},
        {"right click",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_RBUTTONDOWN, 25, 37, 0}, {WM_RBUTTONUP, 25, 37, 0}},
         {"a.OnRButton", "a.notify"},
         {"a.OnRButton 5,7,1", "a.notify 517 5,7", "a.OnRButton 5,7,0", "a.notify 518 5,7", "a.OnRButton 5,7,2",
          "a.notify 519 5,7"}},
        {"middle click",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_MBUTTONDOWN, 25, 37, 0}, {WM_MBUTTONUP, 25, 37, 0}},
         {"a.OnMButton", "a.notify"},
         {"a.OnMButton 5,7,1", "a.notify 521 5,7", "a.OnMButton 5,7,0", "a.notify 522 5,7", "a.OnMButton 5,7,2",
          "a.notify 523 5,7"}},
        {"double click",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_LBUTTONUP, 25, 37, 0},
          {WM_LBUTTONDBLCLK, 25, 37, 0}, {WM_LBUTTONUP, 25, 37, 0}},
         {"a.OnLButton", "a.notify 516"},
         {"a.OnLButton 5,7,1", "a.OnLButton 5,7,0", "a.OnLButton 5,7,2", "a.OnLButton 5,7,3", "a.notify 516 5,7",
          "a.OnLButton 5,7,0"}},
        {"right and middle double clicks",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_RBUTTONDBLCLK, 25, 37, 0}, {WM_MBUTTONDBLCLK, 25, 37, 0}},
         {"a.On", "a.notify"},
         {"a.OnMouseEnter", "a.OnRButton 5,7,3", "a.notify 520 5,7", "a.OnMButton 5,7,3", "a.notify 524 5,7"}},
        {"hover enters and leaves in pairs, the first move moves nothing",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_MOUSEMOVE, 26, 37, 0}, {WM_MOUSEMOVE, 115, 37, 0},
          {WM_MOUSEMOVE, 300, 300, 0}},
         {"a.OnMouse", "b.OnMouse", "a.notify 256"},
         {"a.OnMouseEnter", "a.OnMouseMove 6,7", "a.notify 256 6,7", "a.OnMouseLeave", "b.OnMouseEnter",
          "b.OnMouseLeave"}},
        {"the wheel: only one notch away from the user is up",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_MOUSEWHEEL, 25, 37, Wheel(120)}, {WM_MOUSEWHEEL, 25, 37, Wheel(-120)},
          {WM_MOUSEWHEEL, 25, 37, Wheel(240)}},
         {"a.OnMouseWheel", "panel.OnMouseWheel"},
         {"a.OnMouseWheel 5,7,1", "panel.OnMouseWheel 15,17,1", "a.OnMouseWheel 5,7,0", "panel.OnMouseWheel 15,17,0",
          "a.OnMouseWheel 5,7,0", "panel.OnMouseWheel 15,17,0"}},
        {"notifications bubble with the coordinates of each parent",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}},
         {"a.notify", "panel.notify"},
         {"a.notify 513 5,7", "panel.notify 513 15,17"}},
        {"the button events carry the state and the packed point",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_LBUTTONUP, 25, 37, 0}},
         {"panel.OnEvent a 84"},
         {"panel.OnEvent a 84 1 458757", "panel.OnEvent a 84 0 458757", "panel.OnEvent a 84 2 458757"}},
        {"a pressed control keeps following the mouse after the cursor left it",
         {{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_MOUSEMOVE, 300, 300, 0},
          {WM_MOUSEMOVE, 310, 310, 0}},
         {"a.OnMouseMove"},
         {"a.OnMouseMove 290,280"}},
    };
    for (const Case& c : cases) {
        // A fresh tree for each row, so that no capture or hover left by one row changes the next.
        Desk desk;
        desk.Run(c.actions);
        EXPECT_EQ(desk.Pick(c.prefixes), c.expected) << c.what;
    }
}

// The drag keeps the grabbed point under the cursor. Pressed at (5, 7) inside a and moved to (35,
// 47), the control is proposed at window position (30, 40), which is (20, 20) within the panel at
// (10, 20). That is why OnChildDragMove and OnMoving show different numbers for one move, and why
// OnMouseMove still reports 5,7.
TEST(GuiMouse, a_drag_moves_the_control_and_never_ends_in_a_click)
{
    Desk desk;
    desk.a->SetDraggable(1);
    desk.Run({{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_MOUSEMOVE, 35, 47, 0}});
    // Asked before the release, since the release ends the drag.
    EXPECT_EQ(desk.a->IsDragging(), 1);
    desk.Run({{WM_LBUTTONUP, 35, 47, 0}});
    // The order matters: the parent is offered the position before the control moves, and hears of
    // the end of the drag before the control gets its release. No state 2 follows the 0.
    const Journal expected = {"a.OnLButton 5,7,1",          "panel.OnChildDragMove a 30,40", "a.OnMoving 20,20",
                              "a.OnMoved 20,20",             "panel.OnChildDragMoved a",      "a.OnMouseMove 5,7",
                              "panel.OnChildDragEnd a",      "a.OnLButton 5,7,0"};
    EXPECT_EQ(desk.Pick({"a.OnLButton", "a.OnMov", "a.OnMouseMove", "panel.OnChild"}), expected);
    EXPECT_EQ(desk.a->GetAbsX(), 30);
    EXPECT_EQ(desk.a->GetAbsY(), 40);
    EXPECT_EQ(desk.a->IsDragging(), 0);

    // Without a move of the mouse there is no drag, and the release clicks.
    desk.journal.clear();
    // The control now has its corner at (30, 40), so (35, 47) is again (5, 7) inside it. It is
    // still draggable, but the move repeats the press position.
    desk.Run({{WM_LBUTTONDOWN, 35, 47, 0}, {WM_MOUSEMOVE, 35, 47, 0}, {WM_LBUTTONUP, 35, 47, 0}});
    EXPECT_EQ(desk.Pick({"a.OnLButton", "panel.OnChild"}),
              (Journal{"a.OnLButton 5,7,1", "a.OnLButton 5,7,0", "a.OnLButton 5,7,2"}));
}

TEST(GuiMouse, the_receiver_may_move_the_proposed_drag_position_and_disabled_controls_do_not_drag)
{
    Desk desk;
    desk.a->SetDraggable(1);
    // The position is in window coordinates and is changed in place. The mouse proposes (45 - 5,
    // 57 - 7) = (40, 50); with y put back to 30, the control slides sideways only.
    desk.panel->onChildDragMove = [](plat::POINT* position) { position->y = 30; };
    desk.Run({{WM_MOUSEMOVE, 25, 37, 0}, {WM_LBUTTONDOWN, 25, 37, 0}, {WM_MOUSEMOVE, 45, 57, 0}});
    EXPECT_EQ(desk.a->GetAbsX(), 40);
    EXPECT_EQ(desk.a->GetAbsY(), 30) << "kept on its row";
    desk.Run({{WM_LBUTTONUP, 45, 57, 0}});

    desk.b->SetDraggable(1);
    desk.b->Enable(0);
    // The capture is set by hand because the hit test passes over disabled controls, so a press
    // would not reach b. The next move then tests the drag check itself.
    desk.kernel.SetLeftCapture(desk.b, 0);
    desk.Run({{WM_MOUSEMOVE, 150, 70, 0}});
    EXPECT_EQ(desk.b->GetAbsX(), 110);
    EXPECT_EQ(desk.b->IsDragging(), 0);
}

// Works without a kernel by calling the handlers directly. The notification is shifted by the
// child's offset on its way up, (5 + 10, 7 + 20) = (15, 27), while the button event keeps the
// child's own point.
TEST(GuiMouse, a_notification_reaches_the_parent_in_its_own_coordinates)
{
    Journal journal;
    Probe parent(&journal, "parent");
    EXPECT_EQ(parent.Create("parent", 100, 100, nullptr, 0), 1);
    Probe* child = Probe::Make(&journal, "child", 10, 10);
    parent.AppendChild(child, 10, 20);
    journal.clear();
    child->OnMouseNotify(5, 7, MN_LDOWN);
    EXPECT_EQ(journal, (Journal{"child.notify 513 5,7", "parent.notify 513 15,27"}));
    journal.clear();
    child->OnLButton(-1, 2, BTN_DOWN);
    // A negative x must not disturb y in the packed point: -1 becomes 65535 in the low word, and 2
    // * 65536 + 65535 = 196607.
    EXPECT_EQ(journal, (Journal{"child.OnLButton -1,2,1", "parent.OnEvent child 84 1 196607"}));
}

TEST(GuiMouse, messages_outside_the_control_or_without_a_message_are_ignored)
{
    Desk desk;
    desk.kernel.Mouse(WM_MOUSEMOVE, 25, 37);
    desk.journal.clear();
    // Dispatched to b while the message lies over a: nothing happens.
    desk.b->HandleMouse();
    EXPECT_TRUE(desk.journal.empty());
    // Never added to a kernel, so there is no message to dispatch and the answer is 0.
    GUI loose;
    EXPECT_EQ(loose.Create("loose", 10, 10, nullptr, 0), 1);
    EXPECT_EQ(loose.DispatchMouse(), 0);
    HeadlessKernel idle;
    GUI c;
    EXPECT_EQ(c.Create("c", 10, 10, nullptr, 0), 1);
    idle.AppendChild(&c, 0, 0);
    c.HandleMouse();  // no message yet
    EXPECT_EQ(idle.GetHoverControl(), nullptr);
    // The control lives on the stack and is destroyed before the kernel declared above it, so it
    // has to leave the tree first.
    idle.RemoveChild(&c, 0);
}

TEST(GuiHitTest, the_deepest_topmost_visible_enabled_control_is_hit)
{
    struct Case {
        const char* what;
        // Changes the finished tree before the hit test; the second argument is the grandchild
        // inside a.
        std::function<void(Desk&, Probe*)> arrange;
        int x, y;
        const char* hit;
    };
    // The grandchild covers window points 30..39 x 40..49, so (31, 41) hits it and (25, 37) hits
    // only a. Once b moves to (20, 10) in the panel it covers 30..79 x 30..79, and (45, 37) lies
    // in both a and b. An own hit test's answer is taken as it is, even when the point lies
    // outside the control it names.
    const Case cases[] = {
        {"a child", [](Desk&, Probe*) {}, 25, 37, "a"},
        {"the child's child", [](Desk&, Probe*) {}, 31, 41, "deep"},
        {"the panel between children", [](Desk&, Probe*) {}, 90, 37, "panel"},
        {"nothing but the kernel", [](Desk&, Probe*) {}, 500, 400, "kernel"},
        {"a hidden child and its subtree", [](Desk& d, Probe*) { d.a->Show(0); }, 31, 41, "panel"},
        {"a disabled child and its subtree", [](Desk& d, Probe*) { d.a->Enable(0); }, 31, 41, "panel"},
        {"a hidden grandchild", [](Desk&, Probe* deep) { deep->Show(0); }, 31, 41, "a"},
        {"the top one where two overlap",
         [](Desk& d, Probe*) {
             d.b->SetPosition(20, 10);
             d.b->BringToFront();
         },
         45, 37, "b"},
        {"an own hit test that answers another control",
         [](Desk& d, Probe*) {
             d.a->SetOwnHitTest(1);
             d.a->onHitTest = [&d](int, int) -> GUI* { return d.b; };
         },
         25, 37, "b"},
        {"an own hit test that answers nothing lets the next child down try",
         [](Desk& d, Probe*) {
             d.b->SetPosition(10, 10);
             d.b->SetOwnHitTest(1);
             d.b->onHitTest = [](int, int) -> GUI* { return nullptr; };
         },
         25, 37, "a"},
    };
    for (const Case& c : cases) {
        Desk desk;
        Probe* deep = Probe::Make(&desk.journal, "deep", 10, 10);
        desk.a->AppendChild(deep, 10, 10);
        c.arrange(desk, deep);
        GUI* hit = desk.kernel.HitTestAt(c.x, c.y, 1);
        ASSERT_NE(hit, nullptr) << c.what;
        // The kernel is not a Probe and has no tag, so its own name is used; the class check has
        // to come before the cast.
        const std::string name = hit->IsKindOf(&Probe::kClass) ? static_cast<Probe*>(hit)->tag : hit->GetName();
        EXPECT_EQ(name, c.hit) << c.what;
    }
}

TEST(GuiHitTest, outside_the_window_or_the_control_nothing_is_hit)
{
    Desk desk;
    EXPECT_EQ(desk.kernel.HitTestAt(25, 37, 0), &desk.kernel) << "not recursive: the control itself";
    // The point is in window coordinates even when a child is asked. Taken as panel coordinates,
    // (5, 5) would be inside.
    EXPECT_EQ(desk.panel->HitTestAt(5, 5, 1), nullptr) << "outside the control";
    // With the mouse marked as outside, points that would otherwise hit give nothing, whether the
    // search starts at the kernel or at a child.
    desk.kernel.SetMouseOutside(1);
    EXPECT_EQ(desk.kernel.HitTestAt(25, 37, 1), nullptr);
    EXPECT_EQ(desk.a->HitTestAt(25, 37, 1), nullptr);
    desk.kernel.SetMouseOutside(0);
    desk.kernel.Mouse(WM_MOUSEMOVE, 115, 37);
    EXPECT_EQ(desk.kernel.HitTest(nullptr, 1), desk.b) << "the kernel's last mouse position";
    // Differs from the last mouse position, which is over b, so a hit on a shows that a given
    // point takes precedence.
    const plat::POINT p{25, 37};
    EXPECT_EQ(desk.kernel.HitTest(&p, 1), desk.a);
}

TEST(GuiHitTest, a_control_that_asks_for_a_hint_test_becomes_the_hint_target)
{
    Desk desk;
    desk.a->SetHintTest(1);
    // b is tested first, while no target is set, to show that a hit on a control that did not ask
    // leaves the target empty. The hit test alone then sets it for a, without a mouse message.
    EXPECT_EQ(desk.kernel.HitTestAt(115, 37, 1), desk.b);
    EXPECT_EQ(desk.kernel.HintTarget(), nullptr);
    EXPECT_EQ(desk.kernel.HitTestAt(25, 37, 1), desk.a);
    EXPECT_EQ(desk.kernel.HintTarget(), desk.a);
}

}  // namespace

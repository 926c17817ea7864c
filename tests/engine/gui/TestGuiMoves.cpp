// Controls: the three ways of dividing a move, the queue's end step and the
// end event, appends and the update tick that consumes one step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace {

using guitest::Probe;
using guitest::HeadlessKernel;
using Journal = std::vector<std::string>;

// Steps are joined by single blanks, and dy is written only when it is not zero. A purely
// horizontal step reads "33", a vertical one "0/12", and the end step, which moves by nothing,
// reads "0".
std::string Steps(const GUI& control)
{
    std::string out;
    for (const MoveStep& s : control.GetProperty()->moves) {
        if (!out.empty()) out += " ";
        out += s.dy ? std::to_string(s.dx) + "/" + std::to_string(s.dy) : std::to_string(s.dx);
    }
    return out;
}

TEST(GuiMoves, each_kind_of_move_queues_its_exact_steps)
{
    enum Kind { UNIFORM, ACCEL, DECEL };
    struct Case {
        Kind kind;
        int x, y, steps;
        const char* queued;
    };
    // A uniform move truncates the quotient towards zero and queues what is left as an extra step:
    // 100 in 3 gives 33 three times, then 1, while 99 leaves no rest. The accelerating numbers fit
    // 2 * distance * i / (steps * steps) with the last step taking the rest: 100 in 4 gives 12,
    // 25, 37, then 100 - 74 = 26. Decelerating is the same list backwards, with the end step still
    // last.
    const Case cases[] = {
        {UNIFORM, 100, 0, 3, "33 33 33 1 0"},
        {UNIFORM, 99, 0, 3, "33 33 33 0"},
        {UNIFORM, -100, 0, 3, "-33 -33 -33 -1 0"},
        {UNIFORM, 10, 7, 2, "5/3 5/3 0/1 0"},
        {UNIFORM, 5, 0, 1, "5 0"},
        {ACCEL, 100, 0, 4, "12 25 37 26 0"},
        {DECEL, 100, 0, 4, "26 37 25 12 0"},
        {ACCEL, -100, 0, 4, "-12 -25 -37 -26 0"},
        {ACCEL, 0, 100, 4, "0/12 0/25 0/37 0/26 0"},
        {ACCEL, 7, 0, 1, "7 0"},
        {DECEL, 7, 0, 1, "7 0"},
        {ACCEL, 60, 30, 3, "13/6 26/13 21/11 0"},
        {DECEL, 60, 30, 3, "21/11 26/13 13/6 0"},
    };
    for (const Case& c : cases) {
        GUI control;
        EXPECT_EQ(control.Create("c", 1, 1, nullptr, 0), 1);
        int answer = 0;
        if (c.kind == UNIFORM) answer = control.MoveTo(c.x, c.y, c.steps, 0);
        if (c.kind == ACCEL) answer = control.MoveToAccel(c.x, c.y, c.steps, 0);
        if (c.kind == DECEL) answer = control.MoveToDecel(c.x, c.y, c.steps, 0);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(Steps(control), c.queued) << c.kind << " to " << c.x << "," << c.y << " in " << c.steps;
        // The control has not ticked, so the target is its start at 0, 0 plus the queued steps. It
        // must equal the request exactly, which shows that rounding loses no pixel.
        plat::POINT end;
        control.GetMoveTarget(&end);
        EXPECT_EQ(end.x, c.x);
        EXPECT_EQ(end.y, c.y);
    }
}

TEST(GuiMoves, zero_or_negative_steps_are_refused_and_the_current_place_queues_only_the_end_step)
{
    GUI control;
    EXPECT_EQ(control.Create("c", 1, 1, nullptr, 0), 1);
    control.SetPosition(10, 10);
    EXPECT_EQ(control.MoveTo(50, 50, 0, 0), 0);
    EXPECT_EQ(control.MoveToAccel(50, 50, -2, 0), 0);
    EXPECT_EQ(control.MoveToDecel(50, 50, 0, 1), 0);
    EXPECT_EQ(Steps(control), "");
    // A step queued by hand makes a cleared queue visible: the move to the current place, with
    // append 0, must leave this 3 standing.
    control.QueueMove(3, 0);
    EXPECT_EQ(control.MoveTo(10, 10, 5, 0), 1);
    EXPECT_EQ(Steps(control), "3 0") << "nothing cleared, whatever append says";
}

TEST(GuiMoves, appending_starts_where_the_queued_steps_end)
{
    GUI control;
    EXPECT_EQ(control.Create("c", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(control.MoveTo(10, 0, 2, 0), 1);
    // The distance counts from x = 10, where the first move ends, so it is 10 and gives 5 5.
    // Counted from the current x = 0 it would give 10 10. The first move's end step stays in the
    // middle.
    ASSERT_EQ(control.MoveTo(20, 0, 2, 1), 1);
    EXPECT_EQ(Steps(control), "5 5 0 5 5 0");
    ASSERT_EQ(control.MoveTo(4, 0, 2, 0), 1);
    EXPECT_EQ(Steps(control), "2 2 0") << "without append the queue starts again";
    control.QueueMoveFront(-1, -1);
    plat::POINT end;
    // The answer is the number of queued steps, end step included: -1/-1, 2, 2, 0. The target is
    // their sum, 3 and -1.
    EXPECT_EQ(control.GetMoveTarget(&end), 4);
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(end.y, -1);
    EXPECT_EQ(control.GetMoveTarget(nullptr), 4);
    control.ClearMoves();
    EXPECT_EQ(control.GetMoveTarget(nullptr), 0);
}

TEST(GuiMoves, one_step_per_tick_and_the_end_event_one_tick_after_the_last_real_step)
{
    // Declared before the kernel so that it is destroyed after it, because the probes in the tree
    // hold a pointer to it.
    Journal journal;
    HeadlessKernel kernel;
    Probe* parent = Probe::Make(&journal, "parent");
    kernel.AppendChild(parent, 0, 0);
    GUI* control = new GUI;
    control->Create("c", 1, 1, nullptr, 0);
    parent->AppendChild(control, 0, 0);
    ASSERT_EQ(control->MoveTo(100, 0, 3, 0), 1);
    EXPECT_EQ(control->IsMoving(), 1);

    // The queue is 33 33 33 1 0. The fifth tick takes the end step, so x stays at 100 and only the
    // event shows that the tick did something.
    const int expected[] = {33, 66, 99, 100, 100};
    for (int tick = 0; tick < 5; ++tick) {
        journal.clear();
        control->Update(0);
        EXPECT_EQ(control->GetX(), expected[tick]) << "tick " << tick + 1;
        const bool ended = std::find(journal.begin(), journal.end(), "parent.OnEvent c 98 0 0") != journal.end();
        EXPECT_EQ(ended, tick == 4) << "tick " << tick + 1;
    }
    EXPECT_EQ(control->IsMoving(), 0);

    // Only the end step: the event comes on the next tick.
    journal.clear();
    // The control already stands at 100, so there is no distance to divide and the step count of 3
    // has no effect.
    control->MoveTo(100, 0, 3, 0);
    control->Update(0);
    EXPECT_EQ(journal, Journal{"parent.OnEvent c 98 0 0"});

    // A refused step is used up all the same; an inactive control is not moving.
    Probe* stubborn = Probe::Make(&journal, "stubborn");
    parent->AppendChild(stubborn, 0, 0);
    stubborn->onMoving = [](int*, int*) { return 0; };
    stubborn->MoveTo(10, 0, 2, 0);
    // Three steps are queued, 5 5 0. The hook refuses the first, so x stays at 0 while the queue
    // shrinks to two.
    stubborn->Update(0);
    EXPECT_EQ(stubborn->GetX(), 0);
    EXPECT_EQ(stubborn->GetMoveTarget(nullptr), 2);
    stubborn->SetActive(0);
    EXPECT_EQ(stubborn->IsMoving(), 0);
}

TEST(GuiMoves, the_update_pass_moves_active_controls_only)
{
    HeadlessKernel kernel;
    GUI* walker = new GUI;
    walker->Create("w", 1, 1, nullptr, 0);
    GUI* sleeper = new GUI;
    sleeper->Create("s", 1, 1, nullptr, 0);
    kernel.AppendChild(walker, 0, 0);
    kernel.AppendChild(sleeper, 0, 0);
    // The queue is 2 2 0, so two passes reach x = 4 and leave the end step waiting.
    walker->MoveTo(4, 0, 2, 0);
    sleeper->MoveTo(4, 0, 2, 0);
    sleeper->SetActive(0);
    walker->Show(0);
    kernel.UpdateTree(0);
    kernel.UpdateTree(0);
    EXPECT_EQ(walker->GetX(), 4) << "hidden controls are updated too";
    EXPECT_EQ(sleeper->GetX(), 0);
}

}  // namespace

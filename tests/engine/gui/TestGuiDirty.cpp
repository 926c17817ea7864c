// Controls: rectangle helpers and the dirty areas a control reports to the
// painter when it moves, hides, is removed or redraws a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "engine/gui/GuiRect.h"

namespace {

using guitest::RectText;
using guitest::HeadlessKernel;
using Texts = std::vector<std::string>;

TEST(GuiRect, intersections_and_unions)
{
    struct Case {
        plat::RECT a, b;
        int meets;
        const char* overlap;
        int joins;
        const char* bounds;
    };
    // Rectangles are left, top, right, bottom, and the right and bottom edges lie outside. That is
    // why 0..10 and 10..20 do not meet, while their union still spans 0..20. An empty rectangle
    // adds nothing to a union.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, "5,5,10,10", 1, "0,0,20,20"},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0, "0,0,0,0", 1, "0,0,20,10"},  // edges only touch
        {{0, 0, 10, 10}, {2, 2, 4, 4}, 1, "2,2,4,4", 1, "0,0,10,10"},
        {{0, 0, 0, 10}, {2, 2, 4, 4}, 0, "0,0,0,0", 1, "2,2,4,4"},     // a is empty
        {{5, 5, 1, 1}, {0, 0, 0, 0}, 0, "0,0,0,0", 0, "0,0,0,0"},      // both empty
    };
    for (const Case& c : cases) {
        // The nines show that both functions write the result even when they answer 0: it must
        // come back as all zeros.
        plat::RECT out{9, 9, 9, 9};
        EXPECT_EQ(RectIntersect(&out, &c.a, &c.b), c.meets) << RectText(c.a) << " & " << RectText(c.b);
        EXPECT_EQ(RectText(out), c.overlap);
        EXPECT_EQ(RectUnion(&out, &c.a, &c.b), c.joins) << RectText(c.a) << " | " << RectText(c.b);
        EXPECT_EQ(RectText(out), c.bounds);
    }
    plat::RECT out;
    // A null rectangle counts as an empty one, so two of them join to nothing and one of them
    // meets nothing.
    EXPECT_EQ(RectUnion(&out, nullptr, nullptr), 0);
    EXPECT_EQ(RectIntersect(&out, nullptr, &cases[0].a), 0);
    EXPECT_TRUE(RectIsEmpty(nullptr));
    EXPECT_EQ(RectSet(nullptr, 1, 2, 3, 4), 0);
    EXPECT_EQ(RectSet(&out, 1, 2, 3, 4), 1);
    EXPECT_EQ(RectText(out), "1,2,3,4");
}

// A kernel with one 20 x 10 control at (5, 5), drawn once so that its area
// is cached, the recorder emptied.
struct Scene {
    Scene()
    {
        // 20 x 10 at (5, 5) covers 5,5 to 25,15, the old area in all the expectations below.
        EXPECT_EQ(control.Create("c", 20, 10, nullptr, 0), 1);
        kernel.AppendChild(&control, 5, 5);
        control.Invalidate(nullptr, 0);
        kernel.DrawTree();
        // Drops what the first drawing reported, so a test sees only its own dirty areas.
        kernel.Recorder()->dirty.clear();
    }
    // The control is a member and is destroyed before the kernel, so it has to leave the tree
    // first. The 0 removes it without deleting it.
    ~Scene() { kernel.RemoveChild(&control, 0); }

    HeadlessKernel kernel;
    GUI control;
};

TEST(GuiDirty, clip_to_painter_reports_only_changes_unless_forced)
{
    Scene s;
    plat::RECT out;
    const plat::RECT same{5, 5, 25, 15};
    EXPECT_EQ(s.control.ClipToPainter(&same, &out, 0), 1);
    EXPECT_TRUE(s.kernel.Recorder()->dirty.empty()) << "unchanged, not forced";
    EXPECT_EQ(s.control.ClipToPainter(&same, &out, 1), 1);
    // Forcing reports the cached and the new area even though they are equal here, hence the same
    // rectangle twice.
    EXPECT_EQ(s.kernel.Recorder()->TakeDirty(), (Texts{"5,5,25,15", "5,5,25,15"})) << "forced: old and new";
    const plat::RECT moved{30, 30, 40, 40};
    EXPECT_EQ(s.control.ClipToPainter(&moved, &out, 0), 1);
    // The old area comes first, so that what the control leaves behind is repainted as well.
    EXPECT_EQ(s.kernel.Recorder()->TakeDirty(), (Texts{"5,5,25,15", "30,30,40,40"}));
    EXPECT_EQ(RectText(out), "30,30,40,40");

    // With a clip rectangle the area is cut to it; nothing left answers 0.
    s.kernel.Recorder()->SetClipArea(0, 0, 35, 100);
    EXPECT_EQ(s.control.ClipToPainter(&moved, &out, 0), 1);
    // The clip ends at x 35, so 30..40 is cut to 30..35; the height is untouched.
    EXPECT_EQ(RectText(out), "30,30,35,40");
    const plat::RECT outside{50, 0, 60, 10};
    EXPECT_EQ(s.control.ClipToPainter(&outside, &out, 0), 0);
    EXPECT_EQ(RectText(out), "0,0,0,0");
}

TEST(GuiDirty, a_move_a_hide_and_a_removal_repaint_the_old_area)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> act;
        Texts dirty;
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, {}},
        {"moved and invalidated",
         [](Scene& s) {
             s.control.SetPosition(50, 60);
             s.control.Invalidate(nullptr, 0);
         },
         {"5,5,25,15", "5,5,25,15", "50,60,70,70"}},
        {"hidden", [](Scene& s) { s.control.Show(0); }, {"5,5,25,15"}},
        {"removed", [](Scene& s) { s.kernel.RemoveChild(&s.control, 0); }, {"5,5,25,15"}},
        {"invalidated with an extra rectangle",
         [](Scene& s) {
             const plat::RECT extra{0, 0, 8, 8};
             s.control.Invalidate(&extra, 0);
         },
         {"0,0,25,15", "0,0,25,15", "5,5,25,15"}},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, since an act may leave the control moved, hidden or without
        // a parent.
        Scene s;
        c.act(s);
        s.kernel.DrawTree();
        EXPECT_EQ(s.kernel.Recorder()->TakeDirty(), c.dirty) << c.what;
        // The removal case leaves the control without a parent; it goes back so that ~Scene has a
        // child to remove.
        if (!s.control.GetParent()) s.kernel.AppendChild(&s.control, 0, 0);
    }
}

TEST(GuiDirty, refresh_reports_at_once_and_marks_the_subtree)
{
    Scene s;
    GUI kid;
    EXPECT_EQ(kid.Create("kid", 4, 4, nullptr, 0), 1);
    s.control.AppendChild(&kid, 1, 1);
    s.kernel.DrawTree();
    s.kernel.Recorder()->dirty.clear();

    // The second argument carries the mark down to the children.
    s.control.Invalidate(nullptr, 1);
    EXPECT_EQ(kid.IsDirty(), 1);
    EXPECT_TRUE(s.kernel.Recorder()->dirty.empty()) << "invalidating only marks";
    s.control.Refresh(nullptr, 1);
    EXPECT_EQ(kid.IsDirty(), 0);
    EXPECT_EQ(s.control.IsDirty(), 0);
    // The kid lies at (1, 1) inside a control at (5, 5), so its 4 x 4 area is 6,6 to 10,10. The
    // parent reports before it.
    EXPECT_EQ(s.kernel.Recorder()->TakeDirty(), (Texts{"5,5,25,15", "6,6,10,10"}));
    // The kid is destroyed before the scene, so it must be out of the control by then.
    s.control.RemoveChild(&kid, 0);
}

TEST(GuiDirty, no_painter_means_nothing_is_reported_or_drawn)
{
    // The last argument asks for a kernel without a painter.
    HeadlessKernel kernel(100, 100, false);
    GUI control;
    EXPECT_EQ(control.Create("c", 10, 10, nullptr, 0), 1);
    kernel.AppendChild(&control, 0, 0);
    const plat::RECT r{0, 0, 5, 5};
    // Even a forced call answers 0 here, and the null output rectangle does no harm on this path.
    EXPECT_EQ(control.ClipToPainter(&r, nullptr, 1), 0);
    EXPECT_EQ(control.SetClipArea(0, 0, 5, 5), 0);
    control.Refresh(nullptr, 1);
    kernel.Frame();
    kernel.RemoveChild(&control, 0);
}

}  // namespace

// Controls: run-time classes, creation, names, the tree with its refusals
// and deferred deletion, positions, sizes and their hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace {

using guitest::ChildOrder;
using guitest::Probe;
using guitest::HeadlessKernel;
using Journal = std::vector<std::string>;

// A kernel with children a, b, c (bottom to top) at (0, 0), the journal
// emptied.
struct Tree {
    // Each append goes on top of the last, which gives the order a, b, c. The journal is emptied
    // because attaching already calls hooks, and a test should see just its own entries.
    Tree()
    {
        for (const char* tag : {"a", "b", "c"}) {
            Probe* p = Probe::Make(&journal, tag);
            kernel.AppendChild(p, 0, 0);
            probes.push_back(p);
        }
        journal.clear();
    }
    // Makes a control that the kernel does not hold, for use as a neighbour it cannot find. The
    // fixture deletes it.
    Probe* Fresh(const char* tag)
    {
        Probe* p = Probe::Make(&journal, tag);
        owned.emplace_back(p);
        return p;
    }

    // Members are destroyed in reverse order, so the journal has to stay first: probes write to it
    // even from their destructors.
    Journal journal;
    HeadlessKernel kernel;
    // Plain pointers, with index 0 at the bottom. The tree owns these probes while they are
    // attached; a test that detaches one has to see to its deletion.
    std::vector<Probe*> probes;
    std::vector<std::unique_ptr<Probe>> owned;  // never attached for good
};

TEST(GuiRuntimeClass, kind_checks_walk_the_base_records_by_address)
{
    // The chain runs leaf, mid, GUI::kClass, null. The look-alike copies the name and size of the
    // GUI record but lives at another address, so a check that compared names would wrongly accept
    // it.
    const RuntimeClass mid = {"Mid", 1, &GUI::kClass};
    const RuntimeClass look_alike = {"GUI", static_cast<int>(sizeof(GUI)), nullptr};
    const RuntimeClass leaf = {"Leaf", 1, &mid};
    EXPECT_EQ(IsRuntimeClassOf(&leaf, &leaf), 1);
    EXPECT_EQ(IsRuntimeClassOf(&leaf, &mid), 1);
    EXPECT_EQ(IsRuntimeClassOf(&leaf, &GUI::kClass), 1);
    // The walk goes from a class to its bases and never back down.
    EXPECT_EQ(IsRuntimeClassOf(&mid, &leaf), 0);
    EXPECT_EQ(IsRuntimeClassOf(&leaf, &look_alike), 0) << "same name, another record";
    // The chain ends in a null base, yet asking for null must not count as reaching it.
    EXPECT_EQ(IsRuntimeClassOf(&leaf, nullptr), 0);

    GUI plain;
    EXPECT_STREQ(plain.GetRuntimeClass()->name, "GUI");
    EXPECT_EQ(plain.GetRuntimeClass()->objectSize, static_cast<int>(sizeof(GUI)));
    EXPECT_EQ(plain.GetRuntimeClass()->base, nullptr);
    EXPECT_EQ(plain.IsKindOf(&GUI::kClass), 1);
    EXPECT_EQ(plain.IsKindOf(&Probe::kClass), 0);
    Probe probe(nullptr, "p");
    EXPECT_EQ(probe.IsKindOf(&GUI::kClass), 1);
    EXPECT_EQ(probe.IsKindOf(&Probe::kClass), 1);
}

TEST(GuiCreate, a_new_control_is_visible_active_enabled_and_nothing_else)
{
    GUI control;
    EXPECT_EQ(control.IsVisible(), 1);
    EXPECT_EQ(control.IsActive(), 1);
    EXPECT_EQ(control.IsEnabled(), 1);
    EXPECT_EQ(control.IsDraggable(), 0);
    EXPECT_EQ(control.IsFitToControl(), 0);
    EXPECT_EQ(control.IsCreated(), 0);
    EXPECT_EQ(control.IsInitialized(), 0);
    EXPECT_EQ(control.GetParent(), nullptr);
    EXPECT_EQ(control.GetOwner(), nullptr);
    EXPECT_EQ(control.GetPlayer(), nullptr);
    // Comparing the whole word also proves that no other flag is set, which the single queries
    // above cannot do.
    EXPECT_EQ(control.GetProperty()->flags, GF_VISIBLE | GF_ACTIVE | GF_ENABLED);
    EXPECT_EQ(control.GetProperty()->state, 0);
}

TEST(GuiCreate, sizes_names_and_a_second_create)
{
    struct Case {
        const char* name;
        int w, h;
        int answer;
        int width, height;
    };
    // A zero side is raised to 1, while a negative side or a missing name refuses the creation and
    // leaves the size at 0 by 0.
    const Case cases[] = {
        {"ok", 30, 20, 1, 30, 20},
        {"zero", 0, 0, 1, 1, 1},
        {"zero_w", 0, 5, 1, 1, 5},
        {"negative_w", -1, 5, 0, 0, 0},
        {"negative_h", 5, -1, 0, 0, 0},
        {"", 5, 5, 0, 0, 0},
        {nullptr, 5, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        GUI receiver;
        GUI control;
        EXPECT_EQ(control.Create(c.name, c.w, c.h, &receiver, 77), c.answer) << (c.name ? c.name : "null");
        EXPECT_EQ(control.GetWidth(), c.width);
        EXPECT_EQ(control.GetHeight(), c.height);
        EXPECT_EQ(control.IsCreated(), c.answer);
        if (c.answer) {
            EXPECT_STREQ(control.GetName(), c.name);
            EXPECT_EQ(control.GetEventReceiver(), &receiver);
            EXPECT_EQ(control.GetResourceBinding()->createParam, 77);
            // The refusal has to come before anything is stored, so the first width is checked
            // again afterwards.
            EXPECT_EQ(control.Create("again", 9, 9, nullptr, 0), 0) << "a second create is refused";
            EXPECT_EQ(control.GetWidth(), c.width);
        }
    }
}

TEST(GuiCreate, names_are_cut_at_259_characters_and_empty_names_take_the_class_name)
{
    // The probe is never created, so SetName works without Create. It also differs from Create
    // over empty names: Create refuses them, SetName falls back to the name in the class record.
    Probe probe(nullptr, "p");
    const std::string longName(300, 'n');
    EXPECT_EQ(std::string(probe.SetName(longName.c_str())), std::string(259, 'n'));
    EXPECT_STREQ(probe.SetName(""), "Probe");
    EXPECT_STREQ(probe.SetName(nullptr), "Probe");
    EXPECT_STREQ(probe.SetName("x"), "x");
}

TEST(GuiCreate, setters_answer_the_old_value_and_the_user_value_reads_back)
{
    GUI control;
    EXPECT_EQ(control.SetUserData(41), 0);
    EXPECT_EQ(control.SetUserData(42), 41);
    EXPECT_EQ(control.GetUserData(), 42);
    // The first call answers 1, the visible state it replaced, and the second answers 0 because
    // the control is hidden by then.
    EXPECT_EQ(control.Show(0), 1);
    EXPECT_EQ(control.Show(0), 0);
    EXPECT_EQ(control.Enable(0), 1);
    EXPECT_EQ(control.IsEnabled(), 0);
    EXPECT_EQ(control.SetDraggable(1), 0);
    EXPECT_EQ(control.IsDraggable(), 1);
    EXPECT_EQ(control.SetFitToControl(1), 0);
    EXPECT_EQ(control.SetFitToControl(0), 1);
    // The handle is a made-up number. It is only stored and compared here, never used to draw.
    auto* cursor = reinterpret_cast<plat::HCURSOR>(0x10);
    EXPECT_EQ(control.SetCursor(cursor), nullptr);
    EXPECT_EQ(control.SetCursor(nullptr), cursor);
}

TEST(GuiTree, attach_and_insert_place_children_in_z_order)
{
    struct Case {
        const char* what;
        // Gets the tree and a new, unattached control n, which the cases that reorder or remove
        // existing children ignore. Operations that answer a pointer are mapped to 1 or 0 so that
        // one column fits all cases.
        std::function<int(Tree&, Probe*)> op;
        int answer;
        const char* order;
    };
    // The last argument of both insert calls picks the side of the neighbour: 0 puts the child
    // below it, 1 above. An unknown neighbour or an index past the end is not an error; the child
    // is appended on top. Removal with a 0 argument hands the child back instead of deleting it,
    // and RemoveAllChildren answers how many went.
    const Case cases[] = {
        {"append goes on top", [](Tree& t, Probe* n) { return t.kernel.AppendChild(n, 0, 0); }, 1, "a b c n"},
        {"insert below b", [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, t.probes[1], 0); }, 1,
         "a n b c"},
        {"insert above b", [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, t.probes[1], 1); }, 1,
         "a b n c"},
        {"insert above the top", [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, t.probes[2], 1); },
         1, "a b c n"},
        {"insert below the bottom",
         [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, t.probes[0], 0); }, 1, "n a b c"},
        {"insert with no neighbour appends",
         [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, nullptr, 0); }, 1, "a b c n"},
        {"insert next to a stranger appends",
         [](Tree& t, Probe* n) { return t.kernel.InsertChild(n, 0, 0, t.Fresh("s"), 0); }, 1, "a b c n"},
        {"insert at 0 below", [](Tree& t, Probe* n) { return t.kernel.InsertChildAt(n, 0, 0, 0, 0); }, 1,
         "n a b c"},
        {"insert at 1 above", [](Tree& t, Probe* n) { return t.kernel.InsertChildAt(n, 0, 0, 1, 1); }, 1,
         "a b n c"},
        {"insert past the end appends", [](Tree& t, Probe* n) { return t.kernel.InsertChildAt(n, 0, 0, 9, 0); },
         1, "a b c n"},
        {"bring a to front", [](Tree& t, Probe*) { return t.probes[0]->BringToFront(); }, 1, "b c a"},
        {"send c to back", [](Tree& t, Probe*) { return t.probes[2]->SendToBack(); }, 1, "c a b"},
        {"remove b", [](Tree& t, Probe*) { return t.kernel.RemoveChild(t.probes[1], 0) ? 1 : 0; }, 1, "a c"},
        {"remove a stranger", [](Tree& t, Probe* n) { return t.kernel.RemoveChild(n, 0) ? 1 : 0; }, 0, "a b c"},
        {"remove all", [](Tree& t, Probe*) { return t.kernel.RemoveAllChildren(0); }, 3, ""},
        {"remove from parent", [](Tree& t, Probe*) { return t.probes[2]->RemoveFromParent(0) ? 1 : 0; }, 1,
         "a b"},
    };
    for (const Case& c : cases) {
        Tree tree;
        Probe* n = Probe::Make(&tree.journal, "n");
        // Covers the cases that never attach n, which nobody else would delete.
        std::unique_ptr<Probe> keep(n);
        EXPECT_EQ(c.op(tree, n), c.answer) << c.what;
        EXPECT_EQ(ChildOrder(tree.kernel), c.order) << c.what;
        // Once attached, n belongs to the tree, so keep has to give it up.
        if (n->GetParent()) keep.release();
        // Whatever was taken out is the test's to delete.
        for (Probe* p : tree.probes) {
            // A detached probe has no parent left to delete it, so it moves to the owned list,
            // which dies before the journal it writes to.
            if (!p->GetParent()) tree.owned.emplace_back(p);
        }
    }
}

TEST(GuiTree, refused_children_change_nothing)
{
    Tree tree;
    Probe* a = tree.probes[0];
    Probe* inner = Probe::Make(&tree.journal, "inner");
    ASSERT_EQ(a->AppendChild(inner, 0, 0), 1);
    // Declared after the tree, so it and its child adopted are destroyed while the tree's journal
    // is still alive.
    GUI other;
    EXPECT_EQ(other.Create("other", 5, 5, nullptr, 0), 1);
    Probe* adopted = Probe::Make(&tree.journal, "adopted");
    ASSERT_EQ(other.AppendChild(adopted, 0, 0), 1);
    // Built with plain new and without Create, which leaves it in the one state that no other
    // control here has.
    auto* uncreated = new Probe(&tree.journal, "uncreated");
    tree.owned.emplace_back(uncreated);
    tree.journal.clear();

    struct Case {
        const char* what;
        GUI* parent;
        GUI* child;
    };
    // Taking in itself, a parent or a grandparent would close a loop in the tree. A child that
    // already has a parent is refused too, even by that same parent; it has to be removed first.
    const Case cases[] = {
        {"null", a, nullptr},
        {"itself", a, a},
        {"its parent", a, &tree.kernel},
        {"its grandparent", inner, &tree.kernel},
        {"a child it has", a, inner},
        {"a child of another parent", a, adopted},
        {"a control never created", a, uncreated},
    };
    for (const Case& c : cases) {
        const std::string before = ChildOrder(*c.parent);
        EXPECT_EQ(c.parent->AppendChild(c.child, 1, 1), 0) << c.what;
        // The neighbour is the parent's bottom child. For a that is inner, and in the case of the
        // child it already has, the neighbour is the child itself; for inner, which has no
        // children, it is null.
        EXPECT_EQ(c.parent->InsertChild(c.child, 1, 1, c.parent->GetChild(0), 0), 0) << c.what;
        EXPECT_EQ(ChildOrder(*c.parent), before) << c.what;
    }
    EXPECT_EQ(adopted->GetParent(), &other) << "still the first parent's";
    EXPECT_EQ(uncreated->GetParent(), nullptr);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // journal. An empty journal also shows that a refusal comes before any probe's hook runs.
    EXPECT_TRUE(tree.journal.empty()) << tree.journal.front();
}

TEST(GuiTree, neighbours_indexes_and_descendants)
{
    Tree tree;
    Probe* a = tree.probes[0];
    Probe* b = tree.probes[1];
    Probe* c = tree.probes[2];
    Probe* inner = Probe::Make(&tree.journal, "inner");
    b->AppendChild(inner, 0, 0);
    GUI stranger;

    // Null means "before the first", so a loop can start from null, walk upwards with GetNextChild
    // and stop at the null after the top. GetPrevChild does the same from the top down.
    EXPECT_EQ(tree.kernel.GetNextChild(nullptr), a);
    EXPECT_EQ(tree.kernel.GetNextChild(a), b);
    EXPECT_EQ(tree.kernel.GetNextChild(c), nullptr) << "past the top";
    EXPECT_EQ(tree.kernel.GetNextChild(&stranger), nullptr);
    EXPECT_EQ(tree.kernel.GetPrevChild(nullptr), c);
    EXPECT_EQ(tree.kernel.GetPrevChild(c), b);
    EXPECT_EQ(tree.kernel.GetPrevChild(a), nullptr) << "below the bottom";
    EXPECT_EQ(tree.kernel.GetPrevChild(&stranger), nullptr);
    EXPECT_EQ(tree.kernel.GetChild(3), nullptr);
    EXPECT_EQ(tree.kernel.GetChild(-1), nullptr);
    EXPECT_EQ(tree.kernel.GetChildIndex(c), 2);
    // Indexes cover direct children only, and inner is a grandchild of the kernel.
    EXPECT_EQ(tree.kernel.GetChildIndex(inner), -1);
    // The second argument widens the search from the direct children to the whole subtree.
    EXPECT_EQ(tree.kernel.HasChild(inner, 0), 0);
    EXPECT_EQ(tree.kernel.HasChild(inner, 1), 1);
    EXPECT_EQ(tree.kernel.HasChild(&stranger, 1), 0);
    EXPECT_EQ(inner->IsDescendantOf(b), 1);
    EXPECT_EQ(inner->IsDescendantOf(&tree.kernel), 1);
    EXPECT_EQ(inner->IsDescendantOf(a), 0);
    // A control does not count as its own descendant.
    EXPECT_EQ(inner->IsDescendantOf(inner), 0);
    EXPECT_EQ(inner->GetOwner(), &tree.kernel);
    GUI loose;
    EXPECT_EQ(loose.BringToFront(), 0);
    EXPECT_EQ(loose.SendToBack(), 0);
    EXPECT_EQ(loose.RemoveFromParent(1), nullptr);
}

TEST(GuiTree, the_first_attachment_initialises_once_with_the_hooks_in_order)
{
    Journal journal;
    HeadlessKernel kernel;
    GUI holder;
    EXPECT_EQ(holder.Create("holder", 10, 10, nullptr, 0), 1);
    kernel.AppendChild(&holder, 0, 0);
    Probe* p = Probe::Make(&journal, "p", 40, 30);
    Probe* kid = Probe::Make(&journal, "kid", 5, 5);
    // The kid joins while p still has no owner. Its entries are cleared below, so the list that
    // follows holds only what p's own attachment causes.
    p->AppendChild(kid, 0, 0);
    journal.clear();

    // The position is set before initialisation, so OnInitialize already runs at 7, 8. The size
    // and show hooks follow, each passed on to the kid as a parent notice.
    ASSERT_EQ(holder.AppendChild(p, 7, 8), 1);
    const Journal first = {"p.OnMoving 7,8", "p.OnMoved 7,8", "p.OnInitialize 40,30", "p.OnSized 40,30",
                           "kid.OnParentSized 40,30", "p.OnShow 1", "kid.OnParentShow 1"};
    EXPECT_EQ(journal, first);
    EXPECT_EQ(p->IsInitialized(), 1);
    EXPECT_EQ(kid->GetOwner(), &kernel) << "the whole subtree takes the owner";

    journal.clear();
    ASSERT_EQ(holder.RemoveChild(p, 0), p);
    ASSERT_EQ(holder.AppendChild(p, 1, 2), 1);
    // The first entry comes from the removal and the other two from the new attachment. Size and
    // show hooks are not repeated either.
    const Journal again = {"p.OnDetach 0", "p.OnMoving 1,2", "p.OnMoved 1,2"};
    EXPECT_EQ(journal, again) << "no second initialisation";
    // The 1 asks for deletion, which is put off until the parent's next pass. No pass runs here,
    // so ProcessPending is called to delete p at once.
    holder.RemoveChild(p, 1);
    holder.GetProperty()->ProcessPending();
    // The holder lives on the stack, so it is taken out with 0, which leaves it undeleted.
    kernel.RemoveChild(&holder, 0);
}

TEST(GuiTree, any_non_zero_initialisation_answer_counts_and_zero_refuses_the_child)
{
    struct Case {
        int answer;
        int attached;
    };
    // Only 0 refuses. The 2 and the -1 guard against a test for exactly 1 or for a positive
    // answer.
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{-1, 1}, Case{0, 0}}) {
        Journal journal;
        HeadlessKernel kernel;
        Probe* p = Probe::Make(&journal, "p");
        // Owns p in every case, so an attached p is always removed again with 0 before the round
        // ends.
        std::unique_ptr<Probe> keep(p);
        p->initializeAnswer = c.answer;
        EXPECT_EQ(kernel.AppendChild(p, 3, 4), c.attached) << c.answer;
        EXPECT_EQ(p->IsInitialized(), c.attached) << c.answer;
        EXPECT_EQ(kernel.GetChildCount(), c.attached);
        if (c.attached) {
            kernel.RemoveChild(p, 0);
            journal.clear();
            EXPECT_EQ(kernel.AppendChild(p, 0, 0), 1);
            // The entry would carry 100,100, the size Make gives when none is passed. A count of 0
            // means the first attachment was remembered, whatever non-zero answer it got.
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.OnInitialize 100,100"), 0) << c.answer;
            kernel.RemoveChild(p, 0);
        } else {
            EXPECT_EQ(p->GetParent(), nullptr) << "a refused child is left unattached";
            // A refusal takes the owner back as well, unlike an ordinary removal, after which the
            // owner stays.
            EXPECT_EQ(p->GetOwner(), nullptr);
        }
    }
}

// A kernel holding p, which holds kid.
struct Family {
    // The journal is not emptied here, so a test that compares it whole has to clear it first.
    Family()
    {
        p = Probe::Make(&journal, "p");
        kid = Probe::Make(&journal, "kid");
        kernel.AppendChild(p, 0, 0);
        p->AppendChild(kid, 0, 0);
    }

    // Stays ahead of the kernel so that it outlives the probes in the tree.
    Journal journal;
    HeadlessKernel kernel;
    Probe* p;
    Probe* kid;
};

TEST(GuiTree, removing_detaches_clears_the_receiver_and_makes_the_kernel_forget)
{
    Family f;
    Journal& journal = f.journal;
    HeadlessKernel& kernel = f.kernel;
    Probe* p = f.p;
    Probe* kid = f.kid;
    GUI receiver;
    p->SetEventReceiver(&receiver);
    // The roles and the hover sit on the kid, while p is the one removed. The kernel therefore has
    // to search the whole removed subtree, not just its root.
    kid->SetRole(ROLE_KEYBOARD);
    kernel.SetHoverControl(kid);
    journal.clear();

    ASSERT_EQ(kernel.RemoveChild(p, 0), p);
    // Taking the keyboard role took the focus as well, so both go, in role
    // order, and the focus returns to the kernel.
    const Journal expected = {"p.OnDetach 0", "kid.OnRoleChange 0,0", "kid.OnRoleChange 2,0", "kid.OnMouseLeave",
                              "p.OnEvent kid 83 0 0"};
    EXPECT_EQ(journal, expected);
    // Only p loses its receiver setting. The kid is still attached to p, which is why the kid's
    // last event in the list above arrives there.
    EXPECT_EQ(p->GetEventReceiver(), nullptr);
    EXPECT_EQ(p->GetOwner(), &kernel) << "the owner stays";
    EXPECT_EQ(kernel.GetRoleHolder(ROLE_KEYBOARD), nullptr);
    EXPECT_EQ(kernel.GetHoverControl(), nullptr);
    // Removed with 0, p is the test's to delete, and its kid goes with it.
    delete p;
}

TEST(GuiTree, a_control_removed_during_a_pass_lives_until_the_parents_next_pass)
{
    Journal journal;
    int deaths = 0;
    HeadlessKernel kernel;
    Probe* panel = Probe::Make(&journal, "panel", 100, 100, &deaths);
    kernel.AppendChild(panel, 0, 0);
    Probe* first = Probe::Make(&journal, "first", 10, 10, &deaths);
    Probe* doomed = Probe::Make(&journal, "doomed", 10, 10, &deaths);
    panel->AppendChild(first, 0, 0);
    panel->AppendChild(doomed, 0, 0);
    kernel.Frame();
    // This runs while the panel is going through its children. Deleting doomed on the spot would
    // leave that pass with a dangling pointer, so the 1 only marks it for later.
    first->onUpdate = [&] { panel->RemoveChild(doomed, 1); };
    journal.clear();

    // The frame in which first removes doomed: doomed still takes its turn.
    kernel.UpdateTree(0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "doomed.Update"), 1);
    EXPECT_EQ(deaths, 0);
    // The child list drops doomed at once; only the deletion waits.
    EXPECT_EQ(ChildOrder(*panel), "first");
    // The hook must go, or the next update would hand the panel a pointer to a control that has
    // been deleted.
    first->onUpdate = nullptr;
    journal.clear();

    // The parent's next pass deletes it and never runs it again.
    kernel.DrawTree();
    // A draw pass deletes pending controls just as an update pass does.
    EXPECT_EQ(deaths, 1);
    kernel.UpdateTree(0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "doomed.Update"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "doomed.~"), 1);
}

TEST(GuiTree, pending_deletions_go_even_when_no_child_is_left)
{
    int deaths = 0;
    HeadlessKernel kernel;
    GUI panel;
    EXPECT_EQ(panel.Create("panel", 10, 10, nullptr, 0), 1);
    kernel.AppendChild(&panel, 0, 0);
    // The null journal switches recording off; these probes are watched only through the death
    // counter.
    for (const char* name : {"k0", "k1"}) panel.AppendChild(Probe::Make(nullptr, name, 5, 5, &deaths), 0, 0);
    kernel.Frame();
    // The answer counts the children taken out, here both, although neither has been deleted yet.
    EXPECT_EQ(panel.RemoveAllChildren(1), 2);
    EXPECT_EQ(panel.GetChildCount(), 0);
    EXPECT_EQ(deaths, 0);
    kernel.UpdateTree(0);
    EXPECT_EQ(deaths, 2) << "the pass of a parent without children still deletes";
    kernel.RemoveChild(&panel, 0);
}

TEST(GuiTree, deleting_a_parent_deletes_its_subtree_and_its_pending_controls)
{
    int deaths = 0;
    Journal journal;
    {
        HeadlessKernel kernel;
        Probe* p = Probe::Make(&journal, "p", 10, 10, &deaths);
        kernel.AppendChild(p, 0, 0);
        Probe* kid = Probe::Make(&journal, "kid", 5, 5, &deaths);
        p->AppendChild(kid, 0, 0);
        p->AppendChild(Probe::Make(&journal, "gone", 5, 5, &deaths), 0, 0);
        // Index 1 is gone, appended after kid. It waits in p's pending list, and no pass runs
        // before p is deleted.
        p->RemoveChild(p->GetChild(1), 1);
        journal.clear();
        delete p;
        // The three are p, its child kid, and gone, which was no longer a child but still p's to
        // delete.
        EXPECT_EQ(deaths, 3);
        EXPECT_EQ(kernel.GetChildCount(), 0) << "a deleted control leaves its parent";
        // The hook's argument tells the two ways out apart: 1 when the parent deletes the child, 0
        // when RemoveChild hands it back.
        EXPECT_NE(std::find(journal.begin(), journal.end(), "kid.OnDetach 1"), journal.end());
    }
}

TEST(GuiGeometry, absolute_positions_follow_the_parents_for_the_whole_subtree)
{
    Journal journal;
    HeadlessKernel kernel;
    Probe* outer = Probe::Make(&journal, "outer");
    Probe* mid = Probe::Make(&journal, "mid");
    Probe* leaf = Probe::Make(&journal, "leaf");
    kernel.AppendChild(outer, 10, 20);
    outer->AppendChild(mid, 5, 5);
    mid->AppendChild(leaf, 1, 2);
    // 10 + 5 + 1 across and 20 + 5 + 2 down, with the kernel itself at 0, 0.
    EXPECT_EQ(leaf->GetAbsX(), 16);
    EXPECT_EQ(leaf->GetAbsY(), 27);
    outer->SetPosition(100, 200);
    EXPECT_EQ(leaf->GetAbsX(), 106);
    EXPECT_EQ(leaf->GetAbsY(), 207);
    EXPECT_EQ(leaf->GetX(), 1);
    leaf->SetAbsPosition(50, 60);
    // The parent mid now stands at 105, 205, so the stored position is the difference, -55 and
    // -145. Relative positions may be negative.
    EXPECT_EQ(leaf->GetX(), 50 - 105);
    EXPECT_EQ(leaf->GetY(), 60 - 205);
    plat::RECT rect;
    leaf->GetRect(&rect);
    // The right and bottom edges are position plus size, 50 + 100 and 60 + 100, with the default
    // size of 100 by 100.
    EXPECT_EQ(guitest::RectText(rect), "50,60,150,160");
}

TEST(GuiGeometry, hooks_may_change_or_refuse_a_move_or_a_resize)
{
    Journal journal;
    Probe p(&journal, "p");
    EXPECT_EQ(p.Create("p", 10, 10, nullptr, 0), 1);
    // The hook gets pointers, so it can rewrite the target before it is stored: 5, 5 becomes 6, 0.
    p.onMoving = [](int* x, int* y) {
        *x += 1;
        *y = 0;
        return 1;
    };
    EXPECT_EQ(p.SetPosition(5, 5), 1);
    EXPECT_EQ(p.GetX(), 6);
    EXPECT_EQ(p.GetY(), 0);
    p.onMoving = [](int*, int*) { return 0; };
    EXPECT_EQ(p.SetPosition(50, 50), 0);
    EXPECT_EQ(p.GetX(), 6);

    journal.clear();
    EXPECT_EQ(p.SetSize(0, 0), 1);
    // OnSizing sees the raw request, and OnSized the size that came out of it.
    EXPECT_EQ(journal, (Journal{"p.OnSizing 0,0", "p.OnSized 10,10"})) << "0, 0 re-runs the hooks";
    // Each side is judged alone: a side that is not positive keeps its old value, so the width
    // stays 10 while the height becomes 20. Create, by contrast, refuses a negative side.
    EXPECT_EQ(p.SetSize(-3, 20), 1);
    EXPECT_EQ(p.GetWidth(), 10);
    EXPECT_EQ(p.GetHeight(), 20);
    p.onSizing = [](int*, int*) { return 0; };
    journal.clear();
    EXPECT_EQ(p.SetSize(70, 70), 0);
    // A refusal ends the operation before OnSized.
    EXPECT_EQ(journal, Journal{"p.OnSizing 70,70"});
    EXPECT_EQ(p.GetWidth(), 10);
}

TEST(GuiGeometry, re_entering_set_position_or_set_size_from_the_hooks_is_refused)
{
    struct Case {
        const char* what;
        // Installs a hook that calls the same operation again from inside and stores that inner
        // answer. The start function then makes the outer call.
        std::function<void(Probe&, int*)> arm;
        std::function<int(Probe&)> start;
    };
    const Case cases[] = {
        {"SetPosition from OnMoving",
         [](Probe& p, int* inner) { p.onMoving = [&p, inner](int*, int*) { *inner = p.SetPosition(1, 1); return 1; }; },
         [](Probe& p) { return p.SetPosition(9, 9); }},
        {"SetPosition from OnMoved",
         [](Probe& p, int* inner) { p.onMoved = [&p, inner](int, int) { *inner = p.SetPosition(1, 1); }; },
         [](Probe& p) { return p.SetPosition(9, 9); }},
        {"SetSize from OnSizing",
         [](Probe& p, int* inner) { p.onSizing = [&p, inner](int*, int*) { *inner = p.SetSize(1, 1); return 1; }; },
         [](Probe& p) { return p.SetSize(9, 9); }},
        {"SetSize from OnSized",
         [](Probe& p, int* inner) { p.onSized = [&p, inner](int, int) { *inner = p.SetSize(1, 1); }; },
         [](Probe& p) { return p.SetSize(9, 9); }},
    };
    for (const Case& c : cases) {
        Probe p(nullptr, "p");
        EXPECT_EQ(p.Create("p", 5, 5, nullptr, 0), 1);
        // Neither answer of the operation is -1, so a hook that never ran cannot pass for a
        // refused inner call.
        int inner = -1;
        c.arm(p, &inner);
        EXPECT_EQ(c.start(p), 1) << c.what;
        EXPECT_EQ(inner, 0) << c.what;
        // The case name decides which value is checked, so a new case has to begin its name with
        // the operation it tests. The expected 9 is the outer request; the refused inner call
        // asked for 1.
        if (std::string(c.what).find("SetPosition") == 0) {
            EXPECT_EQ(p.GetX(), 9) << c.what;
        } else {
            EXPECT_EQ(p.GetWidth(), 9) << c.what;
        }
        // Once out of the hook, the operation works again.
        p.onMoving = nullptr;
        p.onMoved = nullptr;
        p.onSizing = nullptr;
        p.onSized = nullptr;
        // Shows that the guard is released when the outer call returns and does not lock the
        // control for good.
        EXPECT_EQ(p.SetPosition(2, 2), 1) << c.what;
        EXPECT_EQ(p.SetSize(3, 3), 1) << c.what;
    }
}

TEST(GuiGeometry, centring_on_the_window_or_a_control)
{
    HeadlessKernel kernel(640, 480);
    GUI panel;
    // The odd width makes the rounding visible: (101 - 20) / 2 is 40, not 40.5.
    EXPECT_EQ(panel.Create("panel", 101, 50, nullptr, 0), 1);
    GUI box;
    EXPECT_EQ(box.Create("box", 20, 10, nullptr, 0), 1);
    kernel.AppendChild(&panel, 30, 40);
    panel.AppendChild(&box, 0, 0);
    // Null centres on the 640 by 480 window, which gives 310, 235 on screen, wherever the parent
    // stands.
    box.CenterOn(nullptr, 0, 0);
    EXPECT_EQ(box.GetAbsX(), (640 - 20) / 2);
    EXPECT_EQ(box.GetAbsY(), (480 - 10) / 2);
    box.CenterOn(&panel, 2, -3);
    // 30 + 40 + 2 = 72 across and 40 + 20 - 3 = 57 down; the last two arguments shift the box off
    // the centre.
    EXPECT_EQ(box.GetAbsX(), 30 + (101 - 20) / 2 + 2);
    EXPECT_EQ(box.GetAbsY(), 40 + (50 - 10) / 2 - 3);
    // The stored position leaves out the panel's own 30: 40 + 2 = 42.
    EXPECT_EQ(box.GetX(), (101 - 20) / 2 + 2);
    panel.RemoveChild(&box, 0);
    kernel.RemoveChild(&panel, 0);
}

TEST(GuiFlags, show_calls_its_hooks_only_on_a_change)
{
    Family f;
    Journal& journal = f.journal;
    Probe* p = f.p;
    Probe* kid = f.kid;
    // A whole frame clears the dirty marks left by attaching, so that the checks below see only
    // what Show does.
    f.kernel.Frame();
    journal.clear();
    EXPECT_EQ(p->Show(1), 1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(p->IsDirty(), 0);
    EXPECT_EQ(p->Show(0), 1);
    EXPECT_EQ(journal, (Journal{"p.OnShow 0", "kid.OnParentShow 0"}));
    EXPECT_EQ(p->IsDirty(), 1);
    // Hiding p changes what its child shows as well, so the mark reaches the subtree.
    EXPECT_EQ(kid->IsDirty(), 1);
}

TEST(GuiEvents, events_go_to_the_receiver_else_the_parent_else_nowhere)
{
    Journal journal;
    Probe parent(&journal, "parent");
    EXPECT_EQ(parent.Create("parent", 10, 10, nullptr, 0), 1);
    Probe receiver(&journal, "receiver");
    // A value other than 0 or 1 shows that SendEvent passes the receiver's answer through
    // unchanged.
    receiver.eventAnswer = 5;
    Probe* child = Probe::Make(&journal, "child");
    parent.AppendChild(child, 0, 0);
    journal.clear();

    EXPECT_EQ(child->SendEvent(600, 1, 2), 0);
    // The setter answers the control that will get the events, not the argument: the parent here
    // and again after null, because both leave the child without a receiver of its own.
    EXPECT_EQ(child->SetEventReceiver(child), &parent) << "a control is never its own receiver";
    EXPECT_EQ(child->SetEventReceiver(&receiver), &receiver);
    EXPECT_EQ(child->SendEvent(601, 3, -4), 5);
    EXPECT_EQ(child->SetEventReceiver(nullptr), &parent);
    EXPECT_EQ(journal, (Journal{"parent.OnEvent child 600 1 2", "receiver.OnEvent child 601 3 -4"}));

    GUI alone;
    EXPECT_EQ(alone.SendEvent(600, 0, 0), 0);
}

TEST(GuiWindow, kernel_operations_without_a_kernel_do_nothing)
{
    GUI control;
    EXPECT_EQ(control.SetRole(ROLE_FOCUS), nullptr);
    EXPECT_EQ(control.GetPainter(), nullptr);
    EXPECT_EQ(control.GetHoverControl(), nullptr);
    EXPECT_EQ(control.IsSoundMuted(), 0);
    EXPECT_EQ(control.EnableSound(0), 0);
    EXPECT_EQ(control.PlayEffect("x", 100, 0, 1.0f, 0), 0u);
    EXPECT_EQ(control.CloseWindow(), 0);
    EXPECT_EQ(control.ClipToPainter(nullptr, nullptr, 1), 0);
    // Without a kernel the answer is the address of the control's class record, even for a close
    // message.
    EXPECT_EQ(control.WindowProc(plat::WM_CLOSE, 0, 0), reinterpret_cast<plat::LRESULT>(control.GetRuntimeClass()));
}

TEST(GuiWindow, roles_and_the_sound_flag_go_through_the_kernel)
{
    Journal journal;
    HeadlessKernel kernel;
    Probe* p = Probe::Make(&journal, "p");
    kernel.AppendChild(p, 0, 0);
    journal.clear();
    // ROLE_POPUP is 6, so 7 lies just past it. Null is also the answer when a role had no holder
    // before, so the refusal really shows in the journal below, which has no entry for 7 or -1.
    EXPECT_EQ(p->SetRole(7), nullptr);
    EXPECT_EQ(p->SetRole(-1), nullptr);
    EXPECT_EQ(p->SetRole(ROLE_POPUP), nullptr);
    EXPECT_EQ(kernel.GetRoleHolder(ROLE_POPUP), p);
    EXPECT_EQ(p->ClearRole(ROLE_POPUP), p);
    // The popup role moves the focus with it, and back to the kernel.
    EXPECT_EQ(journal, (Journal{"p.OnRoleChange 6,1", "p.OnRoleChange 0,1", "p.OnRoleChange 6,0", "p.OnRoleChange 0,0"}));
    // Unlike the flag setters, this one answers the new state: 0 after switching off and 1 after
    // switching on.
    EXPECT_EQ(p->EnableSound(0), 0);
    EXPECT_EQ(p->IsSoundMuted(), 1);
    EXPECT_EQ(p->PlayEffect("no.such", 100, 0, 1.0f, 0), 0u) << "muted";
    EXPECT_EQ(p->EnableSound(1), 1);
    // The sound is on again, so the 0 now comes from the unknown name.
    EXPECT_EQ(p->PlayEffect("no.such", 100, 0, 1.0f, 0), 0u) << "no such effect";
}

}  // namespace

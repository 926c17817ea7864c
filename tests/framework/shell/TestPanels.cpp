// Configured panels in a headless window of the real kernel, built from
// small layouts through the control pools: what each kind builds and with
// which flags, the game area, a reload to another group with the old
// controls pooled and reused in order, the search through nested panels,
// and buttons and edit controls notifying the framework.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Texture.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/Framework.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/LayoutSamples.h"
#include "framework/shell/LayoutTestSupport.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/RecordingGameView.h"
#include "framework/shell/uiButton.h"
#include "framework/shell/uiPanel.h"
#include "tools/peer/QuietConnection.h"

namespace {

using layouttest::Document;
using layouttest::Group;
using layouttest::LayoutElement;
using layouttest::LayoutNode;

// Layouts are read from documents built in code or taken from the samples, and become a tree of
// pooled controls under a root panel in a headless window. The tests then reload, resize, search
// or click that tree and look at three places: the controls registered with each panel, the
// control pools and the notifications the framework object records. Pools, config groups and the
// game area are shared by the whole process, so the fixture has to leave them empty for the next
// test. Controls return to their pools when a panel drops its children, and several tests compare
// saved pointers to prove that the same object comes back.
ConfigMatch Match(uint32_t flags, int kind, int id, const std::string& keyword)
{
    ConfigMatch m;
    m.flags = flags;
    m.kind = kind;
    m.id = id;
    m.keyword = keyword;
    return m;
}

// The alpha of the first frame, or -1 for a control without an image, which no check for 255 can
// mistake for full alpha.
int AlphaOf(const GUI* control)
{
    const TextureRegion* region = control->GetFrameRegion(0);
    return region ? region->alpha : -1;
}

// Adds the test animations, a recording framework object and a game area to the kernel fixture.
// The game area is the one control here with a changing owner: the tree while it has a parent, the
// fixture otherwise.
class Panels : public kerneltest::KernelFixture {
protected:
    Panels()
    {
        // Each animation has its own number of frames, 4, 2 and 3, so the frame count of a control
        // tells which one it is bound to.
        animations.Add("paneltest.button", {{20, 10}, {20, 10}, {20, 10}, {20, 10}});
        animations.Add("paneltest.image", {{16, 16}, {16, 16}});
        animations.Add("paneltest.skin", {{8, 8}, {8, 8}, {8, 8}});
        // The sample user list's scroll bars: two arrows and a thumb of
        // four frames each.
        animations.Add("paneltest.hbar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{10, 10}));
        animations.Add("paneltest.vbar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{10, 10}));
        // Made with new because the tree deletes it if it is still attached when the kernel goes.
        game = new seamtest::RecordingGameView;
        EXPECT_EQ(game->Create("GameUI", 800, 600, nullptr, 0), 1);
        SetGameArea(game);
    }
    ~Panels() override
    {
        // The order matters. The parent is asked for while the kernels still stand, since
        // destroying them deletes an attached game area and would leave the pointer dangling. The
        // shared pointer is cleared first, so nothing can fetch the object after that.
        SetGameArea(nullptr);
        if (!game->GetParent())
            delete game; // else the tree deletes it
        DestroyAllKernels();
        ClearControlPools();
    }

    // Reads doc and builds a root panel of the group in the window.
    uiPanel* Build(const LayoutElement& doc, int group = 0, int expected = 1)
    {
        // The group picks the part of the document to build, and expected is the result the build
        // must give: 0 for layouts that are meant to fail, where the root is still returned for
        // inspection. The tests reckon with a root of 640 by 480, not with the 1 by 1 passed here.
        return files.BuildPanel(kernel, doc, 1, 1, group, expected);
    }
    // Clicks the middle of a control through the platform's input.
    void ClickOn(const GUI* control)
    {
        // Unlike a helper that advances the clock, this one leaves it alone. A test that clicks
        // twice has to advance it in between, or the second click may count as a double click.
        const int x = control->GetAbsX() + control->GetWidth() / 2;
        const int y = control->GetAbsY() + control->GetHeight() / 2;
        Move(x, y);
        Click(x, y);
    }

    ctltest::Animations animations;
    layouttest::LayoutFiles files;
    seamtest::RecordingFrameworkServices framework;
    seamtest::RecordingGameView* game = nullptr;
};

struct KindCase {
    int id;
    int kind;
    const RuntimeClass* cls;
    int pool;
};

TEST_F(Panels, each_kind_builds_its_control_from_its_pool_and_kinds_11_and_16_build_nothing)
{
    uiPanel* root = Build(layouttest::EveryKindLayout());
    // The ids leave out 11, a button inside panel 10 and so not registered with the root, and 12,
    // whose node builds nothing. From there on the index in built and the id drift apart: built[9]
    // is id 10, but built[10] is id 13 and built[11] is id 14.
    const KindCase cases[] = {
        {1, CK_GUI, &GUI::kClass, POOL_GUI},
        {2, CK_GUI, &GUI::kClass, POOL_GUI},
        {3, CK_BUTTON, &uiButton::kClass, POOL_BUTTON},
        {4, CK_HTML_VIEW, &GUI::kClass, POOL_HTML_VIEW},
        {5, CK_STYLE_CTRL, &uiStyleCtrl::kClass, POOL_STYLE_CTRL},
        {6, CK_TEXT_CTRL, &uiTextCtrl::kClass, POOL_TEXT_CTRL},
        {7, CK_USER_LIST, &GUI::kClass, POOL_USER_LIST},
        {8, CK_EDIT_CTRL, &uiEditCtrl::kClass, POOL_EDIT_CTRL},
        {9, CK_RICH_VIEW, &GUI::kClass, POOL_RICH_VIEW},
        {10, CK_CFG_GUI, &GUI::kClass, POOL_PANEL},
        {13, CK_CFG_TITLE_BAR, &GUI::kClass, POOL_TITLE_BAR},
        {14, CK_CFG_ANI, &GUI::kClass, POOL_PLAIN},
        {15, CK_CFG_ITEM_CASE, &GUI::kClass, POOL_ITEM_CASE},
        {16, CK_CFG_ITEM_VIEW, &GUI::kClass, POOL_ITEM_VIEW},
    };
    std::vector<GUI*> built;
    for (const KindCase& c : cases) {
        GUI* control = root->GetRegistered(c.kind, c.id);
        // Fatal, because the control is used right below and the later checks rely on each row
        // having its place in built.
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->GetRuntimeClass(), c.cls) << c.id;
        EXPECT_EQ(control->GetParent(), root) << c.id;
        // Relies on the order of the kind values: the panel kinds start at CK_CFG_GUI. Their
        // runtime class is that of a plain GUI, so only the dynamic_cast tells them from other
        // controls.
        const bool panelKind = c.kind >= CK_CFG_GUI;
        EXPECT_EQ(dynamic_cast<uiPanel*>(control) != nullptr, panelKind) << c.id;
        built.push_back(control);
    }
    // Nothing for the CfgFramework and CfgChatPanel nodes.
    EXPECT_EQ(root->GetChildCount(), 14);
    EXPECT_EQ(root->GetRegistered(CK_CFG_FRAMEWORK, 12), nullptr);
    EXPECT_EQ(root->GetRegistered(CK_CFG_CHAT_PANEL, 17), nullptr);

    // The node's four flags: Render, Capture, DragDrop, Filling.
    GUI* plain = built[0];
    EXPECT_EQ(plain->IsVisible(), 1);
    EXPECT_EQ(plain->IsEnabled(), 0);
    EXPECT_EQ(plain->IsDraggable(), 1);
    EXPECT_EQ(plain->IsFitToControl(), 0);
    EXPECT_STREQ(plain->GetName(), "plain");
    EXPECT_EQ(plain->GetFrameCount(), 0);
    GUI* image = built[1];
    EXPECT_EQ(image->IsEnabled(), 1);
    EXPECT_EQ(image->IsDraggable(), 0);
    EXPECT_EQ(image->GetFrameCount(), 2);
    EXPECT_EQ(built[2]->GetFrameCount(), 4);
    EXPECT_EQ(static_cast<uiStyleCtrl*>(built[4])->IsVertical(), 1);
    auto* label = static_cast<uiTextCtrl*>(built[5]);
    EXPECT_STREQ(label->GetText(), "hello");
    EXPECT_EQ(label->GetTextColor(), 0xFF102030u);
    EXPECT_EQ(built[11]->GetFrameCount(), 2); // the plain panel's animation
    // This kind shows an animation as a panel, but is given no node of its own.
    EXPECT_EQ(static_cast<uiPanel*>(built[11])->GetConfig(), nullptr);
    auto* inner = static_cast<uiPanel*>(built[9]);
    // Registered with the inner panel only. The root does not know the controls of its nested
    // panels.
    ASSERT_NE(inner->GetRegistered(CK_BUTTON, 11), nullptr);
    EXPECT_EQ(inner->GetRegistered(CK_BUTTON, 11)->GetParent(), inner);

    // Laid out by the nodes: the plain control centred with its offset,
    // the label from 100 before the right edge to 4 before it.
    EXPECT_EQ(plain->GetX(), (640 - 30) / 2 + 5);
    EXPECT_EQ(plain->GetY(), 480 / 2 - 6);
    // 640 - 100 = 540. With the right end 4 before the edge, the width is 100 - 4 = 96.
    EXPECT_EQ(label->GetX(), 540);
    EXPECT_EQ(label->GetWidth(), 96);

    // Every pool was empty; each takes its controls back.
    root->DestroyChildren();
    EXPECT_EQ(root->GetChildCount(), 0);
    // Ids 1 and 2 share this pool. The two buttons below are id 3 and id 11, which came back from
    // inside the nested panel.
    EXPECT_EQ(GetControlPool(POOL_GUI).GetCount(), 2);
    EXPECT_EQ(GetControlPool(POOL_BUTTON).GetCount(), 2);
    // Relies on the order of the pool values: after the GUI and button pools, each pool served
    // exactly one node of the layout.
    for (int pool = POOL_HTML_VIEW; pool < POOL_COUNT; ++pool)
        EXPECT_EQ(GetControlPool(pool).GetCount(), 1) << pool;
}

TEST_F(Panels, a_missing_game_area_is_logged_and_fails_the_panel)
{
    coretest::LogCapture log;
    // The fixture has set a game area; it is taken away before the build, which then fails at the
    // node that asks for it.
    SetGameArea(nullptr);
    uiPanel* root = Build(layouttest::TwoGroupLayout(), 0, 0);
    EXPECT_TRUE(log.Contains("Can't create game interface!")) << log.Text();
    // What came before stays attached and registered.
    ASSERT_NE(root->GetRegistered(CK_TEXT_CTRL, 700), nullptr);
    EXPECT_EQ(root->GetRegistered(CK_TEXT_CTRL, 700)->GetParent(), root);
    EXPECT_EQ(root->GetRegistered(CK_GAME_AREA, 800), nullptr);
}

TEST_F(Panels, the_game_area_moves_between_layouts_and_is_never_pooled)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    EXPECT_EQ(game->GetParent(), root);
    EXPECT_EQ(game->GetX(), 0);
    EXPECT_EQ(game->GetY(), 100);
    EXPECT_EQ(game->GetWidth(), 400);
    // Build has read the whole document, so the second group can be looked up without another
    // read.
    ASSERT_EQ(root->Reload(FindConfigGroup(1)), 1);
    EXPECT_EQ(game->GetParent(), root);
    EXPECT_EQ(game->GetX(), 10);
    EXPECT_EQ(game->GetY(), 60);
    EXPECT_EQ(game->GetWidth(), 300);
    root->DestroyChildren();
    // Detached but not deleted, which reading the parent here depends on. With no parent, the
    // fixture's destructor is the one to delete it.
    EXPECT_EQ(game->GetParent(), nullptr);
    for (int pool = 0; pool < POOL_COUNT; ++pool)
        for (int i = 0; i < GetControlPool(pool).GetCount(); ++i)
            EXPECT_NE(GetControlPool(pool).Peek(i), game);
}

TEST_F(Panels, after_a_reload_the_old_controls_are_pooled_and_reused_first_released_first)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    // The pointers are saved before the reload, which clears the registrations. They are compared
    // with the pools and the new layout by address only.
    GUI* oldText = root->GetRegistered(CK_TEXT_CTRL, 700);
    GUI* oldPicture = root->GetRegistered(CK_GUI, 701);
    auto* title = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_TITLE_BAR, 501));
    GUI* close = title->GetRegistered(CK_BUTTON, 502);
    GUI* restore = title->GetRegistered(CK_BUTTON, 503);
    auto* inner = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 600));
    GUI* send = inner->GetRegistered(CK_BUTTON, 601);
    ASSERT_TRUE(oldText && oldPicture && close && restore && send);
    // Any alpha other than 255 will do. Without it the later checks for full alpha would pass even
    // if nothing were reset.
    close->SetAlpha(40, 0, -1);
    oldPicture->SetAlpha(90, 0, -1);
    ASSERT_EQ(oldPicture->GetFrameCount(), 2);

    ASSERT_EQ(root->Reload(FindConfigGroup(1)), 1);

    // Hidden, at full alpha, without a parent, in release order: the
    // title bar's buttons before the nested panel's.
    ControlPool& buttons = GetControlPool(POOL_BUTTON);
    // Fatal, because the three entries are read by index below.
    ASSERT_EQ(buttons.GetCount(), 3);
    EXPECT_EQ(buttons.Peek(0), close);
    EXPECT_EQ(buttons.Peek(1), restore);
    EXPECT_EQ(buttons.Peek(2), send);
    for (GUI* b : {close, restore, send}) {
        EXPECT_EQ(b->IsVisible(), 0);
        EXPECT_EQ(b->GetParent(), nullptr);
        EXPECT_EQ(AlphaOf(b), 255);
    }
    EXPECT_EQ(GetControlPool(POOL_TITLE_BAR).Peek(0), title);
    EXPECT_EQ(GetControlPool(POOL_PANEL).Peek(0), inner);
    // A panel goes into its pool empty. Its children have gone to their own pools, so a reused
    // panel does not bring old buttons along.
    EXPECT_EQ(title->GetChildCount(), 0);

    // The first text of the new layout is the old text, showing the new
    // node's text and colour; the plain node reuses the old picture and
    // shows no image.
    GUI* second = root->GetRegistered(CK_TEXT_CTRL, 710);
    GUI* third = root->GetRegistered(CK_TEXT_CTRL, 711);
    GUI* blank = root->GetRegistered(CK_GUI, 712);
    // The old text was released by this same reload, so the old controls must be in the pool
    // before the new ones are built.
    EXPECT_EQ(second, oldText);
    EXPECT_NE(third, oldText);
    EXPECT_STREQ(static_cast<uiTextCtrl*>(second)->GetText(), "second");
    EXPECT_EQ(static_cast<uiTextCtrl*>(second)->GetTextColor(), 0xFFFF0000u);
    EXPECT_STREQ(second->GetName(), "second");
    EXPECT_EQ(second->IsVisible(), 1);
    EXPECT_EQ(second->GetParent(), root);
    EXPECT_EQ(blank, oldPicture);
    // The old picture had two frames. A node without an image has to clear both the frames and the
    // binding, or the earlier picture would still show.
    EXPECT_EQ(blank->GetFrameCount(), 0);
    EXPECT_EQ(blank->GetResourceBinding()->kind, BIND_NONE);
    EXPECT_EQ(blank->GetWidth(), 16);

    // Back again: the pooled buttons come back first in, first out.
    ASSERT_EQ(root->Reload(FindConfigGroup(0)), 1);
    auto* title2 = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_TITLE_BAR, 501));
    EXPECT_EQ(title2, title);
    // The first button released is the first given out. As the layout asks for 502 and then 503,
    // each gets its former object back.
    EXPECT_EQ(title2->GetRegistered(CK_BUTTON, 502), close);
    EXPECT_EQ(title2->GetRegistered(CK_BUTTON, 503), restore);
    // Not the 40 set at the start.
    EXPECT_EQ(AlphaOf(close), 255);
    EXPECT_EQ(close->GetWidth(), 20);
    EXPECT_EQ(close->IsVisible(), 1);
}

TEST_F(Panels, a_reused_control_is_rebound_to_its_new_animation_or_stays_pooled)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    root->DestroyChildren();
    ControlPool& pictures = GetControlPool(POOL_GUI);
    ASSERT_EQ(pictures.GetCount(), 1);
    GUI* picture = pictures.Peek(0);
    // The animation is unknown, so nothing is handed out. The control that was tried must not be
    // lost: it stays in the pool and at the front.
    EXPECT_EQ(pictures.Create("again", "paneltest.nosuch", 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(pictures.Peek(0), picture); // still first
    GUI* skin = pictures.Create("skinned", "paneltest.skin", 0, 0, nullptr, 7);
    // The same object, now with the size, frames, name and user data of this call and nothing left
    // of its earlier use.
    ASSERT_EQ(skin, picture);
    EXPECT_EQ(skin->GetFrameCount(), 3);
    EXPECT_EQ(skin->GetWidth(), 8);
    EXPECT_EQ(skin->GetUserData(), 7);
    EXPECT_STREQ(skin->GetName(), "skinned");
    pictures.Release(skin);
    // A second entry for one control would let the pool give it to two owners.
    pictures.Release(skin); // once in the pool is enough
    EXPECT_EQ(pictures.GetCount(), 1);
}

TEST_F(Panels, find_child_goes_through_nested_panels_and_only_returns_leaves_of_the_match_s_kind)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    auto* inner = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 600));
    GUI* edit = inner->GetRegistered(CK_EDIT_CTRL, 602);
    GUI* send = inner->GetRegistered(CK_BUTTON, 601);
    GUI* title = root->GetRegistered(CK_CFG_TITLE_BAR, 501);
    using M = ConfigMatch;
    // Only the parts named by the flags are compared, so the id of 0 plays no role here.
    EXPECT_EQ(root->FindChild(Match(M::BY_KIND | M::BY_KEYWORD, CK_EDIT_CTRL, 0, "KW_CHAT_PANEL_EDIT_CTRL")), edit);
    // The flags leave out the kind: still only a leaf of the match's kind.
    EXPECT_EQ(root->FindChild(Match(M::BY_KEYWORD, CK_BUTTON, 0, "KW_SEND")), send);
    // KW_SEND belongs to a button. A leaf's kind is checked even when the flags do not ask for it.
    EXPECT_EQ(root->FindChild(Match(M::BY_KEYWORD, CK_EDIT_CTRL, 0, "KW_SEND")), nullptr);
    EXPECT_EQ(root->FindChild(Match(M::BY_ID, CK_BUTTON, 601, "")), send);
    // A panel kind is found through the panel's own node.
    EXPECT_EQ(root->FindChild(Match(M::BY_KIND | M::BY_KEYWORD, CK_CFG_TITLE_BAR, 501, "KW_TITLE_BAR")), title);
    // The inner panel is found by its own node although the kind is CK_NONE: the kind check for
    // leaves does not apply to a panel matched this way.
    EXPECT_EQ(root->FindChild(Match(M::BY_KEYWORD, CK_NONE, 0, "KW_INNER")), inner);
    // The root's node is the group, whose id is 0.
    EXPECT_EQ(root->FindChild(Match(M::BY_ID, CK_NONE, 0, "")), root);
    // The game area is never a result; flags 0 find nothing.
    EXPECT_EQ(root->FindChild(Match(M::BY_ID, CK_GAME_AREA, 800, "")), nullptr);
    // The id and kind would fit the send button, but with no flag set nothing counts as a match.
    EXPECT_EQ(root->FindChild(Match(0, CK_BUTTON, 601, "")), nullptr);
    uiPanel empty;
    // The same search that gave the root above. Without a node a panel has nothing to compare.
    EXPECT_EQ(empty.FindChild(Match(M::BY_ID, CK_NONE, 0, "")), nullptr);
}

TEST_F(Panels, a_button_of_a_nested_panel_is_notified_by_that_panel)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    auto* inner = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 600));
    // The panel that holds the button reports it; the root above adds no second notification, as
    // the size of 1 shows.
    ClickOn(inner->GetRegistered(CK_BUTTON, 601));
    ASSERT_EQ(framework.notifications.size(), 1u);
    const seamtest::Notification& n = framework.notifications[0];
    EXPECT_EQ(n.code, 528);
    EXPECT_EQ(n.wparam, 1);
    EXPECT_EQ(n.lparam, 0);
    EXPECT_EQ(n.key.typeName, "Button");
    EXPECT_EQ(n.key.id, 601);
    EXPECT_EQ(n.key.keyword, "KW_SEND");

    // The title bar's buttons reach the framework from the title bar.
    auto* title = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_TITLE_BAR, 501));
    // Keeps the next click from being taken as the second half of a double click.
    plat::AdvanceTestClock(1000);
    // The restore button shows only while the window is maximised.
    GUI* restore = title->GetRegistered(CK_BUTTON, 503);
    EXPECT_EQ(restore->IsVisible(), 0);
    // A hidden button would not get the click, so it is shown by hand without maximising the
    // window.
    restore->Show(1);
    ClickOn(restore);
    ASSERT_EQ(framework.notifications.size(), 2u);
    EXPECT_EQ(framework.notifications[1].key.id, 503);
    EXPECT_EQ(framework.notifications[1].key.keyword, "KW_TITLE_BAR_BTN_RESTORE");
}

TEST_F(Panels, enter_in_an_edit_control_is_notified_as_514)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    auto* inner = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 600));
    auto* edit = static_cast<uiEditCtrl*>(inner->GetRegistered(CK_EDIT_CTRL, 602));
    // Gives the edit control the keyboard focus. The typed character names no target and goes to
    // the control that has it.
    ClickOn(edit);
    plat::input::TypeChar('\r');
    Pump();
    // Exactly one entry, so the click that set the focus was not notified.
    ASSERT_EQ(framework.notifications.size(), 1u);
    const seamtest::Notification& n = framework.notifications[0];
    EXPECT_EQ(n.code, 514);
    EXPECT_EQ(n.key.typeName, "EditCtrl");
    EXPECT_EQ(n.key.id, 602);
    EXPECT_EQ(n.key.keyword, "KW_CHAT_PANEL_EDIT_CTRL");
}

TEST_F(Panels, without_a_framework_object_nothing_is_notified_and_events_answer_0)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    auto* inner = static_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 600));
    GUI* send = inner->GetRegistered(CK_BUTTON, 601);
    // The recording object is kept and put back right after the one call, so that the remaining
    // checks of this test can record again.
    FrameworkServices* saved = SetFrameworkServices(nullptr);
    EXPECT_EQ(inner->OnEvent(send, EV_BUTTON_CLICK, 1, 0), 0);
    SetFrameworkServices(saved);
    EXPECT_TRUE(framework.notifications.empty());
    // Other codes and senders that are not registered buttons: nothing.
    EXPECT_EQ(inner->OnEvent(send, EV_CHECK_CHANGED, 1, 0), 0);
    // The root is not a button registered with the inner panel. In the line below the sender is a
    // real button, but it is registered with the inner panel and not with the root.
    EXPECT_EQ(inner->OnEvent(root, EV_BUTTON_CLICK, 1, 0), 0);
    EXPECT_EQ(root->OnEvent(send, EV_BUTTON_CLICK, 1, 0), 0);
    EXPECT_TRUE(framework.notifications.empty());
    // Also answers 0, though this one is notified. The result therefore cannot tell the cases
    // apart, only the number of recorded notifications can.
    EXPECT_EQ(inner->OnEvent(send, EV_BUTTON_CLICK, 1, 0), 0);
    EXPECT_EQ(framework.notifications.size(), 1u);
}

TEST_F(Panels, two_buttons_with_one_id_are_both_shown_and_only_the_first_notifies)
{
    uiPanel* root = Build(layouttest::DuplicateIdLayout());
    ASSERT_EQ(root->GetChildCount(), 2);
    GUI* first = root->GetChild(0);
    GUI* second = root->GetChild(1);
    // The first button built keeps the id. The second is a child like any other but is not
    // registered, and a click on an unregistered sender is not passed on.
    EXPECT_EQ(root->GetRegistered(CK_BUTTON, 5), first);
    EXPECT_EQ(first->IsVisible(), 1);
    EXPECT_EQ(second->IsVisible(), 1);
    ClickOn(second);
    EXPECT_TRUE(framework.notifications.empty());
    plat::AdvanceTestClock(1000);
    ClickOn(first);
    ASSERT_EQ(framework.notifications.size(), 1u);
    EXPECT_EQ(framework.notifications[0].key.keyword, "KW_FIRST");
    // A reload lets both go back to the pool.
    root->DestroyChildren();
    EXPECT_EQ(root->GetChildCount(), 0);
    // Children are released by their place in the tree and not by registration; otherwise the
    // second button would be missing here.
    EXPECT_EQ(GetControlPool(POOL_BUTTON).GetCount(), 2);
}

TEST_F(Panels, a_size_change_lays_the_children_out_again)
{
    uiPanel* root = Build(layouttest::EveryKindLayout());
    GUI* label = root->GetRegistered(CK_TEXT_CTRL, 6);
    // Setting the size is enough, with no separate call to lay out. The label stays 100 before the
    // right edge, at 400 - 100 = 300, and keeps its width of 96, while the centred control moves
    // to 185 + 5 = 190.
    ASSERT_EQ(root->SetSize(400, 300), 1);
    EXPECT_EQ(label->GetX(), 300);
    EXPECT_EQ(label->GetWidth(), 96);
    GUI* plain = root->GetRegistered(CK_GUI, 1);
    EXPECT_EQ(plain->GetX(), (400 - 30) / 2 + 5);
}

// A control with a native window of its own, standing in for a web view.
class NativeProbe : public GUI, public NativeWindowFollower
{
public:
    // Records each call in order and reports success, so a test sees both the values and how often
    // it was called.
    int ShowNative(bool show) override
    {
        shows.push_back(show);
        return 1;
    }
    void OnDragMoved() override { ++dragMoves; }
    std::vector<int> shows;
    int dragMoves = 0;
};

TEST_F(Panels, native_windows_follow_the_panel_through_nested_panels)
{
    // Web views come from their pools: the probes wait there.
    auto* outerView = new NativeProbe;
    auto* innerView = new NativeProbe;
    ASSERT_EQ(outerView->Create("probe1", 1, 1, nullptr, 0), 1);
    ASSERT_EQ(innerView->Create("probe2", 1, 1, nullptr, 0), 1);
    // The pools are first in, first out and empty at this point, so the build below takes the
    // probes instead of making real web views.
    GetControlPool(POOL_RICH_VIEW).Release(outerView);
    GetControlPool(POOL_HTML_VIEW).Release(innerView);
    // Puts the second probe one level deeper, so that it can be reached only if the inner panel
    // passes the calls on.
    LayoutElement inner = LayoutNode("CfgGui", "2").Set("Caption", "inner");
    inner.Add(LayoutNode("HtmlView", "3").Set("Caption", "web"));
    uiPanel* root = Build(Document({Group(0, {LayoutNode("RichView", "1").Set("Caption", "chat"), inner})}));
    // Makes sure that the probe was really taken; otherwise the counts below would say nothing
    // about the panel.
    ASSERT_EQ(root->GetRegistered(CK_RICH_VIEW, 1), outerView);
    // Building may already have shown the views. After clearing, the lists hold only the two calls
    // that follow, and comparing them whole also rules out repeated calls.
    outerView->shows.clear();
    innerView->shows.clear();
    root->Show(0);
    root->Show(1);
    EXPECT_EQ(outerView->shows, (std::vector<int>{0, 1}));
    EXPECT_EQ(innerView->shows, (std::vector<int>{0, 1}));
    root->OnDragMoved();
    EXPECT_EQ(outerView->dragMoves, 1);
    EXPECT_EQ(innerView->dragMoves, 1);
}

TEST_F(Panels, a_child_that_fails_ends_the_build_and_the_ones_before_stay)
{
    // The middle node names an animation that is not registered, so its creation fails between two
    // that would succeed.
    LayoutElement doc = Document({Group(0, {LayoutNode("Gui", "1").Set("Caption", "before"),
                                            LayoutNode("Button", "2").Set("Caption", "broken").Set("Res", "paneltest.nosuch"),
                                            LayoutNode("Gui", "3").Set("Caption", "after")})});
    uiPanel* root = Build(doc, 0, 0);
    EXPECT_NE(root->GetRegistered(CK_GUI, 1), nullptr);
    EXPECT_EQ(root->GetRegistered(CK_BUTTON, 2), nullptr);
    // The build stops at the failure and does not go on to the next node.
    EXPECT_EQ(root->GetRegistered(CK_GUI, 3), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1);
}

TEST_F(Panels, a_new_control_needs_the_node_s_caption_for_its_name)
{
    // The pools are empty, so the control would have to be made new, and without a caption there
    // is no name to create it with.
    uiPanel* root = Build(Document({Group(0, {LayoutNode("Gui", "1")})}), 0, 0);
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(Panels, a_panel_without_a_node_builds_nothing)
{
    auto* panel = new uiPanel;
    ASSERT_EQ(panel->Create("lonely", 10, 10, nullptr, 0), 1);
    ASSERT_EQ(kernel->AppendChild(panel, 0, 0), 1);
    // No node is refused with 0, and the calls after it must cope with its absence: those with a
    // result answer 0 and the others leave the panel as it is.
    EXPECT_EQ(panel->SetConfig(nullptr), 0);
    EXPECT_EQ(panel->CreateChildren(), 0);
    panel->DestroyChildren();
    panel->ApplyChildLayouts();
    EXPECT_EQ(panel->Reload(nullptr), 0);
    EXPECT_EQ(panel->GetChildCount(), 0);
    EXPECT_EQ(panel->GetConfig(), nullptr);
}

TEST_F(Panels, the_framework_empties_the_pools_and_the_groups_when_it_goes)
{
    uiPanel* root = Build(layouttest::TwoGroupLayout());
    root->DestroyChildren();
    // Makes sure there is something to empty; with empty pools the loop below would pass by
    // itself.
    ASSERT_GT(GetControlPool(POOL_BUTTON).GetCount(), 0);
    {
        // Hides the fixture's member of the same name. The block exists for its end, where this
        // object is destroyed, and that is what empties the pools and drops the config groups.
        kvtools::QuietHandlers<Framework> framework;
    }
    for (int pool = 0; pool < POOL_COUNT; ++pool)
        EXPECT_EQ(GetControlPool(pool).GetCount(), 0) << pool;
    EXPECT_EQ(GetConfigGroupCount(), 0);
}

} // namespace

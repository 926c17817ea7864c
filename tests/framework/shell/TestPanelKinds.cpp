// The panel kinds of the layout in a headless window of the real kernel:
// the title bar's drag, maximise, restore and close, and the item view's
// pages of item cases with their icons and counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CoreTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Image32.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceName.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/LayoutTestSupport.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/RunFramework.h"
#include "framework/shell/uiItemViewPanel.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using layouttest::Document;
using layouttest::Group;
using layouttest::LayoutElement;
using layouttest::LayoutNode;

// The tests build small layouts in code, let the control pools turn them into panels in a headless
// window, and then work them with mouse input. Helpers make the layout nodes and the owned props;
// the fixture owns the window, the clock and the recorders. Input goes through the platform's
// message queue and is pumped at once, so a check can follow directly on a click or a move. What
// happened is read from the controls, the window's rectangle, the window journal, the recorded
// framework notifications or the log.
LayoutElement Button(const char* id, const char* keyword, const char* offset)
{
    return LayoutNode("Button", id)
        .Set("Caption", keyword)
        .Set("Keyword", keyword)
        .Set("Res", "kindtest.button")
        .Set("Offset", offset)
        .Set("Size", "0, 0");
}

LayoutElement TitleBar()
{
    // The bar spans the window's 640 pixels. Restore and maximise share the offset 580, 5 because
    // only one of the two is shown at a time; a click there reaches whichever is visible.
    LayoutElement title =
        LayoutNode("CfgTitleBar", "501").Set("Caption", "标题栏").Set("Keyword", "KW_TITLE_BAR").Set("Size", "640, 30");
    title.Add(Button("502", "KW_TITLE_BAR_BTN_CLOSE", "610, 5"));
    title.Add(Button("503", "KW_TITLE_BAR_BTN_RESTORE", "580, 5"));
    title.Add(Button("504", "KW_TITLE_BAR_BTN_MAXIMIZE", "580, 5"));
    title.Add(Button("505", "KW_TITLE_BAR_BTN_MINIMIZE", "550, 5"));
    return title;
}

// An item view of `cases` cases, listed with their ids from the highest
// down, so that their order by id is not the file's.
LayoutElement ItemView(int cases)
{
    LayoutElement view = LayoutNode("CfgItemView", "530")
                             .Set("Caption", "道具栏")
                             .Set("Keyword", "KW_ITEM_VIEW")
                             .Set("Offset", "0, 100")
                             .Set("Size", "300, 40");
    view.Add(Button("531", "KW_ITEM_VIEW_BTN_PREV", "0, 0"));
    // For five cases the ids run from 540 down to 536 in the file, while the offsets still grow
    // with the id: 536 is at x = 30 and 540 at 30 + 40 * 4 = 190. Cases are 36 wide, which leaves
    // 4 between neighbours, and the fifth ends at 226, before the next button at 240.
    for (int i = cases - 1; i >= 0; --i) {
        LayoutElement item = LayoutNode("CfgItemCase", std::to_string(536 + i))
                                 .Set("Caption", "道具" + std::to_string(i + 1))
                                 .Set("Keyword", "KW_ITEM_CASE")
                                 .Set("Offset", std::to_string(30 + 40 * i) + ", 0")
                                 .Set("Size", "36, 36");
        // Each case has an icon with the same id, 535. That does not clash, because a control is
        // registered with the panel that holds it and each case is a panel of its own. The icon
        // covers 2 to 34 of the case in both directions, so a mouse over the middle of a case is
        // over its icon too.
        item.Add(LayoutNode("Gui", "535")
                     .Set("Caption", "道具图标")
                     .Set("Keyword", "KW_ITEM_CASE_IMG")
                     .Set("Capture", "0")
                     .Set("Offset", "2, 2")
                     .Set("Size", "32, 32"));
        view.Add(item);
    }
    view.Add(Button("532", "KW_ITEM_VIEW_BTN_NEXT", "240, 0"));
    return view;
}

// Makes the props a player owns, in the order given and with repeats kept as entries of their own.
// The count is derived from the id, its last digit plus one, so that a test can tell whose count
// it sees: 50 has 1, 51 has 2, 99 has 10. The list has to fit the arrays of PropsData.
PropsData Owned(std::initializer_list<int> ids)
{
    // The zeroed propCount is also the index of the next entry in the loop, so it has to start at
    // 0.
    PropsData d{};
    for (int id : ids) {
        d.propIds[d.propCount] = id;
        d.propCounts[d.propCount] = id % 10 + 1;
        ++d.propCount;
    }
    return d;
}

// One kernel with one shown window of 640 by 480, on a clock that moves only when a test says so.
// The destructor puts back the state that outlives a test: the kernels, the pools, the start-up
// size and the clock.
class PanelKinds : public ::testing::Test {
protected:
    PanelKinds()
    {
        // Checked with EXPECT and not ASSERT, since a fatal assertion returns from the function
        // and cannot be used in a constructor.
        EXPECT_EQ(kerneltest::EnsureHandlePools(), 1);
        // With the test clock, whether two presses make a double click depends on AdvanceTestClock
        // alone and not on how fast the machine runs.
        plat::UseTestClock(100000);
        kernel = new GuiKernel(&wnd);
        hwnd = kernel->CreateNativeWindow("panel kinds", 640, 480, GWF_POPUP | GWF_DBLCLKS, nullptr);
        EXPECT_NE(hwnd, nullptr);
        plat::ShowWindow(hwnd, plat::SW_SHOW);
        Pump();
        // The resource that Button() names in its nodes. It has to be registered before a layout
        // with buttons is built, because a button whose animation is unknown fails the build.
        animations.Add("kindtest.button", {{20, 10}, {20, 10}, {20, 10}, {20, 10}});
        // The size a maximised window goes back to when it is restored.
        SetStartupWindowSize(640, 480);
    }
    ~PanelKinds() override
    {
        // The kernel was made with the address of wnd, and wnd with that of the journal. This body
        // runs before the members are destroyed, so both still exist while the kernel goes.
        DestroyAllKernels();
        ClearControlPools();
        SetStartupWindowSize(0, 0);
        plat::UseRealClock();
    }

    // The root is as large as the window, so that layout offsets can be used directly as the
    // client coordinates of a click.
    uiPanel* Build(const LayoutElement& doc) { return files.BuildPanel(kernel, doc, 640, 480); }
    void Pump()
    {
        // Runs until the queue is empty, including messages that handlers post meanwhile. A quit
        // message is dropped instead of ending the loop, so what is queued behind it is still
        // dispatched.
        plat::MSG msg{};
        while (plat::PeekMessageA(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
            if (msg.message == plat::WM_QUIT)
                continue;
            plat::TranslateMessage(&msg);
            plat::DispatchMessageA(&msg);
        }
    }
    // Pumps after the input, so that the handlers have run when this returns.
    void Mouse(bool down, int x, int y)
    {
        plat::input::MouseButton(hwnd, plat::input::Button::Left, down, x, y);
        Pump();
    }
    void MoveTo(int x, int y)
    {
        plat::input::MouseMove(hwnd, x, y);
        Pump();
    }
    // Clicks the middle of a control: one of 20 by 10 at (610, 5) is hit at (620, 10). The move
    // comes first, so the mouse is already over the control when the button goes down. The control
    // has to be visible and have a size.
    void ClickOn(const GUI* control)
    {
        const int x = control->GetAbsX() + control->GetWidth() / 2, y = control->GetAbsY() + control->GetHeight() / 2;
        MoveTo(x, y);
        Mouse(true, x, y);
        Mouse(false, x, y);
        plat::AdvanceTestClock(1000); // no double click with the next
    }
    // The window's place as the headless backend has it. An unknown window gives an empty
    // rectangle, so that a comparison fails instead of a null pointer being followed.
    plat::RECT Client() const
    {
        const auto* shown = plat::headless::Current()->Window(hwnd);
        return shown ? shown->client : plat::RECT{};
    }

    // Members are made in this order and destroyed in the reverse. The journal has to stand before
    // wnd, which takes its address, and the platform scope, being first, outlasts everything below
    // it.
    ctltest::PlatformScope platform;
    kerneltest::Journal journal;
    kerneltest::TestWnd wnd{&journal};
    GuiKernel* kernel = nullptr;
    plat::HWND hwnd = nullptr;
    ctltest::Animations animations;
    layouttest::LayoutFiles files;
    seamtest::RecordingFrameworkServices framework;
};

// Null if the control registered under 501 is not a title bar panel, or if there is none. The root
// itself is not checked.
uiTitleBarPanel* TitleOf(uiPanel* root) { return dynamic_cast<uiTitleBarPanel*>(root->GetRegistered(CK_CFG_TITLE_BAR, 501)); }

} // namespace

// [title bar] -------------------------------------------------------------------

TEST_F(PanelKinds, the_title_bar_starts_restored_with_the_maximise_button_shown)
{
    uiTitleBarPanel* title = TitleOf(Build(Document({Group(0, {TitleBar()})})));
    ASSERT_NE(title, nullptr);
    // The title bar reports the class of a plain GUI, so the runtime class cannot tell it apart;
    // TitleOf needs the dynamic_cast for that.
    EXPECT_EQ(title->GetRuntimeClass(), &GUI::kClass);
    EXPECT_EQ(title->IsMaximized(), 0);
    EXPECT_EQ(title->GetRegistered(CK_BUTTON, 503)->IsVisible(), 0);
    EXPECT_EQ(title->GetRegistered(CK_BUTTON, 504)->IsVisible(), 1);
}

TEST_F(PanelKinds, maximising_twice_changes_only_the_buttons_the_second_time)
{
    uiTitleBarPanel* title = TitleOf(Build(Document({Group(0, {TitleBar()})})));
    GUI* restore = title->GetRegistered(CK_BUTTON, 503);
    GUI* maximize = title->GetRegistered(CK_BUTTON, 504);
    // The result is 1 for the call that moves the window and, further down, also for the one that
    // finds it maximised already.
    EXPECT_EQ(title->SetMaximized(1), 1);
    // The headless work area is 1280 x 984 from (0, 0).
    EXPECT_EQ(Client().left, 0);
    EXPECT_EQ(Client().top, 0);
    EXPECT_EQ(Client().right, 1280);
    EXPECT_EQ(Client().bottom, 984);
    EXPECT_EQ(restore->IsVisible(), 1);
    EXPECT_EQ(maximize->IsVisible(), 0);

    // Moved meanwhile, and the buttons shown wrongly: the second call puts
    // the buttons right and leaves the window where it is.
    ASSERT_NE(plat::SetWindowPos(hwnd, nullptr, 5, 6, 300, 200, 0), 0);
    restore->Show(0);
    maximize->Show(1);
    EXPECT_EQ(title->SetMaximized(1), 1);
    // Still the place set by hand. A second maximising would have given 0 and 1280 here.
    EXPECT_EQ(Client().left, 5);
    EXPECT_EQ(Client().right - Client().left, 300);
    EXPECT_EQ(restore->IsVisible(), 1);
    EXPECT_EQ(maximize->IsVisible(), 0);
    EXPECT_EQ(title->IsMaximized(), 1);
}

TEST_F(PanelKinds, a_double_click_on_a_maximised_title_bar_restores_the_start_up_size_centred)
{
    uiTitleBarPanel* title = TitleOf(Build(Document({Group(0, {TitleBar()})})));
    ASSERT_EQ(title->SetMaximized(1), 1);
    // Two presses on the bar, away from its buttons, within the double-click
    // time: the first starts a drag that its release ends at once.
    Mouse(true, 100, 10);
    Mouse(false, 100, 10);
    // The clock has not moved since the first press, so this one counts as the second half of a
    // double click.
    Mouse(true, 100, 10);
    Mouse(false, 100, 10);
    EXPECT_EQ(title->IsMaximized(), 0);
    // Centred in the work area and not in the place before maximising: left is 320 and top is 248.
    EXPECT_EQ(Client().left, (1280 - 640) / 2);
    EXPECT_EQ(Client().top, (984 - 480) / 2);
    EXPECT_EQ(Client().right - Client().left, 640);
    EXPECT_EQ(Client().bottom - Client().top, 480);
    EXPECT_EQ(title->GetRegistered(CK_BUTTON, 503)->IsVisible(), 0);
    EXPECT_EQ(title->GetRegistered(CK_BUTTON, 504)->IsVisible(), 1);
    // A third one maximises again.
    plat::AdvanceTestClock(1000);
    Mouse(true, 100, 10);
    Mouse(false, 100, 10);
    Mouse(true, 100, 10);
    Mouse(false, 100, 10);
    EXPECT_EQ(title->IsMaximized(), 1);
    EXPECT_EQ(Client().right, 1280);
}

TEST_F(PanelKinds, dragging_the_title_bar_moves_the_window_until_the_button_is_released)
{
    Build(Document({Group(0, {TitleBar()})}));
    // Puts the window at a known place, so that client and screen coordinates can be converted by
    // hand: the press at (200, 10) below is the screen point (300, 60).
    ASSERT_NE(plat::SetWindowPos(hwnd, nullptr, 100, 50, 640, 480, 0), 0);
    MoveTo(200, 10);
    Mouse(true, 200, 10);
    EXPECT_EQ(plat::GetCaptionDragWindow(), hwnd);
    // The screen point is now (360, 110), so the window goes from (100, 50) to (160, 90).
    MoveTo(260, 50); // 60 right, 40 down
    EXPECT_EQ(Client().left, 160);
    EXPECT_EQ(Client().top, 90);
    // In the moved window's coordinates: the screen point (310, 110), 10
    // right and 50 down of the press at (300, 60).
    MoveTo(150, 20);
    EXPECT_EQ(Client().left, 110);
    EXPECT_EQ(Client().top, 100);
    Mouse(false, 150, 20);
    EXPECT_EQ(plat::GetCaptionDragWindow(), nullptr);
    // Taken after the release. The move that follows must leave the window exactly here.
    const plat::RECT after = Client();
    MoveTo(300, 200);
    EXPECT_EQ(Client().left, after.left);
    EXPECT_EQ(Client().top, after.top);
    EXPECT_EQ(Client().right - Client().left, 640);
}

TEST_F(PanelKinds, the_close_button_closes_the_window_and_the_others_reach_the_framework)
{
    uiTitleBarPanel* title = TitleOf(Build(Document({Group(0, {TitleBar()})})));
    wnd.allowClose = 0; // the window stays for the rest of the test
    // Drops what building and showing the window have recorded, so that only the click's entries
    // are left to take.
    journal.Clear();
    ClickOn(title->GetRegistered(CK_BUTTON, 502));
    EXPECT_EQ(journal.Take({"queryclose"}), "wnd queryclose");
    // The close button is dealt with by the title bar and is not passed on, unlike the two clicked
    // next.
    EXPECT_TRUE(framework.notifications.empty());
    ClickOn(title->GetRegistered(CK_BUTTON, 504));
    ClickOn(title->GetRegistered(CK_BUTTON, 505));
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(framework.notifications.size(), 2u);
    EXPECT_EQ(framework.notifications[0].key.keyword, "KW_TITLE_BAR_BTN_MAXIMIZE");
    EXPECT_EQ(framework.notifications[1].key.keyword, "KW_TITLE_BAR_BTN_MINIMIZE");
    EXPECT_EQ(framework.notifications[1].key.typeName, "Button");
    // The title bar itself does not maximise from its button: that is the
    // framework's to do.
    EXPECT_EQ(title->IsMaximized(), 0);
}

// [item view] -------------------------------------------------------------------

namespace {

// The prop ids the cases show, in case order, with 0 for an empty case. Whether a case is filled
// is judged by the text of its count label and not by its prop id, so three props over five cases
// read as 60, 61, 62, 0, 0.
std::vector<int> Shown(uiItemViewPanel* view)
{
    std::vector<int> ids;
    for (int i = 0; i < view->GetItemCount(); ++i) {
        uiItemCasePanel* item = view->GetItemAt(i);
        const bool filled = item->GetCountLabel()->GetTextLength() > 0;
        ids.push_back(filled ? item->GetPropId() : 0);
    }
    return ids;
}

} // namespace

TEST_F(PanelKinds, pages_of_seven_props_over_five_cases)
{
    // With the textures registered under the names the cases look for, no icon has to come from a
    // file.
    for (int id = 50; id <= 56; ++id)
        animations.AddTexture("Items.Icons_" + std::to_string(id));
    uiPanel* root = Build(Document({Group(0, {ItemView(5)})}));
    auto* view = dynamic_cast<uiItemViewPanel*>(root->GetRegistered(CK_CFG_ITEM_VIEW, 530));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetItemCount(), 5);
    // Cases in the order of their ids, whatever the file's.
    EXPECT_EQ(view->GetItemAt(0), view->GetRegistered(CK_CFG_ITEM_CASE, 536));
    EXPECT_EQ(view->GetItemAt(4), view->GetRegistered(CK_CFG_ITEM_CASE, 540));
    // An index past either end gives null, not the nearest case.
    EXPECT_EQ(view->GetItemAt(5), nullptr);
    EXPECT_EQ(view->GetItemAt(-1), nullptr);

    // Seven props with the counts 1 to 7. Over five cases the first one shown can be at most 7 - 5
    // = 2.
    const PropsData own = Owned({50, 51, 52, 53, 54, 55, 56});
    view->GetLibrary().SetOwnProps(&own);
    EXPECT_EQ(Shown(view), (std::vector<int>{50, 51, 52, 53, 54}));
    GUI* prev = view->GetRegistered(CK_BUTTON, 531);
    GUI* next = view->GetRegistered(CK_BUTTON, 532);
    ClickOn(prev);
    // Already at the start, so the previous button has nothing to do.
    EXPECT_EQ(view->GetFirstShown(), 0u);
    // A click moves the view by one prop, not by the five that are shown.
    ClickOn(next);
    EXPECT_EQ(Shown(view), (std::vector<int>{51, 52, 53, 54, 55}));
    ClickOn(next);
    EXPECT_EQ(Shown(view), (std::vector<int>{52, 53, 54, 55, 56}));
    ClickOn(next);
    // The limit of 2 is reached and the third click is without effect, so the last case never runs
    // empty.
    EXPECT_EQ(view->GetFirstShown(), 2u);
    EXPECT_EQ(Shown(view), (std::vector<int>{52, 53, 54, 55, 56}));
    ClickOn(prev);
    EXPECT_EQ(Shown(view), (std::vector<int>{51, 52, 53, 54, 55}));
    // Paging is the view's own: no notification.
    EXPECT_TRUE(framework.notifications.empty());
    // Each case shows its icon and its count.
    uiItemCasePanel* first = view->GetItemAt(0);
    // The first case now shows 51, whose count is 51 % 10 + 1 = 2.
    EXPECT_STREQ(first->GetCountLabel()->GetText(), "2");
    EXPECT_STREQ(first->GetImage()->GetResourceBinding()->name, "Items.Icons_51");
    // A change of the own props starts from the first again.
    view->GetLibrary().SetOwnProps(&own);
    EXPECT_EQ(view->GetFirstShown(), 0u);
}

TEST_F(PanelKinds, fewer_props_than_cases_leave_the_rest_empty_and_every_page_at_0)
{
    for (int id : {60, 61, 62})
        animations.AddTexture("Items.Icons_" + std::to_string(id));
    uiPanel* root = Build(Document({Group(0, {ItemView(5)})}));
    auto* view = dynamic_cast<uiItemViewPanel*>(root->GetRegistered(CK_CFG_ITEM_VIEW, 530));
    // Five props first, so that all cases are filled. The three that follow then have to clear the
    // last two cases and not merely leave them untouched.
    const PropsData five = Owned({60, 61, 62, 60, 61});
    view->GetLibrary().SetOwnProps(&five);
    const PropsData three = Owned({60, 61, 62});
    view->GetLibrary().SetOwnProps(&three);
    EXPECT_EQ(Shown(view), (std::vector<int>{60, 61, 62, 0, 0}));
    // An emptied case also gives up its icon: the binding stays, but its name is empty.
    EXPECT_EQ(view->GetItemAt(3)->GetImage()->GetResourceBinding()->name[0], '\0');
    // Three props fit in five cases, so there is no later page and the click must change nothing.
    ClickOn(view->GetRegistered(CK_BUTTON, 532));
    EXPECT_EQ(view->GetFirstShown(), 0u);
    EXPECT_EQ(Shown(view), (std::vector<int>{60, 61, 62, 0, 0}));
}

TEST_F(PanelKinds, an_icon_is_loaded_from_its_file_and_a_missing_one_logs_while_the_others_fill)
{
    coretest::LogCapture log;
    // The three props stand for three ways an icon can go: 70 is registered already, 71 exists
    // only as a file, and 99 has neither.
    animations.AddTexture("Items.Icons_70");
    {
        Image32 icon(32, 32, 0xFF20A040u);
        // The resource directory is a Windows path, so it is turned into one of the host before
        // the folders are made. They have to exist before the image is saved.
        std::filesystem::create_directories(coretest::HostOfWin(GetResourceDirectory()) / "Res" / "Items");
        // Appended without a separator, so the resource directory has to end with one.
        const std::string path = std::string(GetResourceDirectory()) + "Res\\Items\\71.png";
        ASSERT_EQ(icon.SavePng(path.c_str()), 1);
    }
    uiPanel* root = Build(Document({Group(0, {ItemView(3)})}));
    auto* view = dynamic_cast<uiItemViewPanel*>(root->GetRegistered(CK_CFG_ITEM_VIEW, 530));
    const PropsData own = Owned({70, 99, 71});
    view->GetLibrary().SetOwnProps(&own);
    EXPECT_EQ(view->GetItemAt(0)->GetPropId(), 70);
    EXPECT_EQ(view->GetItemAt(1)->GetCountLabel()->GetTextLength(), 0); // 99 has no icon
    // The failure of the case before does not stop the filling, and the failed prop keeps its
    // place instead of letting 71 move up.
    EXPECT_EQ(view->GetItemAt(2)->GetPropId(), 71);
    // Loading from the file registers the texture under the icon's name. It would stay for later
    // tests, which is why it is removed at the end.
    EXPECT_EQ(ResourceExists(RESOURCE_TEXTURE, "Items.Icons_71"), 1);
    EXPECT_STREQ(view->GetItemAt(2)->GetImage()->GetResourceBinding()->name, "Items.Icons_71");
    EXPECT_TRUE(log.Contains("SetItem LoadResourceFromFile error:name=Items.Icons_99,path="));
    EXPECT_TRUE(log.Contains("Res\\Items\\99.png"));
    (void)RemoveResource(RESOURCE_TEXTURE, "Items.Icons_71");
}

TEST_F(PanelKinds, the_count_shows_while_the_mouse_is_over_a_case)
{
    animations.AddTexture("Items.Icons_50");
    uiPanel* root = Build(Document({Group(0, {ItemView(2)})}));
    auto* view = dynamic_cast<uiItemViewPanel*>(root->GetRegistered(CK_CFG_ITEM_VIEW, 530));
    const PropsData own = Owned({50});
    view->GetLibrary().SetOwnProps(&own);
    uiItemCasePanel* item = view->GetItemAt(0);
    uiTextCtrl* label = item->GetCountLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->GetName(), "ItemCount");
    EXPECT_EQ(label->GetX(), 3);
    EXPECT_EQ(label->GetY(), 3);
    EXPECT_EQ(label->IsVisible(), 0);
    EXPECT_EQ(label->IsEnabled(), 0);
    EXPECT_EQ(label->GetTextColor(), 0xff000000u);
    // Inside the case of 36 by 36, and over its icon as well.
    MoveTo(item->GetAbsX() + 20, item->GetAbsY() + 20);
    EXPECT_EQ(label->IsVisible(), 1);
    EXPECT_EQ(item->GetChild(item->GetChildCount() - 1), label); // in front of the icon
    EXPECT_STREQ(label->GetText(), "1");
    // Far below the view, which spans 100 to 140 from the top, so the mouse leaves the case.
    MoveTo(5, 400);
    EXPECT_EQ(label->IsVisible(), 0);
}

TEST_F(PanelKinds, a_view_or_case_without_a_node_only_logs)
{
    coretest::LogCapture log;
    // Neither object has a layout node, a parent or a kernel. The calls have to return all the
    // same: Refresh with a log line, SetItem with 0 and GetItemAt with null.
    uiItemViewPanel view;
    view.Refresh();
    EXPECT_TRUE(log.Contains("m_lpPanelConfig is NULL"));
    uiItemCasePanel item;
    EXPECT_EQ(item.SetItem(50, 1), 0);
    EXPECT_EQ(view.GetItemAt(0), nullptr);
}

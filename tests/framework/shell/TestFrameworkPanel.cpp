// The root panel in a headless window of the real kernel: its finders by
// kind and keyword, the props library loaded after its children, chat lines
// through its writer, and the chat edit's text.
#include <gtest/gtest.h>

#include <string>

#include "FrameworkTestSupport.h"
#include "engine/core/CoreTestUtil.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/KernelTestSupport.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/LayoutTestSupport.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/uiItemViewPanel.h"
#include "framework/shell/uiTitleBarPanel.h"
#include "framework/shell/uiUserList.h"
#include "tools/roomdata/RoomDataWriter.h"

namespace {

using layouttest::Document;
using layouttest::Group;
using layouttest::LayoutElement;
using layouttest::LayoutNode;

// The well-known controls under ids of their own (ids are not compared),
// some inside a plain panel, beside decoys with a right keyword and the
// wrong kind.
LayoutElement WellKnownLayout()
{
    LayoutElement inner = LayoutNode("CfgGui", "900").Set("Caption", "inner");
    inner.Add(LayoutNode("RichView", "79").Set("Caption", "聊天记录").Set("Keyword", "KW_CHAT_PANEL_RICH_VIEW"));
    inner.Add(LayoutNode("EditCtrl", "80").Set("Caption", "聊天输入").Set("Keyword", "KW_CHAT_PANEL_EDIT_CTRL"));
    LayoutElement view = LayoutNode("CfgItemView", "78").Set("Caption", "道具栏").Set("Keyword", "KW_ITEM_VIEW");
    LayoutElement list = LayoutNode("UserList", "77").Set("Caption", "用户列表").Set("Keyword", "KW_USER_LIST");
    // The scroll bar names the animation that the fixture's constructor registers, so the two
    // names must stay the same.
    list.Add(LayoutElement{"ScrollBar", {{"ResHor", "fptest.bar"}, {"ResVer", "fptest.bar"}}, {}});
    // The decoys stand before the real controls in the document, so a finder that took the first
    // matching keyword without checking the kind would return a decoy.
    return Document({Group(0, {LayoutNode("Gui", "501").Set("Caption", "decoy").Set("Keyword", "KW_TITLE_BAR"),
                               LayoutNode("Gui", "520").Set("Caption", "decoy2").Set("Keyword", "KW_USER_LIST"),
                               LayoutNode("CfgTitleBar", "9001").Set("Caption", "标题栏").Set("Keyword", "KW_TITLE_BAR"),
                               list, view, inner})});
}

class FrameworkPanelTest : public kerneltest::KernelFixture {
protected:
    FrameworkPanelTest()
    {
        animations.Add("fptest.bar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{8, 8}));
        // The writer is installed before a test builds its panel, because a panel made while none
        // is installed has no writer.
        fwtest::RecordingChatWriter::Install();
    }
    ~FrameworkPanelTest() override
    {
        // This body runs before the members and the kernel fixture are destroyed, so the
        // animations, files and services still exist while the kernels and their controls go.
        DestroyAllKernels();
        ClearControlPools();
        fwtest::RecordingChatWriter::Uninstall();
    }
    // Loads the layout, then makes a panel from its group 0 and creates the children. The group is
    // looked up only after the load, and the panel is configured and in the kernel before its
    // children are made. The checks are EXPECT because gtest's ASSERT needs a function returning
    // void. Tests do not delete the returned panel.
    FrameworkPanel* Build(const LayoutElement& doc)
    {
        EXPECT_EQ(files.Load(doc), 1);
        auto* panel = new FrameworkPanel;
        EXPECT_EQ(panel->Create("标题栏", 1, 1, nullptr, 0), 1);
        EXPECT_EQ(panel->SetConfig(FindConfigGroup(0)), 1);
        EXPECT_EQ(kernel->AppendChild(panel, 0, 0), 1);
        EXPECT_EQ(panel->CreateChildren(), 1);
        return panel;
    }

    ctltest::Animations animations;
    layouttest::LayoutFiles files;
    seamtest::RecordingFrameworkServices framework;
    coretest::LogCapture log;
};

} // namespace

TEST_F(FrameworkPanelTest, the_finders_go_by_kind_and_keyword_whatever_the_ids)
{
    FrameworkPanel* root = Build(WellKnownLayout());
    EXPECT_EQ(root->GetRuntimeClass(), &GUI::kClass);
    // The chat controls are registered with this inner panel, not with the root, so the root's
    // chat finders have to search below their own level.
    auto* inner = dynamic_cast<uiPanel*>(root->GetRegistered(CK_CFG_GUI, 900));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(root->GetTitleBar(), root->GetRegistered(CK_CFG_TITLE_BAR, 9001));
    // Two nulls would also compare equal, so each finder is checked for a result as well as for
    // the right one.
    EXPECT_NE(root->GetTitleBar(), nullptr);
    EXPECT_EQ(root->GetUserList(), root->GetRegistered(CK_USER_LIST, 77));
    EXPECT_NE(root->GetUserList(), nullptr);
    EXPECT_EQ(root->GetItemView(), root->GetRegistered(CK_CFG_ITEM_VIEW, 78));
    EXPECT_NE(root->GetItemView(), nullptr);
    EXPECT_EQ(root->GetChatView(), inner->GetRegistered(CK_RICH_VIEW, 79));
    EXPECT_NE(root->GetChatView(), nullptr);
    EXPECT_EQ(root->GetChatEdit(), inner->GetRegistered(CK_EDIT_CTRL, 80));
    EXPECT_NE(root->GetChatEdit(), nullptr);

    // A layout without them: every finder answers null.
    FrameworkPanel* bare = Build(Document({Group(0, {LayoutNode("Gui", "1").Set("Caption", "only")})}));
    EXPECT_EQ(bare->GetTitleBar(), nullptr);
    EXPECT_EQ(bare->GetUserList(), nullptr);
    EXPECT_EQ(bare->GetItemView(), nullptr);
    EXPECT_EQ(bare->GetChatView(), nullptr);
    EXPECT_EQ(bare->GetChatEdit(), nullptr);
    EXPECT_EQ(bare->SetChatEditText("x"), 0);
    // Without an edit the answer is null, while an edit that is empty gives an empty string.
    EXPECT_EQ(bare->TakeChatEditText(), nullptr);
}

TEST_F(FrameworkPanelTest, the_props_library_is_read_after_the_children_and_a_missing_file_is_only_logged)
{
    // No props file has been written yet. Build still succeeds, and the library merely stays
    // empty.
    FrameworkPanel* without = Build(WellKnownLayout());
    EXPECT_TRUE(log.Contains("Can't init item library!"));
    EXPECT_EQ(without->GetItemView()->GetLibrary().GetCatalogueSize(), 0);

    kvtools::PropsListFile props;
    props.lists.push_back({kvtools::PropsListProps("1", "玫瑰", "50"), kvtools::PropsListProps("2", "钻石", "51")});
    files.WriteText("Props.zip", kvtools::WritePropsList(props));
    // A second panel is needed because the library is read while a panel creates its children.
    FrameworkPanel* with = Build(WellKnownLayout());
    EXPECT_EQ(with->GetItemView()->GetLibrary().GetCatalogueSize(), 2);
    // The lookup goes by the third value of the entry, 51, and not by the first, 2.
    ASSERT_NE(with->GetItemView()->GetLibrary().FindProp(51), nullptr);
    EXPECT_EQ(with->GetItemView()->GetLibrary().FindProp(51)->name, "钻石");
}

TEST_F(FrameworkPanelTest, chat_lines_go_to_the_chat_view_through_the_writer)
{
    FrameworkPanel* root = Build(WellKnownLayout());
    ASSERT_NE(root->GetChatWriter(), nullptr);
    root->AppendChatText("系统", 0xFFFF0000u);
    root->AppendChatTextWithPrefix("你好", 0xFF00FF00u, "张三说:", 0);
    // The lines are kept by the writer's class, so they are read here without reaching into the
    // panel.
    const auto& lines = fwtest::RecordingChatWriter::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].view, root->GetChatView());
    EXPECT_EQ(lines[0].text, "系统");
    EXPECT_EQ(lines[0].colour, 0xFFFF0000u);
    EXPECT_EQ(lines[1].prefix, "张三说:");
    EXPECT_EQ(lines[1].prefixColour, 0u);
    EXPECT_EQ(lines[1].text, "你好");

    // A panel made without a writer writes nowhere.
    fwtest::RecordingChatWriter::Uninstall();
    // Made after the writer is gone and never put into a kernel, so the append must cope with
    // having neither a writer nor a chat view.
    FrameworkPanel lonely;
    EXPECT_EQ(lonely.GetChatWriter(), nullptr);
    lonely.AppendChatText("lost", 0);
}

TEST_F(FrameworkPanelTest, the_chat_edit_s_text_comes_back_with_only_its_angle_brackets_escaped)
{
    FrameworkPanel* root = Build(WellKnownLayout());
    uiEditCtrl* edit = root->GetChatEdit();
    ASSERT_EQ(root->SetChatEditText("<b>a&b \"q\" '你' >"), 1);
    // Setting the text also moves the keyboard focus to the edit.
    EXPECT_EQ(kernel->GetRoleHolder(ROLE_FOCUS), edit);
    // The ampersand, the quotes and the double-byte character come back unchanged. Each angle
    // bracket grows from one character to four.
    EXPECT_STREQ(root->TakeChatEditText(), "&lt;b&gt;a&b \"q\" '你' &gt;");
    EXPECT_STREQ(edit->GetText(), "<b>a&b \"q\" '你' >"); // the edit keeps its own
    // Null clears the edit just as an empty string does.
    ASSERT_EQ(root->SetChatEditText(nullptr), 1);
    EXPECT_STREQ(edit->GetText(), "");
    EXPECT_STREQ(root->TakeChatEditText(), "");
    // Text is put in first, so that the empty string that follows has something to clear.
    ASSERT_EQ(root->SetChatEditText("again"), 1);
    ASSERT_EQ(root->SetChatEditText(""), 1);
    EXPECT_STREQ(edit->GetText(), "");
}

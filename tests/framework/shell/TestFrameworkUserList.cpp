// The framework messages reaching the root panel's user list, over real
// loopback TCP from the scripted peer: the server's column layout, a row
// per user as records and states arrive, a leaving user's row, the own
// user's leave clearing every row, and a layout switch entering every
// player again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "UserListTestSupport.h"
#include "framework/net/Commands.h"
#include "framework/shell/FrameworkPanel.h"
#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiUserList.h"
#include "tools/peer/FrameworkMessages.h"

using fwtest::FrameworkFixture;
using kvtools::LayoutElement;
using kvtools::LayoutNode;
using Texts = std::vector<std::string>;

namespace {

// The launch record's own user (FrameworkFixture::WriteRecord).
constexpr std::uint32_t kOwnArea = 17, kOwnAccount = 900001;

LayoutElement UserListNode()
{
    LayoutElement list =
        LayoutNode("UserList", "520").Set("Caption", "用户列表").Set("Keyword", "KW_USER_LIST").Set("Size", "190, 140");
    list.Add(LayoutElement{
        "Header", {{"ResLeft", "fwul.left"}, {"ResMiddle", "fwul.middle"}, {"ResRight", "fwul.right"}}, {}});
    list.Add(LayoutElement{"ScrollBar", {{"ResHor", "fwul.bar"}, {"ResVer", "fwul.bar"}}, {}});
    return list;
}

fwmsg::UserRecord User(std::uint32_t area, std::uint32_t account, const char* nickname, std::int16_t status)
{
    fwmsg::UserRecord u{};
    u.areaId = static_cast<std::int32_t>(area);
    u.accountNumber = static_cast<std::int32_t>(account);
    std::strncpy(u.nickname, nickname, sizeof u.nickname - 1);
    u.sexCode = '1';
    u.status = status;
    return u;
}

class FrameworkUserList : public FrameworkFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"fwul.left", "fwul.middle", "fwul.right"})
            animations.Add(name, std::vector<ctltest::FrameSize>(9, ctltest::FrameSize{6, 18}));
        animations.Add("fwul.bar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{8, 8}));
        // Group 1: the same room after a layout switch.
        LayoutElement first = fwtest::StandardGroup(0, true);
        first.Add(UserListNode());
        LayoutElement second = fwtest::StandardGroup(1, true);
        second.Add(UserListNode());
        WriteLayout(layouttest::Document({first, second}));
        ASSERT_NE(Build(), nullptr);
        ASSERT_TRUE(LogIn());
        ASSERT_NE(List(), nullptr);
    }
    uiUserList* List() const { return framework->GetRootPanel()->GetUserList(); }
    void Send(std::uint16_t id, const WireBytes& data)
    {
        ASSERT_TRUE(peer->Send(CMDT_GAME_TOCLIENT, fwmsg::Carry(id, data)));
    }
    void Columns(const std::vector<std::uint8_t>& ids, const std::vector<std::int32_t>& widths, std::uint8_t count)
    {
        fwmsg::Columns columns{};
        columns.count = count;
        std::copy(ids.begin(), ids.end(), columns.ids);
        std::copy(widths.begin(), widths.end(), columns.widths);
        Send(fwmsg::kColumns, fwmsg::Encode(columns));
    }
    void Enter(std::uint32_t area, std::uint32_t account, const char* nickname, std::int16_t status,
               std::int16_t gameState)
    {
        Send(fwmsg::kUser, fwmsg::Encode(User(area, account, nickname, status)));
        Send(fwmsg::kState, fwmsg::Encode(fwmsg::StateRecord{static_cast<std::int32_t>(area),
                                                             static_cast<std::int32_t>(account), gameState}));
    }
    void Leave(std::uint32_t area, std::uint32_t account)
    {
        Send(fwmsg::kUserLeave, fwmsg::Encode(fwmsg::UserValue{static_cast<std::int32_t>(area),
                                                               static_cast<std::int32_t>(account), 0}));
    }
    Texts Row(std::uint32_t account, std::uint32_t area) const { return usertest::RowTexts(List(), account, area); }
};

} // namespace

TEST_F(FrameworkUserList, the_server_s_columns_make_the_header_and_each_user_a_row)
{
    Columns({2, 36, 22}, {80, 50, 50}, 3);
    Enter(7, 1001, "Alice", 1, fwmsg::kWaiting);
    Enter(7, 1002, "Bob", fwmsg::kLookerOnStatus, 0);
    ASSERT_TRUE(Until([&] { return Row(1002, 7) == Texts{"Bob", "旁观", "5"}; })) << Row(1002, 7).size();
    EXPECT_EQ(List()->GetGrid()->GetColumnCount(), 3);
    EXPECT_EQ(List()->GetGrid()->GetColumnWidth(0), 80);
    EXPECT_EQ(Row(1001, 7), (Texts{"Alice", "等待", "1"}));
    // A state change updates the row in place.
    Send(fwmsg::kState, fwmsg::Encode(fwmsg::StateRecord{7, 1001, fwmsg::kPlaying}));
    ASSERT_TRUE(Until([&] { return Row(1001, 7) == Texts{"Alice", "游戏", "1"}; }));
    EXPECT_EQ(List()->GetRowCount(), 2);
}

TEST_F(FrameworkUserList, a_layout_of_200_columns_from_the_wire_is_held_to_its_64_positions)
{
    std::vector<std::uint8_t> ids(64);
    std::vector<std::int32_t> widths(64);
    for (int i = 0; i < 64; ++i) {
        ids[i] = static_cast<std::uint8_t>(i);
        widths[i] = 40 + i;
    }
    Columns(ids, widths, 200);
    Enter(7, 1001, "Alice", 1, fwmsg::kWaiting);
    // Positions 0 to 36 have a definition, 37 to 63 none: 37 columns, and
    // the row's cells beyond the 64 positions are never written.
    ASSERT_TRUE(Until([&] { return Row(1001, 7).size() == 37u; }));
    EXPECT_EQ(List()->GetPositionCount(), 64);
    EXPECT_EQ(List()->GetGrid()->GetColumnWidth(36), 40 + 36);
    EXPECT_EQ(Row(1001, 7)[2], "Alice");
}

TEST_F(FrameworkUserList, columns_as_wide_as_the_wire_allows_are_held_to_what_a_window_reaches)
{
    // Side by side, three columns of 2^31 - 1 pixels would pass the int
    // range of the grid's geometry.
    Columns({2, 36, 22}, {INT32_MAX, INT32_MAX, INT32_MAX}, 3);
    Enter(7, 1001, "Alice", 1, fwmsg::kWaiting);
    ASSERT_TRUE(Until([&] { return Row(1001, 7).size() == 3u; }));
    uiListCtrl* grid = List()->GetGrid();
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(grid->GetColumnWidth(column), 32767) << column;
    EXPECT_EQ(grid->GetColumnHeader(2)->GetX(), 2 * 32767);
    EXPECT_EQ(grid->GetContentSize().cx, 3 * 32767 - grid->GetWidth());
}

TEST_F(FrameworkUserList, a_user_who_leaves_loses_his_row_and_the_own_user_s_leave_clears_them_all)
{
    Columns({2}, {80}, 1);
    Enter(7, 1001, "Alice", 1, fwmsg::kWaiting);
    Enter(7, 1002, "Bob", 1, fwmsg::kWaiting);
    Enter(kOwnArea, kOwnAccount, "Me", 1, fwmsg::kWaiting);
    ASSERT_TRUE(Until([&] { return List()->GetRowCount() == 3; }));
    Leave(7, 1002);
    ASSERT_TRUE(Until([&] { return List()->GetRowCount() == 2; }));
    EXPECT_TRUE(Row(1002, 7).empty());
    EXPECT_EQ(Row(1001, 7), Texts{"Alice"});
    Leave(kOwnArea, kOwnAccount);
    ASSERT_TRUE(Until([&] { return List()->GetRowCount() == 0; }));
    EXPECT_EQ(List()->GetGrid()->GetRowCount(), 0);
    EXPECT_EQ(List()->GetGrid()->GetColumnCount(), 1) << "the header stays";
}

TEST_F(FrameworkUserList, after_a_layout_switch_every_player_is_entered_again)
{
    Columns({2}, {80}, 1);
    Enter(7, 1001, "Alice", 1, fwmsg::kWaiting);
    Enter(7, 1002, "Bob", 1, fwmsg::kWaiting);
    ASSERT_TRUE(Until([&] { return List()->GetRowCount() == 2; }));
    ASSERT_EQ(framework->SwitchConfigGroup(1), 1);
    ASSERT_EQ(framework->SwitchConfigGroupNow(), 1);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->GetRowCount(), 2);
    EXPECT_NE(List()->GetRow(1001, 7), nullptr);
    EXPECT_NE(List()->GetRow(1002, 7), nullptr);
}

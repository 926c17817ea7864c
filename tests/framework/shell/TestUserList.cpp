// The user list in a headless window of the real kernel: the header from
// the server's column layout, one row per user with every column's text,
// the restricted room's neutral rows, the scroll bars and the chat target
// from a press.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/gui/ControlTestSupport.h"
#include "engine/gui/KernelTestSupport.h"
#include "framework/shell/ConfigNode.h"
#include "framework/shell/ControlPool.h"
#include "framework/shell/GameArea.h"
#include "framework/shell/LayoutTestSupport.h"
#include "framework/shell/LevelTitles.h"
#include "framework/shell/Player.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/RecordingGameView.h"
#include "framework/shell/UserListTestSupport.h"
#include "framework/shell/uiHeaderCell.h"
#include "framework/shell/uiListCtrl.h"
#include "framework/shell/uiPanel.h"
#include "framework/shell/uiScrollBar.h"
#include "framework/shell/uiUserList.h"

namespace {

using layouttest::Document;
using layouttest::Group;
using layouttest::LayoutElement;
using layouttest::LayoutNode;

// Builds the layout node of a 190 by 140 user list with number 520, under which Build finds the
// control again.
LayoutElement UserListNode(bool autoHideHor = false)
{
    LayoutElement list =
        LayoutNode("UserList", "520").Set("Caption", "用户列表").Set("Keyword", "KW_USER_LIST").Set("Size", "190, 140");
    list.Add(LayoutElement{"Header",
                           {{"ResLeft", "ult.left"},
                            {"ResMiddle", "ult.middle"},
                            {"ResRight", "ult.right"},
                            {"TextColor", "0xFFFFFF00"},
                            {"BorderColor", "0xFF102030"}},
                           {}});
    // The distances and offsets differ from each other, so that the placement test notices when
    // one is used in place of another.
    list.Add(LayoutElement{"ScrollBar",
                           {{"ResHor", "ult.hbar"},
                            {"ResVer", "ult.vbar"},
                            {"DisHor", "2"},
                            {"DisVer", "3"},
                            {"StartXHor", "4"},
                            {"OffSetYHor", "-1"},
                            {"StartYVer", "18"},
                            {"OffSetXVer", "1"},
                            {"AutoHideHor", autoHideHor ? "1" : "0"}},
                           {}});
    // Color is the text colour of an ordinary row; the header test finds it again in the first
    // cell.
    list.Add(LayoutElement{"Item", {{"Color", "0xFF000080"}, {"SelectColor", "0xFFFFFFFF"}, {"SelectBkColor", "0xFF0000FF"}}, {}});
    return list;
}

// Copies the bytes instead of assigning through a pointer, since a field's offset need not suit
// its type's alignment. T decides how many bytes are written, so callers with a plain literal name
// the type: Put<std::int16_t> writes two bytes where an int would write four and spill into the
// next field.
template <typename T>
void Put(std::uint8_t* record, std::size_t offset, T value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// A player of the room: record fields at their offsets, the state record's
// game state.
std::unique_ptr<Player> MakePlayer(std::uint32_t account, std::uint32_t area, const char* nickname, std::int16_t status,
                                   std::int16_t gameState)
{
    // Zeroed first, so fields not set below read as 0 and the nickname, copied without its
    // terminator, still ends in a null. The nickname has to be shorter than its field.
    std::uint8_t user[Player::kUserRecordSize] = {};
    Put(user, Player::kAreaId, area);
    Put(user, Player::kAccountId, account);
    std::memcpy(user + Player::kNickname, nickname, std::strlen(nickname));
    Put(user, Player::kStatus, status);
    auto player = std::make_unique<Player>();
    player->SetUserRecord(user);
    std::uint8_t state[Player::kStateRecordSize] = {};
    // The state record starts with the area at offset 0 and the account at offset 4, four bytes
    // each.
    Put(state, 0, area);
    Put(state, 4, account);
    Put(state, Player::kGameState, gameState);
    player->SetStateRecord(state);
    return player;
}

// Every field distinct.
std::unique_ptr<Player> FullPlayer()
{
    // Many values equal the number of the column that shows them, such as 17 for the experience in
    // column 17 and -11 for the post in column 11, so a field shown in the wrong column is easy to
    // spot.
    std::uint8_t user[Player::kUserRecordSize] = {};
    Put<std::uint32_t>(user, Player::kAreaId, 7);
    Put<std::uint32_t>(user, Player::kAccountId, 1001);
    std::memcpy(user + Player::kNickname, "张三", std::strlen("张三"));
    user[Player::kSexCode] = '0';
    Put<std::int32_t>(user, Player::kMember, 1);
    // Too large for 32 bits, like the wealth below, so a value cut short on the way to the cell
    // would show: 0x123456789 has to appear as 4886718345.
    Put<std::int64_t>(user, Player::kBank, 0x123456789LL);
    Put<std::int32_t>(user, Player::kRights, 6);
    Put<std::int32_t>(user, Player::kCharm, 7);
    Put<std::int32_t>(user, Player::kFamily, 10);
    // Negative, so that a field read as unsigned would show 65525 instead of -11.
    Put<std::int16_t>(user, Player::kPost, -11);
    Put<std::int32_t>(user, Player::kAvatar, 12);
    Put<std::int64_t>(user, Player::kWealth, 5000000000LL);
    Put<std::int64_t>(user, Player::kScore, -15);
    Put<std::int32_t>(user, Player::kExperience, 17);
    Put<std::int32_t>(user, Player::kWins, 18);
    Put<std::int32_t>(user, Player::kLosses, 19);
    Put<std::int32_t>(user, Player::kDraws, 20);
    Put<std::int32_t>(user, Player::kEscapes, 21);
    Put<std::int16_t>(user, Player::kStatus, 2);
    Put<std::int16_t>(user, Player::kChair, 3);
    Put<std::int32_t>(user, Player::kClient, 24);
    // Column 25 shows this number in hexadecimal, while column 26 shows the separate text field.
    Put<std::uint32_t>(user, Player::kIp, 0xC0A80001u);
    std::memcpy(user + Player::kIpText, "192.168.0.1", 11);
    Put<std::int16_t>(user, Player::kNetSpeed, 27);
    Put<std::int32_t>(user, Player::kRobot, 1);
    user[Player::kAnonymous] = 1;
    auto player = std::make_unique<Player>();
    player->SetUserRecord(user);
    std::uint8_t state[Player::kStateRecordSize] = {};
    // Only the game state is set here; the area and account in this record stay 0. The row is
    // still found under 1001 and 7, because those are the ids passed to UpdateUser.
    Put<std::int16_t>(state, Player::kGameState, 1);
    player->SetStateRecord(state);
    return player;
}

// Sets up a recording game area and a recording framework around a real kernel. A test calls Build
// for the control, Layout for its columns, then UpdateUser on the list, and reads the result with
// Row. The order matters, because a list without columns takes no rows.
class UserListTest : public kerneltest::KernelFixture {
protected:
    UserListTest()
    {
        // Header pictures get 9 frames of 6 by 18 pixels, which is where the 18-pixel header of
        // the press test comes from; the scroll bars get 12 frames of 8 by 8.
        for (const char* name : {"ult.left", "ult.middle", "ult.right"})
            animations.Add(name, std::vector<ctltest::FrameSize>(9, ctltest::FrameSize{6, 18}));
        animations.Add("ult.hbar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{8, 8}));
        animations.Add("ult.vbar", std::vector<ctltest::FrameSize>(12, ctltest::FrameSize{8, 8}));
        game = new seamtest::RecordingGameView;
        EXPECT_EQ(game->Create("GameUI", 10, 10, nullptr, 0), 1);
        SetGameArea(game);
    }
    ~UserListTest() override
    {
        // Unset before it is deleted, so nothing can reach the dead game area through the global
        // pointer.
        SetGameArea(nullptr);
        delete game;
        // Done in the destructor's body, which runs before the members are destroyed, so the
        // controls go before the animations and layout files they were built from.
        DestroyAllKernels();
        ClearControlPools();
        // The level titles are shared by the whole process; without this reset the ones loaded by
        // one test would appear in the next.
        LoadLevelTitles(nullptr);
    }
    // Lays out a panel with the single user list node and looks the control up by its kind and
    // number. The result is null if the control registered there is not a uiUserList.
    uiUserList* Build(bool autoHideHor = false)
    {
        uiPanel* panel = files.BuildPanel(kernel, Document({Group(0, {UserListNode(autoHideHor)})}), 200, 150);
        return dynamic_cast<uiUserList*>(panel->GetRegistered(CK_USER_LIST, 520));
    }
    // Copies the columns into full arrays of 64, the most the list takes, with zeros after the
    // given ones. The count comes from order, so widths should have the same length, and neither
    // may exceed 64.
    static void Layout(uiUserList* list, std::vector<std::uint8_t> order, std::vector<int> widths)
    {
        std::uint8_t o[64] = {};
        int w[64] = {};
        std::copy(order.begin(), order.end(), o);
        std::copy(widths.begin(), widths.end(), w);
        EXPECT_EQ(list->SetColumnLayout(o, w, static_cast<std::uint8_t>(order.size())), 1);
    }
    // The texts of a user's row, one per grid column.
    static std::vector<std::string> Row(uiUserList* list, std::uint32_t account, std::uint32_t area)
    {
        return usertest::RowTexts(list, account, area);
    }

    ctltest::Animations animations;
    layouttest::LayoutFiles files;
    seamtest::RecordingFrameworkServices framework;
    seamtest::RecordingGameView* game = nullptr;
};

} // namespace

TEST_F(UserListTest, the_column_layout_makes_the_header_from_the_three_header_pictures)
{
    uiUserList* list = Build();
    ASSERT_NE(list, nullptr);
    // The list reports the plain GUI class, so its run-time class does not tell it from other
    // controls; that is why Build uses dynamic_cast.
    EXPECT_EQ(list->GetRuntimeClass(), &GUI::kClass);
    uiListCtrl* grid = list->GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 0); // no header before the layout
    Layout(list, {2, 36, 22}, {80, 50, 50});
    ASSERT_EQ(grid->GetColumnCount(), 3);
    // The first column takes the left picture, the last one the right, and those between take the
    // middle one.
    const char* resources[] = {"ult.left", "ult.middle", "ult.right"};
    const char* titles[] = {"昵称", "游戏状态", "玩家状态"};
    const int widths[] = {80, 50, 50};
    const int tags[] = {2, 36, 22};
    for (int c = 0; c < 3; ++c) {
        auto* header = dynamic_cast<uiHeaderCell*>(grid->GetColumnHeader(c));
        ASSERT_NE(header, nullptr) << c;
        EXPECT_STREQ(header->GetResourceBinding()->name, resources[c]) << c;
        EXPECT_STREQ(header->GetName(), titles[c]) << c;
        EXPECT_EQ(grid->GetColumnWidth(c), widths[c]) << c;
        // The tag keeps the column number from the layout, such as 36, and not the position in the
        // grid.
        EXPECT_EQ(grid->GetColumnTag(c), tags[c]) << c;
        EXPECT_EQ(header->GetCaption()->GetFillColor(), 0xFFFFFF00u) << c;
        EXPECT_EQ(header->GetCaption()->GetOutlineColor(), 0xFF102030u) << c;
    }

    // Status 4 and game state 1 go to different columns: the state becomes a word in column 36,
    // while the status is shown as the number 4 in column 22.
    auto waiting = MakePlayer(1001, 7, "李四", 4, 1);
    EXPECT_EQ(list->UpdateUser(1001, 7, waiting.get()), 1);
    EXPECT_EQ(Row(list, 1001, 7), (std::vector<std::string>{"李四", "等待", "4"}));
    EXPECT_EQ(grid->GetRow(0)->cells[0].colour, 0xFF000080u);
}

TEST_F(UserListTest, every_column_shows_its_field_of_a_fully_filled_player)
{
    IIniFile* ini = CreateIniFile();
    ASSERT_NE(ini, nullptr);
    ini->SetValue("RICHTITLE", "count", "1", nullptr);
    // A grade is a limit and a title, and the title goes to values below the limit: 5000000000 is
    // under 9999999999 and the score -15 is under 0. A plus sign in place of the limit takes the
    // experience of 17.
    ini->SetValue("RICHTITLE", "grade0", "9999999999,大富翁", nullptr);
    ini->SetValue("SCORETITLE", "count", "1", nullptr);
    ini->SetValue("SCORETITLE", "grade0", "0,新手", nullptr);
    ini->SetValue("EXPTITLE", "count", "1", nullptr);
    ini->SetValue("EXPTITLE", "grade0", "+,老手", nullptr);
    LoadLevelTitles(ini);
    // Released before any row is written, so the titles must have been copied out of the file by
    // then.
    ini->Release();

    uiUserList* list = Build();
    std::vector<std::uint8_t> order;
    std::vector<int> widths;
    // Puts each column number at the position of the same number, so an index into the expected
    // texts is also the column number.
    for (int n = 0; n < uiUserList::kColumnCount; ++n) {
        order.push_back(static_cast<std::uint8_t>(n));
        widths.push_back(40);
    }
    Layout(list, order, widths);
    auto player = FullPlayer();
    ASSERT_EQ(list->UpdateUser(1001, 7, player.get()), 1);
    // Column 35 shows 57, which is 18 wins + 19 losses + 20 draws; the 21 escapes are left out, as
    // they would make it 78. Columns 8, 9, 13, 16, 28 and 29 stay empty even for this player.
    const std::vector<std::string> expected = {
        "7",  "1001", "张三", "女",         "会员", "4886718345", "6",      "7",      "",     "",
        "10", "-11",  "12",   "",           "5000000000", "-15",  "",       "17",     "18",   "19",
        "20", "21",   "2",    "3",          "24",   "C0A80001",   "192.168.0.1", "27", "",   "",
        "机器人", "匿名", "大富翁", "新手", "老手", "57", "等待"};
    const std::vector<std::string> row = Row(list, 1001, 7);
    // Stops on a different size, since the loop below uses one index for both lists.
    ASSERT_EQ(row.size(), expected.size());
    for (std::size_t c = 0; c < row.size(); ++c)
        EXPECT_EQ(row[c], expected[c]) << "column " << c;
}

// One player's status and game state, with the text of the game state column in an ordinary room
// and in a restricted one.
struct StateCase {
    std::int16_t status;
    std::int16_t gameState;
    const char* shown;
    const char* restricted;
};

TEST_F(UserListTest, the_game_state_column_and_the_restricted_form)
{
    // Game states 1 to 4 have a word each, and 0 and -1 give an empty cell. Status 5 shows the
    // looker-on's word whatever the game state, even 0 or 9. The restricted form is two dots where
    // there would be a word, and stays empty where there is none.
    const StateCase cases[] = {
        {1, 1, "等待", ".."}, {1, 2, "准备", ".."}, {1, 3, "游戏", ".."}, {1, 4, "逃跑", ".."},
        {5, 0, "旁观", ".."}, {1, 0, "", ""},       {5, 9, "旁观", ".."}, {2, -1, "", ""},
    };
    uiUserList* list = Build();
    Layout(list, {2, 36, 22, 9, 1}, {80, 50, 50, 50, 50});
    auto own = MakePlayer(1001, 7, "自己", 1, 1);
    // The framework has to know the own player, since the restricted form applies to the others
    // only while there is one; the end of the test shows what happens without.
    framework.SetOwnUser(1001, 7);
    framework.AddPlayer({1001, 7, 0, false, own.get()});
    for (const StateCase& c : cases) {
        auto other = MakePlayer(2002, 7, "游戏玩家", c.status, c.gameState);
        framework.SetRoomMode(1);
        ASSERT_EQ(list->UpdateUser(2002, 7, other.get()), 1);
        EXPECT_EQ(Row(list, 2002, 7)[1], c.shown) << c.status << "/" << c.gameState;
        EXPECT_EQ(Row(list, 2002, 7)[3], ""); // 元宝 is always empty
        // The mode takes effect when a row is written, so the same user is updated again after the
        // change.
        framework.SetRoomMode(200);
        ASSERT_EQ(list->UpdateUser(2002, 7, other.get()), 1);
        // Of the other user the nickname stays real, while the status and the account number
        // become a dash.
        EXPECT_EQ(Row(list, 2002, 7), (std::vector<std::string>{"游戏玩家", c.restricted, "-", "", "-"}))
            << c.status << "/" << c.gameState;
        // A null player removes the row, so the next case starts with a new one.
        ASSERT_EQ(list->UpdateUser(2002, 7, nullptr), 1);
    }
    // The own row keeps its real values in a restricted room.
    ASSERT_EQ(list->UpdateUser(1001, 7, own.get()), 1);
    EXPECT_EQ(Row(list, 1001, 7), (std::vector<std::string>{"自己", "等待", "1", "", "1001"}));
    // Without an own player every row is real.
    framework.ClearPlayers();
    // The room mode is still 200 from the loop, so the real text for game state 3 appears purely
    // because the own player is gone.
    auto other = MakePlayer(2002, 7, "游戏玩家", 1, 3);
    ASSERT_EQ(list->UpdateUser(2002, 7, other.get()), 1);
    EXPECT_EQ(Row(list, 2002, 7)[1], "游戏");
}

TEST_F(UserListTest, an_undefined_column_number_is_left_out_and_later_positions_keep_their_widths_and_cells)
{
    uiUserList* list = Build();
    // The defined columns are 0 to 36, so 40 gets no grid column. Positions 0 to 3 map to grid
    // columns 0, -1, 1 and 2, and the width 70 is dropped together with its position instead of
    // moving to the next column.
    Layout(list, {2, 40, 22, 9}, {80, 70, 60, 45});
    uiListCtrl* grid = list->GetGrid();
    ASSERT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(list->GetGridColumn(0), 0);
    EXPECT_EQ(list->GetGridColumn(1), -1);
    EXPECT_EQ(list->GetGridColumn(2), 1);
    EXPECT_EQ(list->GetGridColumn(3), 2);
    EXPECT_EQ(grid->GetColumnWidth(0), 80);
    EXPECT_EQ(grid->GetColumnWidth(1), 60);
    EXPECT_EQ(grid->GetColumnWidth(2), 45);
    EXPECT_STREQ(grid->GetColumnHeader(1)->GetName(), "玩家状态");
    // The last position keeps the right-hand picture.
    EXPECT_STREQ(grid->GetColumnHeader(2)->GetResourceBinding()->name, "ult.right");
    auto player = MakePlayer(1001, 7, "王五", 3, 2);
    ASSERT_EQ(list->UpdateUser(1001, 7, player.get()), 1);
    // The status 3 belongs to position 2 but stands in grid column 1; the last cell is column 9,
    // which is always empty.
    EXPECT_EQ(Row(list, 1001, 7), (std::vector<std::string>{"王五", "3", ""}));
}

TEST_F(UserListTest, a_layout_of_count_0_keeps_the_header_and_a_count_above_64_is_held_to_64)
{
    uiUserList* list = Build();
    Layout(list, {2, 22}, {80, 50});
    std::uint8_t order[64] = {};
    int widths[64] = {};
    // A count of 0 is refused and the two columns from before stay, so an empty layout cannot wipe
    // the header.
    EXPECT_EQ(list->SetColumnLayout(order, widths, 0), 0);
    EXPECT_EQ(list->GetGrid()->GetColumnCount(), 2);
    EXPECT_EQ(list->GetPositionCount(), 2);

    // Framework message 3 carries a byte count; the arrays hold 64.
    for (int i = 0; i < 64; ++i) {
        // The numbers start again after 36, so columns occur twice: position 39 gets 39 - 37 = 2,
        // the nickname.
        order[i] = static_cast<std::uint8_t>(i % uiUserList::kColumnCount);
        widths[i] = 30;
    }
    // 200 fits into the byte but not the arrays; without the cap the list would read past their 64
    // entries.
    EXPECT_EQ(list->SetColumnLayout(order, widths, 200), 1);
    EXPECT_EQ(list->GetPositionCount(), 64);
    EXPECT_EQ(list->GetGrid()->GetColumnCount(), 64);
    auto player = MakePlayer(1001, 7, "赵六", 1, 1);
    ASSERT_EQ(list->UpdateUser(1001, 7, player.get()), 1);
    EXPECT_EQ(Row(list, 1001, 7).size(), 64u);
    EXPECT_EQ(Row(list, 1001, 7)[39], "赵六"); // position 39 shows column 2
}

TEST_F(UserListTest, rows_come_and_go_by_user_and_clear_forgets_them_all)
{
    uiUserList* list = Build();
    auto a = MakePlayer(1, 7, "a", 1, 1);
    // No columns yet: no row can be made.
    EXPECT_EQ(list->UpdateUser(1, 7, a.get()), 0);
    EXPECT_EQ(list->GetRowCount(), 0);
    Layout(list, {2}, {80});
    auto b = MakePlayer(2, 7, "b", 1, 1);
    EXPECT_EQ(list->UpdateUser(2, 7, nullptr), 0); // nobody to remove
    EXPECT_EQ(list->UpdateUser(1, 7, a.get()), 1);
    EXPECT_EQ(list->UpdateUser(2, 7, b.get()), 1);
    EXPECT_EQ(list->UpdateUser(1, 7, a.get()), 1); // the same row again
    // The repeated update of user 1 wrote into the existing row, so three updates have made two
    // rows.
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 2);
    EXPECT_EQ(list->UpdateUser(1, 7, nullptr), 1);
    // The list's own count and the grid's have to fall together, or a user would be looked up in a
    // row that no longer exists.
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 1);
    EXPECT_EQ(list->Clear(), 1);
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(list->GetGrid()->GetRowCount(), 0);
    // Without a node or grid nothing happens.
    uiUserList bare;
    EXPECT_EQ(bare.UpdateUser(1, 7, a.get()), 0);
    EXPECT_EQ(bare.RebuildHeaders(), 0);
    EXPECT_EQ(bare.Build(), 0);
    EXPECT_EQ(bare.SetConfig(nullptr), 0);
}

TEST_F(UserListTest, the_parts_are_placed_by_the_node)
{
    uiUserList* list = Build();
    ASSERT_EQ(list->GetWidth(), 190);
    ASSERT_EQ(list->GetHeight(), 140);
    uiScrollBar* hor = list->GetHorizontalBar();
    uiScrollBar* ver = list->GetVerticalBar();
    ASSERT_NE(hor, nullptr);
    ASSERT_NE(ver, nullptr);
    EXPECT_STREQ(hor->GetName(), "横向滚动");
    EXPECT_STREQ(ver->GetName(), "纵向滚动");
    EXPECT_EQ(ver->IsVertical(), 1);
    // The thickness of the bars is read from the controls, so the formulas below hold for any
    // skin.
    const int v = ver->GetWidth(), h = hor->GetHeight();
    EXPECT_EQ(hor->GetX(), 4);
    // The bar sits on the bottom edge, moved by OffSetYHor, which is -1. Its width leaves out
    // StartXHor, 4, and the thickness of the vertical bar, so the two do not overlap in the
    // corner.
    EXPECT_EQ(hor->GetY(), 140 - h - 1);
    EXPECT_EQ(hor->GetWidth(), 190 - 4 - v);
    // OffSetXVer, 1, moves the bar to the right, one pixel past the list's edge.
    EXPECT_EQ(ver->GetX(), 190 - v + 1);
    EXPECT_EQ(ver->GetY(), 18);
    EXPECT_EQ(ver->GetHeight(), 140 - 18 - h);
    EXPECT_EQ(list->GetGrid()->GetX(), 0);
    // The gap to a bar comes from that bar's distance: DisVer, 3, is taken off the width and
    // DisHor, 2, off the height.
    EXPECT_EQ(list->GetGrid()->GetWidth(), 190 - 3 - v);
    EXPECT_EQ(list->GetGrid()->GetHeight(), 140 - 2 - h);
}

TEST_F(UserListTest, the_wheel_scrolls_by_10_and_a_press_sets_or_clears_the_chat_target)
{
    uiUserList* list = Build();
    Layout(list, {2, 1}, {80, 50});
    std::vector<std::unique_ptr<Player>> players;
    for (std::uint32_t i = 0; i < 20; ++i) {
        players.push_back(MakePlayer(100 + i, 7, "p", 1, 1));
        ASSERT_EQ(list->UpdateUser(100 + i, 7, players.back().get()), 1);
    }
    uiScrollBar* ver = list->GetVerticalBar();
    // The range has to leave room for a wheel step of 10, otherwise the position would be held
    // back and the next checks would fail.
    ASSERT_GT(ver->GetRange(), 20);
    uiListCtrl* grid = list->GetGrid();
    const int x = grid->GetAbsX() + 20;
    Move(x, grid->GetAbsY() + 40);
    // -120 is one notch of the wheel towards the user. The bar moves to 10 and the grid's offset
    // to -10, since the content moves against the bar.
    plat::input::MouseWheel(hwnd, -120, x, grid->GetAbsY() + 40);
    Pump();
    EXPECT_EQ(ver->GetPos(), 10);
    EXPECT_EQ(grid->GetScrollOffset().y, -10);
    // Two notches back from 10 would lead to -10, so this also tests the lower end of the range.
    plat::input::MouseWheel(hwnd, 120, x, grid->GetAbsY() + 40);
    plat::input::MouseWheel(hwnd, 120, x, grid->GetAbsY() + 40);
    Pump();
    EXPECT_EQ(ver->GetPos(), 0); // held within the range
    EXPECT_EQ(grid->GetScrollOffset().y, 0);

    // A press on the second row (below the 18-pixel header).
    framework.TakeCalls();
    // Header, one whole row and half of the next give the middle of the second row, which belongs
    // to account 100 + 1 = 101.
    const int rowY = grid->GetAbsY() + grid->GetHeaderHeight() + grid->GetRowHeight() + grid->GetRowHeight() / 2;
    Click(x, rowY);
    EXPECT_EQ(framework.TakeCalls("SetChatTarget"), (std::vector<std::string>{"SetChatTarget(101, 7)"}));

    // Below the last row: the target goes.
    for (std::uint32_t i = 2; i < 20; ++i)
        ASSERT_EQ(list->UpdateUser(100 + i, 7, nullptr), 1);
    // A second passes between the two presses, longer than the usual double-click time.
    plat::AdvanceTestClock(1000);
    // Four pixels above the grid's lower edge, where no row is left now that two users remain. The
    // target 0, 0 stands for nobody.
    Click(x, grid->GetAbsY() + grid->GetHeight() - 4);
    EXPECT_EQ(framework.TakeCalls("SetChatTarget"), (std::vector<std::string>{"SetChatTarget(0, 0)"}));
}

TEST_F(UserListTest, the_content_size_sets_the_bar_ranges_and_auto_hide_hides_the_horizontal_bar)
{
    uiUserList* list = Build(true);
    uiScrollBar* hor = list->GetHorizontalBar();
    uiScrollBar* ver = list->GetVerticalBar();
    Layout(list, {2}, {60}); // narrower than the grid
    auto player = MakePlayer(1, 7, "a", 1, 1);
    ASSERT_EQ(list->UpdateUser(1, 7, player.get()), 1);
    // The 60-pixel column fits, so there is nothing to scroll and the bar hides, as AutoHideHor is
    // on in this node.
    EXPECT_EQ(hor->GetRange(), 0);
    EXPECT_EQ(hor->IsVisible(), 0);
    EXPECT_EQ(ver->IsVisible(), 1); // AutoHideVer is off
    // Wider than the grid (the grid takes new columns only while it has no
    // rows): the bar comes back with the width it lacks.
    EXPECT_EQ(list->Clear(), 1);
    // Five columns of 80 make 400 pixels, more than the whole list's 190.
    Layout(list, {2, 1, 0, 3, 4}, {80, 80, 80, 80, 80});
    ASSERT_EQ(list->UpdateUser(1, 7, player.get()), 1);
    const plat::SIZE content = list->GetGrid()->GetContentSize();
    EXPECT_GT(content.cx, 0);
    EXPECT_EQ(hor->GetRange(), content.cx);
    EXPECT_EQ(hor->GetPage(), 10);
    EXPECT_EQ(hor->IsVisible(), 1);
    EXPECT_EQ(ver->GetRange(), content.cy);
    // The horizontal bar scrolls the grid.
    (void)hor->SetPosition(12);
    // The event is handed to the list directly, as if the bar had sent it. Position 12 becomes the
    // grid offset -12, with the sign reversed as for the wheel.
    list->OnEvent(hor, EV_SCROLL_HORZ, 12, 0);
    EXPECT_EQ(list->GetGrid()->GetScrollOffset().x, -12);
}

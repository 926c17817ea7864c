// The game area over the whole game pack, in the recording framework's
// tree: its children as it makes them, the refusals of a missing resource
// or framework, room mode 300 and the shell extension, card faces from a
// file beside the program; the layout at 1024 x 768 and at 800 x 600
// against values worked out by hand; the drag clamp and a prop animation
// landing on a resize; the settings in "Config.ini", the top-most window
// and the own turn's alert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ShellExtRecorderLog.h"
#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/ControlKit.h"
#include "engine/gui/GuiProperty.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Image32.h"
#include "framework/shell/uiButton.h"
#include "framework/social/uiHtmlView.h"
#include "game/AwardDialog.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameDialogs.h"
#include "game/GameEvents.h"
#include "game/GameFonts.h"
#include "game/GameInfoPanel.h"
#include "game/HistoryPanel.h"
#include "game/ResultPanel.h"
#include "game/SeatPanel.h"
#include "game/TurnClock.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Files.h"
#include "platform/Modules.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using areatest::At;
using areatest::BottomLeft;
using areatest::EnvScope;
using areatest::GameAreaBench;
using areatest::SizeOf;

// Sizes of the area itself, not of the window. With the area's origin at (14, 30), 805 x 560
// reaches to (819, 590), which are the edges the drag test works with.
constexpr int kW = 805, kH = 560;         // the area in a 1024 x 768 window
constexpr int kSmallW = 640, kSmallH = 450; // in an 800 x 600 window

// Gives the name of the bound resource, or an empty string for a control without a binding. The
// expected tables rely on that: an empty resource column means nothing is bound.
std::string ResourceOf(const GUI* control)
{
    const ResourceBinding* binding = control->GetResourceBinding();
    return binding ? binding->name : "";
}

// Reads in binary mode, so line ends come back unchanged and a comparison is byte for byte. A file
// that cannot be opened yields an empty string, which a caller comparing with non-empty text sees
// as a difference.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// [SECTION] the children -------------------------------------------------------------

// One child of the area as the table has it: name, bound resource, shown,
// takes the mouse.
struct ChildRow {
    std::string name;
    std::string resource;
    // Whole numbers instead of bool, because they are compared directly with what IsVisible and
    // IsEnabled return.
    int visible;
    int enabled;
};

// Builds the list in creation order, which is also the child index order: the background, nine
// rows for each of the four views, then 38 shared controls, 1 + 36 + 38 = 75 in all. A child added
// to the area has to be entered here at the same position, or the rows after it no longer match.
std::vector<ChildRow> ExpectedChildren()
{
    std::vector<ChildRow> rows = {{"游戏区背景", "game.gamelogo", 1, 0}};
    for (int view = 0; view < 4; ++view) {
        rows.push_back({"用户游戏信息", "", 0, 0});
        rows.push_back({"开始标志", "game.startsign", 0, 0});
        // View 1 is the own seat, so its hand is the one hand that takes the mouse.
        rows.push_back({"手牌", "", 1, view == 1 ? 1 : 0});
        rows.push_back({"发牌", "", 1, 0});
        rows.push_back({"玩家出牌区", "", 1, 0});
        rows.push_back({"玩家上手牌区", "", 1, 0});
        rows.push_back({"放弃标志", "game.passsign", 0, 0});
        // Two rows with the same name and resource on purpose: they stand for passSign and
        // passSign2 of the view, which also share one position in the layout.
        rows.push_back({"放弃标志", "game.passsign", 0, 0});
        rows.push_back({"玩家" + std::to_string(view) + "明牌", "", 1, 0});
    }
    const std::vector<ChildRow> rest = {
        {"浮动牌", "", 0, 0},
        {"游戏信息", "", 1, 0},
        {"历史面版", "", 1, 1},
        {"开始按钮", "game.buttonstart", 0, 1},
        {"出牌按钮", "game.buttonout", 0, 1},
        {"提示按钮", "game.buttonhint", 0, 1},
        {"硬牌按钮", "game.buttonroar", 0, 1},
        {"不硬牌按钮", "game.buttonnoroar", 0, 1},
        {"放弃按钮", "game.buttonpass", 0, 1},
        {"理牌", "game.buttonbrandcards", 0, 0},
        {"上一手", "game.buttonlastturn", 0, 0},
        {"排序", "game.buttonsortscards", 0, 0},
        {"托管", "game.buttontrust", 0, 0},
        {"解除托管", "game.buttonuntrust", 0, 1},
        {"申请看牌", "game.buttonshowcards", 0, 1},
        {"历史记录下", "game.buttonhistory", 1, 1},
        {"历史记录上", "game.buttonhist", 0, 1},
        {"自己的托管标记", "game.trustsignself", 0, 0},
        {"退出对话框", "", 0, 1},
        {"结束面板", "", 0, 1},
        {"时钟", "", 0, 0},
        {"旁观被拒绝提示", "game.setupback", 0, 1},
        {"旁观玩家离开提示", "game.setupback", 0, 1},
        {"设置面板", "", 0, 1},
        {"奖状", "", 0, 1},
        {"三连对动画", "game.airplane", 0, 0},
        {"火箭动画", "game.rocket", 0, 0},
        {"接风动画", "game.jiefeng", 0, 0},
        {"摇摆动画", "game.yaobai_bomb", 0, 0},
        {"明鸡动画", "game.chick", 0, 0},
        {"510k动画", "game.k105", 0, 0},
        {"滚刀动画", "game.gundao", 0, 0},
        {"河马动画", "game.hema", 0, 0},
        {"炸弹动画", "game.bomb", 0, 0},
        {"炸弹动画", "game.bomb2", 0, 0},
        {"摇摆动画", "game.bomb_0", 0, 0},
        {"洗牌动画", "game.xipai", 0, 0},
        {"底部广告", "", 1, 0}, // shown by the first layout
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Seats the own player at 0 before an area exists, since the tests attach theirs later through
// Area(). That call returns null when the area refuses the attachment, so the tests check the
// pointer before using it. Several tests delete the area themselves to look at what its destructor
// leaves behind.
class GameAreaTest : public ::testing::Test {
protected:
    GameAreaTest() { bench.SeatOwn(0); }
    GameUI* Area() { return bench.Attach(kW, kH); }

    GameAreaBench bench;
};

TEST_F(GameAreaTest, the_children_are_made_in_the_tables_order_with_their_names_resources_and_states)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    const std::vector<ChildRow> expected = ExpectedChildren();
    // Has to be an assertion that stops the test: the loop below indexes the expected rows by the
    // area's child count and would run past their end if the area had more children.
    ASSERT_EQ(area->GetChildCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < area->GetChildCount(); ++i) {
        const GUI* child = area->GetChild(i);
        SCOPED_TRACE("child " + std::to_string(i) + " " + expected[i].name);
        EXPECT_EQ(child->GetName(), expected[i].name);
        EXPECT_EQ(ResourceOf(child), expected[i].resource);
        EXPECT_EQ(child->IsVisible(), expected[i].visible);
        EXPECT_EQ(child->IsEnabled(), expected[i].enabled);
        // A child without a receiver of its own passes when its parent is the area, so both ways
        // of reaching the area count.
        EXPECT_EQ(child->GetEventReceiver() ? child->GetEventReceiver() : child->GetParent(), area)
            << "the area hears its children";
    }
}

// Walks the child list in step with the pointers in GameChildren, which proves that each pointer
// names the control standing at that index. The settings that the name and state table does not
// show, such as steps, lifts and fonts, are then read through those pointers.
TEST_F(GameAreaTest, each_child_is_of_its_class_in_its_place_with_its_settings)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    const GameChildren& c = area->Children();
    // Index 0 is the background, so the per-view blocks start at 1. The nine index++ lines below
    // must keep the order of the rows in ExpectedChildren.
    int index = 1;
    for (int view = 0; view < 4; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        EXPECT_EQ(area->GetChild(index++), c.seat[view]);
        EXPECT_EQ(c.seat[view]->GetSide(), view);
        EXPECT_EQ(c.seat[view]->GetNamePlate()->GetText()->GetFont(), GetGameFont(GAME_FONT_NAMES));
        EXPECT_EQ(area->GetChild(index++), c.startSign[view]);
        EXPECT_EQ(area->GetChild(index++), c.hand[view]);
        EXPECT_EQ(area->GetChild(index++), c.dealStack[view]);
        EXPECT_EQ(area->GetChild(index++), c.playArea[view]);
        EXPECT_EQ(area->GetChild(index++), c.previousArea[view]);
        EXPECT_EQ(area->GetChild(index++), c.passSign[view]);
        EXPECT_EQ(area->GetChild(index++), c.passSign2[view]);
        EXPECT_EQ(area->GetChild(index++), c.shownHand[view]);
        for (const uiPlayCards* cards : {c.hand[view], c.dealStack[view], c.playArea[view], c.previousArea[view]})
            EXPECT_TRUE(cards->IsKindOf(&uiPlayCards::kClass));
        EXPECT_EQ(c.shownHand[view]->GetPerRow(), view == 1 ? 30 : 9);
        // The gift animations hang under the kernel, not under the area, and so are absent from
        // the child count. Their events still go to the area, through the receiver set on them.
        for (int kind = 0; kind < PROP_COUNT; ++kind) {
            const GUI* prop = c.prop[view][kind];
            ASSERT_NE(prop, nullptr);
            EXPECT_EQ(prop->GetParent(), bench.harness.Kernel()) << "at the top of the tree";
            EXPECT_EQ(prop->GetEventReceiver(), area);
            EXPECT_EQ(prop->IsVisible(), 0);
            EXPECT_EQ(prop->IsEnabled(), 0);
        }
    }
    const char* propNames[] = {"送玫瑰的动画", "送钻石的动画", "送板砖的动画", "送鸡蛋的动画"};
    const char* propResources[] = {"game.RosePropAni", "game.DiamondPropAni", "game.BrickPropAni", "game.EggPropAni"};
    for (int kind = 0; kind < PROP_COUNT; ++kind) {
        EXPECT_STREQ(c.prop[2][kind]->GetName(), propNames[kind]);
        EXPECT_EQ(ResourceOf(c.prop[2][kind]), propResources[kind]);
    }
    // The hands: lift, x step, row step, per row, animated, takes the mouse.
    struct HandRow {
        int lift, xStep, rowStep, perRow, animated, enabled;
    };
    // One row per view. The side hands put one card in a row and step 2 px down, the own hand
    // steps 16 px across and lifts by 18, the top hand steps 5 px across. These numbers give the
    // sizes in kPlayAreas, for example 70 + 26 * 5 = 200 px for 27 cards at the top.
    const HandRow hands[4] = {{0, 0, 2, 1, 1, 0}, {18, 16, 14, 27, 1, 1}, {0, 0, 2, 1, 1, 0}, {0, 5, 0, 27, 1, 0}};
    for (int view = 0; view < 4; ++view) {
        const uiPlayCards* h = c.hand[view];
        EXPECT_EQ(h->GetLift(), hands[view].lift) << view;
        EXPECT_EQ(h->GetXStep(), hands[view].xStep) << view;
        EXPECT_EQ(h->GetRowStep(), hands[view].rowStep) << view;
        EXPECT_EQ(h->GetPerRow(), hands[view].perRow) << view;
        EXPECT_EQ(h->IsAnimated(), hands[view].animated) << view;
        EXPECT_EQ(h->IsEnabled(), hands[view].enabled) << view;
        const uiPlayCards* stack = c.dealStack[view];
        EXPECT_EQ(stack->GetXStep(), 0);
        EXPECT_EQ(stack->GetPerRow(), 27);
        EXPECT_EQ(stack->IsAnimated(), 1);
        for (const uiPlayCards* play : {c.playArea[view], c.previousArea[view]}) {
            EXPECT_EQ(play->GetXStep(), 16);
            EXPECT_EQ(play->GetRowStep(), 0);
            EXPECT_EQ(play->GetPerRow(), 27);
        }
        EXPECT_EQ(c.playArea[view]->IsAnimated(), 1);
        EXPECT_EQ(c.previousArea[view]->IsAnimated(), 0);
    }
    const uiPlayCards* floating = c.floating;
    EXPECT_EQ(c.hand[1]->GetLinked(), floating) << "the own hand's dragged cards";
    EXPECT_EQ(floating->IsAnimated(), 0);
    EXPECT_EQ(floating->GetXStep(), 16);
    EXPECT_EQ(floating->GetRowStep(), 0);
    EXPECT_EQ(floating->GetLift(), 0);
    EXPECT_EQ(floating->GetPerRow(), 27);

    // Outside the subtree: the title and the information text in the
    // area's parent, in front.
    EXPECT_EQ(c.clientTitle->GetParent(), bench.panel);
    EXPECT_STREQ(c.clientTitle->GetName(), "客户端标题栏");
    EXPECT_EQ(ResourceOf(c.clientTitle), "game.gametitle");
    EXPECT_EQ(At(c.clientTitle), "5,4");
    EXPECT_EQ(c.clientTitle->IsEnabled(), 0);
    EXPECT_EQ(c.infoText->GetParent(), bench.panel);
    EXPECT_STREQ(c.infoText->GetName(), "一些信息");
    // The x is the title's 5, plus its width of 120, plus the gap of 5.
    EXPECT_EQ(At(c.infoText), "130,5") << "5 px right of the 120 px title";
    EXPECT_EQ(c.infoText->GetTextColor(), 0xFFFFF392u);
    EXPECT_EQ(c.infoText->GetFont(), GetGameFont(GAME_FONT_NAMES));
    EXPECT_NE(GetGameFont(GAME_FONT_NAMES), 0);
    EXPECT_EQ(c.infoText->IsEnabled(), 0);
    EXPECT_EQ(bench.panel->GetChild(bench.panel->GetChildCount() - 1), area)
        << "the area attached after them; the title and text came before it";

    EXPECT_EQ(c.info->IsEnabled(), 0);
    EXPECT_EQ(c.info->GetBaseScore()->GetTextColor(), 0xFFEE9B0Fu);
    EXPECT_EQ(c.info->GetBaseScore()->GetFont(), GetGameFont(GAME_FONT_VALUES));
    EXPECT_EQ(c.clock->GetSeat(), 1);
    EXPECT_EQ(SizeOf(c.bottomAdvert), "400x22");
    EXPECT_EQ(SizeOf(c.bombRunImage), "420x294");
    // These four are also the buttons that the child table lists as not enabled, so the state and
    // the picture shown must agree.
    for (const uiButton* b : {c.arrange, c.lastRound, c.sort, c.trust})
        EXPECT_EQ(b->GetPlayer()->GetIndex(), 3) << b->GetName() << ": the disabled look";
    // The area takes the keyboard role when it is attached; no test step asks for it.
    EXPECT_EQ(bench.harness.Kernel()->GetRoleHolder(ROLE_KEYBOARD), area);
}

TEST_F(GameAreaTest, without_framework_services_the_area_refuses_its_attachment)
{
    // Returns the services that were set before, kept here so that they can be put back. The
    // second attachment then runs on the same bench and shows that a refused one leaves nothing
    // behind that blocks the next.
    FrameworkServices* previous = SetFrameworkServices(nullptr);
    EXPECT_EQ(Area(), nullptr);
    SetFrameworkServices(previous);
    EXPECT_NE(Area(), nullptr) << "with them it attaches";
}

// Takes 36 resource names and builds a new kit and bench for each with just that one left out. A
// name shared by several children, such as passsign with its eight signs, needs one entry. A newly
// bound resource has to be added by hand, or its absence goes untested.
TEST(GameAreaResources, each_resource_the_area_binds_left_out_makes_its_initialisation_fail)
{
    std::vector<std::string> names = {"gamelogo", "gametitle", "startsign", "passsign", "RosePropAni",
                                      "DiamondPropAni", "BrickPropAni", "EggPropAni", "trustsignself",
                                      "setupback", "bomb_0", "xipai"};
    for (const char* effect : {"airplane", "rocket", "jiefeng", "yaobai_bomb", "chick", "k105", "gundao", "hema",
                               "bomb", "bomb2"})
        names.push_back(effect);
    for (const char* button : {"buttonstart", "buttonout", "buttonhint", "buttonroar", "buttonnoroar", "buttonpass",
                               "buttonbrandcards", "buttonlastturn", "buttonsortscards", "buttontrust",
                               "buttonuntrust", "buttonshowcards", "buttonhistory", "buttonhist"})
        names.push_back(button);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Declared before the bench that is given its address, so it is destroyed after the bench
        // and the pointer stays valid throughout.
        gametest::GameResourceKit kit = areatest::GameAreaKit();
        kit.Without(name);
        GameAreaBench bench(1024, 768, &kit);
        EXPECT_EQ(bench.Attach(kW, kH), nullptr);
    }
}

TEST_F(GameAreaTest, a_missing_ancestor_counts_as_a_child_that_cannot_be_made)
{
    // Straight in the framework: the kernel is the grandparent and there is
    // nothing above it.
    auto made = std::make_unique<GameUI>();
    // Creating the control on its own succeeds; the refusal is expected from the adoption in the
    // next line, where the initialisation looks for its ancestors.
    ASSERT_EQ(made->Create("GameUI", kW, kH, nullptr, 0), 1);
    EXPECT_EQ(AdoptChild(static_cast<GUI*>(bench.fw), std::move(made), 0, 0), nullptr);
}

// [SECTION] room mode 300 and the shell extension ------------------------------------

std::string RecorderLog(plat::HMODULE module) { return gametest::TakeShellExtCalls(module); }
std::string Handle(plat::HWND hwnd) { return gametest::HandleText(hwnd); }

TEST(GameAreaRoomMode, room_mode_300_hides_the_history_button_and_calls_the_shell_extension_once_each_way)
{
    plat::HMODULE module = plat::LoadLibraryA((plat::GetProgramDirectory() + "shellext-recorder\\ShellExt.dll").c_str());
    ASSERT_NE(module, nullptr);
    // Reading the log also empties it, as the later checks show: after the initialise call has
    // been read, the next read holds the uninitialise call alone. The read here drops whatever was
    // recorded before the test.
    RecorderLog(module);
    {
        // The variable is set before the bench and the area are made, since the room mode is
        // already in the area's state when the attachment returns.
        EnvScope mode("VF_ENVAR_ROOMMODE", "300");
        GameAreaBench bench;
        GameUI* area = bench.Attach(kW, kH, ShellExtension(module));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->State().roomMode, 300);
        EXPECT_EQ(area->Children().historyDown->IsVisible(), 0);
        EXPECT_EQ(RecorderLog(module), "initialize " + Handle(bench.harness.Window()) + ";")
            << "once, with the framework's window";
        // Deleted by hand inside the scope, so the closing call can be read while the module and
        // the bench still exist.
        delete area;
        EXPECT_EQ(RecorderLog(module), "uninitialize;");
    }
    // Other numbers, a text that is no number, and "3", the first digit of 300: the mode has to be
    // exactly 300. In each of these cases the history button stays visible and the log stays empty
    // through both attachment and deletion.
    for (const char* mode : {"0", "200", "abc", "3"}) {
        SCOPED_TRACE(mode);
        EnvScope scope("VF_ENVAR_ROOMMODE", mode);
        GameAreaBench bench;
        GameUI* area = bench.Attach(kW, kH, ShellExtension(module));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->Children().historyDown->IsVisible(), 1);
        delete area;
        EXPECT_EQ(RecorderLog(module), "") << "only room mode 300 calls it";
    }
    plat::FreeLibrary(module);
}

// [SECTION] card faces from files --------------------------------------------------------

TEST(GameAreaCardFaces, a_card_face_file_beside_the_program_replaces_the_packed_faces)
{
    // Opaque, with the top byte FF. The pixel read back from the window has no such byte, so the
    // comparison masks it off and looks for 0xCC2233.
    constexpr std::uint32_t kFileFace = 0xFFCC2233;
    // The run without a file is the control: it shows that the packed face does not have this
    // colour at the sampled point, so a match in the second run can come from the file alone.
    for (bool withFile : {false, true}) {
        SCOPED_TRACE(withFile ? "with CardFace.png" : "without");
        GameAreaBench bench;
        bench.SeatOwn(0);
        if (withFile) {
            // A sheet of 910 x 450 holds 13 columns and 5 rows of 70 x 90 cards. It is one flat
            // colour, so the result does not depend on which cell belongs to card 1.
            Image32 faces(910, 450, kFileFace);
            // Saved before the area is attached, so the file is in place when the faces are
            // chosen.
            ASSERT_EQ(faces.SavePng(bench.harness.Directory().SystemPath("CardFace.png").c_str()), 1);
        }
        ASSERT_NE(bench.Attach(kW, kH), nullptr);
        std::unique_ptr<uiCard> card = GetCardSprite(1);
        ASSERT_NE(card, nullptr);
        card->SetCard(1);
        // Hung under the kernel at a point right of and below the area, which ends at (819, 590),
        // so none of the area's children can cover the card.
        uiCard* shown = AdoptChild(static_cast<GUI*>(bench.harness.Kernel()), std::move(card), 900, 600);
        ASSERT_NE(shown, nullptr);
        bench.harness.Frames(2);
        // The point (935, 660) lies 35 px across and 60 px down, well inside a 70 x 90 card.
        const std::uint32_t pixel = bench.harness.Pixel(900 + 35, 600 + 60);
        if (withFile) {
            EXPECT_EQ(pixel, kFileFace & 0xFFFFFF);
        } else {
            EXPECT_NE(pixel, kFileFace & 0xFFFFFF);
        }
    }
}

// [SECTION] layout -----------------------------------------------------------------------

struct SeatRow {
    int x, y, w, h;
};

// Everything the layout test expects for one window size. Positions are "x,y" strings as At()
// prints them, so a failure shows both pairs in readable form.
struct LayoutCase {
    const char* name;
    int windowW, windowH, areaW, areaH;
    SeatRow seats[4];
    // children
    const char *background, *result, *notice, *historyDown, *historyUp, *history, *arrange, *lastRound, *sort,
        *trust, *start, *play, *pass, *hint, *noRoar, *roar, *shuffle, *ownTrust, *advert, *bomb, *hema, *pairRun;
    const char* startSigns[4];
    const char* passSigns[4];
    const char* shownHands[4]; // view 1's is not placed
    // One place more than there are seats: index 4 is the clock's place in the centre.
    const char* clocks[5];
};

// The same rules give both blocks. A 300 x 140 notice is centred and moved 30 px right: (805 -
// 300) / 2 + 30 = 282 and (560 - 140) / 2 = 210, or 200 and 155 in the small area. The halves are
// whole numbers, so 252.5 becomes 252. The 400 x 22 advert is centred with 3 px below it: 560 - 22
// - 3 = 535 and 450 - 22 - 3 = 425. The right-hand buttons stand 70 px from the right edge: 735
// and 570.
const LayoutCase kLayouts[] = {
    {"1024 x 768",
     1024, 768, kW, kH,
     {{26, 179, 141, 179}, {26, 369, 141, 179}, {666, 179, 141, 179}, {362, 5, 141, 179}},
     "182,130", "192,130", "282,210", "769,3", "767,3", "768,25", "735,526", "735,496", "735,465", "735,433",
     "387,340", "392,380", "315,380", "477,380", "352,380", "434,380", "332,205", "352,260", "202,535", "332,210",
     "312,235", "422,240",
     {"182,259", "402,379", "591,259", "402,214"},
     {"187,259", "407,303", "596,259", "407,214"},
     {"10,363", "", "794,363", "513,94"},
     {"167,179", "400,316", "602,179", "503,0", "400,248"}},
    {"800 x 600",
     800, 600, kSmallW, kSmallH,
     {{63, 158, 57, 111}, {63, 327, 57, 111}, {548, 158, 57, 111}, {315, 42, 57, 111}},
     "100,75", "110,75", "200,155", "604,3", "602,3", "603,25", "570,416", "570,386", "570,355", "570,323",
     "298,230", "303,270", "226,270", "388,270", "263,270", "345,270", "250,150", "270,205", "120,425", "250,155",
     "230,180", "340,185",
     {"135,238", "313,337", "473,238", "313,183"},
     {"140,238", "318,261", "478,238", "318,183"},
     {"10,274", "", "629,274", "382,97"},
     {"120,158", "311,206", "484,158", "372,0", "318,193"}},
};

TEST(GameAreaLayout, seats_children_and_the_clock_stand_where_the_tables_arithmetic_puts_them)
{
    for (const LayoutCase& lc : kLayouts) {
        SCOPED_TRACE(lc.name);
        GameAreaBench bench(lc.windowW, lc.windowH);
        bench.SeatOwn(0);
        GameUI* area = bench.Attach(lc.areaW, lc.areaH);
        ASSERT_NE(area, nullptr);
        // The origin is checked first because the seat arithmetic contains it. The large right
        // seat, for instance, is at 14 + 805 - 141 - 22 + 10 = 666, and another origin would make
        // the whole table fail without saying why.
        ASSERT_EQ(area->GetAbsX(), areatest::kPanelX + areatest::kAreaX);
        ASSERT_EQ(area->GetAbsY(), areatest::kPanelY + areatest::kAreaY);
        const GameChildren& c = area->Children();
        // Runs one past the last seat, since PlaceClock knows a fifth place while GetSeatGeometry
        // must refuse it.
        for (int view = 0; view < 5; ++view) {
            SCOPED_TRACE("view " + std::to_string(view));
            // Values that no seat has, so the refused call for view 4 can be seen to leave its
            // outputs alone.
            int x = -1, y = -1, w = -1, h = -1;
            if (view == 4) {
                EXPECT_FALSE(area->GetSeatGeometry(view, &x, &y, &w, &h));
                EXPECT_EQ(x, -1) << "nothing written";
            } else {
                ASSERT_TRUE(area->GetSeatGeometry(view, &x, &y, &w, &h));
                const SeatRow& s = lc.seats[view];
                EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{s.x, s.y, s.w, s.h}));
                EXPECT_EQ(At(c.seat[view]), std::to_string(s.x) + "," + std::to_string(s.y));
                EXPECT_EQ(SizeOf(c.seat[view]), std::to_string(s.w) + "x" + std::to_string(s.h));
                EXPECT_EQ(At(c.startSign[view]), lc.startSigns[view]);
                EXPECT_EQ(At(c.passSign[view]), lc.passSigns[view]);
                EXPECT_EQ(At(c.passSign2[view]), lc.passSigns[view]);
                if (view != 1) {
                    EXPECT_EQ(At(c.shownHand[view]), lc.shownHands[view]);
                }
            }
            // There is a single clock that is moved from seat to seat, so its position has to be
            // compared right after each call.
            area->PlaceClock(view);
            EXPECT_EQ(At(c.clock), lc.clocks[view]);
        }
        EXPECT_EQ(At(c.background), lc.background);
        EXPECT_EQ(At(c.result), lc.result);
        EXPECT_EQ(SizeOf(c.settings), "300x140");
        // The settings panel and the two notices share one position.
        EXPECT_EQ(At(c.settings), lc.notice);
        EXPECT_EQ(At(c.refusalNotice), lc.notice);
        EXPECT_EQ(At(c.onlookerNotice), lc.notice);
        EXPECT_EQ(At(c.info), "3,3");
        EXPECT_EQ(At(c.historyDown), lc.historyDown);
        EXPECT_EQ(At(c.historyUp), lc.historyUp);
        EXPECT_EQ(At(c.history), lc.history);
        EXPECT_EQ(At(c.arrange), lc.arrange);
        EXPECT_EQ(At(c.lastRound), lc.lastRound);
        EXPECT_EQ(At(c.sort), lc.sort);
        EXPECT_EQ(At(c.trust), lc.trust);
        // Trust, untrust and the request to see cards occupy one spot, so showing two of them
        // together would put one on top of the other.
        EXPECT_EQ(At(c.untrust), lc.trust);
        EXPECT_EQ(At(c.seeCards), lc.trust);
        EXPECT_EQ(At(c.start), lc.start);
        EXPECT_EQ(At(c.play), lc.play);
        EXPECT_EQ(At(c.pass), lc.pass);
        EXPECT_EQ(At(c.hint), lc.hint);
        EXPECT_EQ(At(c.noRoar), lc.noRoar);
        EXPECT_EQ(At(c.roar), lc.roar);
        EXPECT_EQ(At(c.shuffle), lc.shuffle);
        EXPECT_EQ(At(c.ownTrustSign), lc.ownTrust);
        EXPECT_EQ(At(c.bottomAdvert), lc.advert);
        EXPECT_EQ(c.bottomAdvert->IsVisible(), 1);
        EXPECT_EQ(At(c.effects[EFFECT_BOMB]), lc.bomb);
        EXPECT_EQ(At(c.effects[EFFECT_HEMA]), lc.hema);
        EXPECT_EQ(At(c.effects[EFFECT_PAIR_RUN]), lc.pairRun);
    }
}

// Hand, play area and previous-round area of a view: "x,y wxh" each. A
// side hand (views 0 and 2) that would reach its seat's counter (180 x 24,
// wider than the seat) ends 3 px above the counter's top instead: the
// large view 0 with 27 cards (counter top 334) and every small side hand
// (counter top 245; at 1024 x 768 the right hand ends where that counter
// begins). The large top seat's counter (area offset 24) ends at 184, past
// the plays' height of 170: its plays begin 3 px below it.
struct PlayAreaCase {
    int view, cards;
    // Three strings per window size, in the order hand, play area, previous-round area.
    const char* large[3];
    const char* small[3];
};

// With 27 cards a play is 70 + 26 * 16 = 486 wide, and a side hand is 90 + 26 * 2 = 142 high. The
// own hand and the plays gain 18 px of height as soon as they hold a card: 90 becomes 108. The own
// hand grows around its centre and keeps its lower edge: 441 + 90 = 423 + 108 = 531. Plays on the
// right keep their right edge: 577 + 70 = 161 + 486 = 647. Only view 0 separates the two plays, by
// 90 px.
const PlayAreaCase kPlayAreas[] = {
    {0, 0, {"172,235 70x90", "172,190 70x90", "172,280 70x90"}, {"125,152 70x90", "125,135 70x90", "125,225 70x90"}},
    {0, 1, {"172,235 70x90", "172,181 70x108", "172,271 70x108"}, {"125,152 70x90", "125,126 70x108", "125,216 70x108"}},
    {0, 27, {"172,189 70x142", "172,181 486x108", "172,271 486x108"},
     {"125,100 70x142", "125,126 486x108", "125,216 486x108"}},
    {1, 0, {"417,441 70x90", "367,357 70x90", "367,357 70x90"}, {"335,331 70x90", "285,247 70x90", "285,247 70x90"}},
    {1, 1, {"417,423 70x108", "367,321 70x108", "367,321 70x108"},
     {"335,313 70x108", "285,211 70x108", "285,211 70x108"}},
    {1, 27, {"209,423 486x108", "159,321 486x108", "159,321 486x108"},
     {"127,313 486x108", "77,211 486x108", "77,211 486x108"}},
    {2, 0, {"557,235 70x90", "577,190 70x90", "577,190 70x90"}, {"476,152 70x90", "496,135 70x90", "496,135 70x90"}},
    {2, 1, {"557,235 70x90", "577,181 70x108", "577,181 70x108"}, {"476,152 70x90", "496,126 70x108", "496,126 70x108"}},
    {2, 27, {"557,209 70x142", "161,181 486x108", "161,181 486x108"},
     {"476,100 70x142", "80,126 486x108", "80,126 486x108"}},
    {3, 0, {"508,50 70x90", "367,187 70x90", "367,187 70x90"}, {"377,50 70x90", "285,170 70x90", "285,170 70x90"}},
    {3, 1, {"508,50 70x90", "367,187 70x108", "367,187 70x108"}, {"377,50 70x90", "285,170 70x108", "285,170 70x108"}},
    {3, 27, {"508,50 200x90", "159,187 486x108", "159,187 486x108"}, {"377,50 200x90", "77,170 486x108", "77,170 486x108"}},
};

std::string Placed(const GUI* control) { return At(control) + " " + SizeOf(control); }

TEST(GameAreaLayout, each_views_hand_and_play_areas_are_sized_for_their_cards_and_placed_by_the_seat)
{
    for (bool large : {true, false}) {
        SCOPED_TRACE(large ? "1024 x 768" : "800 x 600");
        GameAreaBench bench(large ? 1024 : 800, large ? 768 : 600);
        bench.SeatOwn(0);
        const int W = large ? kW : kSmallW, H = large ? kH : kSmallH;
        GameUI* area = bench.Attach(W, H);
        ASSERT_NE(area, nullptr);
        const GameChildren& c = area->Children();
        for (const PlayAreaCase& pc : kPlayAreas) {
            SCOPED_TRACE("view " + std::to_string(pc.view) + ", " + std::to_string(pc.cards) + " cards");
            std::vector<std::uint8_t> cards;
            // Card values 1 to 27. With no cards the vector is empty and the count of 0 goes along
            // with its data pointer.
            for (int i = 0; i < pc.cards; ++i) cards.push_back(static_cast<std::uint8_t>(1 + i));
            // Kept equal to the number of cards in the hand, so that the state and the controls
            // agree when the layout runs.
            area->State().cardsLeft[pc.view] = static_cast<std::uint8_t>(pc.cards);
            c.hand[pc.view]->SetCards(cards.data(), pc.cards, pc.view != 1, 0);
            c.playArea[pc.view]->SetCards(cards.data(), pc.cards, 0, 0);
            c.previousArea[pc.view]->SetCards(cards.data(), pc.cards, 0, 0);
            // Comes after the cards are set, because the layout works from the sizes the controls
            // have for their present cards. In the other order the result would belong to the
            // previous case.
            area->LayoutPlayArea(W, H, pc.view);
            const char* const* expected = large ? pc.large : pc.small;
            EXPECT_EQ(Placed(c.hand[pc.view]), expected[0]);
            EXPECT_EQ(Placed(c.playArea[pc.view]), expected[1]);
            EXPECT_EQ(Placed(c.previousArea[pc.view]), expected[2]);
        }
        area->LayoutPlayArea(W, H, 4); // the centre has no hand: nothing moves
        // The last case left view 3 with 27 cards, so its values must still stand after the call
        // for view 4.
        EXPECT_EQ(Placed(c.hand[3]), large ? "508,50 200x90" : "377,50 200x90");
    }
}

// Calls the clamp directly with points far outside each edge, then repeats the right and bottom
// limits with a real mouse drag. A quarter of the 300 x 140 notice is 75 x 35.
TEST_F(GameAreaTest, a_dragged_child_keeps_a_quarter_of_itself_inside_the_area_at_every_edge)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    NoticeDialog* notice = area->Children().refusalNotice;
    ASSERT_EQ(SizeOf(notice), "300x140");
    // The area's rectangle: (14, 30) to (819, 590).
    struct Case {
        const char* edge;
        plat::POINT asked, kept;
    };
    // Left: 14 - 225 + 10 = -201, which leaves 85 px in view. Top: 30 - 105 = -75, which leaves
    // 35. Right: 819 - 75 = 744. Bottom: 590 - 35 - 10 = 545, which leaves 45. The extra 10 px
    // apply on the left and at the bottom. The two axes are clamped separately, so the 100 on the
    // other axis comes back unchanged.
    const Case cases[] = {
        {"left", {-500, 100}, {14 - 225 + 10, 100}},
        {"top", {100, -500}, {100, 30 - 105}},
        {"right", {2000, 100}, {819 - 75, 100}},
        {"bottom", {100, 2000}, {100, 590 - 35 - 10}},
        {"inside", {300, 300}, {300, 300}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.edge);
        // A copy, because OnChildDragMove corrects the point in place and the table is const.
        plat::POINT p = k.asked;
        area->OnChildDragMove(notice, &p);
        EXPECT_EQ(p.x, k.kept.x);
        EXPECT_EQ(p.y, k.kept.y);
    }

    // A real drag of the notice by its background, far out to the right
    // and the bottom of the window: it stops at the clamp.
    notice->Show(1);
    notice->SetPosition(200, 200);
    bench.harness.Frames(1);
    // A point 5 px in from the corner, where the press meets the notice's background and not one
    // of its controls.
    const int px = notice->GetAbsX() + 5, py = notice->GetAbsY() + 5;
    bench.harness.Press(px, py);
    bench.harness.Move(px + 40, py + 40);
    // Without the clamp the corner would follow the pointer to (1015, 755). The release at the
    // same point must not move it there either.
    bench.harness.Move(1020, 760);
    bench.harness.Frames(1);
    bench.harness.Release(1020, 760);
    EXPECT_EQ(notice->GetAbsX(), 819 - 75);
    EXPECT_EQ(notice->GetAbsY(), 590 - 35 - 10);
}

TEST_F(GameAreaTest, a_prop_animation_in_flight_lands_at_its_receivers_seat_on_a_resize)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    // Two animations in different states: the rose is moving when the area is resized, the egg is
    // shown but at rest. The layout may touch only the first.
    GUI* rose = area->Children().prop[0][PROP_ROSE];
    GUI* egg = area->Children().prop[3][PROP_EGG];
    rose->Show(1);
    rose->SetPosition(50, 50);
    rose->MoveTo(600, 400, 10, 0);
    // Names view 2 as the receiver. The layout needs it, since the end point given to MoveTo,
    // (600, 400), was worked out for the old size.
    area->SetPropTarget(0, PROP_ROSE, 2);
    egg->Show(1);
    egg->SetPosition(60, 60); // resting: stays where it is
    // Lets the move get under way; the assertion after it makes sure the resize really interrupts
    // a running one.
    bench.harness.Frames(2);
    ASSERT_TRUE(rose->IsMoving());

    // Changing the size runs the layout, which has to end the move and put the rose at the seat's
    // new place.
    area->SetSize(700, 500);
    EXPECT_FALSE(rose->IsMoving());
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(area->GetSeatGeometry(2, &x, &y, &w, &h));
    // With a width of 700 this comes to 561, against 666 at the full 805, so the seat has moved
    // and the old place would not pass.
    EXPECT_EQ(x, 14 + 700 - 141 - 22 + 10);
    // Compared by the lower left corner in window coordinates, because the rose hangs under the
    // kernel and the seat under the area.
    EXPECT_EQ(BottomLeft(rose), BottomLeft(area->Children().seat[2])) << "on the seat, in the window";
    EXPECT_EQ(rose->GetPlayer()->GetIndex(), 0) << "played from its start";
    EXPECT_NE(rose->GetPlayer()->GetRemaining(), 0);
    EXPECT_EQ(At(egg), "60,60");
    // More frames, so that a leftover step of the cancelled move would show as a shift.
    bench.harness.Frames(3);
    EXPECT_EQ(BottomLeft(rose), BottomLeft(area->Children().seat[2])) << "and stays";
}

// [SECTION] settings ---------------------------------------------------------------------

std::string Settings(const GameUI* area)
{
    // Five digits in the order sound, animations, top-most, flash, screen: "10011" means sound,
    // flash and screen on, the other two off.
    const GameSettings& s = area->State().settings;
    return std::to_string(s.sound) + std::to_string(s.animations) + std::to_string(s.onTop) +
           std::to_string(s.flash) + std::to_string(s.screen);
}

// Asks the headless platform's own record of the window, so it sees what reached the platform and
// not what the area believes.
bool TopMost(plat::HWND window) { return plat::headless::Current()->Window(window)->topMost; }

TEST_F(GameAreaTest, without_a_settings_file_the_defaults_apply_and_the_window_is_maximised)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    // SCREEN then follows the maximised state the framework reports at the
    // first layout (the double does not maximise).
    EXPECT_EQ(Settings(area), "10010");
    EXPECT_EQ(area->IsSoundMuted(), 0);
    EXPECT_FALSE(TopMost(bench.harness.Window()));
    // Drops the notifications from the attachment, so exactly the one from the second load is
    // counted.
    bench.fw->notifications.clear();
    // Without a file the load turns the screen setting on and asks the framework to maximise. The
    // value stays 1 here because no layout follows to overwrite it, unlike during the attachment
    // above.
    area->LoadSettings();
    EXPECT_EQ(Settings(area), "10011");
    ASSERT_EQ(bench.fw->notifications.size(), 1u);
    const seamtest::Notification& n = bench.fw->notifications[0];
    EXPECT_EQ(n.code, 528);
    EXPECT_EQ(n.wparam, 0);
    EXPECT_EQ(n.lparam, 0);
    EXPECT_EQ(n.key.typeName, "Button");
    EXPECT_EQ(n.key.id, 503);
    EXPECT_EQ(n.key.keyword, "KW_TITLE_BAR_BTN_MAXIMIZE");
}

// A file that exists but lacks [GAME] is a different case from no file at all: the keys then read
// as 0 and the defaults "10010" do not apply.
TEST_F(GameAreaTest, a_settings_file_without_the_game_section_reads_all_zero)
{
    bench.harness.Directory().Write("Config.ini", "[NETWORK]\nHost=1.2.3.4\n");
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Settings(area), "00000");
    EXPECT_EQ(area->IsSoundMuted(), 1) << "sound off";
    EXPECT_TRUE(bench.fw->notifications.empty()) << "not maximised";
}

TEST_F(GameAreaTest, the_settings_are_read_applied_and_written_back_keeping_every_other_key)
{
    // The first five keys start at 0, 1, 1, 0, 0, and four of them are reversed by the dialog
    // result, so old and new values cannot be confused. The remaining keys and the second section
    // are there to be found again after the write.
    bench.harness.Directory().Write("Config.ini", "[GAME]\nSND=0\nANI=1\nWNDTOP=1\nWNDFLASH=0\nSCREEN=0\n"
                                                  "DataFrom=Other.xml\nResFrom=res\\Other.xml\n"
                                                  "PackPassword=KelvaneTestPackKey\n[NETWORK]\nHost=1.2.3.4\n");
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Settings(area), "01100");
    EXPECT_EQ(area->IsSoundMuted(), 1);
    EXPECT_TRUE(TopMost(bench.harness.Window()));
    // The settings dialog's OK with sound and flash.
    area->OnEvent(area->Children().settings, EV_DIALOG_RESULT, 1 + 8, 0);
    // The dialog result 1 + 8 carried sound and flash, which also switched animations and top-most
    // off. Screen is not taken from it but from the framework's maximised state, so that is
    // changed separately.
    bench.fw->maximized = 1;
    // One pixel more in height, so the size really changes and the layout runs.
    area->SetSize(kW, kH + 1); // SCREEN follows the maximised state
    EXPECT_EQ(Settings(area), "10011");
    // The area goes before the file is opened, so that everything it writes, up to its destructor,
    // is on disk.
    delete area;

    IIniFile* ini = CreateIniFile();
    ASSERT_NE(ini, nullptr);
    ASSERT_EQ(ini->LoadFile(bench.harness.Directory().SystemPath("Config.ini").c_str(), 0), 1);
    // The fallback of -1 is no valid setting, so a key missing from the file cannot pass for a
    // stored 0.
    EXPECT_EQ(ini->GetLongValue("GAME", "SND", -1, nullptr), 1);
    EXPECT_EQ(ini->GetLongValue("GAME", "ANI", -1, nullptr), 0);
    EXPECT_EQ(ini->GetLongValue("GAME", "WNDTOP", -1, nullptr), 0);
    EXPECT_EQ(ini->GetLongValue("GAME", "WNDFLASH", -1, nullptr), 1);
    EXPECT_EQ(ini->GetLongValue("GAME", "SCREEN", -1, nullptr), 1);
    EXPECT_STREQ(ini->GetValue("GAME", "DataFrom", "", nullptr), "Other.xml");
    EXPECT_STREQ(ini->GetValue("GAME", "ResFrom", "", nullptr), "res\\Other.xml");
    EXPECT_STREQ(ini->GetValue("GAME", "PackPassword", "", nullptr), "KelvaneTestPackKey");
    EXPECT_STREQ(ini->GetValue("NETWORK", "Host", "", nullptr), "1.2.3.4");
    // The reader is given back through its own Release, not by delete.
    ini->Release();
}

TEST_F(GameAreaTest, a_game_area_that_never_read_the_settings_leaves_the_file_as_it_was)
{
    // Leaves out ANI, WNDTOP and SCREEN, so any write of the settings would show as added keys,
    // even if the values it wrote were harmless.
    const std::string text = "[GAME]\nSND=1\nWNDFLASH=1\nDataFrom=Game.xml\n";
    bench.harness.Directory().Write("Config.ini", text);
    SetFrameworkServices(nullptr); // the initialisation stops before the settings
    EXPECT_EQ(Area(), nullptr);
    // Put back before the bench is torn down, so the services are in their usual state again for
    // whatever comes after.
    SetFrameworkServices(bench.fw);
    EXPECT_EQ(ReadFile(bench.harness.Directory().Native() / "Config.ini"), text);
}

TEST_F(GameAreaTest, set_top_most_changes_the_platforms_top_most_state_without_moving_the_window)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    // Taken before the first change and compared at the end, after all three calls, so a shift
    // made by any of them that is not undone shows up.
    plat::RECT before{};
    plat::GetWindowRect(bench.harness.Window(), &before);
    area->SetTopMost(1);
    EXPECT_TRUE(TopMost(bench.harness.Window()));
    // Checks the extended style too, so the window's style bits and the platform's record have to
    // agree.
    EXPECT_TRUE(plat::GetWindowLongA(bench.harness.Window(), plat::GWL_EXSTYLE) & plat::WS_EX_TOPMOST);
    area->SetTopMost(0);
    EXPECT_FALSE(TopMost(bench.harness.Window()));
    // Called while the window is not top-most, so a test for non-zero instead of 1 would switch it
    // on and be noticed.
    area->SetTopMost(2);
    EXPECT_FALSE(TopMost(bench.harness.Window())) << "only 1 is on";
    plat::RECT after{};
    plat::GetWindowRect(bench.harness.Window(), &after);
    EXPECT_EQ(after, before);
}

TEST_F(GameAreaTest, the_own_turns_alert_flashes_and_comes_to_the_front_only_as_set_and_only_when_not_in_front)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    const plat::HWND window = bench.harness.Window();
    struct Case {
        const char* name;
        int flash, onTop;
        bool inFront;
        int flashes;
        bool frontAfter;
    };
    // While another window is in front, flash and top-most act independently of each other; while
    // the area's window is in front, neither does anything. A flash setting of 2 counts as off, as
    // the value is compared with 1.
    const Case cases[] = {
        {"flash, behind", 1, 0, false, 1, false},
        {"flash and top, behind", 1, 1, false, 1, true},
        {"top, behind", 0, 1, false, 0, true},
        {"neither, behind", 0, 0, false, 0, false},
        {"flash 2, behind", 2, 0, false, 0, false},
        {"both, in front", 1, 1, true, 0, true},
    };
    // A second visible window is needed to hold the foreground, otherwise the area's window could
    // not be put behind anything.
    const plat::HWND other = plat::CreateWindowExA(0, "static", "other", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 50,
                                                   50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        plat::SetForegroundWindow(k.inFront ? window : other);
        // The platform's count runs on over all the cases, so each one is judged by its
        // difference.
        const int before = plat::headless::Current()->Window(window)->flashes;
        // Written straight into the state, without the dialog or the file: AlertOwnTurn reads the
        // settings at the moment it is called.
        area->State().settings.flash = k.flash;
        area->State().settings.onTop = k.onTop;
        area->AlertOwnTurn();
        EXPECT_EQ(plat::headless::Current()->Window(window)->flashes - before, k.flashes);
        EXPECT_EQ(plat::GetForegroundWindow() == window, k.frontAfter);
    }
    plat::DestroyWindow(other);
}

} // namespace

namespace {

// [SECTION] the children outside the subtree ------------------------------------------

int CountNamed(const GUI* parent, const char* name)
{
    // Counts direct children only, adding 1 for each name that matches. That is enough here, since
    // the title, the text and the animations hang directly under the parent passed in.
    int n = 0;
    for (int i = 0; i < parent->GetChildCount(); ++i) n += std::string(parent->GetChild(i)->GetName()) == name;
    return n;
}

TEST_F(GameAreaTest, a_game_area_deleted_on_its_own_takes_its_title_text_and_prop_animations_along)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    GUI* top = bench.harness.Kernel();
    ASSERT_EQ(CountNamed(bench.panel, "客户端标题栏"), 1);
    ASSERT_EQ(CountNamed(bench.panel, "一些信息"), 1);
    // One rose per view, so four under the kernel.
    ASSERT_EQ(CountNamed(top, "送玫瑰的动画"), 4);
    // Deletes the area directly, without its parent's help. Its outside children have other
    // parents, which would keep them, so the destructor has to take them out itself, and they must
    // be gone from the lists at once.
    delete area;
    EXPECT_EQ(CountNamed(bench.panel, "客户端标题栏"), 0);
    EXPECT_EQ(CountNamed(bench.panel, "一些信息"), 0);
    EXPECT_EQ(CountNamed(top, "送玫瑰的动画"), 0);
    EXPECT_EQ(CountNamed(top, "送鸡蛋的动画"), 0);
    bench.harness.Frames(2); // their parents' passes delete them
}

TEST_F(GameAreaTest, a_child_outside_the_subtree_that_goes_first_is_forgotten_by_the_area)
{
    GameUI* area = Area();
    ASSERT_NE(area, nullptr);
    GUI* title = area->Children().clientTitle;
    GUI* rose = area->Children().prop[1][PROP_ROSE];
    // Removes the title and one rose through their own parents, behind the area's back. Their
    // entries in GameChildren must become null, or the later layout and the destructor would use
    // freed objects.
    bench.panel->RemoveChild(title, 1);
    bench.harness.Kernel()->RemoveChild(rose, 1);
    bench.harness.Frames(2);
    EXPECT_EQ(area->Children().clientTitle, nullptr);
    EXPECT_EQ(area->Children().prop[1][PROP_ROSE], nullptr);
    // The egg of the same view is still there: one animation going must clear its own entry and no
    // other.
    EXPECT_NE(area->Children().prop[1][PROP_EGG], nullptr);
    // The width changes by 5, so a full layout runs and has to skip the two null entries.
    area->SetSize(kW - 5, kH); // a layout without them
    delete area;               // and nothing of theirs is touched again
}

} // namespace

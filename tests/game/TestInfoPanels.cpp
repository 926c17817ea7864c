// The game information panel, the history panel and the floating text over
// the test pack: the called card's sixteen steps, the round points that
// follow their caption, the turn sign; the history's slides, its rows of
// 64-bit results (with "两" in money mode), empty rows, and a table that is
// never drawn above its panel; a floating text that vanishes at once or
// rises while it fades.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "game/GameInfoPanel.h"
#include "game/GameTickHarness.h"
#include "game/HistoryPanel.h"
#include "game/PanelTestSupport.h"
#include "game/uiFloatText.h"
#include "game/uiPlayCards.h"

namespace {

using gametest::PanelFrameColour;
using gametest::TickHarness;
using paneltest::At;
using paneltest::FrameAlpha;
using paneltest::ShownFrame;
using paneltest::SizeOf;

// Builds a control with no parent, then hands it to its parent at x, y. Ownership leaves with the
// move into AdoptChild, so the pointer returned is a borrowed one that the caller must not delete.
// The checks are EXPECTs because an ASSERT returns without a value and so needs a void function.
template <typename C>
C* Make(GUI* parent, const char* name, int x, int y)
{
    auto control = std::make_unique<C>();
    EXPECT_EQ(control->Create(name, 0, 0, nullptr, 0), 1);
    C* attached = AdoptChild(parent, std::move(control), x, y);
    EXPECT_NE(attached, nullptr) << name;
    return attached;
}

// [SECTION] the game information panel ---------------------------------------

class GameInfoPanelTest : public ::testing::Test {
protected:
    // A constructor cannot hold ASSERTs, so a pack that fails to load is recorded here and the
    // test body still runs.
    GameInfoPanelTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        info = Make<GameInfoPanel>(harness.Kernel(), "游戏信息", 3, 3);
    }
    // Declared first, so it is built before the fonts and the panel pointer and destroyed after
    // them.
    TickHarness harness{640, 480, &paneltest::PanelKit()};
    paneltest::GameFontsScope fonts;
    GameInfoPanel* info = nullptr;
};

// The panel is as large as its background alone, 240x28. The captions at y 29 and 60 therefore lie
// outside its own rectangle, stacked below it.
TEST_F(GameInfoPanelTest, the_panel_takes_its_backgrounds_size_with_the_captions_stacked_below_it_hidden)
{
    EXPECT_EQ(SizeOf(info), "240x28");
    EXPECT_STREQ(info->GetBackground()->GetName(), "底");
    EXPECT_STREQ(info->GetRoundCaption()->GetName(), "本轮分");
    EXPECT_EQ(At(info->GetRoundCaption()), "0,29");
    EXPECT_STREQ(info->GetCalledCaption()->GetName(), "叫牌");
    EXPECT_EQ(At(info->GetCalledCaption()), "0,60");
    EXPECT_STREQ(info->GetCalledCard()->GetName(), "叫牌");
    EXPECT_STREQ(info->GetBaseScore()->GetName(), "底分");
    EXPECT_STREQ(info->GetRoundPoints()->GetName(), "本轮分数");
    EXPECT_EQ(At(info->GetRoundPoints()), "0,5");
    EXPECT_EQ(info->GetRoundCaption()->IsVisible(), 0);
    EXPECT_EQ(info->GetCalledCaption()->IsVisible(), 0);
    EXPECT_EQ(info->GetRoundPoints()->IsVisible(), 0);
    EXPECT_EQ(info->GetBaseScore()->IsVisible(), 1);
    EXPECT_EQ(info->GetCalledCard()->IsVisible(), 1);
}

// Follows the slide frame by frame: fifteen even steps of 4 px and 17 alpha, then a sixteenth that
// jumps to the resting place and ends the movement.
TEST_F(GameInfoPanelTest, the_called_card_slides_from_216_to_160_fading_in_then_stands_at_120)
{
    info->ShowCalledCard(40);
    CardStrip* strip = info->GetCalledCard();
    ASSERT_EQ(strip->GetChildCount(), 1);
    EXPECT_EQ(strip->IsVisible(), 1);
    // Checked before any frame runs: the card is already in the strip and the strip is visible,
    // but the card starts fully transparent.
    EXPECT_EQ(FrameAlpha(strip->GetChild(0)), 0);
    // The small faces are numbered from 0 and the card bytes from 1, so byte 40 shows frame 39.
    EXPECT_EQ(ShownFrame(strip->GetChild(0)), 39) << "the card's small face";
    for (int i = 1; i <= 15; ++i) {
        harness.Frames(1);
        // Step 1 gives 220 - 4 = 216 and step 15 gives 220 - 60 = 160. The alpha goes from 17 to
        // 17 * 15 = 255, so the card is opaque one step before it reaches its place.
        EXPECT_EQ(At(strip), std::to_string(220 - 4 * i) + ",60") << "step " << i;
        EXPECT_EQ(FrameAlpha(strip->GetChild(0)), 17 * i) << "step " << i;
        EXPECT_EQ(info->IsCalledCardMoving(), 1);
    }
    harness.Frames(1);
    // An even step would have given 156; the last one goes straight from 160 to 120.
    EXPECT_EQ(At(strip), "120,60");
    EXPECT_EQ(FrameAlpha(strip->GetChild(0)), 255);
    EXPECT_EQ(info->IsCalledCardMoving(), 0);
    harness.Frames(2);
    EXPECT_EQ(At(strip), "120,60");
    // Screen coordinates: the panel's place at 3,3, plus the strip's place at 120,60, plus a point
    // 10,20 inside the card.
    EXPECT_EQ(harness.Pixel(3 + 120 + 10, 3 + 60 + 20), gametest::kCardWhite & 0xFFFFFF) << "the face drawn";

    // Shown again: the strip holds the new card alone and slides anew.
    info->ShowCalledCard(7);
    ASSERT_EQ(strip->GetChildCount(), 1);
    harness.Frames(1);
    EXPECT_EQ(At(strip), "216,60");
    // Called one frame into the second slide, so clearing has to hide the strip while it is still
    // moving.
    info->ClearValues();
    EXPECT_EQ(strip->IsVisible(), 0);
}

// The same call is made with the captions hidden, shown and hidden again. A value given while they
// are hidden is dropped, not kept for later, so it has to be set again once they are back.
TEST_F(GameInfoPanelTest, round_points_stay_hidden_while_the_captions_are_and_show_centred_on_120_otherwise)
{
    info->SetRoundPoints(35);
    EXPECT_EQ(info->GetRoundPoints()->IsVisible(), 0);
    info->HideCalledCard(0);
    EXPECT_EQ(info->GetRoundCaption()->IsVisible(), 1);
    EXPECT_EQ(info->GetCalledCaption()->IsVisible(), 1);
    info->SetRoundPoints(35);
    uiTextCtrl* round = info->GetRoundPoints();
    EXPECT_EQ(round->IsVisible(), 1);
    EXPECT_STREQ(round->GetText(), "35");
    // Half the width is an integer division: a text 21 px wide would start at 120 - 10 = 110.
    EXPECT_EQ(At(round), std::to_string(120 - round->GetWidth() / 2) + ",32");
    info->HideCalledCard(1);
    info->SetRoundPoints(40);
    EXPECT_EQ(round->IsVisible(), 0);
    // The 40 was refused, so the text still holds the last value that was accepted.
    EXPECT_STREQ(round->GetText(), "35") << "not set while hidden";
    info->HideCalledCard(0);
    info->SetRoundPoints(5);
    info->ClearValues();
    EXPECT_EQ(round->IsVisible(), 0);

    info->SetBaseScore(-100);
    uiTextCtrl* base = info->GetBaseScore();
    EXPECT_STREQ(base->GetText(), "-100");
    EXPECT_EQ(At(base), std::to_string(120 - base->GetWidth() / 2) + ",2");
}

TEST_F(GameInfoPanelTest, the_turn_sign_takes_frames_0_and_1_only_and_the_values_take_the_style)
{
    // The cases run in order on one panel. 0 has to bring frame 0 back after 1, while 2 and -1
    // come after a 1 and must still show frame 1.
    const struct {
        int sign, frame;
    } cases[] = {{1, 1}, {0, 0}, {1, 1}, {2, 1}, {-1, 1}};
    for (const auto& c : cases) {
        info->SetTurnSign(c.sign);
        EXPECT_EQ(ShownFrame(info->GetBackground()), c.frame) << c.sign;
    }
    const int font = GetGameFont(GAME_FONT_VALUES);
    ASSERT_NE(font, 0);
    info->SetTextStyle(font, 0xFFEE9B0F);
    for (const uiTextCtrl* value : {info->GetBaseScore(), info->GetRoundPoints()}) {
        EXPECT_EQ(value->GetFont(), font);
        EXPECT_EQ(value->GetTextColor(), 0xFFEE9B0Fu);
    }
}

// [SECTION] the history panel ---------------------------------------------------

class HistoryPanelTest : public ::testing::Test {
protected:
    // The table belongs to the panel, and the fixture keeps a borrowed pointer to it. Both
    // pointers are dead once a test deletes the panel.
    HistoryPanelTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        history = Make<HistoryPanel>(harness.Kernel(), "历史面版", kX, kY);
        table = history->GetTable();
    }

    // Fills the records in list order with values that tell the rows apart: the first gets 10 and
    // -100, the second 20 and -200. An empty name still takes its place and counts. The list must
    // not be longer than the arrays, since the index is not checked here.
    static HistoryEntries Entries(std::initializer_list<const char*> names)
    {
        HistoryEntries e;
        int i = 0;
        for (const char* name : names) {
            std::snprintf(e.names[i], sizeof e.names[i], "%s", name);
            e.lastGames[i] = 10 * (i + 1);
            e.totals[i] = -100 * (i + 1);
            ++i;
        }
        e.count = i;
        return e;
    }

    static constexpr int kX = 120, kY = 200;
    TickHarness harness{800, 600, &paneltest::PanelKit()};
    HistoryPanel* history = nullptr;
    HistoryTable* table = nullptr;
};

TEST_F(HistoryPanelTest, the_table_starts_above_the_panel_which_takes_its_size)
{
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetName(), "历史面板");
    EXPECT_EQ(SizeOf(table), "415x120");
    EXPECT_EQ(SizeOf(history), "415x120");
    // Minus its own height of 120, so the table's lower edge touches the panel's upper edge.
    EXPECT_EQ(At(table), "0,-120");
    EXPECT_STREQ(table->GetBackground()->GetName(), "背景");
    // The qualified call asks the base class's own version, whatever the control's class declares
    // under the same name.
    EXPECT_EQ(table->GetBackground()->GUI::IsEnabled(), 0);
    const char* names[3] = {"昵称标题", "上局标题", "总分标题"};
    const char* texts[3] = {"用户名", "上局输赢", "总输赢"};
    // Each number is twice the x of its column's centre, because the place is (column - width) /
    // 2. 276 centres a title on x 138, and a title 48 px wide starts at 114. The 34 works the same
    // way for y and centres the titles on 17.
    const int columns[3] = {111, 276, 415};
    for (int i = 0; i < 3; ++i) {
        const uiTextCtrl* title = table->GetTitle(i);
        EXPECT_STREQ(title->GetName(), names[i]);
        EXPECT_STREQ(title->GetText(), texts[i]);
        EXPECT_EQ(title->GetTextColor(), 0xFF000000u);
        EXPECT_EQ(title->GUI::IsEnabled(), 0);
        EXPECT_EQ(At(title), std::to_string((columns[i] - title->GetWidth()) / 2) + "," +
                                 std::to_string((34 - title->GetHeight()) / 2));
    }
    // The totals' own font: regular 12 px, one pixel closer per character.
    const int font = table->GetTotalFont();
    ASSERT_NE(font, 0);
    EXPECT_EQ(GetXFontHeight(font), 12);
    EXPECT_LT(GetXFont(font)->LogFont().lfWeight, 700);
    EXPECT_EQ(GetXFont(font)->Advance('1'), GetXFont(font)->ClassWidth('1') - 1);
    for (int i = 0; i < 4; ++i) {
        const HistoryTable::Row& row = table->GetRow(i);
        EXPECT_STREQ(row.name->GetName(), "昵称");
        EXPECT_STREQ(row.lastGame->GetName(), "上局");
        EXPECT_STREQ(row.total->GetName(), "总分");
        EXPECT_EQ(row.total->GetFont(), font);
        EXPECT_EQ(row.name->IsVisible(), 0);
        EXPECT_EQ(row.name->GetTextColor(), 0xFF000000u);
        EXPECT_EQ(row.total->GUI::IsEnabled(), 0);
    }
    // Deletes the panel while the kernel is still alive. The font's number was copied beforehand,
    // so it can still be looked up; history and table must not be used after this line.
    delete history;
    EXPECT_EQ(GetXFont(font), nullptr) << "the table released the font it made";
}

// Walks the panel through its states: up, moving, down, moving, up. A slide is accepted only from
// rest and towards the other end; any other call answers 0 and changes nothing that the later
// checks see.
TEST_F(HistoryPanelTest, slide_down_twice_moves_once_slide_up_is_refused_meanwhile_and_the_move_end_frees_it)
{
    EXPECT_EQ(history->SlideUp(), 0) << "not down";
    EXPECT_EQ(history->SlideDown(), 1);
    EXPECT_EQ(history->SlideDown(), 0) << "moving";
    EXPECT_EQ(history->SlideUp(), 0) << "moving";
    // Five frames must leave the table strictly between its two ends; eight more, thirteen in all,
    // must have finished the slide.
    harness.Frames(5);
    EXPECT_GT(table->GetY(), -120);
    EXPECT_LT(table->GetY(), 0);
    EXPECT_EQ(history->IsSliding(), 1);
    harness.Frames(8);
    EXPECT_EQ(At(table), "0,0");
    EXPECT_EQ(history->IsSliding(), 0) << "EV_MOVE_END ended the slide";
    EXPECT_EQ(history->IsDown(), 1);
    EXPECT_EQ(history->SlideDown(), 0) << "already down";
    EXPECT_EQ(history->SlideUp(), 1);
    // The panel stops counting as down as soon as the slide up is accepted, before the table has
    // moved a frame.
    EXPECT_EQ(history->IsDown(), 0);
    harness.Frames(13);
    EXPECT_EQ(At(table), "0,-120");
    EXPECT_EQ(history->IsSliding(), 0);
    EXPECT_EQ(history->SlideDown(), 1) << "again";
    EXPECT_EQ(history->OnEvent(nullptr, 12345, 0, 0), 1) << "every event answers 1";
}

TEST_F(HistoryPanelTest, results_print_all_their_64_bits_and_money_mode_adds_liang)
{
    HistoryEntries e = Entries({"甲", "乙"});
    // Above 4294967295, the largest unsigned 32-bit value, so a total that went through 32 bits
    // anywhere would print wrong.
    e.totals[0] = 5000000000;
    e.lastGames[0] = -3;
    // The smallest 64-bit value has no positive counterpart in 64 bits, so printing it by negating
    // first would overflow.
    e.totals[1] = INT64_MIN;
    history->SetEntries(e);
    EXPECT_STREQ(table->GetRow(0).total->GetText(), "5000000000");
    EXPECT_STREQ(table->GetRow(0).lastGame->GetText(), "-3");
    EXPECT_STREQ(table->GetRow(1).total->GetText(), "-9223372036854775808");
    history->SetMode(1);
    EXPECT_EQ(table->IsMoney(), 1);
    // The entries are set again after each change of mode, so the test expects nothing of texts
    // that were printed under the earlier mode.
    history->SetEntries(e);
    EXPECT_STREQ(table->GetRow(0).total->GetText(), "5000000000两");
    EXPECT_STREQ(table->GetRow(0).lastGame->GetText(), "-3两");
    history->SetMode(0);
    history->SetEntries(e);
    EXPECT_STREQ(table->GetRow(0).total->GetText(), "5000000000");
}

TEST_F(HistoryPanelTest, an_empty_name_hides_its_row_and_a_later_row_keeps_its_own_place)
{
    HistoryEntries e = Entries({"alpha", "", "gamma", "abcdefghijklmnop"});
    // Set below the four names on purpose: rows 2 and 3 must still show, so a row's visibility
    // follows its name and not the count.
    e.count = 2;
    history->SetEntries(e);
    for (int i = 0; i < 4; ++i) {
        const HistoryTable::Row& row = table->GetRow(i);
        const int shown = i != 1;
        EXPECT_EQ(row.name->IsVisible(), shown) << i;
        EXPECT_EQ(row.lastGame->IsVisible(), shown) << i;
        EXPECT_EQ(row.total->IsVisible(), shown) << i;
        if (!shown) continue;
        // Row i is centred on y 37 + 20 * i, so row 2 stands at 77 even though row 1 above it is
        // hidden. Rows do not close up.
        EXPECT_EQ(row.name->GetY(), (74 + 40 * i - row.name->GetHeight()) / 2) << "row " << i << " at its own index";
        EXPECT_EQ(row.name->GetX(), (111 - row.name->GetWidth()) / 2) << i;
        EXPECT_EQ(row.lastGame->GetX(), (276 - row.lastGame->GetWidth()) / 2) << i;
        EXPECT_EQ(row.total->GetX(), (415 - row.total->GetWidth()) / 2) << i;
    }
    EXPECT_STREQ(table->GetRow(2).name->GetText(), "gamma");
    // Sixteen characters are cut to the first twelve plus three dots. The next check shows that
    // the stored entry is cut too, not just the text on screen.
    EXPECT_STREQ(table->GetRow(3).name->GetText(), "abcdefghijkl...");
    EXPECT_STREQ(table->GetEntries().names[3], "abcdefghijkl...");
    EXPECT_EQ(table->GetEntries().count, 2);
    // A later record without the first rows hides them.
    history->SetEntries(Entries({""}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table->GetRow(i).name->IsVisible(), 0) << i;
}

// Counts pixels that differ from the table colour in the 120 px above the panel, where the table
// rests while it is up. A count of 0 means that the part outside the panel is clipped.
TEST_F(HistoryPanelTest, nothing_of_the_table_is_drawn_above_the_panel)
{
    history->SetEntries(Entries({"alpha", "beta", "gamma", "delta"}));
    harness.Frames(2);
    EXPECT_EQ(harness.CountOther(kX, kY - 120, 415, 120, gametest::kTableColour), 0) << "while up";
    EXPECT_EQ(harness.CountOther(kX, kY, 415, 120, gametest::kTableColour), 0) << "nothing shown yet";
    ASSERT_EQ(history->SlideDown(), 1);
    // Checked after each frame, because during the slide part of the table is above the edge and
    // part below it.
    for (int f = 0; f < 12; ++f) {
        harness.Frames(1);
        EXPECT_EQ(harness.CountOther(kX, kY - 120, 415, 120, gametest::kTableColour), 0) << "frame " << f;
    }
    EXPECT_EQ(harness.Pixel(kX + 5, kY + 100), PanelFrameColour("historyback", 0) & 0xFFFFFF) << "down inside the panel";
    EXPECT_NE(harness.CountOther(kX + 20, kY + 30, 60, 14, PanelFrameColour("historyback", 0)), 0) << "a name drawn";
    ASSERT_EQ(history->SlideUp(), 1);
    harness.Frames(4);
    EXPECT_EQ(harness.CountOther(kX, kY - 120, 415, 120, gametest::kTableColour), 0) << "going up";
    harness.Frames(10);
    // The height of 240 takes in the strip above and the panel itself, so no remainder of the
    // table may be left in either.
    EXPECT_EQ(harness.CountOther(kX, kY - 120, 415, 240, gametest::kTableColour), 0) << "gone";
}

// [SECTION] the floating text ---------------------------------------------------

class FloatTextTest : public ::testing::Test {
protected:
    FloatTextTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        // The list is shared by the whole process, so a text left behind by an earlier test would
        // show up here.
        EXPECT_EQ(CountFloatTexts(), 0);
        font.Reset(CreateXFont("宋体", 30, XFONT_BOLD, 0));
    }
    // The body runs before the members are destroyed, so the attached texts go while the kernel
    // and the font they use still exist.
    ~FloatTextTest() override { ReleaseFloatTexts(); }

    // Attaches an opaque red text at x, y. The pointer returned is borrowed, and it dies with
    // ReleaseFloatTexts. The font stays the fixture's, which must outlive the text.
    uiFloatText* Attach(int x, int y)
    {
        std::unique_ptr<uiFloatText> made = AcquireFloatText();
        EXPECT_NE(made, nullptr);
        uiFloatText* text = AdoptChild(harness.Kernel(), std::move(made), x, y);
        text->SetFont(font.Get());
        text->SetTextColor(0xFFFF0000);
        text->SetText("【温馨提示】您手中有明鸡牌！", 0);
        text->Enable(0);
        return text;
    }

    TickHarness harness{800, 600, &paneltest::PanelKit()};
    OwnedFont font;
};

TEST_F(FloatTextTest, a_float_text_is_a_one_pixel_text_of_its_own_record_kept_in_the_process_wide_list)
{
    std::unique_ptr<uiFloatText> loose = AcquireFloatText();
    ASSERT_NE(loose, nullptr);
    EXPECT_STREQ(loose->GetName(), "uiFloatText");
    EXPECT_EQ(SizeOf(loose.get()), "1x1");
    EXPECT_STREQ(loose->GetRuntimeClass()->name, "uiFloatText");
    EXPECT_EQ(loose->GetRuntimeClass()->base, &GUI::kClass);
    EXPECT_EQ(CountFloatTexts(), 1);
    uiFloatText* attached = Attach(10, 10);
    EXPECT_EQ(CountFloatTexts(), 2);
    ReleaseFloatTexts();
    EXPECT_EQ(CountFloatTexts(), 1) << "the attached one went, the loose one stays its holder's";
    // The object is already gone, so its old address serves purely as a value to look for among
    // the children and must not be dereferenced.
    EXPECT_EQ(harness.Kernel()->HasChild(attached, 0), 0);
    loose.reset();
    EXPECT_EQ(CountFloatTexts(), 0);
}

// With no steps to spread the fade over, the first frame puts the text on its target with alpha 0,
// and the second clears the whole colour and ends the movement.
TEST_F(FloatTextTest, zero_steps_jump_to_the_target_invisible_from_the_first_frame)
{
    uiFloatText* text = Attach(200, 300);
    harness.Frames(1);
    const int w = text->GetWidth(), h = text->GetHeight();
    // Shows that the text does draw at its starting place; without this the zero counts below
    // would prove nothing.
    ASSERT_GT(harness.CountOther(200, 300, w, h, gametest::kTableColour), 50) << "drawn before";
    text->Start(200, 250, 0, 1);
    harness.Frames(1);
    // The rectangle runs from y 240 to 310 + h, which covers both the old place at 300 and the
    // target at 250.
    EXPECT_EQ(harness.CountOther(200, 240, w, h + 70, gametest::kTableColour), 0);
    EXPECT_EQ(At(text), "200,250");
    EXPECT_EQ(text->GetTextColor() >> 24, 0u);
    harness.Frames(1);
    EXPECT_EQ(text->GetTextColor(), 0u);
    EXPECT_EQ(text->IsActive(), 0);
    harness.Frames(3);
    EXPECT_EQ(harness.CountOther(200, 240, w, h + 70, gametest::kTableColour), 0);
    EXPECT_EQ(text->GetParent(), harness.Kernel()) << "stays attached";
}

TEST_F(FloatTextTest, a_hundred_steps_rise_a_hundred_pixels_as_the_alpha_falls)
{
    uiFloatText* text = Attach(150, 400);
    text->Start(150, 300, 100, 1);
    // One entry for each of the hundred steps and one more for the end, which sets the target and
    // clears the colour.
    EXPECT_EQ(text->GetQueuedSteps(), 101);
    for (int f = 1; f <= 100; ++f) {
        harness.Frames(1);
        ASSERT_EQ(At(text), "150," + std::to_string(400 - f)) << f;
        // The alpha loses 2 a step: 253 after the first and 255 - 200 = 55 after the hundredth,
        // with the red unchanged.
        ASSERT_EQ(text->GetTextColor(), static_cast<std::uint32_t>(255 - 2 * f) << 24 | 0xFF0000u) << f;
        ASSERT_EQ(text->IsActive(), 1) << f;
    }
    EXPECT_GT(harness.CountOther(150, 300, text->GetWidth(), text->GetHeight(), gametest::kTableColour), 0)
        << "still faintly there at alpha 55";
    // Frame 101 is the extra entry: the text is already at 300, and what changes is the colour,
    // from alpha 55 to nothing.
    harness.Frames(1);
    EXPECT_EQ(At(text), "150,300");
    EXPECT_EQ(text->GetTextColor(), 0u);
    EXPECT_EQ(text->IsActive(), 0);
    harness.Frames(1);
    EXPECT_EQ(harness.CountOther(150, 290, text->GetWidth(), text->GetHeight() + 120, gametest::kTableColour), 0);
}

// The kind chooses which axis moves during the steps. After two steps of 10 across and 5 up from
// 200,100, kind 0 is at 180,100, kind 1 at 200,90 and kind 2 at 180,90.
TEST_F(FloatTextTest, kind_0_moves_across_and_kind_2_both_ways)
{
    struct Case {
        int kind;
        const char* afterTwo;
    };
    const Case cases[] = {{0, "180,100"}, {1, "200,90"}, {2, "180,90"}};
    for (const Case& c : cases) {
        uiFloatText* text = Attach(200, 100);
        text->Start(100, 50, 10, c.kind); // 10 px across, 5 px up a step
        harness.Frames(2);
        EXPECT_EQ(At(text), c.afterTwo) << c.kind;
        // Two frames and nine make eleven: ten steps and the final entry. That entry also moves
        // the axis the kind left alone, so kind 0 goes from 100,100 to 100,50 at the end.
        harness.Frames(9);
        EXPECT_EQ(At(text), "100,50") << "the last step lands on the target";
    }
}

} // namespace

// The result panel over the test pack: its children, the names cut at the
// 12th byte, scores of all 64 bits, the special multiples, the header's
// kinds and flags, the win or lose signs, the layout from the background's
// size, the slide in (or at once in the room modes that want it), OK
// clicked twice, and a drag by the background.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Painter.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "game/GameEvents.h"
#include "game/GameTickHarness.h"
#include "game/PanelParts.h"
#include "game/PanelTestSupport.h"
#include "game/ResultPanel.h"

namespace {

using gametest::EventRecorder;
using gametest::TickHarness;
using paneltest::At;
using paneltest::FrameAlpha;
using paneltest::ShownFrame;
using paneltest::SizeOf;

// Where the panel is hung in the kernel's tree. Neither value is 0, so the tests can tell absolute
// coordinates from those inside the panel. kY is where the slide starts, and kY + 20 is where it
// ends.
constexpr int kX = 80, kY = 60;

// The arguments of one Fill.
struct Result {
    // The defaults from the constructor make a won game with four short names and zero counts, so
    // a test sets just the fields it is about.
    ResultSummary summary;
    char names[4][kNameFieldBytes] = {};
    std::int64_t scores[4] = {};
    std::uint8_t sevens[4] = {};
    std::uint8_t eights[4] = {};
    std::uint8_t jokers[4] = {};

    Result()
    {
        summary.kind = 1;
        summary.outcome = 1;
        summary.totalMultiple = 4;
        // "player0" to "player3" take 7 bytes and a terminator, well under the 12 bytes at which a
        // name is cut, so a default name is shown whole.
        for (int i = 0; i < 4; ++i) std::snprintf(names[i], sizeof names[i], "player%d", i);
    }
    void FillInto(ResultPanel* panel) const { panel->Fill(summary, names, scores, sevens, eights, jokers); }
};

// Each test gets a fresh harness and a hidden panel that has not been filled. Hidden matters: Fill
// on a panel already shown starts no slide.
class ResultPanelTest : public ::testing::Test {
protected:
    ResultPanelTest()
    {
        // EXPECT and not ASSERT, because googletest's fatal assertions return from the function
        // and cannot be used in a constructor.
        EXPECT_TRUE(harness.PackLoaded());
        // Room mode 1 takes the sliding path. The tests that want the panel at once set mode 3 or
        // 200 before they call Fill.
        fw.SetRoomMode(1);
        panel = new ResultPanel;
        EXPECT_EQ(panel->Create("结束面板", 0, 0, &receiver, 0), 1);
        // Create has to come first, but the children are made on attaching, so a missing resource
        // shows up as a 0 from here and not from Create.
        EXPECT_EQ(harness.Kernel()->AppendChild(panel, kX, kY), 1);
        panel->Show(0);
    }

    const char* Text(const uiTextCtrl* text) const { return text->GetText(); }

    // Members are built in this order and destroyed in reverse, so the fonts, the services and the
    // receiver all start after the harness and end before it.
    TickHarness harness{800, 600, &paneltest::PanelKit()};
    paneltest::GameFontsScope fonts;
    seamtest::RecordingFrameworkServices fw;
    EventRecorder receiver;
    ResultPanel* panel = nullptr; // owned by the kernel's tree
};

TEST_F(ResultPanelTest, the_children_are_made_with_their_names_and_the_panel_takes_the_backgrounds_size)
{
    // Before the first Fill the panel is as large as its background, 480x260. Fill then adds 60 px
    // on top, which makes the 480x320 of the layout test.
    EXPECT_EQ(SizeOf(panel), "480x260");
    EXPECT_STREQ(panel->GetBackground()->GetName(), "背景");
    EXPECT_STREQ(panel->GetWinSign()->GetName(), "win");
    EXPECT_STREQ(panel->GetLoseSign()->GetName(), "lose");
    EXPECT_STREQ(panel->GetTopSign()->GetName(), "顶部胜利失败标志");
    EXPECT_STREQ(panel->GetOkButton()->GetName(), "确定按钮");
    EXPECT_EQ(panel->GetWinSign()->IsVisible(), 0);
    EXPECT_EQ(panel->GetLoseSign()->IsVisible(), 0);
    EXPECT_EQ(panel->GetTopSign()->IsVisible(), 1);
    // Everything but OK and the column signs lets presses through to the panel.
    for (GUI* still : {panel->GetBackground(), panel->GetWinSign(), panel->GetLoseSign(), panel->GetTopSign(),
                       static_cast<GUI*>(panel->GetTotalMultiple()), static_cast<GUI*>(panel->GetHeader())})
        EXPECT_EQ(still->GUI::IsEnabled(), 0) << still->GetName();
    // The qualified GUI::IsEnabled() calls the base class's version even where a derived class has
    // its own, so the same flag is read from signs, texts and button alike.
    EXPECT_EQ(panel->GetOkButton()->GUI::IsEnabled(), 1);
    // The names keep the font a text control starts with, while the total multiple and the header
    // are given the result font.
    const int painterFont = harness.Kernel()->GetPainter()->GetDefaultFont();
    for (int i = 0; i < 4; ++i) {
        const ResultPanel::Row& row = panel->GetRow(i);
        EXPECT_STREQ(row.name->GetName(), "昵称");
        EXPECT_STREQ(row.score->GetName(), "总计分");
        EXPECT_EQ(row.name->GetTextColor(), 0xFFFFFFFFu);
        EXPECT_EQ(row.name->GetFont(), painterFont) << "the text control's default";
        EXPECT_EQ(row.score->GUI::IsEnabled(), 0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_STREQ(row.sign[c]->GetName(), "标志");
            EXPECT_EQ(row.sign[c]->GUI::IsEnabled(), 1);
            EXPECT_STREQ(row.multiple[c]->GetName(), "玩家特殊倍");
            EXPECT_EQ(row.multiple[c]->GUI::IsEnabled(), 0);
        }
    }
    EXPECT_STREQ(panel->GetTotalMultiple()->GetName(), "总倍数");
    EXPECT_EQ(panel->GetTotalMultiple()->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(panel->GetTotalMultiple()->GetFont(), GetGameFont(GAME_FONT_RESULT));
    EXPECT_EQ(At(panel->GetTotalMultiple()), "415,132");
    EXPECT_STREQ(panel->GetHeader()->GetName(), "文本层");
    EXPECT_EQ(panel->GetHeader()->GetTextColor(), 0xFFEE9B0Fu);
    EXPECT_EQ(panel->GetHeader()->GetFont(), GetGameFont(GAME_FONT_RESULT));
    EXPECT_EQ(At(panel->GetHeader()), "95,105");
    // Guards the two font checks above: they compare against the same lookup, so they would also
    // pass if it answered 0 on both sides.
    EXPECT_NE(GetGameFont(GAME_FONT_RESULT), 0);
}

TEST(ResultPanelMissing, a_child_that_cannot_be_made_fails_the_panel_and_leaves_nothing_behind)
{
    // One resource is left out at a time. Each round builds its own kit and harness, so nothing
    // loaded for one case can stand in for the resource missing from the next.
    for (const char* missing : {"endback", "endsigntop", "dlgbuttonok", "checkbutton"}) {
        gametest::GameResourceKit kit;
        kit.AddPanels().Without(missing);
        TickHarness harness{640, 480, &kit};
        // Held by unique_ptr because the attach is expected to fail: the kernel does not take the
        // panel, and the test still has to free it. It is declared after the harness and so goes
        // first.
        auto panel = std::make_unique<ResultPanel>();
        ASSERT_EQ(panel->Create("结束面板", 0, 0, nullptr, 0), 1);
        EXPECT_EQ(harness.Kernel()->AppendChild(panel.get(), 0, 0), 0) << missing;
        EXPECT_EQ(panel->GetChildCount(), 0) << missing;
        Result().FillInto(panel.get()); // nothing to fill: no effect
        EXPECT_EQ(panel->IsVisible(), 1) << missing;
    }
}

// Characters are counted whole until the count reaches 12 bytes. In "ABCDEFGHIJK中文" the K is byte
// 11 and 中 takes bytes 12 and 13, so 中 stays, 文 goes and the dots follow. The literals have to
// compile to two bytes a character; in UTF-8 the six characters would take 18 bytes instead of 12.
TEST_F(ResultPanelTest, names_are_cut_after_the_character_that_reaches_the_12th_byte)
{
    struct Case {
        const char* name;
        std::string field; // the 32 bytes given, terminated or not
        const char* shown;
    };
    const Case cases[] = {
        {"12 single bytes", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"13 single bytes", "ABCDEFGHIJKLM", "ABCDEFGHIJKL..."},
        {"a double-byte character across the 12th byte", "ABCDEFGHIJK中文", "ABCDEFGHIJK中..."},
        {"six double-byte characters", "一二三四五六", "一二三四五六"},
        {"32 bytes without a terminator", std::string(32, 'x'), "xxxxxxxxxxxx..."},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        Result r;
        // The constructor left "player2" here and the copy below adds no terminator, so without
        // clearing, a short or empty name would keep the old tail.
        std::memset(r.names[2], 0, kNameFieldBytes);
        // The copy stops at the field's size. The case of 32 x's fills the field to its last byte,
        // which leaves no terminator to stop at.
        std::memcpy(r.names[2], c.field.data(), std::min(c.field.size(), kNameFieldBytes));
        if (c.field.size() >= kNameFieldBytes) r.scores[3] = 0x7A7A7A7A7A7A7A7A; // bytes right after the field: not read
        r.FillInto(panel);
        EXPECT_STREQ(Text(panel->GetRow(2).name), c.shown) << c.name;
        // A row with an ordinary name is checked too, so that the odd field in row 2 is seen not
        // to disturb it.
        EXPECT_STREQ(Text(panel->GetRow(0).name), "player0") << c.name;
    }
}

// The dots depend on the name being longer than 12 bytes, not on something being dropped: the
// 13-byte name ending in D6 D0 is shown whole and still gets them. A lead byte with no trail left
// in the field counts as one byte, so the name ending in D6 at byte 12 is exactly 12 long and gets
// none.
TEST(CutPlayerName, a_name_is_read_within_its_field_and_a_lead_byte_at_its_end_stays_one_byte)
{
    struct Case {
        const char* name;
        // A std::string can hold a zero byte, but the constructor then needs the length: 3
        // letters, the zero and 13 letters make the 17 given below. Without it the string would
        // end at "ABC".
        std::string field; // exactly the field's bytes
        std::string shown;
    };
    const Case cases[] = {
        {"whole field of 12", "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"a lead byte as the 12th and last byte", "ABCDEFGHIJK\xD6", "ABCDEFGHIJK\xD6"},
        {"a lead byte as the 13th and last byte", "ABCDEFGHIJKL\xD6", "ABCDEFGHIJKL..."},
        {"a lead byte as the 12th of 13 bytes, the field's last byte its trail", "ABCDEFGHIJK\xD6\xD0",
         "ABCDEFGHIJK\xD6\xD0..."},
        {"a terminator inside the field", std::string("ABC\0DEFGHIJKLMNOP", 17), "ABC"},
        {"seven double-byte characters", "一二三四五六七", "一二三四五六..."},
    };
    for (const Case& c : cases) {
        // Exactly the field's size on the heap: a read past it would be caught.
        std::unique_ptr<char[]> field(new char[c.field.size()]);
        std::memcpy(field.get(), c.field.data(), c.field.size());
        EXPECT_EQ(CutPlayerName(field.get(), c.field.size()), c.shown) << c.name;
    }
    // A null name gives an empty text whatever size comes with it.
    EXPECT_EQ(CutPlayerName(nullptr, 32), "");
}

// The values are picked to go wrong if cut to 32 bits: the low half of -(1 << 40) and of INT64_MIN
// is 0, and that of INT64_MAX reads as -1. INT64_MIN also has no positive counterpart, so it
// cannot be formatted by negating it first.
TEST_F(ResultPanelTest, scores_are_shown_with_all_their_64_bits)
{
    Result r;
    r.scores[0] = -(std::int64_t{1} << 40);
    r.scores[1] = INT64_MIN;
    r.scores[2] = INT64_MAX;
    r.scores[3] = 0;
    r.FillInto(panel);
    EXPECT_STREQ(Text(panel->GetRow(0).score), "-1099511627776");
    EXPECT_STREQ(Text(panel->GetRow(1).score), "-9223372036854775808");
    EXPECT_STREQ(Text(panel->GetRow(2).score), "9223372036854775807");
    EXPECT_STREQ(Text(panel->GetRow(3).score), "0");
}

// The columns are sevens, eights and jokers, with factors 3, 6 and 3. Two sevens and one eight
// both give 6, by 2 × 3 and 1 × 6. A sign shows frame 1 when its count is not 0, and frame 0
// otherwise.
TEST_F(ResultPanelTest, special_multiples_show_three_six_and_three_times_their_counts_with_their_signs)
{
    Result r;
    r.sevens[0] = 2;
    r.eights[0] = 1;
    r.jokers[1] = 1;
    // The largest count a byte holds: 255 × 3 = 765 needs a wider type, since kept in a byte it
    // would come out as 253.
    r.sevens[2] = 255;
    r.FillInto(panel);
    struct Expect {
        int row, column;
        const char* text;
        int frame;
    };
    const Expect expected[] = {
        {0, 0, "7喜×6", 1}, {0, 1, "8喜×6", 1}, {0, 2, "天炸×0", 0},
        {1, 0, "7喜×0", 0}, {1, 1, "8喜×0", 0}, {1, 2, "天炸×3", 1},
        {2, 0, "7喜×765", 1},
    };
    for (const Expect& e : expected) {
        const ResultPanel::Row& row = panel->GetRow(e.row);
        EXPECT_STREQ(Text(row.multiple[e.column]), e.text) << e.row << "/" << e.column;
        EXPECT_EQ(ShownFrame(row.sign[e.column]), e.frame) << e.row << "/" << e.column;
    }
}

// The parts come in a fixed order: kind, bind, clear, bald. Each brings its own trailing blanks,
// one for most and three for bald, so the blanks in the expected strings count. Kinds 0 and 7 add
// no text, and the flags are still shown without a kind.
TEST_F(ResultPanelTest, the_header_names_the_kind_and_each_flag_with_their_blanks)
{
    struct Case {
        int kind, bind, clear, bald;
        const char* header;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "找朋友×1 "},
        {2, 0, 0, 0, "硬牌×4 "},
        {0, 0, 0, 0, ""},
        {0, 1, 0, 0, "绑×2 "},
        {0, 0, 1, 0, "清×2 "},
        {0, 0, 0, 1, "光头×4   "},
        {2, 1, 1, 1, "硬牌×4 绑×2 清×2 光头×4   "},
        {1, 0, 1, 0, "找朋友×1 清×2 "},
        {7, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Result r;
        r.summary.kind = c.kind;
        r.summary.bind = static_cast<std::uint8_t>(c.bind);
        r.summary.clear = static_cast<std::uint8_t>(c.clear);
        // Gives 9 instead of 1 for a set flag: any value other than 0 counts as set.
        r.summary.bald = static_cast<std::uint8_t>(c.bald * 9);
        // The total is shown as given, sign included, and is not worked out from the header: with
        // all flags on, the parts would multiply to 4 × 2 × 2 × 4 = 64, yet -12 is expected.
        r.summary.totalMultiple = -12;
        // The name changes with the kind, so a Fill that gave up on the unknown kind 7 would leave
        // "kind1" from the case before.
        std::snprintf(r.names[1], kNameFieldBytes, "kind%d", c.kind);
        r.FillInto(panel);
        EXPECT_STREQ(Text(panel->GetHeader()), c.header) << c.kind << c.bind << c.clear << c.bald;
        EXPECT_STREQ(Text(panel->GetTotalMultiple()), "-12");
        // The rows are filled whatever the header.
        EXPECT_STREQ(Text(panel->GetRow(1).name), ("kind" + std::to_string(c.kind)).c_str());
    }
}

TEST_F(ResultPanelTest, a_won_game_loops_the_win_sign_and_a_lost_one_the_lose_sign_under_the_top_signs_frame)
{
    Result r;
    r.summary.outcome = 1;
    r.FillInto(panel);
    EXPECT_EQ(ShownFrame(panel->GetTopSign()), 1);
    EXPECT_EQ(panel->GetWinSign()->IsVisible(), 1);
    EXPECT_EQ(panel->GetLoseSign()->IsVisible(), 0);
    EXPECT_EQ(panel->GetWinSign()->GetPlayer()->GetRemaining(), -1) << "endless";
    // Long enough for the slide to end as well, which takes 10 frames, so the next Fill meets a
    // panel that is already shown.
    harness.Frames(12);
    EXPECT_EQ(panel->GetWinSign()->GetPlayer()->IsStopped(), 0);

    r.summary.outcome = 0;
    r.FillInto(panel);
    // The top sign's frame equals the outcome, 1 for won and 0 for lost. The second Fill must also
    // hide the sign of the game before, or both would show.
    EXPECT_EQ(ShownFrame(panel->GetTopSign()), 0);
    EXPECT_EQ(panel->GetWinSign()->IsVisible(), 0);
    EXPECT_EQ(panel->GetLoseSign()->IsVisible(), 1);
    EXPECT_EQ(panel->GetLoseSign()->GetPlayer()->GetRemaining(), -1);
    EXPECT_EQ(ShownFrame(panel->GetLoseSign()), 0) << "from its first frame";
    harness.Frames(3);
    EXPECT_EQ(ShownFrame(panel->GetLoseSign()), 1) << "looping over its two frames";
}

// Positions are inside the panel. The background starts at y 60, leaving a strip for the top sign,
// and the win and lose signs start above the panel at a negative y.
TEST_F(ResultPanelTest, the_layout_follows_the_backgrounds_size)
{
    Result().FillInto(panel);
    EXPECT_EQ(SizeOf(panel), "480x320") << "60 px above the background";
    EXPECT_EQ(At(panel->GetBackground()), "0,60");
    EXPECT_EQ(At(panel->GetTopSign()), "120,0");
    EXPECT_EQ(At(panel->GetWinSign()), "140,-35") << "centred on the panel's top edge";
    EXPECT_EQ(At(panel->GetLoseSign()), "140,-35");
    EXPECT_EQ(At(panel->GetOkButton()), "202,277");
    for (int i = 0; i < 4; ++i) {
        const ResultPanel::Row& row = panel->GetRow(i);
        // Rows are 20 px apart, from 185 to 245. The three multiples stand at x 165, 230 and 295,
        // each with its sign 20 px to the left and 2 px higher: row 0 has its first sign at
        // 145,183.
        const int y = 185 + 20 * i;
        EXPECT_EQ(At(row.name), "45," + std::to_string(y));
        EXPECT_EQ(At(row.score), "385," + std::to_string(y));
        const int xs[3] = {165, 230, 295};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(At(row.multiple[c]), std::to_string(xs[c]) + "," + std::to_string(y));
            EXPECT_EQ(At(row.sign[c]), std::to_string(xs[c] - 20) + "," + std::to_string(y - 2));
        }
    }
    // The same places as before the first Fill: the 60 px strip does not move these two.
    EXPECT_EQ(At(panel->GetTotalMultiple()), "415,132");
    EXPECT_EQ(At(panel->GetHeader()), "95,105");
    EXPECT_EQ(panel->IsDraggable(), 1);
}

TEST_F(ResultPanelTest, in_room_modes_3_and_200_the_panel_shows_at_once_where_it_is)
{
    for (int mode : {3, 200}) {
        fw.SetRoomMode(mode);
        // Needed for the second round: the first leaves the panel shown, and Fill on a shown panel
        // starts no slide in any case, so mode 200 would prove nothing.
        panel->Show(0);
        Result().FillInto(panel);
        EXPECT_EQ(panel->IsVisible(), 1) << mode;
        EXPECT_EQ(panel->IsTransitionActive(), 0) << mode;
        EXPECT_EQ(At(panel), std::to_string(kX) + "," + std::to_string(kY)) << mode;
        harness.Frames(2);
        EXPECT_EQ(At(panel), std::to_string(kX) + "," + std::to_string(kY)) << mode;
        EXPECT_EQ(FrameAlpha(panel->GetBackground()), 255) << mode;
    }
    // The end event belongs to a transition, so showing at once sends none. Code waiting for it
    // must not count on it in these modes.
    EXPECT_EQ(receiver.Count(EV_TRANSITION_END), 0);
}

TEST_F(ResultPanelTest, otherwise_it_slides_20_px_down_while_fading_in_over_8_steps_and_comes_to_the_front)
{
    // Added after the panel, so the panel is no longer the last child. The last child is the one
    // in front, and Fill has to move the panel back there.
    auto* later = new GUI;
    ASSERT_EQ(later->Create("later", 10, 10, nullptr, 0), 1);
    ASSERT_EQ(harness.Kernel()->AppendChild(later, 0, 0), 1);
    Result().FillInto(panel);
    GuiKernel* kernel = harness.Kernel();
    EXPECT_EQ(kernel->GetChild(kernel->GetChildCount() - 1), panel) << "in front";
    EXPECT_EQ(panel->IsVisible(), 0) << "until the first frame";
    // Step k of 8 moves to 20 × k / 8 with halves rounded up: 2.5 gives 3, 5 stays, 7.5 gives 8.
    // The ninth frame stays at 20.
    const int dy[9] = {3, 5, 8, 10, 13, 15, 18, 20, 20};
    for (int f = 0; f < 9; ++f) {
        harness.Frames(1);
        // The fade runs one step behind the movement. Frame 1 has already moved 3 px at alpha 0,
        // and frame 8 is at its final place with alpha 7 × 255 / 8 = 223; 255 comes with frame 9.
        const int alpha = f < 8 ? f * 255 / 8 : 255;
        EXPECT_EQ(panel->IsVisible(), 1) << f;
        EXPECT_EQ(FrameAlpha(panel->GetBackground()), alpha) << "frame " << f + 1;
        // A text has no frame to fade, so its alpha is read from the top byte of its colour.
        EXPECT_EQ(panel->GetHeader()->GetTextColor() >> 24, static_cast<unsigned>(alpha)) << "frame " << f + 1;
        EXPECT_EQ(panel->GetY(), kY + dy[f]) << "frame " << f + 1;
        EXPECT_EQ(panel->GetX(), kX);
    }
    // Frame 9 looks finished but the event is not sent yet; it comes with frame 10. The recorder
    // writes the event's number and then its argument, here 1 for appearing.
    EXPECT_EQ(receiver.Take(), "");
    harness.Frames(1);
    EXPECT_EQ(receiver.Take(), "1533 1");
    // Filled again while shown: no second slide.
    Result().FillInto(panel);
    harness.Frames(3);
    EXPECT_EQ(panel->GetY(), kY + 20);
    EXPECT_EQ(panel->IsTransitionActive(), 0);
}

TEST_F(ResultPanelTest, ok_clicked_twice_sends_two_results_but_starts_one_disappearing_transition)
{
    Result().FillInto(panel);
    // Ten frames finish the slide, and Clear then drops its end event so that the clicks are
    // recorded alone.
    harness.Frames(10);
    receiver.Clear();
    ASSERT_EQ(panel->GetY(), kY + 20);
    const GUI* ok = panel->GetOkButton();
    // Worked out once for both clicks. One frame of the way out moves the button just a few
    // pixels, so its old centre still hits it the second time.
    const int x = ok->GetAbsX() + ok->GetWidth() / 2, y = ok->GetAbsY() + ok->GetHeight() / 2;
    harness.Click(x, y);
    harness.Frames(1);
    harness.Wait(1000); // a second click, not a double click
    harness.Click(x, y);
    EXPECT_EQ(receiver.Take(), "1534 0, 1534 0");
    harness.Frames(12);
    EXPECT_EQ(receiver.Take(), "1533 0") << "one transition ended";
    EXPECT_EQ(panel->IsVisible(), 0);
    // The way out undoes the 20 px of the way in. If the second click had started another
    // transition, the panel would not be back at kY.
    EXPECT_EQ(panel->GetY(), kY) << "20 px up once";
    // The fade out must not leave the panel transparent, since modes 3 and 200 show it without a
    // fade that would bring the alpha back.
    EXPECT_EQ(FrameAlpha(panel->GetBackground()), 255) << "opaque for the next time";
}

TEST_F(ResultPanelTest, a_press_and_drag_on_the_background_moves_the_panel)
{
    // Shown at once, so the panel stands at exactly kX, kY and the expected place needs no slide
    // added.
    fw.SetRoomMode(3);
    Result().FillInto(panel);
    harness.Frames(1);
    const int x = kX + 20, y = kY + 60 + 40; // the background, clear of the texts
    harness.Press(x, y);
    // Two moves in one drag: the panel follows the pointer's whole way from the press, 37 and 21,
    // and does not add the moves up to 52 and 26.
    harness.Move(x + 15, y + 5);
    harness.Move(x + 37, y + 21);
    harness.Release(x + 37, y + 21);
    harness.Frames(1);
    EXPECT_EQ(At(panel), std::to_string(kX + 37) + "," + std::to_string(kY + 21));
    EXPECT_EQ(receiver.Count(EV_DIALOG_RESULT), 0) << "no result, only the panel's own mouse events";
}

} // namespace

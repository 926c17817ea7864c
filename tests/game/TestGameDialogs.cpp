// The game's dialogs over the test pack, answered with real clicks: the
// settings mask, Cancel that sends nothing, the slide and the zoom; the
// confirm dialogs' pool (the same object again, never initialised twice,
// two open at once with their own values); the exit question centred at
// y 55; the notice; the award certificate's places, its slide, the link's
// hand cursor at the display backend and its click.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "engine/render/Painter.h"
#include "framework/shell/uiButton.h"
#include "game/AwardDialog.h"
#include "game/GameDialogs.h"
#include "game/GameEvents.h"
#include "game/GameTickHarness.h"
#include "game/PanelTestSupport.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

using gametest::EventRecorder;
using gametest::TickHarness;
using paneltest::At;
using paneltest::FrameAlpha;
using paneltest::SizeOf;

// Size of the window the harness gets. The confirm receivers are stretched to it, and the centred
// place of the settings dialog is worked out from it.
constexpr int kW = 800, kH = 600;

// Takes a font handle, not a dialog. The ASSERT leaves only this helper when the handle is 0, so
// the LOGFONT below is not read through a missing font, while the calling test goes on.
void ExpectBold12(int font)
{
    ASSERT_NE(font, 0);
    EXPECT_EQ(GetXFontHeight(font), 12);
    // 700 is the bold weight on the Windows LOGFONT scale.
    EXPECT_EQ(GetXFontLogFont(font)->lfWeight, 700);
}

// Gives each test a fresh kernel with the panel pack, the game's fonts and a recorder for what the
// dialogs send. Members are built in the order declared, so the harness is there before the fonts
// and outlives them.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() { EXPECT_TRUE(harness.PackLoaded()); }
    // The pool is shared by the whole process, not held by the fixture. Emptying it here, while
    // the harness and the fonts still exist, lets the next test count pooled dialogs from 0.
    ~DialogTest() override { ReleaseConfirmDialogPool(); }

    // Moves the dialog out of its unique_ptr into the kernel's tree. The pointer that comes back
    // does not own it, so a test must not delete it as well unless taking it out of the tree is
    // the point.
    template <typename D>
    D* Attach(std::unique_ptr<D> dialog, int x, int y)
    {
        D* attached = AdoptChild(harness.Kernel(), std::move(dialog), x, y);
        EXPECT_NE(attached, nullptr);
        return attached;
    }
    // The way for dialogs that are made by name. Width and height are passed as 0 because the size
    // comes from the pack's artwork, as the tests' 300x140 and 400x260 show.
    template <typename D>
    D* Make(const char* name, int x, int y)
    {
        auto dialog = std::make_unique<D>();
        EXPECT_EQ(dialog->Create(name, 0, 0, &receiver, 0), 1);
        return Attach(std::move(dialog), x, y);
    }
    // A real click in the middle of a control (later clicks are not double
    // clicks).
    void ClickOn(const GUI* control)
    {
        // The absolute place is read at the moment of the click, so a dialog that still slides
        // should be given its frames first.
        harness.Click(control->GetAbsX() + control->GetWidth() / 2, control->GetAbsY() + control->GetHeight() / 2);
        harness.Wait(1000);
    }

    TickHarness harness{kW, kH, &paneltest::PanelKit()};
    paneltest::GameFontsScope fonts;
    EventRecorder receiver;
};

// [SECTION] settings -------------------------------------------------------------

TEST_F(DialogTest, the_settings_dialog_holds_three_widened_boxes_with_their_captions_and_two_buttons)
{
    auto* dialog = Make<SettingsDialog>("设置面板", 100, 100);
    // Created as 0 by 0, so this size can only come from the background.
    EXPECT_EQ(SizeOf(dialog), "300x140");
    const char* names[3] = {"声音效果", "窗口置顶", "窗口提示"};
    const char* captions[3] = {"是否打开声音", "是否窗口置顶", "是否窗口提示"};
    // Each caption starts 30 px right of its box and 2 or 3 px lower. With the widening a box
    // reaches from x 60 to 140 and so lies under the start of its caption.
    const char* boxes[3] = {"60,18", "60,40", "60,63"};
    const char* places[3] = {"90,20", "90,43", "90,66"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(dialog->GetBox(i)->GetName(), names[i]);
        EXPECT_EQ(At(dialog->GetBox(i)), boxes[i]);
        EXPECT_EQ(SizeOf(dialog->GetBox(i)), "80x20") << "widened by 60";
        EXPECT_STREQ(dialog->GetCaption(i)->GetName(), names[i]);
        EXPECT_STREQ(dialog->GetCaption(i)->GetText(), captions[i]);
        EXPECT_EQ(At(dialog->GetCaption(i)), places[i]);
    }
    EXPECT_STREQ(dialog->GetOkButton()->GetName(), "确认");
    EXPECT_EQ(At(dialog->GetOkButton()), "30,90");
    EXPECT_STREQ(dialog->GetCancelButton()->GetName(), "取消");
    EXPECT_EQ(At(dialog->GetCancelButton()), "120,90");
    EXPECT_EQ(dialog->IsDraggable(), 1);
    // Font 0 stands for the painter's default font: the captions report that font's handle
    // afterwards, not 0.
    dialog->SetFont(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog->GetCaption(i)->GetTextColor(), 0xFF000000u);
        EXPECT_EQ(dialog->GetCaption(i)->GetFont(), harness.Kernel()->GetPainter()->GetDefaultFont());
    }
}

TEST_F(DialogTest, settings_ok_sends_the_mask_of_the_boxes_and_cancel_sends_nothing)
{
    auto* dialog = Make<SettingsDialog>("设置面板", 0, 0);
    dialog->Show(0);
    // The four values go to Open in this order; sent is the whole text the recorder must hold
    // after the click, empty for no event at all.
    struct Case {
        const char* name;
        int sound, animations, onTop, flash;
        bool ok;
        const char* sent;
    };
    // The mask adds 1 for sound, 4 for on top and 8 for flash: 1 + 4 + 8 = 13, and sound with
    // flash gives 9. The animations value has no box and no bit, so the second case passes 1 for
    // it and still sends 0. A value such as 5 or 2 counts as checked, not as a mask of its own: 1
    // + 4 = 5.
    const Case cases[] = {
        {"all three on", 1, 1, 1, 1, true, "1534 13"},
        {"none on", 0, 1, 0, 0, true, "1534 0"},
        {"sound and flash", 1, 0, 0, 1, true, "1534 9"},
        {"any non-zero value checks", 5, 0, 2, 0, true, "1534 5"},
        {"cancel", 1, 1, 1, 1, false, ""},
    };
    for (const Case& c : cases) {
        // The same dialog serves all cases, so each Open must also overwrite the checks left by
        // the case before.
        dialog->Open(c.sound, c.animations, c.onTop, c.flash);
        harness.Frames(12);
        ASSERT_EQ(dialog->IsVisible(), 1) << c.name;
        // Drops the 1533 1 that the finished slide has sent, so that only the click's answer is
        // compared.
        receiver.Clear();
        ClickOn(c.ok ? static_cast<GUI*>(dialog->GetOkButton()) : dialog->GetCancelButton());
        EXPECT_EQ(receiver.Take(), c.sent) << c.name;
        // The answer goes out at the click, but the dialog is hidden only when its slide back is
        // over. The 1533 0 that comes with it is cleared below, before the next case.
        harness.Frames(12);
        EXPECT_EQ(dialog->IsVisible(), 0) << c.name << ": closed either way";
        receiver.Clear();
    }
}

TEST_F(DialogTest, a_click_on_a_caption_toggles_its_box)
{
    auto* dialog = Make<SettingsDialog>("设置面板", 0, 0);
    dialog->Show(0);
    dialog->Open(0, 0, 0, 0);
    harness.Frames(12);
    receiver.Clear();
    const uiTextCtrl* caption = dialog->GetCaption(1);
    // With the caption at 90,43 this point is 110,51 in the dialog. The box at 60,40 covers it
    // only because it is 80 wide; at 20 wide it would end at x 80 and miss it.
    harness.Click(caption->GetAbsX() + 20, caption->GetAbsY() + 8);
    harness.Wait(1000);
    EXPECT_EQ(dialog->GetBox(1)->IsChecked(), 1);
    EXPECT_EQ(dialog->GetBox(0)->IsChecked(), 0);
    ClickOn(dialog->GetOkButton());
    // Box 1 alone is checked, which is the on-top bit.
    EXPECT_EQ(receiver.Take(), "1534 4");
}

TEST_F(DialogTest, style_1_slides_in_from_its_centred_place_and_back_up)
{
    auto* dialog = Make<SettingsDialog>("设置面板", 0, 0);
    dialog->Show(0);
    dialog->Open(1, 0, 0, 0);
    // x is 250 + 30 = 280 and y is 230 - 20 = 210. The slide then goes 20 px down, so the dialog
    // comes to rest at y 230, its true centre in height.
    const int x = (kW - 300) / 2 + 30, y = (kH - 140) / 2 - 20;
    EXPECT_EQ(At(dialog), std::to_string(x) + "," + std::to_string(y)) << "centred over the parent, shifted";
    // After the first frame the dialog is still fully transparent; ten more bring it to full alpha
    // and to its resting place.
    harness.Frames(1);
    EXPECT_EQ(FrameAlpha(dialog->GetOkButton()), 0);
    harness.Frames(10);
    EXPECT_EQ(At(dialog), std::to_string(x) + "," + std::to_string(y + 20));
    EXPECT_EQ(FrameAlpha(dialog->GetOkButton()), 255);
    // The event for the finished slide comes one frame after the dialog has arrived, so it cannot
    // be expected together with the last step.
    harness.Frames(1);
    EXPECT_EQ(receiver.Take(), "1533 1");
    // Opened again while shown: no second slide.
    dialog->Open(1, 0, 0, 0);
    harness.Frames(12);
    // A second slide would start again from y 210 or end 20 px too low.
    EXPECT_EQ(dialog->GetY(), y + 20);
    ClickOn(dialog->GetCancelButton());
    harness.Frames(12);
    EXPECT_EQ(dialog->IsVisible(), 0);
    EXPECT_EQ(dialog->GetY(), y);
    // Only the closing event is left. The earlier Take emptied the recorder, the second Open sent
    // nothing and Cancel has no answer of its own.
    EXPECT_EQ(receiver.Take(), "1533 0");
}

TEST_F(DialogTest, style_2_zooms_in_without_input_until_whole_and_zooms_out)
{
    auto* dialog = Make<SettingsDialog>("设置面板", 200, 150);
    dialog->Show(0);
    // The style has to be chosen before Open, which starts the effect.
    dialog->SetStyle(2);
    dialog->Open(0, 0, 1, 0);
    EXPECT_EQ(dialog->IsVisible(), 1);
    EXPECT_EQ(dialog->IsZoomActive(), 1);
    // The call qualified with GUI:: reads the base class's own flag and bypasses any override, so
    // it tells whether the dialog as a control takes input.
    EXPECT_EQ(dialog->GUI::IsEnabled(), 0);
    // 25 frames are enough for the whole zoom; the click further down needs the dialog enabled
    // again.
    harness.Frames(25);
    EXPECT_EQ(dialog->IsZoomActive(), 0);
    EXPECT_EQ(dialog->GUI::IsEnabled(), 1);
    EXPECT_EQ(At(dialog), "200,150") << "a zoom does not move the dialog";
    ClickOn(dialog->GetOkButton());
    // The answer is sent when the zoom out begins, not when it ends, so a receiver may get it
    // while the dialog is still on the screen.
    EXPECT_EQ(receiver.Take(), "1534 4");
    EXPECT_EQ(dialog->IsZoomActive(), 1);
    harness.Frames(25);
    EXPECT_EQ(dialog->IsVisible(), 0);
    EXPECT_EQ(receiver.Take(), "") << "no event for a zoom";
}

// [SECTION] the confirm dialogs' pool ----------------------------------------------

// Writes down "value:code wparam" of the confirm answers it gets.
class ConfirmReceiver : public GUI {
public:
    // Made 1 by 1 here; the tests stretch it to the window once it is in the tree.
    ConfirmReceiver() { EXPECT_EQ(Create("GameUI", 1, 1, nullptr, 0), 1); }
    // The user value of the sender is what tells several open dialogs apart, as they all send the
    // same code. Two answers read "22:1532 0, 11:1532 1", in the order of the clicks.
    int OnEvent(GUI* sender, int code, plat::WPARAM wparam, plat::LPARAM) override
    {
        log += (log.empty() ? "" : ", ") + std::to_string(sender->GetUserData()) + ":" + std::to_string(code) + " " +
               std::to_string(static_cast<long long>(wparam));
        return 1;
    }
    std::string log;
};

TEST_F(DialogTest, a_released_confirm_dialog_comes_back_the_same_object_without_a_second_initialisation)
{
    auto* area = new ConfirmReceiver;
    ASSERT_EQ(harness.Kernel()->AppendChild(area, 0, 0), 1);
    area->SetSize(kW, kH);
    // The value 7 is handed over with the receiver at acquisition and comes back through
    // GetUserData, so the receiver can tell which question was answered.
    ConfirmDialog* first = Attach(AcquireConfirmDialog(area, 7), 100, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "背景");
    EXPECT_EQ(first->GetEventReceiver(), area);
    EXPECT_EQ(first->GetUserData(), 7);
    EXPECT_EQ(first->GetInitializeCount(), 1);
    EXPECT_EQ(SizeOf(first), "300x140") << "bound to the dialog background";
    // Releasing takes the dialog out of its parent and keeps the object alive in the pool, which
    // is why first may still be read below.
    EXPECT_EQ(ReleaseConfirmDialog(first), 1);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(CountPooledConfirmDialogs(), 1);
    // Pooling it twice would let two later questions get the same object, so the second call is
    // refused with 0 and the count stays 1.
    EXPECT_EQ(ReleaseConfirmDialog(first), 0) << "pooled already: not a second time";
    EXPECT_EQ(ReleaseConfirmDialog(nullptr), 0);
    EXPECT_EQ(CountPooledConfirmDialogs(), 1);

    // Taking from the pool gives the ownership back to the caller and replaces the user value: 7
    // becomes 9. The address is the same as before.
    std::unique_ptr<ConfirmDialog> again = AcquireConfirmDialog(area, 9);
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(CountPooledConfirmDialogs(), 0);
    EXPECT_EQ(again->GetUserData(), 9);
    EXPECT_EQ(again->GetEventReceiver(), area);
    ConfirmDialog* reattached = Attach(std::move(again), 50, 50);
    EXPECT_EQ(reattached->GetInitializeCount(), 1) << "not initialised twice";
    // Parts added a second time would show here as more than three children.
    EXPECT_EQ(reattached->GetChildCount(), 3);
}

TEST_F(DialogTest, two_open_confirm_dialogs_answer_the_same_receiver_with_their_own_values)
{
    auto* area = new ConfirmReceiver;
    ASSERT_EQ(harness.Kernel()->AppendChild(area, 0, 0), 1);
    area->SetSize(kW, kH);
    // Both dialogs are open together and placed apart, so that each click hits only the one it is
    // meant for.
    ConfirmDialog* a = Attach(AcquireConfirmDialog(area, 11), 20, 20);
    a->ShowText("玩家甲\n申请看你的牌,是否允许");
    ConfirmDialog* b = Attach(AcquireConfirmDialog(area, 22), 400, 300);
    b->ShowText("玩家乙\n申请看你的牌,是否允许");
    ASSERT_NE(a, b);
    const uiTextCtrl* message = a->GetMessage();
    EXPECT_STREQ(message->GetName(), "提示");
    EXPECT_EQ(message->GetTextColor(), 0xFF50281Fu);
    // The message takes no input itself.
    EXPECT_EQ(message->GUI::IsEnabled(), 0);
    EXPECT_EQ(message->GetFont(), a->GetFont());
    ExpectBold12(a->GetFont());
    EXPECT_NE(a->GetFont(), b->GetFont()) << "each its own font";
    // Centred on the 300x140 background, then lifted by 15: two lines of 12 are 24 high, so y is
    // (140 - 24) / 2 - 15 = 43.
    EXPECT_EQ(At(message), std::to_string((300 - message->GetWidth()) / 2) + "," +
                               std::to_string((140 - message->GetHeight()) / 2 - 15));
    EXPECT_EQ(message->GetHeight(), 2 * GetXFontHeight(a->GetFont())) << "two lines";
    EXPECT_EQ(At(a->GetOkButton()), "30,90");
    EXPECT_EQ(At(a->GetCancelButton()), "120,90");
    EXPECT_EQ(a->GetCancelButton()->IsVisible(), 1);
    EXPECT_EQ(a->IsDraggable(), 1);
    harness.Frames(1);

    // Answered in the reverse order of opening, so a mix-up of the two values would show in the
    // log.
    ClickOn(b->GetCancelButton());
    ClickOn(a->GetOkButton());
    EXPECT_EQ(area->log, "22:1532 0, 11:1532 1");
    EXPECT_EQ(a->IsVisible(), 0);
    EXPECT_EQ(b->IsVisible(), 0);
    // The receiver gives them back; the next two questions reuse them in order.
    EXPECT_EQ(ReleaseConfirmDialog(b), 1);
    EXPECT_EQ(ReleaseConfirmDialog(a), 1);
    std::unique_ptr<ConfirmDialog> next = AcquireConfirmDialog(area, 33);
    EXPECT_EQ(next.get(), b) << "first released, first taken";
    // Attach empties the unique_ptr first. Otherwise next and the pool would both own the dialog.
    // It now joins a in the pool, which makes two.
    EXPECT_EQ(ReleaseConfirmDialog(Attach(std::move(next), 0, 0)), 1);
    EXPECT_EQ(CountPooledConfirmDialogs(), 2);
    // The handle must be read before the pool is emptied, for that deletes a and b and leaves both
    // pointers dangling.
    const int font = a->GetFont();
    ReleaseConfirmDialogPool();
    EXPECT_EQ(CountPooledConfirmDialogs(), 0);
    EXPECT_EQ(GetXFont(font), nullptr) << "the pooled dialogs went with their fonts";
}

// Uses its own kit and harness, as the fixture's pack does contain the background. Callers of
// AcquireConfirmDialog must be ready for a null result, and a failed attempt leaves nothing in the
// pool.
TEST(ConfirmDialogMissing, without_the_dialog_background_no_confirm_dialog_is_made)
{
    gametest::GameResourceKit kit;
    kit.AddPanels().Without("setupback");
    TickHarness harness{320, 240, &kit};
    EXPECT_EQ(AcquireConfirmDialog(harness.Kernel(), 1), nullptr);
    EXPECT_EQ(CountPooledConfirmDialogs(), 0);
}

// [SECTION] exit and notice ---------------------------------------------------------

TEST_F(DialogTest, the_exit_question_zooms_in_centred_across_with_its_top_at_55_and_ok_hides_it_at_once)
{
    auto* dialog = Make<ExitDialog>("退出对话框", 250, 200);
    dialog->Show(0);
    EXPECT_EQ(SizeOf(dialog), "300x140");
    EXPECT_EQ(dialog->GetCancelButton()->IsVisible(), 0);
    // Places before any question is asked; Ask moves the message afterwards.
    EXPECT_EQ(At(dialog->GetOkButton()), "95,105");
    EXPECT_EQ(At(dialog->GetMessage()), "20,65");
    EXPECT_EQ(dialog->GetMessage()->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(dialog->IsDraggable(), 1);
    ExpectBold12(dialog->GetFont());
    // Appended after the dialog, this control lies in front of it until Ask brings the dialog to
    // the end of the child list.
    auto* other = new GUI;
    ASSERT_EQ(other->Create("other", 10, 10, nullptr, 0), 1);
    ASSERT_EQ(harness.Kernel()->AppendChild(other, 0, 0), 1);

    dialog->SetStyle(2);
    dialog->Ask("游戏还没有结束，\n不允许退出游戏！");
    GuiKernel* kernel = harness.Kernel();
    EXPECT_EQ(kernel->GetChild(kernel->GetChildCount() - 1), dialog) << "in front";
    EXPECT_EQ(dialog->IsZoomActive(), 1);
    const uiTextCtrl* message = dialog->GetMessage();
    EXPECT_STREQ(message->GetText(), "游戏还没有结束，\n不允许退出游戏！");
    EXPECT_EQ(message->GetHeight(), 2 * 12) << "two lines";
    // Across, the place follows the width of the text just set; the top is fixed at 55 whatever
    // the number of lines.
    EXPECT_EQ(message->GetX(), (300 - message->GetWidth()) / 2);
    EXPECT_EQ(message->GetY(), 55);
    // Lets the zoom finish before the click.
    harness.Frames(25);
    ClickOn(dialog->GetOkButton());
    EXPECT_EQ(receiver.Take(), "1534 1");
    // Unlike the settings dialog in the same style, no zoom out is played: it is hidden right
    // after the click, without further frames.
    EXPECT_EQ(dialog->IsVisible(), 0) << "at once";
}

TEST_F(DialogTest, a_notices_ok_is_centred_and_sends_one_then_hides_it)
{
    auto notice = std::make_unique<NoticeDialog>();
    // Bound to the background by the animation's own name rather than by a panel name, so Make
    // does not fit here.
    ASSERT_EQ(notice->FromAnimation("旁观被拒绝提示", "game.setupback", 0, 0, &receiver, 0), 1);
    NoticeDialog* dialog = Attach(std::move(notice), 150, 100);
    // The button is 76 wide, which puts it at x 112.
    EXPECT_EQ(At(dialog->GetOkButton()), std::to_string((300 - 76) / 2) + ",90");
    EXPECT_EQ(dialog->GetCancelButton()->IsVisible(), 0);
    ExpectBold12(dialog->GetFont());
    dialog->Show(0);
    dialog->ShowText("对方拒绝了你的旁观请求");
    EXPECT_EQ(dialog->IsVisible(), 1);
    harness.Frames(1);
    ClickOn(dialog->GetOkButton());
    EXPECT_EQ(receiver.Take(), "1534 1");
    EXPECT_EQ(dialog->IsVisible(), 0);
}

TEST_F(DialogTest, a_dialog_releases_the_font_it_made)
{
    auto exit = std::make_unique<ExitDialog>();
    ASSERT_EQ(exit->Create("退出对话框", 0, 0, nullptr, 0), 1);
    ExitDialog* dialog = Attach(std::move(exit), 0, 0);
    // The handle is kept in a local because the dialog it came from is deleted before the second
    // check.
    const int font = dialog->GetFont();
    ASSERT_NE(GetXFont(font), nullptr);
    delete dialog;
    EXPECT_EQ(GetXFont(font), nullptr);

    auto award = std::make_unique<AwardDialog>();
    // This dialog has its font as soon as it is constructed, without Create or a parent, so the
    // destructor must release it even when the dialog was never shown.
    const int awardFont = award->GetFont();
    ExpectBold12(awardFont);
    award.reset();
    EXPECT_EQ(GetXFont(awardFont), nullptr);
}

// [SECTION] the award certificate -----------------------------------------------------

class AwardDialogTest : public DialogTest {
protected:
    // The base fixture is complete by now, so Make can use the harness. The dialog is hidden first
    // so that Fill brings it up from the start of its slide.
    AwardDialogTest()
    {
        dialog = Make<AwardDialog>("奖状", kAwardX, kAwardY);
        dialog->Show(0);
    }
    // Fills in all five texts and also shows the dialog: the slide begins here, so the frames a
    // test runs are counted from this call.
    void FillIt()
    {
        dialog->Fill("张三丰", "【  四个王、八喜  】", "http://award.example/claim", "咨询电话：12345678", "2024-5-6");
    }
    static constexpr int kAwardX = 150, kAwardY = 120;
    AwardDialog* dialog = nullptr;
};

TEST_F(AwardDialogTest, the_certificates_texts_are_placed_from_its_backgrounds_size_and_it_slides_20_px_right)
{
    EXPECT_EQ(SizeOf(dialog), "400x260");
    FillIt();
    EXPECT_STREQ(dialog->GetBackground()->GetName(), "奖状背景");
    EXPECT_EQ(At(dialog->GetBackground()), "0,0");
    EXPECT_EQ(At(dialog->GetHandType()), "80,177");
    EXPECT_EQ(At(dialog->GetName()), "80,127");
    EXPECT_EQ(At(dialog->GetAddressLabel()), "85,204");
    EXPECT_EQ(At(dialog->GetAddressLink()), "150,200");
    EXPECT_EQ(At(dialog->GetTelephone()), "85,220");
    EXPECT_EQ(At(dialog->GetDate()), "300,220");
    EXPECT_STREQ(dialog->GetAddressLabel()->GetText(), "领奖网址：");
    EXPECT_STREQ(dialog->GetAddressLink()->GetCaption()->GetText(), "http://award.example/claim");
    EXPECT_STREQ(dialog->GetTelephone()->GetText(), "咨询电话：12345678");
    EXPECT_STREQ(dialog->GetDate()->GetText(), "2024-5-6");
    EXPECT_STREQ(dialog->GetName()->GetText(), "张三丰");
    // The hand's text fills its layer, centred both ways.
    const uiTextCtrl* hand = dialog->GetHandType()->GetTextCtrl();
    EXPECT_STREQ(hand->GetName(), "文本层");
    EXPECT_STREQ(hand->GetText(), "【  四个王、八喜  】");
    EXPECT_EQ(SizeOf(hand), "280x16");
    EXPECT_EQ(hand->GetHorizontalAlign(), 0);
    EXPECT_EQ(hand->GetVerticalAlign(), 0);
    // Fonts and colours.
    const int big = GetGameFont(GAME_FONT_AWARD);
    EXPECT_EQ(hand->GetFont(), big);
    EXPECT_EQ(dialog->GetName()->GetFont(), big);
    for (const uiTextCtrl* text : {dialog->GetAddressLabel(), dialog->GetAddressLink()->GetCaption(), dialog->GetTelephone()}) {
        EXPECT_EQ(text->GetFont(), dialog->GetFont());
        EXPECT_EQ(text->GetTextColor(), 0xFFFF0000u);
    }
    EXPECT_EQ(hand->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(dialog->GetDate()->GetTextColor(), 0xFF000000u);
    EXPECT_EQ(dialog->GetDate()->GetFont(), harness.Kernel()->GetPainter()->GetDefaultFont());
    // The link's caption: the button's width, 12 high, disabled, centred once.
    const uiTextCtrl* caption = dialog->GetAddressLink()->GetCaption();
    EXPECT_STREQ(caption->GetName(), "caption");
    EXPECT_EQ(caption->GUI::IsEnabled(), 0);
    EXPECT_EQ(At(caption), "0,3");

    // 20 px right over 10 steps.
    for (int f = 1; f <= 10; ++f) harness.Frames(1);
    EXPECT_EQ(At(dialog), std::to_string(kAwardX + 20) + "," + std::to_string(kAwardY));
    // The event for the finished slide comes only after the last step, so the recorder is read
    // some frames later.
    harness.Frames(2);
    EXPECT_EQ(receiver.Take(), "1533 1");
    EXPECT_EQ(FrameAlpha(dialog->GetBackground()), 255);
}

TEST_F(AwardDialogTest, the_mouse_over_the_address_shows_the_hand_and_leaving_it_the_arrow_at_the_backend)
{
    FillIt();
    // Lets the slide end, so that the absolute places read below no longer change.
    harness.Frames(12);
    plat::headless::HeadlessBackend* backend = plat::headless::Current();
    ASSERT_NE(backend, nullptr);
    const LinkCaption* link = dialog->GetAddressLink();
    // A point clear of the link, so that the arrow is known to be set before the hand is tested.
    harness.Move(dialog->GetAbsX() + 30, dialog->GetAbsY() + 30);
    harness.Frames(1);
    EXPECT_EQ(backend->CursorId(), plat::IDC_ARROW);
    harness.Move(link->GetAbsX() + 40, link->GetAbsY() + 9);
    harness.Frames(1);
    EXPECT_EQ(harness.Kernel()->GetHoverControl(), link);
    // Checked in two places: the backend tells what reached the display, the link's own cursor
    // what the control asks for.
    EXPECT_EQ(backend->CursorId(), plat::IDC_HAND);
    EXPECT_EQ(plat::GetCursorId(link->GetCursor()), plat::IDC_HAND);
    // Straight down from the last point and off the link; the control's cursor must go back too,
    // not just the displayed one.
    harness.Move(link->GetAbsX() + 40, link->GetAbsY() + 30);
    harness.Frames(1);
    EXPECT_EQ(backend->CursorId(), plat::IDC_ARROW);
    EXPECT_EQ(plat::GetCursorId(link->GetCursor()), plat::IDC_ARROW);
    harness.Move(link->GetAbsX() + 10, link->GetAbsY() + 9);
    harness.Frames(1);
    EXPECT_EQ(backend->CursorId(), plat::IDC_HAND) << "again";
}

TEST_F(AwardDialogTest, a_click_on_the_address_sends_a_left_release_with_lparam_1_and_the_links_click_is_ignored)
{
    FillIt();
    harness.Frames(12);
    // Removes the slide's 1533 1, so that the click's events stand alone.
    receiver.Clear();
    ClickOn(dialog->GetAddressLink());
    // Code 84, wparam 0, lparam 1. A real click makes the link report more than its release, but
    // exactly one event may reach the receiver.
    EXPECT_EQ(receiver.TakeWithLParams(), "84 0 1");
    // The link's own 528 and its other button states.
    EXPECT_EQ(dialog->OnEvent(dialog->GetAddressLink(), EV_BUTTON_CLICK, 1, 0), 1);
    EXPECT_EQ(dialog->OnEvent(dialog->GetAddressLink(), EV_LBUTTON, BTN_DOWN, 0), 1);
    EXPECT_EQ(receiver.TakeWithLParams(), "");
}

} // namespace

// The seat panel over the test pack: the digits of its counter, where each
// sign sits on each side of the table (the finishing order of the top seat
// below or beside the roar sign), the finishing order shown at once or
// faded in, the offline and alarm loops, the roar frames, the name cut
// after six double-byte characters on its three-slice plate, and Reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gui/ControlKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/render/Font.h"
#include "framework/shell/RecordingFrameworkServices.h"
#include "game/GameEvents.h"
#include "game/GameTickHarness.h"
#include "game/PanelTestSupport.h"
#include "game/SeatPanel.h"

namespace {

using gametest::PanelFrameColour;
using gametest::TickHarness;
using paneltest::At;
using paneltest::FrameAlpha;
using paneltest::ShownFrame;
using paneltest::SizeOf;

// The usual seat of these tests. The expected positions are worked from this size, for example the
// counter's y: 179 - 24 = 155.
constexpr int kSeatW = 141, kSeatH = 179;
// Neighbouring digits overlap by 2 px, so each one starts 9 px after the last and n digits are 9 ×
// n + 2 wide.
constexpr int kDigitW = 11;

// The visible digits, most significant first, as "frame@x".
std::string Digits(const NumberDisplay* display)
{
    std::string out;
    // Place 2 is the hundreds and place 0 the units. Leading zeros are hidden digits and are left
    // out, while a 0 inside a number stays: 105 gives "1@0 0@9 5@18".
    for (int place = 2; place >= 0; --place) {
        const GUI* digit = display->GetDigit(place);
        if (!digit->IsVisible()) continue;
        out += (out.empty() ? "" : " ") + std::to_string(ShownFrame(digit)) + "@" + std::to_string(digit->GetX());
    }
    return out;
}

// Seats are made by each test through MakeSeat, since side and size differ; the constructor just
// gets the packs and the room mode ready.
class SeatPanelTest : public ::testing::Test {
protected:
    SeatPanelTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        // The name plate's slices come from the framework's "Video" namespace.
        gametest::GameResourceKit video("Video");
        // The pack is written to the harness's own directory and then loaded from there, so the
        // harness has to exist first, and both steps must be done before a seat makes its plate.
        video.AddNamePlate();
        EXPECT_TRUE(video.WritePack((harness.Directory().Native() / "Video.Dat").string(), "Video.xml"));
        EXPECT_EQ(gametest::LoadGamePack(harness.Directory().SystemPath("Video.Dat"), "Video.xml", nullptr), 1);
        // Mode 1 lets the finishing order fade in. Tests that want it at once set mode 3 or 200
        // themselves.
        fw.SetRoomMode(1);
    }

    SeatPanel* MakeSeat(int side, int w = kSeatW, int h = kSeatH, int x = 300, int y = 200)
    {
        // Ownership goes to the kernel with AdoptChild. The pointer handed back does not own the
        // seat, and is null if attaching failed.
        auto seat = std::make_unique<SeatPanel>();
        EXPECT_EQ(seat->Create("用户游戏信息", w, h, nullptr, 0), 1);
        // Set before attaching, so that the seat already knows its side when its children are
        // made.
        seat->SetSide(side);
        SeatPanel* attached = AdoptChild(harness.Kernel(), std::move(seat), x, y);
        EXPECT_NE(attached, nullptr);
        return attached;
    }

    TickHarness harness{800, 600, &paneltest::PanelKit()};
    seamtest::RecordingFrameworkServices fw;
};

TEST_F(SeatPanelTest, a_number_shows_its_last_three_digits_without_leading_zeros_two_pixels_into_each_other)
{
    auto made = std::make_unique<NumberDisplay>();
    // Made with no size at all: the display takes its width and height from the digits it shows.
    ASSERT_EQ(made->Create("抓分", 0, 0, nullptr, 0), 1);
    NumberDisplay* display = AdoptChild(harness.Kernel(), std::move(made), 10, 10);
    ASSERT_NE(display, nullptr);
    for (int place = 0; place < 3; ++place) EXPECT_STREQ(display->GetDigit(place)->GetName(), "数字左");
    // A new display shows a single 0, not an empty space.
    EXPECT_EQ(Digits(display), "0@0") << "0 once made";
    struct Case {
        int n;
        int answer;
        const char* digits;
        int width;
    };
    // The number is taken modulo 1000, so 1234 shows 234 and 1000 a single 0. The order of the
    // cases matters: -7 is refused and expects the digits left by the 7 before it.
    const Case cases[] = {
        {0, 1, "0@0", kDigitW},
        {105, 1, "1@0 0@9 5@18", 3 * (kDigitW - 2) + 2},
        {1234, 1, "2@0 3@9 4@18", 3 * (kDigitW - 2) + 2},
        {40, 1, "4@0 0@9", 2 * (kDigitW - 2) + 2},
        {7, 1, "7@0", kDigitW},
        {-7, 0, "7@0", kDigitW}, // refused: the digits before stay
        {1000, 1, "0@0", kDigitW},
        {999, 1, "9@0 9@9 9@18", 3 * (kDigitW - 2) + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display->SetNumber(c.n), c.answer) << c.n;
        EXPECT_EQ(Digits(display), c.digits) << c.n;
        EXPECT_EQ(display->GetWidth(), c.width) << c.n;
        EXPECT_EQ(display->GetHeight(), 14) << c.n;
    }
}

// The signs start hidden, while the counter and the name plate start shown.
TEST_F(SeatPanelTest, the_seat_makes_its_counter_signs_and_plate_hidden_or_shown_as_they_start)
{
    SeatPanel* seat = MakeSeat(0);
    ScoreCounter* counter = seat->GetCounter();
    EXPECT_STREQ(counter->GetName(), "抓分和剩余牌");
    EXPECT_EQ(SizeOf(counter), "180x24") << "its background's size";
    EXPECT_STREQ(counter->GetPoints()->GetName(), "抓分");
    EXPECT_EQ(At(counter->GetPoints()), "55,6");
    EXPECT_STREQ(counter->GetCardsLeft()->GetName(), "剩余牌");
    EXPECT_EQ(At(counter->GetCardsLeft()), "151,6");
    EXPECT_EQ(At(seat->GetOfflineSign()->GetLower()), "0,24") << "right below the first image";
    struct Sign {
        const GUI* control;
        const char* name;
        int enabled;
    };
    const Sign signs[] = {
        {seat->GetTrustSign(), "托管", 1},  {seat->GetOfflineSign(), "断线标志", 0}, {seat->GetRoarSign(), "硬牌", 1},
        {seat->GetFinishSign(), "出完牌的顺序", 1}, {seat->GetHostSign(), "庄家", 0},   {seat->GetChickSign(), "明鸡", 0},
        {seat->GetAlarm(), "警告灯", 0},
    };
    for (const Sign& s : signs) {
        EXPECT_STREQ(s.control->GetName(), s.name);
        EXPECT_EQ(s.control->IsVisible(), 0) << s.name;
        // Read through the base class, as the flag is wanted and not what a derived class may
        // answer. Trust, roar and finishing order are enabled, the other signs are not.
        EXPECT_EQ(s.control->GUI::IsEnabled(), s.enabled) << s.name;
    }
    EXPECT_EQ(SizeOf(seat->GetAlarm()), "78x55");
    EXPECT_EQ(counter->IsVisible(), 1);
    EXPECT_STREQ(seat->GetNamePlate()->GetName(), "名字");
    EXPECT_EQ(seat->GetNamePlate()->IsVisible(), 1);
    // The side stays 0 to 3.
    seat->SetSide(2);
    // 4 and -1 are ignored, not clamped. Starting from 2 makes that visible: clamping would leave
    // 3 or 0.
    seat->SetSide(4);
    seat->SetSide(-1);
    EXPECT_EQ(seat->GetSide(), 2);
}

// Sides 0 and 1 share one layout, with host, alarm and finishing order on the right of the seat.
// Side 2 puts them on the left, and side 3 has every sign but the alarm there.
TEST_F(SeatPanelTest, each_sign_sits_by_the_side_of_the_table_worked_from_the_signs_sizes)
{
    struct Case {
        int side;
        const char *counter, *trust, *offline, *roar, *chick, *host, *alarm, *finish;
    };
    // Seat 141 x 179; counter 180 x 24, trust 40 x 20, roar 48 x 22, chick
    // and host 30 x 20, alarm 78 x 55, finishing order 48 x 24.
    const Case cases[] = {
        {0, "0,155", "0,-20", "42,-49", "93,-22", "111,-20", "141,-20", "141,55", "141,0"},
        {1, "0,155", "0,-20", "42,-49", "93,-22", "111,-20", "141,-20", "141,55", "141,0"},
        {2, "-39,155", "101,-20", "42,-49", "0,-22", "0,-20", "-30,-20", "-78,55", "-48,131"},
        {3, "-19,155", "-40,139", "-57,29", "-48,60", "-30,50", "-30,0", "141,55", "-48,131"},
    };
    // Some of the sums: on side 0 the roar sign ends at the seat's right edge, 141 - 48 = 93. On
    // side 2 the counter does, 141 - 180 = -39. On side 3 the counter is centred, (141 - 180) / 2,
    // which integer division makes -19.
    for (const Case& c : cases) {
        SeatPanel* seat = MakeSeat(c.side);
        EXPECT_EQ(At(seat->GetCounter()), c.counter) << c.side;
        EXPECT_EQ(At(seat->GetTrustSign()), c.trust) << c.side;
        EXPECT_EQ(At(seat->GetOfflineSign()), c.offline) << c.side;
        EXPECT_EQ(At(seat->GetRoarSign()), c.roar) << c.side;
        EXPECT_EQ(At(seat->GetChickSign()), c.chick) << c.side;
        EXPECT_EQ(At(seat->GetHostSign()), c.host) << c.side;
        EXPECT_EQ(At(seat->GetAlarm()), c.alarm) << c.side;
        // On sides 2 and 3 the finishing order stands right above the counter: 155 - 24 = 131.
        EXPECT_EQ(At(seat->GetFinishSign()), c.finish) << c.side;
        // The game area resizes the seats: everything follows.
        seat->SetSize(57, 111);
        // The places have to be worked out again on a resize, not just on attaching. The counter
        // keeps to the bottom edge, at 111 - 24 = 87.
        EXPECT_EQ(seat->GetCounter()->GetY(), 111 - 24) << c.side;
        // The offline sign is 57 wide. Centred on a seat of 141 it is at (141 - 57) / 2 = 42, and
        // on one of 57 at 0; on side 3 it stands wholly to the left whatever the width.
        EXPECT_EQ(seat->GetOfflineSign()->GetX(), c.side == 3 ? -57 : 0) << c.side;
    }
}

// Below the roar sign means y 60 + 22 = 82. One pixel short of the 66 needed, it goes above the
// counter instead, 65 - 24 - 24 = 17, and a further 48 px left to clear the roar sign, at -96.
// Without a roar sign it keeps x -48 and goes above the counter at any height.
TEST_F(SeatPanelTest, the_top_seats_finishing_order_goes_below_the_roar_sign_beside_it_or_above_the_counter)
{
    struct Case {
        const char* name;
        int height;
        int roar;
        const char* finish;
    };
    const Case cases[] = {
        // trust 20 + roar 22 + finishing order 24 = 66 fit: below the roar
        // sign, which is at trust height + 40.
        {"room below the roar sign", kSeatH, 1, "-48,82"},
        {"just enough room", 66, 1, "-48,82"},
        {"too little room: left of the roar sign", 65, 1, "-96,17"},
        {"no roar sign", kSeatH, 0, "-48,131"},
        {"no roar sign, little room", 65, 0, "-48,17"},
    };
    for (const Case& c : cases) {
        SeatPanel* seat = MakeSeat(3, kSeatW, c.height);
        // The second argument is whether the sign is visible, and that is what decides the
        // finishing order's place; the first just picks the frame.
        seat->ShowRoar(1, c.roar);
        seat->SetFinishOrder(2, 1);
        EXPECT_EQ(At(seat->GetFinishSign()), c.finish) << c.name;
    }
}

TEST_F(SeatPanelTest, the_finishing_order_hides_for_minus_one_keeps_its_frame_for_five_and_fades_in_over_six_steps)
{
    SeatPanel* seat = MakeSeat(0);
    AnimatedPanel* sign = seat->GetFinishSign();
    // Places count from 1 and frames from 0, so the third to finish gets frame 2.
    seat->SetFinishOrder(3, 1);
    EXPECT_EQ(ShownFrame(sign), 2);
    EXPECT_EQ(sign->IsTransitionActive(), 1);
    // Step f of 6 has alpha f × 255 / 6 rounded down: 42.5 gives 42 and 127.5 gives 127. The sign
    // counts as visible from the first frame, though its alpha is still 0.
    const int alphas[7] = {0, 42, 85, 127, 170, 212, 255};
    for (int f = 0; f < 7; ++f) {
        harness.Frames(1);
        EXPECT_EQ(sign->IsVisible(), 1) << f;
        EXPECT_EQ(FrameAlpha(sign), alphas[f]) << "frame " << f + 1;
        EXPECT_EQ(At(sign), "141,0") << "without moving";
    }
    // The sign is opaque on frame 7, but the transition is over one frame later.
    harness.Frames(1);
    EXPECT_EQ(sign->IsTransitionActive(), 0);

    // Places 1 to 4 have a frame. Any place but -1 still shows the sign, so 5 leaves it visible
    // with the frame of the third place.
    seat->SetFinishOrder(5, 1);
    EXPECT_EQ(ShownFrame(sign), 2) << "the frame it had";
    EXPECT_EQ(sign->IsVisible(), 1);
    EXPECT_EQ(sign->IsTransitionActive(), 0) << "already shown: no second fade";
    seat->SetFinishOrder(-1, 1);
    EXPECT_EQ(sign->IsVisible(), 0);
    // The frame is set even when the sign is switched off: the first place gives frame 0 while it
    // stays hidden.
    seat->SetFinishOrder(1, 0);
    EXPECT_EQ(ShownFrame(sign), 0);
    EXPECT_EQ(sign->IsVisible(), 0) << "off hides";

    // Room mode 3: at once.
    fw.SetRoomMode(3);
    seat->SetFinishOrder(4, 1);
    EXPECT_EQ(sign->IsVisible(), 1);
    EXPECT_EQ(sign->IsTransitionActive(), 0);
    EXPECT_EQ(ShownFrame(sign), 3);
}

TEST_F(SeatPanelTest, a_finishing_order_hidden_while_it_fades_in_stays_hidden)
{
    SeatPanel* seat = MakeSeat(1);
    AnimatedPanel* sign = seat->GetFinishSign();
    seat->SetFinishOrder(1, 1);
    // Stops partway through the fade, which takes 8 frames. The 8 frames run after hiding would be
    // enough to end it, so a fade still running would have shown the sign again.
    harness.Frames(2);
    seat->SetFinishOrder(1, 0);
    harness.Frames(8);
    EXPECT_EQ(sign->IsVisible(), 0) << "the fade does not bring it back";
    seat->SetFinishOrder(2, 1);
    harness.Frames(2);
    // Reset has to end a running fade as well, in the same way as switching the sign off.
    seat->Reset();
    harness.Frames(8);
    EXPECT_EQ(sign->IsVisible(), 0);
    fw.SetRoomMode(200);
    seat->SetFinishOrder(2, 1);
    // The fade was cut short while the sign was nearly transparent, at alpha 42 on its second
    // frame. Showing at once has no steps to raise that, so it must set 255 itself.
    EXPECT_EQ(FrameAlpha(sign), 255) << "shown at once, opaque";
}

// Hiding alone would leave the animations running unseen, so the players are checked to have
// stopped too. A remaining count of -1 means an endless loop.
TEST_F(SeatPanelTest, the_offline_and_alarm_signs_loop_while_on_and_stop_when_off)
{
    SeatPanel* seat = MakeSeat(2);
    BreakSign* offline = seat->GetOfflineSign();
    seat->ShowOffline(1);
    EXPECT_EQ(offline->IsVisible(), 1);
    // The sign is made of two images with a player each, and both have to be started and stopped
    // together.
    for (GUI* image : {offline->GetUpper(), offline->GetLower()}) {
        EXPECT_EQ(image->GetPlayer()->GetRemaining(), -1);
        EXPECT_EQ(ShownFrame(image), 0) << "from the first frame";
    }
    harness.Frames(3);
    EXPECT_EQ(offline->GetUpper()->GetPlayer()->IsStopped(), 0);
    seat->ShowOffline(0);
    EXPECT_EQ(offline->IsVisible(), 0);
    EXPECT_EQ(offline->GetUpper()->GetPlayer()->IsStopped(), 1);
    EXPECT_EQ(offline->GetLower()->GetPlayer()->IsStopped(), 1);

    GUI* alarm = seat->GetAlarm();
    seat->ShowAlarm(1);
    EXPECT_EQ(alarm->IsVisible(), 1);
    EXPECT_EQ(alarm->GetPlayer()->GetRemaining(), -1);
    harness.Frames(1);
    // The alarm differs from the offline sign here: it goes on from the frame where it stopped,
    // while the offline images start from their first one.
    const int frame = ShownFrame(alarm);
    seat->ShowAlarm(0);
    EXPECT_EQ(alarm->IsVisible(), 0);
    EXPECT_EQ(alarm->GetPlayer()->IsStopped(), 1);
    seat->ShowAlarm(1);
    EXPECT_EQ(ShownFrame(alarm), frame) << "played again from where it was";
    EXPECT_EQ(At(alarm), "-78,55");
}

// ShowRoar takes roared first and visible second. With visible 0 the first argument is not looked
// at, which is why the last call, though roared, leaves frame 1.
TEST_F(SeatPanelTest, the_roar_sign_shows_frame_0_when_roared_1_when_not_and_hides_when_not_visible)
{
    SeatPanel* seat = MakeSeat(1);
    AnimatedPanel* roar = seat->GetRoarSign();
    seat->ShowRoar(1, 1);
    EXPECT_EQ(roar->IsVisible(), 1);
    EXPECT_EQ(ShownFrame(roar), 0);
    seat->ShowRoar(0, 1);
    EXPECT_EQ(ShownFrame(roar), 1);
    seat->ShowRoar(1, 0);
    EXPECT_EQ(roar->IsVisible(), 0);
    EXPECT_EQ(ShownFrame(roar), 1) << "hiding keeps the frame";
    seat->ShowTrust(1);
    seat->ShowHost(1);
    seat->ShowChick(1);
    EXPECT_EQ(seat->GetTrustSign()->IsVisible(), 1);
    EXPECT_EQ(seat->GetHostSign()->IsVisible(), 1);
    EXPECT_EQ(seat->GetChickSign()->IsVisible(), 1);
    seat->ShowTrust(0);
    EXPECT_EQ(seat->GetTrustSign()->IsVisible(), 0);
}

// The two numbers treat a negative value differently. The cards left are raised to 0 before they
// reach the display, while the points are passed on and refused there, so 85 stays.
TEST_F(SeatPanelTest, points_and_cards_left_show_on_the_counter_a_negative_count_as_0)
{
    SeatPanel* seat = MakeSeat(0);
    seat->SetScore(85);
    seat->SetCardsLeft(27);
    EXPECT_EQ(Digits(seat->GetCounter()->GetPoints()), "8@0 5@9");
    EXPECT_EQ(Digits(seat->GetCounter()->GetCardsLeft()), "2@0 7@9");
    seat->SetCardsLeft(-3);
    EXPECT_EQ(Digits(seat->GetCounter()->GetCardsLeft()), "0@0") << "a signed server field: below 0 is none";
    seat->SetScore(-5);
    EXPECT_EQ(Digits(seat->GetCounter()->GetPoints()), "8@0 5@9") << "refused: the points stay";
}

TEST_F(SeatPanelTest, a_fourteen_byte_name_is_cut_after_six_characters_on_a_plate_above_the_counter)
{
    SeatPanel* seat = MakeSeat(0);
    // The font belongs to the test: the seat just uses its number, and the test gives it back at
    // the end, after the last name is set.
    const int font = CreateXFont("宋体", 14, XFONT_BOLD, 0);
    seat->SetNameFont(font);
    seat->SetNameColour(0xFFFF0000);
    seat->SetName("一二三四五六七");
    NamePlate* plate = seat->GetNamePlate();
    uiTextCtrl* text = plate->GetText();
    // Seven characters of two bytes make 14, over the limit of 12, so six are kept and the dots
    // follow.
    EXPECT_STREQ(text->GetText(), "一二三四五六...");
    EXPECT_EQ(text->GetFont(), font);
    EXPECT_EQ(text->GetTextColor(), 0xFFFF0000u);
    EXPECT_EQ(SizeOf(plate), "141x21");
    // The plate is as wide as the seat and 21 high, and its lower edge touches the counter's top:
    // 155 - 21 = 134.
    EXPECT_EQ(At(plate), "0,134") << "right on the counter";
    // A name of a 32-byte field without its terminator is read within it.
    const char field[32] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
                            'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
    seat->SetName(field);
    EXPECT_STREQ(text->GetText(), "abcdefghijkl...");
    // A short name after two long ones must replace the whole text, dots included, and its reading
    // must stop at its terminator, well before 32 bytes.
    seat->SetName("short");
    EXPECT_STREQ(text->GetText(), "short");
    EXPECT_EQ(ReleaseXFont(font), 1);
}

TEST_F(SeatPanelTest, the_name_plate_is_three_slices_with_the_middle_stretched_and_the_text_centred)
{
    SeatPanel* seat = MakeSeat(0, 141, 179, 300, 200);
    seat->Show(1);
    seat->SetName("abc");
    NamePlate* plate = seat->GetNamePlate();
    // Wrapped in a std::string so that the characters are compared; two plain pointers would be
    // compared by address.
    EXPECT_EQ(plate->GetSlice(0)->GetName(), std::string("背景"));
    EXPECT_EQ(At(plate->GetSlice(0)), "0,0");
    EXPECT_EQ(SizeOf(plate->GetSlice(0)), "6x21");
    EXPECT_EQ(At(plate->GetSlice(1)), "6,0");
    // The outer slices keep their 6 px and the middle one takes the rest: 141 - 6 - 6 = 129, which
    // puts the last slice at 6 + 129 = 135.
    EXPECT_EQ(SizeOf(plate->GetSlice(1)), "129x21");
    EXPECT_EQ(plate->GetSlice(1)->IsFitToControl(), 1);
    EXPECT_EQ(At(plate->GetSlice(2)), "135,0");
    const uiTextCtrl* text = plate->GetText();
    EXPECT_EQ(text->GetX(), (141 - text->GetWidth()) / 2);
    // 22 is the plate's height of 21 plus 1, which rounds an odd remainder up: a text 14 high
    // would go to y 4 instead of 3.
    EXPECT_EQ(text->GetY(), (22 - text->GetHeight()) / 2);
    // The pixels exist only once a frame has been drawn, so this has to come before they are read.
    harness.Frames(1);
    const int x = plate->GetAbsX(), y = plate->GetAbsY();
    EXPECT_EQ(harness.Pixel(x + 2, y + 2), PanelFrameColour("NameUiBack", 0) & 0xFFFFFF);
    EXPECT_EQ(harness.Pixel(x + 10, y + 2), PanelFrameColour("NameUiBack", 1) & 0xFFFFFF);
    // Far from x + 10 but still in the middle slice, which covers 6 to 134. The same colour at
    // both ends shows that the image is stretched to fill it. The mask drops the alpha byte,
    // leaving the colours to compare.
    EXPECT_EQ(harness.Pixel(x + 130, y + 19), PanelFrameColour("NameUiBack", 1) & 0xFFFFFF) << "stretched";
    EXPECT_EQ(harness.Pixel(x + 139, y + 2), PanelFrameColour("NameUiBack", 2) & 0xFFFFFF);
}

TEST_F(SeatPanelTest, reset_hides_the_game_signs_zeroes_the_counter_and_places_everything_again)
{
    SeatPanel* seat = MakeSeat(3);
    // In mode 3 the finishing order shows at once, so Reset meets every sign fully shown and no
    // frames have to be run.
    fw.SetRoomMode(3);
    seat->ShowHost(1);
    seat->ShowOffline(1);
    seat->SetFinishOrder(2, 1);
    seat->ShowRoar(1, 1);
    seat->ShowChick(1);
    seat->ShowAlarm(1);
    seat->ShowTrust(1);
    seat->SetScore(45);
    seat->SetCardsLeft(12);
    seat->Reset();
    const GUI* signs[] = {seat->GetHostSign(), seat->GetOfflineSign(), seat->GetFinishSign(), seat->GetRoarSign(),
                          seat->GetChickSign(), seat->GetAlarm()};
    for (const GUI* sign : signs)
        EXPECT_EQ(sign->IsVisible(), 0) << sign->GetName();
    // Trust was switched on like the others and has to outlast Reset; to clear it, a caller has to
    // use ShowTrust(0).
    EXPECT_EQ(seat->GetTrustSign()->IsVisible(), 1) << "trust is not a game sign";
    EXPECT_EQ(seat->GetOfflineSign()->GetUpper()->GetPlayer()->IsStopped(), 1);
    EXPECT_EQ(seat->GetAlarm()->GetPlayer()->IsStopped(), 1);
    EXPECT_EQ(Digits(seat->GetCounter()->GetPoints()), "0@0");
    EXPECT_EQ(Digits(seat->GetCounter()->GetCardsLeft()), "0@0");
    // With the roar sign shown the finishing order was at y 82, below it. Reset hides the roar
    // sign and must then work out the places again, which brings it back above the counter.
    EXPECT_EQ(At(seat->GetFinishSign()), "-48,131") << "placed again without the roar sign";
}

} // namespace

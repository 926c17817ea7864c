// The turn clock over the game's test pack: its children, the digits, the
// blink images of the last five seconds and the countdown sounds by name.
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/AnimationPlayer.h"
#include "game/GameTickHarness.h"
#include "game/TurnClock.h"

namespace {

using gametest::TakePlayedEffects;
using gametest::TickHarness;

// The index of the frame the control's player stands at. On the digit controls the tests read this
// index as the digit itself, so frame 5 counts as "5".
int ShownFrame(const GUI* control) { return control->GetPlayer()->GetIndex(); }

// Each test gets a clock attached at (100, 100) of the kernel's screen, so a point inside the
// clock is 100 further right and down in harness.Pixel().
class TurnClockTest : public ::testing::Test {
protected:
    TurnClockTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        clock = new TurnClock;
        EXPECT_EQ(clock->Create("时钟", 0, 0, nullptr, 0), 1);
        EXPECT_EQ(harness.Kernel()->AppendChild(clock, 100, 100), 1);
        // Empties the record of played sounds, so that the first Shown() of a test reports only
        // what the test's own calls played.
        TakePlayedEffects();
    }

    // "tens units" when the digits show, "blink n" when a blink image
    // shows, and what played.
    std::string Shown() const
    {
        // Reading takes the played sounds away, so a second call without a new SetSeconds reports
        // the images alone.
        std::string out;
        if (clock->GetTens()->IsVisible() && clock->GetUnits()->IsVisible())
            out = std::to_string(ShownFrame(clock->GetTens())) + std::to_string(ShownFrame(clock->GetUnits()));
        // Digits left visible beside a blink image would give a text such as "05 blink 5", which
        // matches no expected value; the text therefore also checks that the one replaces the
        // other.
        for (int s = 1; s <= 5; ++s)
            if (clock->GetBlink(s)->IsVisible()) out += (out.empty() ? "" : " ") + std::string("blink ") + std::to_string(s);
        const std::string played = TakePlayedEffects();
        return played.empty() ? out : out + " + " + played;
    }

    TickHarness harness;
    TurnClock* clock = nullptr; // in the kernel's tree
};

TEST_F(TurnClockTest, the_clock_takes_its_faces_size_with_the_digits_and_hidden_blinks_placed_on_it)
{
    EXPECT_EQ(clock->GetWidth(), gametest::kClockSize);
    EXPECT_EQ(clock->GetHeight(), gametest::kClockSize);
    // The face, two digits and five blink images.
    ASSERT_EQ(clock->GetChildCount(), 8);
    EXPECT_STREQ(clock->GetFace()->GetName(), "时钟");
    EXPECT_EQ(clock->GetFace()->GetEventReceiver(), clock);
    EXPECT_STREQ(clock->GetTens()->GetName(), "数字左");
    EXPECT_STREQ(clock->GetUnits()->GetName(), "数字右");
    // A 10 by 14 digit is centred on the 64 by 64 face at (27, 25). The tens move 6 left to x 21,
    // the units 6 right to x 33, and the units' y is 4 lower at 29.
    EXPECT_EQ(clock->GetTens()->GetX(), (64 - 10) / 2 - 6);
    EXPECT_EQ(clock->GetUnits()->GetX(), (64 - 10) / 2 + 6);
    EXPECT_EQ(clock->GetUnits()->GetY(), (64 - 14) / 2 + 4);
    for (int s = 1; s <= 5; ++s) {
        GUI* blink = clock->GetBlink(s);
        EXPECT_STREQ(blink->GetName(), ("闪烁" + std::to_string(s) + "秒").c_str());
        // A 40 by 40 blink image is centred at (12, 12) and set 2 lower, which puts it at (12,
        // 14).
        EXPECT_EQ(blink->GetX(), (64 - 40) / 2);
        EXPECT_EQ(blink->GetY(), (64 - 40) / 2 + 2);
        EXPECT_EQ(blink->IsVisible(), 0);
    }
    EXPECT_EQ(clock->GetSeat(), 0);
    clock->SetSeat(3);
    EXPECT_EQ(clock->GetSeat(), 3);
}

TEST_F(TurnClockTest, seconds_show_as_digits_mod_a_hundred_and_the_last_five_as_blinks_with_their_sounds)
{
    struct Case {
        int seconds;
        const char* shown;
    };
    // The rows run in order on one clock, and the last depends on the one before it: -1 is
    // ignored, so the 99 stays. 105 shows 105 % 100 = 5 and so counts as one of the last five
    // seconds, while 0 has a sound but shows digits.
    const Case cases[] = {
        {125, "25"},
        {30, "30"},
        {6, "06"},
        {5, "blink 5 + game.snd_r5"},
        {4, "blink 4 + game.snd_r4"},
        {1, "blink 1 + game.snd_r1"},
        {0, "00 + game.snd_r0"},
        {105, "blink 5 + game.snd_r5"},
        {99, "99"},
        {-1, "99"},
    };
    for (const Case& c : cases) {
        clock->SetSeconds(c.seconds);
        EXPECT_EQ(Shown(), c.shown) << c.seconds;
        EXPECT_EQ(clock->GetFace()->IsVisible(), 1) << "the face stays";
    }
}

TEST_F(TurnClockTest, a_blink_image_plays_once_from_its_start_and_shows_over_the_face)
{
    clock->SetSeconds(3);
    GUI* blink = clock->GetBlink(3);
    // Setting the seconds only rewinds the blink to frame 0; it takes a harness frame to move it
    // on.
    EXPECT_EQ(ShownFrame(blink), 0);
    EXPECT_NE(blink->GetPlayer()->GetRemaining(), 0);
    harness.Frames(1);
    EXPECT_EQ(ShownFrame(blink), 1);
    // The blink's corner is at (112, 114) on the screen, so this pixel is (6, 6) inside the image.
    EXPECT_EQ(harness.Pixel(118, 120), 0xFF6060u) << "the second frame's red";
    // With these, six frames have run since the start, enough for the single pass to end.
    harness.Frames(5);
    EXPECT_EQ(blink->GetPlayer()->GetRemaining(), 0) << "once";
    clock->SetSeconds(8);
    harness.Frames(1);
    EXPECT_EQ(blink->IsVisible(), 0);
    EXPECT_NE(harness.Pixel(118, 120), 0xFF6060u) << "the face again";
}

TEST_F(TurnClockTest, a_hidden_clock_changes_nothing_and_plays_nothing)
{
    // The 12 is set while the clock is visible. The 3 and the 0 come while it is hidden and would
    // otherwise have left their sounds in the record and "00" on the face.
    clock->SetSeconds(12);
    clock->Show(0);
    clock->SetSeconds(3);
    clock->SetSeconds(0);
    clock->Show(1);
    EXPECT_EQ(Shown(), "12");
}

TEST_F(TurnClockTest, with_the_sound_switched_off_the_images_change_and_no_sound_plays)
{
    harness.Kernel()->EnableSound(0);
    clock->SetSeconds(2);
    EXPECT_EQ(Shown(), "blink 2");
    clock->SetSeconds(0);
    EXPECT_EQ(Shown(), "00");
    // Setting 0 again with the sound back on plays its sound, so an unchanged value is not
    // skipped.
    harness.Kernel()->EnableSound(1);
    clock->SetSeconds(0);
    EXPECT_EQ(Shown(), "00 + game.snd_r0");
}

TEST(TurnClockResources, a_clock_without_one_of_its_images_is_not_attached_and_leaves_nothing)
{
    // One image of each kind: the face, the digits and a single blink out of the five.
    for (const char* missing : {"clock", "clocknum", "clockblink3"}) {
        SCOPED_TRACE(missing);
        gametest::GameResourceKit kit;
        kit.AddClock().Without(missing);
        TickHarness harness(320, 240, &kit);
        // Declared after the harness, so the clock is destroyed while the kernel still exists.
        TurnClock clock;
        ASSERT_EQ(clock.Create("时钟", 0, 0, nullptr, 0), 1);
        // Create succeeds even without the image; it is attaching that fails, and no child built
        // on the way may remain.
        EXPECT_EQ(harness.Kernel()->AppendChild(&clock, 10, 10), 0);
        EXPECT_EQ(clock.GetChildCount(), 0);
    }
}

} // namespace

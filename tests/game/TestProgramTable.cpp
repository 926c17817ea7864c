// The table as the program draws it over the resource kit: what stands on
// each seat (the player's name, the counter of points and cards left) is
// seen, not painted over by the video panels the framework lays on the
// seats or by the hands of card backs beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/uiTextCtrl.h"
#include "framework/media/uiVideoPanel.h"
#include "framework/shell/FrameworkServices.h"
#include "framework/shell/uiButton.h"
#include "game/HistoryPanel.h"
#include "game/ScriptedGame.h"
#include "game/SeatPanel.h"
#include "game/uiPlayCards.h"

namespace programtest {
namespace {

// The control and every one above it are shown.
bool Drawn(const GUI* control)
{
    for (; control; control = control->GetParent())
        if (!control->IsVisible()) return false;
    return true;
}

plat::RECT RectOf(const GUI* control)
{
    plat::RECT r{};
    control->GetRect(&r);
    return r;
}

bool Meet(const plat::RECT& a, const plat::RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Text(const plat::RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

const GUI* Top(const GUI* control)
{
    while (control->GetParent()) control = control->GetParent();
    return control;
}

// Every drawn text of the tree under control that shows text.
void DrawnTexts(const GUI* control, const std::string& text, std::vector<const uiTextCtrl*>& out)
{
    if (!control->IsVisible()) return;
    if (const auto* t = dynamic_cast<const uiTextCtrl*>(control); t && t->GetText() && text == t->GetText())
        out.push_back(t);
    for (int i = 0; i < control->GetChildCount(); ++i) DrawnTexts(control->GetChild(i), text, out);
}

class SeatLayout : public ScriptedGame {
protected:
    FrameworkServices* Services() { return area()->Services(); }
    uiVideoPanel* VideoPanelOf(const Seat& seat)
    {
        FrameworkServices* services = Services();
        return services ? services->GetVideoPanel(static_cast<uint32_t>(seat.accountNumber),
                                                  static_cast<uint32_t>(seat.areaId))
                        : nullptr;
    }
    const SeatPanel* SeatOf(int chair) { return children().seat[area()->ChairToView(chair)]; }
    // What keeps the seats from being ready to look at: each seated
    // player's video panel laid out on the framework and the seat's plate
    // naming the player. Empty once they are.
    std::string SeatsNotNamed()
    {
        std::string out;
        const auto seats = TableSeats(kOwnChair);
        for (int chair = 0; chair < 4; ++chair) {
            const uiVideoPanel* video = VideoPanelOf(seats[chair]);
            const char* plate = SeatOf(chair)->GetNamePlate()->GetText()->GetText();
            if (!video || !Drawn(video)) out += "chair " + std::to_string(chair) + ": no video panel shown; ";
            if (!plate || std::string(plate) != seats[chair].nickname)
                out += "chair " + std::to_string(chair) + ": the plate is not named; ";
        }
        return out;
    }
};

TEST_F(SeatLayout, each_player_is_named_once_on_the_seats_plate_and_no_video_panel_covers_plate_or_counter)
{
    ASSERT_TRUE(program.RunUntil([&] { return SeatsNotNamed().empty(); })) << SeatsNotNamed();
    const auto seats = TableSeats(kOwnChair);
    for (int chair = 0; chair < 4; ++chair) {
        SCOPED_TRACE("chair " + std::to_string(chair) + (chair == kOwnChair ? " (own)" : ""));
        const SeatPanel* seat = SeatOf(chair);
        const uiTextCtrl* plateText = seat->GetNamePlate()->GetText();
        ASSERT_TRUE(Drawn(plateText)) << "the seat's plate shows the name";
        const plat::RECT video = RectOf(VideoPanelOf(seats[chair]));
        // The names drawn on the seat or its video panel (the user list
        // names everybody too, elsewhere).
        std::vector<const uiTextCtrl*> named;
        DrawnTexts(Top(area()), seats[chair].nickname, named);
        std::erase_if(named, [&](const uiTextCtrl* t) {
            return !Meet(RectOf(t), RectOf(seat)) && !Meet(RectOf(t), video);
        });
        ASSERT_EQ(named.size(), 1u) << "the name is drawn once on the seat";
        EXPECT_EQ(named[0], plateText) << "and that is on the seat's plate";

        const plat::RECT plate = RectOf(seat->GetNamePlate());
        const plat::RECT counter = RectOf(seat->GetCounter());
        EXPECT_FALSE(Meet(video, plate)) << "the video panel " << Text(video) << " is drawn over the plate "
                                         << Text(plate);
        EXPECT_FALSE(Meet(video, counter)) << "the video panel " << Text(video) << " is drawn over the counter "
                                           << Text(counter);
    }
}

TEST_F(SeatLayout, at_the_deal_no_hand_covers_a_seats_counter)
{
    ASSERT_NO_FATAL_FAILURE(Deal());
    for (int chair = 0; chair < 4; ++chair) {
        const int view = area()->ChairToView(chair);
        SCOPED_TRACE("view " + std::to_string(view));
        const uiPlayCards* hand = children().hand[view];
        const GUI* counter = SeatOf(chair)->GetCounter();
        EXPECT_TRUE(Drawn(hand)) << "the hands show after the deal";
        EXPECT_EQ(hand->CountCards(), 27);
        EXPECT_TRUE(Drawn(counter));
        const plat::RECT counterRect = RectOf(counter);
        EXPECT_FALSE(Meet(RectOf(hand), counterRect))
            << "the hand " << Text(RectOf(hand)) << " over the counter " << Text(counterRect);
        for (int i = 0; i < hand->GetChildCount(); ++i) {
            const GUI* card = hand->GetChild(i);
            if (!Drawn(card)) continue;
            EXPECT_FALSE(Meet(RectOf(card), counterRect))
                << "card " << i << " " << Text(RectOf(card)) << " over the counter " << Text(counterRect);
        }
    }
    // A game the program may leave.
    ASSERT_NO_FATAL_FAILURE(Finish(2));
}

TEST_F(SeatLayout, the_history_drops_from_its_bar_whole_inside_the_game_area)
{
    ASSERT_TRUE(program.RunUntil([&] { return SeatsNotNamed().empty(); })) << SeatsNotNamed();
    const HistoryPanel* history = children().history;
    program.Click(children().historyDown);
    ASSERT_TRUE(program.RunUntil([&] { return Drawn(children().historyUp) && Drawn(history) && !history->IsMoving(); }));
    const plat::RECT panel = RectOf(history);
    const plat::RECT table = RectOf(area());
    EXPECT_TRUE(panel.left >= table.left && panel.right <= table.right && panel.bottom <= table.bottom)
        << "the history " << Text(panel) << " inside the game area " << Text(table);
}

} // namespace
} // namespace programtest

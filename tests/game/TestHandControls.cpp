// The hand controls on the real kernel, the mouse coming in through the
// platform's input: clicks, Shift ranges, double-click runs, right clicks,
// drags with the floating cards, rubber bands; the layout, the card
// operations and their clamped counts, the deal's landing and the settled
// reports; the card strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/AnimationPlayer.h"
#include "engine/gui/GuiProperty.h"
#include "game/GameEvents.h"
#include "game/GameTickHarness.h"
#include "game/uiCard.h"
#include "game/uiPlayCards.h"
#include "platform/Window.h"

namespace {

using gametest::EventRecorder;
using gametest::HeldKey;
using gametest::TickHarness;
using Bytes = std::vector<std::uint8_t>;

// Frames count from 0 and card bytes from 1, so byte 12 shows frame 11. Frame 54 is the back,
// which belongs to the hidden byte 55.
int ShownFrame(const GUI* layer) { return layer->GetPlayer()->GetIndex(); }

// "b b b" of the hand's cards in child order (visible or not).
std::string Order(const uiPlayCards& hand)
{
    // NextCard(nullptr) gives the first card and null ends the walk. Children that are not cards
    // are passed over, so the text holds card bytes alone.
    std::string out;
    for (uiCard* c = hand.NextCard(nullptr); c; c = hand.NextCard(c)) {
        if (!out.empty()) out += " ";
        out += std::to_string(c->GetByte());
    }
    return out;
}

// The selected bytes in hand order, parted by spaces; an empty text means no selection. Only the
// first n entries are read, since the rest of the array is not initialised.
std::string Selected(const uiPlayCards& hand)
{
    std::uint8_t bytes[kMaxHandCards];
    const int n = hand.GetSelectedCards(bytes, kMaxHandCards);
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::to_string(bytes[i]);
    return out;
}

// The index counts children, not cards, and the cast is unchecked. Use it only where the child at
// that place is known to be a card.
uiCard* CardAt(const uiPlayCards& hand, int index) { return static_cast<uiCard*>(hand.GetChild(index)); }

// Gives each test a kernel in an 800 by 600 window, a recorder covering it as the event receiver,
// and one empty hand on top. Tests drive the mouse through the harness, run frames to let cards
// move, and read the recorder for what the hand reported.
class HandTest : public ::testing::Test {
protected:
    // The checks here are EXPECTs because gtest's ASSERT macros cannot be used in a constructor.
    HandTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        holder = new EventRecorder;
        EXPECT_EQ(harness.Kernel()->AppendChild(holder, 0, 0), 1);
        // As large as the window, so a click that misses the cards lands on the recorder. One test
        // relies on this through the kernel's hover control.
        holder->SetSize(800, 600);
        // Many expected numbers below come from this place: 84 is 100 less one step of 16, and 408
        // is 300 plus a lift of 18 and a card height of 90.
        hand = OwnHand(100, 300);
    }

    // The own hand as the game area sets it up: animated, 16 apart, 27 to
    // a row 14 apart, lift 18, reporting to the holder.
    uiPlayCards* OwnHand(int x, int y)
    {
        // The lift is not set here: the 18 in the tests is what a hand has without a call to
        // SetLift.
        auto* h = new uiPlayCards;
        EXPECT_EQ(h->Create("手牌", 10, 10, holder, 0), 1);
        EXPECT_EQ(holder->AppendChild(h, x, y), 1);
        h->SetAnimated(1);
        h->SetXStep(16);
        h->SetRowStep(14);
        h->SetPerRow(27);
        return h;
    }
    // The floating cards of the game area, linked to the own hand.
    uiPlayCards* Floating()
    {
        auto* f = new uiPlayCards;
        EXPECT_EQ(f->Create("浮动牌", 10, 10, holder, 0), 1);
        EXPECT_EQ(holder->AppendChild(f, 0, 0), 1);
        // Hidden until a drag shows it; the drag tests check this flag to tell a drag from a mere
        // press.
        f->Show(0);
        // Disabled, so that it takes no mouse input from the cards beneath it while it follows the
        // pointer.
        f->SetEnabledFlag(0);
        f->SetXStep(16);
        f->SetRowStep(0);
        // No lift and no row step: the dragged cards lie in one flat line even though they are
        // selected in the hand.
        f->SetLift(0);
        f->SetPerRow(27);
        // From here on the hand fills, shows and moves this control during a drag.
        hand->SetLinked(f);
        return f;
    }
    void Deal(const Bytes& bytes)
    {
        // The returned count must equal the number given, so a deal here may hold at most 27
        // cards, the limit of one call.
        EXPECT_EQ(hand->SetCards(bytes.data(), static_cast<int>(bytes.size()), 0, 1), static_cast<int>(bytes.size()));
        hand->FitSize(0);
        // Sizing the hand sends an event of its own. It is dropped here so that the tests can
        // compare the recorded text exactly.
        holder->Clear();
    }
    // A point on the visible strip of card k; y lies on selected and
    // unselected cards alike.
    int X(int k) const { return hand->GetAbsX() + 16 * k + 8; }
    // With the hand's top as 0, an unselected card spans 18 to 108 and a lifted one 0 to 90, so 50
    // hits both.
    int Y() const { return hand->GetAbsY() + 50; }
    // The wait passes time but moves no card: after this call a clicked card still stands at its
    // old height until Frames is run.
    void ClickCard(int k)
    {
        harness.Click(X(k), Y());
        harness.Wait(600); // the next click is a click of its own
    }
    // A move takes ten steps, and cards that start one after another end a little later; 25 frames
    // leave room for both.
    void Settle() { harness.Frames(25); }

    TickHarness harness{800, 600};
    EventRecorder* holder = nullptr; // the game area's stand-in, in the tree
    uiPlayCards* hand = nullptr;
};

// [SECTION] layout -----------------------------------------------------------------

TEST_F(HandTest, the_extent_of_no_cards_is_one_card_and_a_full_row_is_the_cards_with_the_lift)
{
    // A count of 0 asks for the cards the hand holds. With none the answer is a single card, 70 by
    // 90, without the lift.
    int w = 0, h = 0;
    hand->GetExtent(&w, &h, 0);
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 90);
    hand->GetExtent(&w, &h, 27);
    // Each further card adds one step of 16: 70 + 26 * 16 = 486.
    EXPECT_EQ(w, 70 + 26 * 16);
    EXPECT_EQ(h, 18 + 90);
    // Either output may be null and is then skipped. Thirty cards need a second row, one row step
    // of 14 lower: 18 + 14 + 90 = 122.
    hand->GetExtent(nullptr, &h, 30);
    EXPECT_EQ(h, 18 + 14 + 90) << "two rows";
    hand->GetExtent(&w, nullptr, 30);
    // The width stays that of the full first row; the three cards of the second add nothing.
    EXPECT_EQ(w, 486);
}

TEST_F(HandTest, thirty_cards_at_twenty_seven_a_row_lay_a_second_row_a_row_step_lower)
{
    Bytes first(27), second = {40, 41, 42};
    for (int i = 0; i < 27; ++i) first[i] = static_cast<std::uint8_t>(i + 1);
    // Two calls, because one call takes at most 27 cards. The hand as a whole may hold more.
    EXPECT_EQ(hand->AddCards(first.data(), 27, 0), 27);
    EXPECT_EQ(hand->AddCards(second.data(), 3, 0), 3);
    // Places the cards at once; an animated arrangement would need frames before the positions
    // could be read.
    hand->ArrangeNow();
    EXPECT_EQ(hand->CountCards(), 30);
    for (int k : {0, 26}) {
        EXPECT_EQ(CardAt(*hand, k)->GetX(), 16 * k);
        EXPECT_EQ(CardAt(*hand, k)->GetY(), 18);
    }
    for (int k : {27, 28, 29}) {
        EXPECT_EQ(CardAt(*hand, k)->GetX(), 16 * (k - 27));
        EXPECT_EQ(CardAt(*hand, k)->GetY(), 18 + 14) << k;
    }
    int h = 0;
    hand->GetExtent(nullptr, &h, 0);
    EXPECT_EQ(h, 18 + 14 + 90);
    plat::POINT next{0, 0};
    hand->NextSlotPosition(&next, 1);
    // The next card would be the fourth of the second row, at 16 * 3. The answer lies one step
    // further right, and its height is the row's 14 without the lift of 18.
    EXPECT_EQ(next.x, 16 * 4);
    EXPECT_EQ(next.y, 14);
}

// With no cards the new card's slot is 0, so the answer is 16; with three cards the slot is 48 and
// the answer 64. The function returns the pointer it was given, so null gives null back.
TEST_F(HandTest, the_next_slot_is_just_right_of_the_new_cards_own_slot_at_the_selected_height)
{
    plat::POINT next{-1, -1};
    EXPECT_EQ(hand->NextSlotPosition(&next, 1), &next);
    EXPECT_EQ(next.x, 16);
    EXPECT_EQ(next.y, 0);
    Deal({1, 2, 3});
    hand->NextSlotPosition(&next, 1);
    EXPECT_EQ(next.x, 4 * 16);
    EXPECT_EQ(hand->NextSlotPosition(nullptr, 1), nullptr);
}

TEST_F(HandTest, arrangements_place_cards_at_their_slots_or_stack_them)
{
    Deal({5, 6, 7, 8});
    hand->SetCardSelected(CardAt(*hand, 1), 1, 1);
    // A new step makes the present places wrong, so that arranging has something to move: the last
    // card has to go from 48 to 60.
    hand->SetXStep(20);
    hand->Arrange(0, 1);
    EXPECT_EQ(CardAt(*hand, 3)->GetX(), 48) << "animated: on its way";
    Settle();
    // The card at index 1 is selected and therefore stands at 0; the others stand lower by the
    // lift of 18.
    const int xs[] = {0, 20, 40, 60}, ys[] = {18, 0, 18, 18};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(CardAt(*hand, k)->GetX(), xs[k]) << k;
        EXPECT_EQ(CardAt(*hand, k)->GetY(), ys[k]) << k;
    }
    // Stacks all the cards on one spot. The selected card takes the given height of 10, the others
    // 10 + 18 = 28, and no frame is needed.
    hand->ArrangeAt(200, 10, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(CardAt(*hand, k)->GetX(), 200);
        EXPECT_EQ(CardAt(*hand, k)->GetY(), k == 1 ? 10 : 28);
    }
    hand->ArrangeNow();
    EXPECT_EQ(CardAt(*hand, 3)->GetX(), 60);
    // Arranging alone reports no new size; only the FitSize call below does.
    EXPECT_EQ(holder->Count(EV_CARDS_SIZED), 0);
    holder->Clear();
    hand->FitSize(4);
    EXPECT_EQ(holder->Take(), "2024 0");
}

// The move of the hand as a whole is reported with a different event number from the sizing of its
// cards, so a receiver can tell the two apart.
TEST_F(HandTest, the_hands_own_moves_end_with_its_own_event)
{
    holder->Clear();
    hand->MoveTo(110, 300, 2, 0);
    harness.Frames(3);
    EXPECT_EQ(holder->Take(), "2026 0");
}

// [SECTION] clicks --------------------------------------------------------------------

TEST_F(HandTest, a_click_lifts_an_unselected_card_over_ten_steps_and_a_second_click_lowers_it)
{
    Deal({1, 2, 3, 4, 5});
    ClickCard(2);
    // Take lists the events since the last reading, each as number and value, and empties the
    // record. So one 1524 here means exactly one selection report for the click.
    EXPECT_EQ(holder->Take(), "1524 0");
    EXPECT_EQ(Selected(*hand), "3");
    // The clicked card becomes the starting point for a later Shift click. Unselecting it by a
    // click takes the anchor away again, as checked below.
    EXPECT_EQ(hand->GetAnchor(), CardAt(*hand, 2));
    uiCard* card = CardAt(*hand, 2);
    EXPECT_EQ(card->GetY(), 18) << "not yet moved";
    harness.Frames(1);
    // The lift is 18 pixels and slows down on its way: 3 in the first step, 13 after five, all 18
    // after ten.
    EXPECT_EQ(card->GetY(), 15) << "fast first";
    harness.Frames(4);
    EXPECT_EQ(card->GetY(), 5);
    harness.Frames(5);
    EXPECT_EQ(card->GetY(), 0) << "in ten steps";
    ClickCard(2);
    EXPECT_EQ(holder->Take(), "1524 0");
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(hand->GetAnchor(), nullptr);
    Settle();
    EXPECT_EQ(card->GetY(), 18);

    // Without animation the same click has to show its result with no frame run.
    hand->SetAnimated(0);
    ClickCard(4);
    EXPECT_EQ(CardAt(*hand, 4)->GetY(), 0) << "without animation at once";
}

// The point lies 5 below the hand's top, in the strip of 18 left free for lifted cards. It is
// inside the rectangle but on no card, so the click goes through to the holder.
TEST_F(HandTest, the_bare_background_of_a_hand_takes_no_mouse_input)
{
    Deal({1, 2, 3});
    // Above the unselected cards, inside the hand's rectangle.
    harness.Click(hand->GetAbsX() + 10, hand->GetAbsY() + 5);
    EXPECT_EQ(harness.Kernel()->GetHoverControl(), holder);
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 0);

    hand->SetEnabledFlag(0);
    ClickCard(1);
    EXPECT_EQ(Selected(*hand), "") << "a disabled hand and its cards take nothing";
    // The call returns the former flag, 0 here, which confirms that the hand was disabled during
    // the click.
    EXPECT_EQ(hand->SetEnabledFlag(1), 0);
}

TEST_F(HandTest, a_shift_click_toggles_from_the_anchor_to_the_card_with_one_event_each)
{
    Deal({1, 2, 3, 4, 5, 6, 7});
    // Selects byte 3 and makes it the anchor. The Shift click on index 5 then toggles indices 2 to
    // 5: byte 3 goes off, and 4, 5 and 6 come on.
    ClickCard(2);
    holder->Clear();
    {
        // The key is held for this block only; the plain click that follows needs it released.
        HeldKey shift(harness, plat::VK_SHIFT);
        ClickCard(5);
    }
    EXPECT_EQ(holder->Take(), "1524 0, 1524 0, 1524 0, 1524 0");
    EXPECT_EQ(Selected(*hand), "4 5 6") << "the anchor itself toggled off";

    // Backwards from the new anchor.
    ClickCard(1);
    holder->Clear();
    {
        HeldKey shift(harness, plat::VK_SHIFT);
        ClickCard(0);
    }
    // The range runs from index 1 back to 0: byte 2, just selected, goes off and byte 1 comes on,
    // with one event for each.
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 2);
    EXPECT_EQ(Selected(*hand), "1 4 5 6");
}

// With no anchor there is no range to toggle, and the release does not count as a click either.
// The press itself is still recorded and has to end with the release.
TEST_F(HandTest, a_shift_click_without_an_anchor_only_begins_a_press)
{
    Deal({1, 2, 3, 4});
    HeldKey shift(harness, plat::VK_SHIFT);
    harness.Press(X(2), Y());
    EXPECT_EQ(hand->GetDragStartCard(), CardAt(*hand, 2));
    harness.Release(X(2), Y());
    EXPECT_EQ(hand->GetDragStartCard(), nullptr) << "the press ended";
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 0);
}

// Bytes 13 apart share a rank, so 7, 20 and 33 form a run and the cards beside them do not. The
// double click on the middle one extends the selection both ways with a single event.
TEST_F(HandTest, a_double_click_selects_the_whole_run_of_a_rank)
{
    Deal({3, 7, 20, 33, 9});
    harness.DoubleClick(X(2), Y());
    EXPECT_EQ(Selected(*hand), "7 20 33");
    EXPECT_EQ(holder->Take(), "1524 0, 1524 0") << "the first release, then the run";
    EXPECT_EQ(GetDoubleClickFlag(), 0) << "the last release cleared it";
}

// Byte 3 has no neighbour of its rank. The first release selects it and the double click takes
// that back, so two events arrive although nothing has changed in the end.
TEST_F(HandTest, a_double_click_on_a_lone_card_leaves_it_as_it_was)
{
    Deal({3, 7, 20, 9});
    harness.DoubleClick(X(0), Y());
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 2) << "selected by the release, unselected by the double click";
}

// The two jokers, bytes 53 and 54, are ranks of their own: neither matches the other, nor the 52
// beside them.
TEST_F(HandTest, a_double_click_on_a_joker_takes_the_jokers_of_its_kind_only)
{
    Deal({52, 53, 53, 54, 54});
    harness.DoubleClick(X(3), Y());
    EXPECT_EQ(Selected(*hand), "54 54");
    // Without this pause the next clicks could be counted together with the double click just
    // made.
    harness.Wait(600);
    hand->ClearSelection(1);
    harness.DoubleClick(X(1), Y());
    EXPECT_EQ(Selected(*hand), "53 53");
}

TEST_F(HandTest, a_same_rank_run_stops_at_another_rank_a_selected_card_or_a_hidden_card)
{
    // Bytes 2, 15, 28 and 41 share a rank, but the hidden byte 55 stands between 28 and 41.
    // Starting at index 2 the run therefore grows to the left only.
    Deal({2, 15, 28, 55, 41, 2});
    EXPECT_EQ(hand->SelectSameRankRun(2, 1), 0);
    EXPECT_EQ(Selected(*hand), "2 15 28") << "the hidden card ends the run";
    EXPECT_EQ(holder->Take(), "1524 0");
    // The result is 0 when the run changed something and 1 when it did not. A child that is not a
    // card also gives 0, as checked below.
    EXPECT_EQ(hand->SelectSameRankRun(2, 1), 1) << "nothing changed";
    EXPECT_EQ(hand->SelectSameRankRun(2, 40), 1) << "no child there";
    GUI other;
    ASSERT_EQ(other.Create("other", 5, 5, nullptr, 0), 1);
    ASSERT_EQ(hand->AppendChild(&other, 0, 0), 1);
    EXPECT_EQ(hand->SelectSameRankRun(2, hand->GetChildIndex(&other)), 0) << "not a card";
    // The control lives on the stack, so it has to leave the hand before it goes out of scope.
    hand->RemoveChild(&other, 0);
}

TEST_F(HandTest, a_right_click_asks_to_play_but_during_a_left_press_it_drops_the_selection)
{
    Deal({1, 2, 3, 4});
    // The temporary array lives until the end of the statement, long enough for the call to read
    // the bytes.
    hand->SelectCards(Bytes{2, 3}.data(), 2);
    Settle();
    holder->Clear();
    harness.Click(X(0), Y(), plat::input::Button::Right);
    // With no left button down, the right click just reports 1525 and leaves the selection alone.
    EXPECT_EQ(holder->Take(), "1525 0");
    EXPECT_EQ(Selected(*hand), "2 3");

    harness.Press(X(0), Y());
    harness.Frames(1);
    // Now the left button is still held, so the right press cancels: the selection is gone and the
    // cards are back at 18 without another frame. Neither release may then report a request to
    // play.
    harness.Press(X(3), Y(), plat::input::Button::Right);
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(CardAt(*hand, 1)->GetY(), 18) << "dropped at once";
    harness.Release(X(3), Y(), plat::input::Button::Right);
    harness.Release(X(0), Y());
    EXPECT_EQ(holder->Count(EV_CARD_RCLICK), 0);
}

// [SECTION] dragging -------------------------------------------------------------------

class HandDragTest : public HandTest {
protected:
    // Ten cards, bytes 1 to 10, with 3, 4 and 5 selected at indices 2 to 4. They are fully lifted
    // and the record is emptied before a test begins.
    HandDragTest()
    {
        floating = Floating();
        Deal({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        hand->SelectCards(Bytes{3, 4, 5}.data(), 3);
        Settle();
        holder->Clear();
    }
    // Presses the selected card 3, drags to (x, y) over two frames and
    // lets go there.
    void DragTo(int x, int y)
    {
        // Index 3 is byte 4, the middle of the selected block, so pressing it drags all three
        // cards.
        harness.Press(X(3), Y());
        harness.Frames(1);
        harness.Move(x, y);
        harness.Frames(1);
        // Checked before the release, because the drop hides the floating cards again.
        EXPECT_EQ(floating->IsVisible(), 1);
        EXPECT_EQ(Order(*floating), "3 4 5") << "the dragged cards";
        harness.Release(x, y);
    }

    uiPlayCards* floating = nullptr;
};

TEST_F(HandDragTest, a_selected_block_dropped_on_an_unselected_card_goes_just_after_it)
{
    harness.Press(X(3), Y());
    harness.Frames(1);
    harness.Move(X(7), Y());
    // The hovered card changes with the mouse move itself, while the floating cards are checked
    // after a frame has run.
    EXPECT_EQ(hand->GetHoveredCard(), CardAt(*hand, 7)) << "its drop cursor shows";
    EXPECT_EQ(CardAt(*hand, 7)->GetCursor()->IsVisible(), 1);
    harness.Frames(1);
    EXPECT_EQ(floating->IsVisible(), 1);
    EXPECT_EQ(floating->CountCards(), 3);
    EXPECT_EQ(floating->GetChild(0)->GetPlayer(), nullptr) << "cards, not images";
    // The dragged cards are drawn half transparent, with alpha 150, on the face layer of each
    // card.
    EXPECT_EQ(CardAt(*floating, 0)->GetFaceLayer()->GetPlayer()->GetFrame(0)->region.alpha, 150);
    harness.Release(X(7), Y());
    // Index 7 is byte 8, so the block is taken out and put in directly behind it. Dropping
    // rearranges cards and does not count as a click, so no selection event may come.
    EXPECT_EQ(Order(*hand), "1 2 6 7 8 3 4 5 9 10") << "the block in its old order";
    EXPECT_EQ(Selected(*hand), "3 4 5");
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 0);
}

// Left of the hand there is no card to drop on. The block goes before byte 1, and the floating
// cards stop at 84, one step left of the hand.
TEST_F(HandDragTest, dropped_left_of_the_hand_the_block_goes_before_the_first_unselected_card)
{
    DragTo(30, Y());
    EXPECT_EQ(floating->GetAbsX(), 100 - 16);
    EXPECT_EQ(Order(*hand), "3 4 5 1 2 6 7 8 9 10");
    EXPECT_EQ(Selected(*hand), "3 4 5");
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 0);
    EXPECT_EQ(floating->IsVisible(), 0);
    EXPECT_EQ(hand->GetDragStartCard(), nullptr);
    EXPECT_EQ(CardAt(*hand, 0)->GetX(), 0) << "arranged at once";
}

// The hand ends at 314, so 780 is well beyond it. Unlike the left side, the right side has no drop
// place and the order stays.
TEST_F(HandDragTest, dropped_right_of_the_hand_nothing_moves)
{
    DragTo(780, Y());
    EXPECT_EQ(Order(*hand), "1 2 3 4 5 6 7 8 9 10");
}

TEST_F(HandDragTest, the_floating_cards_follow_the_mouse_within_the_hand_widened_by_one_step)
{
    ASSERT_EQ(hand->GetWidth(), 70 + 9 * 16);
    // The hand is 70 + 9 * 16 = 214 wide, so its right edge is 314, the furthest the floating
    // cards may go.
    const int right = 100 + hand->GetWidth();
    harness.Press(X(3), Y());
    harness.Frames(1);
    struct Case {
        int mx, my, x, y;
    };
    // Mouse and expected place: beyond the left it stops at 84, above at the hand's top 300,
    // beyond the lower right corner at 314 and 408. Inside these limits the floating cards' corner
    // is exactly at the mouse.
    const Case cases[] = {{20, 350, 84, 350}, {200, 250, 200, 300}, {790, 590, right, 408}, {150, 320, 150, 320}};
    for (const Case& c : cases) {
        harness.Move(c.mx, c.my);
        harness.Frames(1);
        EXPECT_EQ(floating->GetAbsX(), c.x) << c.mx;
        EXPECT_EQ(floating->GetAbsY(), c.y) << c.my;
    }
    harness.Release(150, 320);
}

// The limit comes from the hand and not from the window: with the hand at 5 the floating cards may
// reach -11.
TEST_F(HandDragTest, a_hand_at_the_window_edge_lets_the_floating_cards_go_left_of_it)
{
    hand->SetPosition(5, 300);
    harness.Press(X(3), Y());
    harness.Frames(1);
    harness.Move(-40, Y()); // the kernel holds the capture: the mouse may leave
    harness.Frames(1);
    EXPECT_EQ(floating->GetAbsX(), 5 - 16);
    harness.Release(-40, Y());
}

TEST_F(HandDragTest, a_press_that_moves_less_than_six_pixels_never_shows_the_floating_cards)
{
    harness.Press(X(3), Y());
    // Only the horizontal distance counts: the mouse is 30 pixels lower throughout and still no
    // drag begins, up to 5 pixels either way.
    for (int dx : {1, 3, 5, -5, 2}) {
        harness.Move(X(3) + dx, Y() + 30);
        harness.Frames(1);
        EXPECT_EQ(floating->IsVisible(), 0) << dx;
    }
    harness.Move(X(3) + 6, Y());
    harness.Frames(1);
    EXPECT_EQ(floating->IsVisible(), 1);
    // Coming back inside the limit hides the floating cards but keeps them filled, since the press
    // has not ended and may become a drag again.
    harness.Move(X(3) + 2, Y());
    harness.Frames(1);
    EXPECT_EQ(floating->IsVisible(), 0) << "back within 5 pixels";
    EXPECT_EQ(hand->GetDragStartCard(), CardAt(*hand, 3)) << "the press goes on";
    EXPECT_EQ(floating->CountCards(), 3) << "its cards stay";
    harness.Release(X(3) + 2, Y());
    // The release lands on the pressed card within the limit, so it is treated as a click and byte
    // 4 loses its selection.
    EXPECT_EQ(Selected(*hand), "3 5") << "released on the pressed card: a click";
    EXPECT_EQ(hand->ClearLinked(), 3);
    EXPECT_EQ(floating->CountCards(), 0);
}

// Pressing an unselected card ignores the selected block: byte 9 travels alone and lands just
// after byte 1, while 3, 4 and 5 stay in place.
TEST_F(HandDragTest, dragging_an_unselected_card_moves_it_alone)
{
    harness.Press(X(8), Y());
    harness.Frames(1);
    harness.Move(X(0), Y());
    harness.Frames(1);
    EXPECT_EQ(Order(*floating), "9");
    harness.Release(X(0), Y());
    EXPECT_EQ(Order(*hand), "1 9 2 3 4 5 6 7 8 10");
}

// [SECTION] rubber band -----------------------------------------------------------------

TEST_F(HandTest, a_rubber_band_covers_the_strips_it_meets_and_selects_them_one_after_another)
{
    Deal({1, 2, 3, 4, 5, 6});
    // Across the strips of cards 2 and 3 only.
    const plat::RECT band{X(2), hand->GetAbsY() + 60, X(3), hand->GetAbsY() + 70};
    // While the band is drawn the cards are only marked, with a cover of alpha 60; nothing is
    // selected yet.
    EXPECT_EQ(hand->SelectInRect(&band, 0), 1);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(CardAt(*hand, k)->GetCoverLayer()->GetCurrentAlpha(), k == 2 || k == 3 ? 60 : 0) << k;
    // A null rectangle ends the band, and the second argument says whether the marked cards are to
    // be changed. Either way the covers go.
    EXPECT_EQ(hand->SelectInRect(nullptr, 1), 1);
    EXPECT_EQ(Selected(*hand), "3 4");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(CardAt(*hand, k)->GetCoverLayer()->GetCurrentAlpha(), 0);
    EXPECT_EQ(holder->Count(EV_CARD_SELECTION), 0);
    // The second card has one more move queued than the first, so the cards rise one after the
    // other.
    EXPECT_EQ(CardAt(*hand, 3)->GetProperty()->moves.size(), CardAt(*hand, 2)->GetProperty()->moves.size() + 1)
        << "one step later";
    Settle();

    // Only selected cards under the band: they are deselected. The top card
    // counts by its whole width.
    const plat::RECT again{X(2), hand->GetAbsY() + 5, X(3) + 4, hand->GetAbsY() + 10};
    hand->SelectInRect(&again, 0);
    EXPECT_EQ(hand->SelectInRect(&again, 0), 1) << "the same rectangle changes nothing";
    hand->SelectInRect(nullptr, 1);
    EXPECT_EQ(Selected(*hand), "");

    // From 240 to 245. The last card spans 180 to 250 and nothing covers it, so its whole width
    // counts; the card before it ends at 234.
    const plat::RECT last{hand->GetAbsX() + 16 * 5 + 60, hand->GetAbsY() + 60, hand->GetAbsX() + 16 * 5 + 65,
                          hand->GetAbsY() + 65};
    hand->SelectInRect(&last, 0);
    // Ending without applying has to clear the rectangle as well, or the same band could not be
    // drawn afresh below.
    hand->SelectInRect(nullptr, 0);
    EXPECT_TRUE(plat::IsRectEmpty(&hand->GetDragRect()));
    EXPECT_EQ(Selected(*hand), "") << "without apply nothing is selected";
    hand->SelectInRect(&last, 0);
    hand->SelectInRect(nullptr, 1);
    EXPECT_EQ(Selected(*hand), "6") << "the top card by its whole width";
}

// [SECTION] changing the cards -------------------------------------------------------------

TEST_F(HandTest, counts_outside_zero_to_twenty_seven_are_held_to_it)
{
    // Far more than one call accepts, so each 27 below comes from the limit and not from the
    // length of the data. A negative count is held to 0.
    Bytes many(200);
    for (int i = 0; i < 200; ++i) many[i] = static_cast<std::uint8_t>(i % 54 + 1);
    EXPECT_EQ(hand->SetCards(many.data(), -1, 0, 1), 0);
    EXPECT_EQ(hand->CountCards(), 0);
    EXPECT_EQ(hand->SetCards(many.data(), 200, 0, 1), 27);
    EXPECT_EQ(hand->AddCards(many.data(), -1, 0), 0);
    // The limit is for one call and not for the hand: 27 cards added to 27 give 54.
    EXPECT_EQ(hand->AddCards(many.data(), 200, 0), 27);
    EXPECT_EQ(hand->CountCards(), 54);
    EXPECT_EQ(hand->SelectCards(many.data(), -1), 0);
    EXPECT_EQ(hand->SelectCards(many.data(), 200), 27);
    EXPECT_EQ(hand->RemoveCards(many.data(), -1, 0), 0);
    EXPECT_EQ(hand->RemoveCards(many.data(), 200, 0), 27);
    EXPECT_EQ(hand->CountCards(), 27);
    // A null array gives 0 cards, whatever the count says.
    EXPECT_EQ(hand->SetCards(nullptr, 5, 0, 1), 0);
}

TEST_F(HandTest, a_byte_given_twice_selects_or_removes_two_equal_cards)
{
    Deal({11, 12, 12, 13});
    // Each given byte uses up one card: two 12s take two different cards, and where the hand has
    // just one, the count is 1.
    EXPECT_EQ(hand->SelectCards(Bytes{12, 12}.data(), 2), 2);
    EXPECT_EQ(Selected(*hand), "12 12");
    Deal({11, 12, 13});
    EXPECT_EQ(hand->SelectCards(Bytes{12, 12}.data(), 2), 1);
    EXPECT_EQ(Selected(*hand), "12");
    EXPECT_EQ(hand->SelectCards(Bytes{}.data(), 0), 0);
    EXPECT_EQ(Selected(*hand), "") << "the old selection is cleared first";

    Deal({11, 12, 12, 13});
    const int pooled = CountPooledSprites(1);
    // Byte 40 is not in the hand and is passed over, so three given bytes remove two cards. Both
    // sprites return to the pool, which is compared with its size before the call.
    EXPECT_EQ(hand->RemoveCards(Bytes{12, 12, 40}.data(), 3, 1), 2);
    EXPECT_EQ(Order(*hand), "11 13");
    EXPECT_EQ(CountPooledSprites(1), pooled + 2) << "back to the pool";
}

TEST_F(HandTest, removing_an_absent_byte_removes_nothing_but_finding_it_takes_the_first_card)
{
    Deal({21, 22, 23});
    EXPECT_EQ(hand->RemoveCards(Bytes{40}.data(), 1, 1), 0);
    EXPECT_EQ(hand->CountCards(), 3);
    // Unlike RemoveCards, FindCard always gives a card while the hand has one: with no 40 there it
    // takes the first. The card leaves the hand and the caller owns it.
    std::unique_ptr<uiCard> card = hand->FindCard(40, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetByte(), 21);
    EXPECT_EQ(card->GetParent(), nullptr);
    EXPECT_EQ(card->HasHome(), 1);
    EXPECT_EQ(Order(*hand), "22 23");

    hand->SetCardSelected(CardAt(*hand, 1), 1, 1);
    std::unique_ptr<uiCard> chosen = hand->FindCard(23, 0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->GetByte(), 23) << "a selected card of the byte first";
    std::unique_ptr<uiCard> top = hand->TakeFirstCard(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetByte(), 22);
    EXPECT_EQ(hand->FindCard(1, 0), nullptr) << "no card left";
    EXPECT_EQ(hand->TakeFirstCard(0), nullptr);
    // release() hands the card over to the hand; keeping it in the pointer as well would give it
    // two owners.
    EXPECT_EQ(hand->AddCard(chosen.release(), 1), 1);
    EXPECT_EQ(Order(*hand), "23");
    EXPECT_EQ(hand->AddCard(nullptr, 0), 0);
    // Cards taken out and not put back are given to the pool here.
    ReturnCardSprite(card.release());
    ReturnCardSprite(top.release());
}

TEST_F(HandTest, reading_the_hand_skips_hidden_cards_and_other_children)
{
    Deal({31, 32, 33, 55});
    // Index 1 stays a child but is hidden, so the counts and reads below pass over it and give
    // byte 33 second.
    CardAt(*hand, 1)->Show(0);
    hand->SetCardSelected(CardAt(*hand, 2), 1, 1);
    GUI* other = new GUI;
    other->Create("other", 4, 4, nullptr, 0);
    ASSERT_EQ(hand->AppendChild(other, 0, 0), 1);
    EXPECT_EQ(hand->CountCards(), 3);
    std::uint8_t bytes[kMaxHandCards] = {};
    EXPECT_EQ(hand->GetCards(bytes, kMaxHandCards), 3);
    EXPECT_EQ(bytes[1], 33);
    // The second argument is the room in the array: three cards are there, yet two are written.
    EXPECT_EQ(hand->GetCards(bytes, 2), 2);
    EXPECT_EQ(hand->GetUnselectedCards(bytes, kMaxHandCards), 2);
    EXPECT_EQ(hand->HasFaceDownCards(), 1);
    EXPECT_EQ(hand->FindCardBySelection(1), CardAt(*hand, 2));
    EXPECT_EQ(hand->PrevCard(nullptr), CardAt(*hand, 3)) << "the other child is passed over";
    EXPECT_EQ(hand->NextCard(CardAt(*hand, 3)), nullptr);
    EXPECT_EQ(hand->PrevCard(CardAt(*hand, 0)), nullptr);
    // Asking for the card after a child that is not a card gives null instead of a search from
    // there.
    EXPECT_EQ(hand->NextCard(other), nullptr);
    // The count names the four cards, the hidden one included. The other child is detached too,
    // but not counted.
    EXPECT_EQ(hand->Clear(1), 4);
    EXPECT_EQ(hand->GetChildCount(), 0) << "every child detached";
    EXPECT_EQ(hand->HasFaceDownCards(), 0);
}

TEST_F(HandTest, cards_of_a_set_come_deselected_even_from_a_selected_pool_sprite)
{
    Deal({1, 2});
    hand->SetCardSelected(CardAt(*hand, 0), 1, 1);
    // Puts both sprites into the pool, one of them still marked as selected. The next deal takes
    // them from there and must not inherit the mark, the anchor or the lifted height.
    hand->Clear(0);
    EXPECT_EQ(CountPooledSprites(1), 2);
    Deal({3, 4});
    EXPECT_EQ(Selected(*hand), "");
    EXPECT_EQ(hand->GetAnchor(), nullptr);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(CardAt(*hand, k)->GetY(), 18);
}

// [SECTION] landing -------------------------------------------------------------------------

TEST_F(HandTest, a_deal_shows_backs_then_turns_each_card_up_as_it_lands_and_settles_once)
{
    Bytes bytes(27);
    // Odd bytes from 1 to 53, none of them the hidden 55, so a back on show can only come from
    // dealing face down.
    for (int i = 0; i < 27; ++i) bytes[i] = static_cast<std::uint8_t>(2 * i + 1);
    EXPECT_EQ(hand->SetCards(bytes.data(), 27, 1, 1), 27);
    for (int k = 0; k < 27; ++k) {
        EXPECT_EQ(ShownFrame(CardAt(*hand, k)->GetFaceLayer()), 54);
        EXPECT_EQ(CardAt(*hand, k)->GetByte(), bytes[k]) << "the bytes are kept";
    }
    // Being face down is a matter of the picture shown; this check looks at the bytes, which are
    // real ones.
    EXPECT_EQ(hand->HasFaceDownCards(), 0) << "face down, yet none holds the hidden byte";
    EXPECT_EQ(GetLandedCount(), 0);
    holder->Clear();
    // The first card stands at its slot already; the others move out.
    hand->SetXStep(20);
    hand->ArrangeAlt(0, 1);
    harness.Frames(1);
    EXPECT_EQ(ShownFrame(CardAt(*hand, 0)->GetFaceLayer()), 0) << "landed: face up";
    EXPECT_EQ(ShownFrame(CardAt(*hand, 1)->GetFaceLayer()), 54) << "still travelling";
    // The landed count has no hand as its argument: it is one number for all hands and must return
    // to 0 once a hand has settled.
    EXPECT_EQ(GetLandedCount(), 1);
    // Ten frames have now run and the cards are still arriving; the eleventh completes the
    // landing, turns the last faces up and sends the one report.
    harness.Frames(9);
    EXPECT_EQ(holder->Count(EV_HAND_SETTLED), 0);
    harness.Frames(1);
    for (int k = 0; k < 27; ++k) {
        EXPECT_EQ(ShownFrame(CardAt(*hand, k)->GetFaceLayer()), bytes[k] - 1) << k;
        EXPECT_EQ(CardAt(*hand, k)->GetLandingValue(), 0);
    }
    EXPECT_EQ(holder->Take(), "2028 0");
    EXPECT_EQ(GetLandedCount(), 0);
    harness.Frames(3);
    EXPECT_EQ(holder->Count(EV_HAND_SETTLED), 0);
}

TEST_F(HandTest, four_full_hands_landing_together_settle_one_report_each)
{
    // Four hands share the one landed count and land in the same frame. Each must still report for
    // itself, and the count must end at 0.
    std::vector<uiPlayCards*> hands = {hand, OwnHand(100, 20), OwnHand(100, 140), OwnHand(400, 140)};
    Bytes bytes(27, 55);
    for (uiPlayCards* h : hands) {
        EXPECT_EQ(h->SetCards(bytes.data(), 27, 1, 0), 27);
        h->ArrangeAlt(0, 0);
    }
    harness.Frames(11);
    EXPECT_EQ(holder->Count(EV_HAND_SETTLED), 4);
    EXPECT_EQ(GetLandedCount(), 0);
}

// [SECTION] card strip -----------------------------------------------------------------------

TEST_F(HandTest, a_card_strip_lays_its_images_in_rows_and_sizes_itself_to_them)
{
    auto* strip = new CardStrip;
    ASSERT_EQ(strip->Create("玩家2明牌", 0, 0, nullptr, 0), 1);
    ASSERT_EQ(holder->AppendChild(strip, 50, 50), 1);
    // The setter returns the former value, which shows that a new strip has 30 to a row.
    EXPECT_EQ(strip->SetPerRow(9), 30);
    Bytes bytes(12);
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_EQ(strip->SetCards(bytes.data(), 12), 12);
    const int fw = gametest::kSmallCardW, fh = gametest::kSmallCardH;
    // Twelve images at nine to a row make two rows. The width is that of the full row, and index 9
    // begins the second.
    EXPECT_EQ(strip->GetWidth(), 9 * fw);
    EXPECT_EQ(strip->GetHeight(), 2 * fh);
    EXPECT_EQ(strip->GetChild(8)->GetX(), 8 * fw);
    EXPECT_EQ(strip->GetChild(8)->GetY(), 0);
    EXPECT_EQ(strip->GetChild(9)->GetX(), 0);
    EXPECT_EQ(strip->GetChild(9)->GetY(), fh);
    EXPECT_EQ(ShownFrame(strip->GetChild(11)), 11);
    // The images are for show only and take no mouse input.
    EXPECT_EQ(strip->GetChild(0)->IsEnabled(), 0);

    // With no cards the strip keeps its width but shrinks to the height of one row.
    EXPECT_EQ(strip->SetCards(bytes.data(), 0), 0);
    EXPECT_EQ(strip->GetWidth(), 9 * fw) << "no cards keep the width";
    EXPECT_EQ(strip->GetHeight(), fh);
    EXPECT_EQ(CountReleasedControls(), 12) << "the images wait for the next strip";
    EXPECT_EQ(strip->SetCards(bytes.data(), 3), 3);
    EXPECT_EQ(strip->GetWidth(), 3 * fw);
    // The three new images come from the twelve released before, which leaves nine.
    EXPECT_EQ(CountReleasedControls(), 9);
    strip->SetAlpha(90);
    EXPECT_EQ(strip->GetChild(2)->GetPlayer()->GetFrame(0)->region.alpha, 90);
    const Bytes many(200, 5);
    EXPECT_EQ(strip->SetCards(many.data(), 200), 27) << "at most 27";
    // A row of 0 images would be meaningless, so the value is held to 1; the former 9 is returned
    // as usual.
    EXPECT_EQ(strip->SetPerRow(0), 9);
    EXPECT_EQ(strip->GetPerRow(), 1);
}

TEST(CardStripResources, a_strip_without_the_small_faces_stays_empty_and_keeps_its_size)
{
    gametest::GameResourceKit kit;
    // All the card resources except the small faces, so the strip's images are the part that
    // cannot be made.
    kit.AddCards().Without("cardfaces");
    TickHarness harness(320, 240, &kit);
    CardStrip strip;
    ASSERT_EQ(strip.Create("strip", 40, 30, nullptr, 0), 1);
    const Bytes bytes = {1, 2, 3};
    // The failure shows as a count of 0, and the strip must not size itself to images it does not
    // have.
    EXPECT_EQ(strip.SetCards(bytes.data(), 3), 0);
    EXPECT_EQ(strip.GetChildCount(), 0);
    EXPECT_EQ(strip.GetWidth(), 40);
    EXPECT_EQ(strip.GetHeight(), 30);
}

} // namespace

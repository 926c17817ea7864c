// The card sprite on the real kernel over the game's test pack: faces and
// names per byte, the fading tints and glow, hover with and without a press
// going on, the wheel, the stack delay and the landing event, the pools and
// the small card images.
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

namespace {

using gametest::EventRecorder;
using gametest::TickHarness;

int ShownFrame(const GUI* layer) { return layer->GetPlayer()->GetIndex(); }
int AppliedAlpha(const GUI* layer) { return layer->GetPlayer()->GetFrame(0)->region.alpha; }

// holder is both the parent of the sprites and the recorder of their events. It stands at (0, 0),
// so a position in it is also a screen position for the mouse calls.
class CardSpriteTest : public ::testing::Test {
protected:
    CardSpriteTest()
    {
        EXPECT_TRUE(harness.PackLoaded());
        holder = new EventRecorder;
        EXPECT_EQ(harness.Kernel()->AppendChild(holder, 0, 0), 1);
        holder->SetSize(640, 480);
    }

    // A sprite of the kind attached to the holder at (x, y).
    uiCard* Attach(int kind, int x, int y, GUI* parent = nullptr)
    {
        // The unique_ptr keeps the sprite until it is appended and is then released, since the
        // parent owns it from there and the caller gets a plain pointer. Without a sprite the
        // result is null, which the tests assert against before use.
        std::unique_ptr<uiCard> card = GetCardSprite(kind);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        EXPECT_EQ((parent ? parent : holder)->AppendChild(card.get(), x, y), 1);
        return card.release();
    }

    TickHarness harness;
    EventRecorder* holder = nullptr; // in the kernel's tree
};

// Kind 1 is the upright 70 x 90 card; kinds 0 and 2 lie on their side at 90 x 70, each with a face
// resource of its own. The children are checked by index, so their order is part of the contract
// as well as their names and offsets.
TEST_F(CardSpriteTest, a_card_is_built_of_six_disabled_layers_and_takes_its_faces_size)
{
    struct Case {
        int kind;
        int w, h;
        const char* face;
    };
    const Case cases[] = {{1, 70, 90, "game.cardface"}, {0, 90, 70, "game.cardfaceL"}, {2, 90, 70, "game.cardfaceR"}};
    int x = 20;
    for (const Case& c : cases) {
        uiCard* card = Attach(c.kind, x, 100);
        ASSERT_NE(card, nullptr);
        x += 120;
        EXPECT_EQ(card->GetWidth(), c.w) << c.kind;
        EXPECT_EQ(card->GetHeight(), c.h) << c.kind;
        ASSERT_EQ(card->GetChildCount(), 6);
        const char* const names[] = {"牌面层", "纸牌层", "选中层", "覆盖层", "光晕层", "光标"};
        const int positions[][2] = {{0, 0}, {0, 0}, {2, 2}, {2, 2}, {-6, -6}, {0, 0}};
        for (int i = 0; i < 6; ++i) {
            GUI* layer = card->GetChild(i);
            EXPECT_STREQ(layer->GetName(), names[i]);
            EXPECT_EQ(layer->GetX(), positions[i][0]) << i;
            EXPECT_EQ(layer->GetY(), positions[i][1]) << i;
            EXPECT_EQ(layer->IsEnabled(), 0) << i;
        }
        EXPECT_STREQ(card->GetFaceLayer()->GetResourceBinding()->name, c.face);
        // The cursor is kept off by its visibility, with its alpha already at 200; the tints and
        // the glow are kept off by alpha 0.
        EXPECT_EQ(card->GetCursor()->IsVisible(), 0);
        EXPECT_EQ(AppliedAlpha(card->GetCursor()), 200);
        EXPECT_EQ(AppliedAlpha(card->GetSelectionLayer()), 0);
        EXPECT_EQ(AppliedAlpha(card->GetCoverLayer()), 0);
        EXPECT_EQ(AppliedAlpha(card->GetGlowLayer()), 0);
        EXPECT_STREQ(card->GetName(), "CARD[55]") << "a new sprite holds the hidden card";
    }
}

// A face shows frame byte - 1, so 12 shows 11 and 54 shows 53; 55 is the hidden card at frame 54,
// which the bytes outside the range share. The name still carries the byte as given, 56 as
// CARD[56]. Turned face down, frame and name are those of byte 55 while GetByte keeps the real
// one.
TEST_F(CardSpriteTest, a_card_byte_shows_its_face_frame_and_names_the_card_and_other_bytes_show_the_back)
{
    struct Case {
        int byte;
        int frame;
        const char* name;
    };
    // Bytes 0 and above 55 are no card: the back, never a frame outside
    // the faces.
    const Case cases[] = {{0, 54, "CARD[0]"},   {12, 11, "CARD[12]"}, {54, 53, "CARD[54]"},
                          {55, 54, "CARD[55]"}, {56, 54, "CARD[56]"}, {255, 54, "CARD[255]"}};
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    for (const Case& c : cases) {
        card->SetCard(0); // start from another frame each time
        card->SetCard(1);
        EXPECT_EQ(card->SetCard(c.byte), 1);
        EXPECT_EQ(ShownFrame(card->GetFaceLayer()), c.frame) << c.byte;
        EXPECT_STREQ(card->GetName(), c.name);
        EXPECT_EQ(card->GetByte(), c.byte);

        card->SetCard(1);
        card->SetCardFaceDown(c.byte);
        EXPECT_EQ(ShownFrame(card->GetFaceLayer()), 54) << "face down " << c.byte;
        EXPECT_STREQ(card->GetName(), "CARD[55]");
        EXPECT_EQ(card->GetByte(), c.byte) << "the byte is kept";
    }
    // The same byte again has to turn the card face up: a shortcut for an unchanged byte would
    // leave the back showing.
    card->SetCardFaceDown(12);
    card->SetCard(12);
    EXPECT_EQ(ShownFrame(card->GetFaceLayer()), 11);
    EXPECT_STREQ(card->GetName(), "CARD[12]");

    // The window shows it: the back is blue, a face white.
    harness.Frames(1);
    EXPECT_EQ(harness.Pixel(135, 180), gametest::kCardWhite & 0xFFFFFF);
    card->SetCard(0);
    harness.Frames(1);
    EXPECT_NE(harness.Pixel(135, 180), gametest::kCardWhite & 0xFFFFFF);
}

// Select returns the selection from before the call, and its second argument skips the fade. Up to
// 60 takes 6 frames at 10, down again 12 at 5; the extra frames in each loop show that the alpha
// stops at 60 and at 0.
TEST_F(CardSpriteTest, the_selection_tint_rises_by_ten_a_frame_and_falls_by_five)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Select(1, 0), 0);
    std::vector<int> seen;
    for (int f = 0; f < 8; ++f) {
        harness.Frames(1);
        seen.push_back(AppliedAlpha(card->GetSelectionLayer()));
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 40, 50, 60, 60, 60}));
    EXPECT_EQ(card->Select(0, 0), 1);
    seen.clear();
    for (int f = 0; f < 13; ++f) {
        harness.Frames(1);
        seen.push_back(AppliedAlpha(card->GetSelectionLayer()));
    }
    EXPECT_EQ(seen, (std::vector<int>{55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0, 0}));
    card->Select(1, 1);
    EXPECT_EQ(AppliedAlpha(card->GetSelectionLayer()), 60) << "at once";
    card->Select(0, 1);
    EXPECT_EQ(AppliedAlpha(card->GetSelectionLayer()), 0);
}

// No frame is asked for between the move and the check, so the full glow does not wait for an
// update. Leaving takes off 30 a frame: 255 falls to 225 on the first and 15 on the eighth, and
// the ninth stops at 0 instead of -15.
TEST_F(CardSpriteTest, entering_a_card_glows_at_once_and_leaving_fades_the_glow_out_on_the_ninth_frame)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    harness.Move(130, 140);
    EXPECT_EQ(harness.Kernel()->GetHoverControl(), card);
    EXPECT_EQ(AppliedAlpha(card->GetGlowLayer()), 255);
    EXPECT_EQ(card->GetCursor()->IsVisible(), 0) << "no hand has a press";
    EXPECT_EQ(holder->Take(), "82 0") << "then EV_MOUSE_ENTER";
    harness.Move(400, 400);
    EXPECT_EQ(holder->Take(), "83 0");
    std::vector<int> seen;
    for (int f = 0; f < 10; ++f) {
        harness.Frames(1);
        seen.push_back(AppliedAlpha(card->GetGlowLayer()));
    }
    EXPECT_EQ(seen, (std::vector<int>{225, 195, 165, 135, 105, 75, 45, 15, 0, 0}));
}

// With an x step of 100 and cards 70 wide, the three cards stand at x 0, 100 and 200, so the
// pointer at 30, 130 and 230 hits one each. At y 160 it is inside selected and unselected cards
// alike, whatever their difference in height.
TEST_F(CardSpriteTest, during_a_press_in_a_hand_only_unselected_cards_show_the_drop_cursor)
{
    auto* hand = new uiPlayCards;
    ASSERT_EQ(hand->Create("hand", 640, 200, holder, 0), 1);
    ASSERT_EQ(holder->AppendChild(hand, 0, 100), 1);
    hand->SetXStep(100);
    const std::uint8_t bytes[] = {3, 4, 5};
    ASSERT_EQ(hand->SetCards(bytes, 3, 0, 1), 3);
    uiCard* pressed = hand->NextCard(nullptr);
    uiCard* plain = hand->NextCard(pressed);
    uiCard* chosen = hand->NextCard(plain);
    hand->SetCardSelected(chosen, 1, 1);

    harness.Press(30, 160); // the first card; unselected cards stand 18 lower
    harness.Frames(1);      // the hand's update sets the press flag
    EXPECT_EQ(GetCardPressFlag(), 1);
    harness.Move(130, 160);
    EXPECT_EQ(harness.Kernel()->GetHoverControl(), plain);
    EXPECT_EQ(plain->GetCursor()->IsVisible(), 1);
    EXPECT_EQ(AppliedAlpha(plain->GetGlowLayer()), 255);
    harness.Move(230, 160);
    EXPECT_EQ(harness.Kernel()->GetHoverControl(), chosen);
    EXPECT_EQ(chosen->GetCursor()->IsVisible(), 0) << "a selected card shows none";
    EXPECT_EQ(plain->GetCursor()->IsVisible(), 0) << "hidden on leaving";
    harness.Release(230, 160);
    EXPECT_EQ(GetCardPressFlag(), 0);
}

TEST_F(CardSpriteTest, the_wheel_moves_the_shadow_out_to_a_third_of_the_card_and_back)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    GUI* shadow = card->GetShadowLayer();
    // Towards the user (the wheel's "down"): one pixel right and down per
    // notch, up to a third of 70 x 90.
    for (int i = 0; i < 35; ++i) harness.Wheel(-120, 130, 140);
    // 35 notches exceed both limits: x stops at 70 / 3 = 23 and y at 90 / 3 = 30. Going back
    // counts from those limits and not from 35, so 5 notches give 18 and 25; the 30 after that
    // stop at 0.
    EXPECT_EQ(shadow->GetX(), 23);
    EXPECT_EQ(shadow->GetY(), 30);
    for (int i = 0; i < 5; ++i) harness.Wheel(120, 130, 140);
    EXPECT_EQ(shadow->GetX(), 18);
    EXPECT_EQ(shadow->GetY(), 25);
    for (int i = 0; i < 30; ++i) harness.Wheel(120, 130, 140);
    EXPECT_EQ(shadow->GetX(), 0);
    EXPECT_EQ(shadow->GetY(), 0);
    harness.Wheel(240, 130, 140);
    EXPECT_EQ(shadow->GetX(), 1) << "a double notch is not up";
}

TEST_F(CardSpriteTest, a_stack_index_delays_a_move_and_the_landing_reports_the_landing_value)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    card->SetLandingValue(7);
    card->SetStackIndex(3);
    EXPECT_EQ(card->GetShadowLayer()->GetX(), 5);
    EXPECT_EQ(card->GetShadowLayer()->GetY(), 5);
    // The stack index of 3 holds the card for three frames, and the last argument of 1 appends the
    // move behind that wait. Frames 1 to 3 stay at 100, 4 to 6 add 10 each, and the seventh takes
    // the closing step, reports event 2025 with the landing value and puts the shadow back to (0,
    // 0).
    ASSERT_EQ(card->MoveTo(130, 100, 3, 1), 1);
    std::vector<int> xs;
    for (int f = 0; f < 7; ++f) {
        harness.Frames(1);
        xs.push_back(card->GetX());
        if (f < 6) {
            EXPECT_EQ(holder->Count(EV_CARD_LANDED), 0) << "frame " << f + 1;
        }
    }
    EXPECT_EQ(xs, (std::vector<int>{100, 100, 100, 110, 120, 130, 130}));
    EXPECT_EQ(holder->Take(), "2025 7");
    EXPECT_EQ(card->GetShadowLayer()->GetX(), 0);
    EXPECT_EQ(card->GetShadowLayer()->GetY(), 0);
}

// The face gets 150 and the five others 150 / 3 = 50, the hidden cursor included. The casts only
// give the list one element type.
TEST_F(CardSpriteTest, alpha_sets_the_face_and_a_third_of_it_on_the_other_layers)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    card->SetAlpha(150);
    EXPECT_EQ(AppliedAlpha(card->GetFaceLayer()), 150);
    for (GUI* layer : {card->GetShadowLayer(), static_cast<GUI*>(card->GetSelectionLayer()),
                       static_cast<GUI*>(card->GetCoverLayer()), static_cast<GUI*>(card->GetGlowLayer()),
                       card->GetCursor()})
        EXPECT_EQ(AppliedAlpha(layer), 50) << layer->GetName();
}

TEST_F(CardSpriteTest, a_card_keeps_its_place_on_screen_while_it_changes_parent)
{
    auto* other = new EventRecorder;
    ASSERT_EQ(holder->AppendChild(other, 300, 50), 1);
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    // Null for a coordinate saves the present screen position, so this has to come before the card
    // leaves its parent. Under other at (300, 50) the way home is 100 - 300 = -200 in x. Returning
    // uses the home up, so a second call moves nothing.
    card->SaveHome(nullptr, nullptr);
    card->RemoveFromParent(0);
    ASSERT_EQ(other->AppendChild(card, 0, 0), 1);
    card->ReturnHome();
    EXPECT_EQ(card->GetAbsX(), 100);
    EXPECT_EQ(card->GetAbsY(), 100);
    EXPECT_EQ(card->GetX(), -200);
    EXPECT_EQ(card->HasHome(), 0);
    card->ReturnHome(); // without a home: nothing
    EXPECT_EQ(card->GetAbsX(), 100);
    const int x = 5;
    // A given coordinate replaces the present one: x becomes 5 while y stays at the 100 the card
    // has.
    card->SaveHome(&x, nullptr);
    card->ReturnHome();
    EXPECT_EQ(card->GetAbsX(), 5);
    EXPECT_EQ(card->GetAbsY(), 100);
}

TEST_F(CardSpriteTest, only_a_hand_becomes_a_cards_owner)
{
    uiCard* card = Attach(1, 100, 100);
    ASSERT_NE(card, nullptr);
    uiPlayCards hand;
    GUI plain;
    EXPECT_EQ(card->SetOwner(nullptr), 0);
    EXPECT_EQ(card->SetOwner(&plain), 0);
    EXPECT_EQ(card->GetOwnerHand(), nullptr);
    EXPECT_EQ(card->SetOwner(&hand), 1);
    EXPECT_EQ(card->GetOwnerHand(), &hand);
    EXPECT_EQ(card->SetOwner(&plain), 0);
    EXPECT_EQ(card->GetOwnerHand(), &hand);
}

TEST_F(CardSpriteTest, sprites_come_back_from_their_pool_last_returned_first_and_only_cards_go_in)
{
    uiCard* older = Attach(1, 100, 100);
    uiCard* newer = Attach(1, 200, 100);
    ASSERT_NE(older, nullptr);
    ASSERT_NE(newer, nullptr);
    // A move is left pending so that the return can be seen to clear it.
    newer->MoveTo(300, 100, 5, 0);
    // Returning takes a sprite out of its parent by itself, so the holder ends up with no children
    // and no RemoveFromParent is needed before the call.
    EXPECT_EQ(ReturnCardSprite(older), 1);
    EXPECT_EQ(ReturnCardSprite(newer), 1);
    EXPECT_EQ(newer->GetParent(), nullptr);
    EXPECT_EQ(newer->IsMoving(), 0) << "its moves are cleared";
    EXPECT_EQ(CountPooledSprites(1), 2);
    EXPECT_EQ(holder->GetChildCount(), 0);

    uiPlayCards hand;
    EXPECT_EQ(ReturnCardSprite(&hand), 0);
    EXPECT_EQ(ReturnCardSprite(nullptr), 0);
    EXPECT_EQ(ReturnCardSprite(holder), 0);

    std::unique_ptr<uiCard> first = GetCardSprite(1);
    std::unique_ptr<uiCard> second = GetCardSprite(7); // any other kind is kind 1
    EXPECT_EQ(first.get(), newer);
    EXPECT_EQ(second.get(), older);
    EXPECT_EQ(CountPooledSprites(1), 0);
    std::unique_ptr<uiCard> fresh = GetCardSprite(0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetKind(), 0);
    EXPECT_EQ(fresh->GetChildCount(), 0) << "layers come with the first attachment";
}

// Each round needs a kit and a harness of its own, so the fixture with its full pack is not used.
// A failed attachment must leave no layers on the sprite and leave the sprite with its unique_ptr,
// which is why get() is passed and nothing is released.
TEST(CardSpriteResources, a_missing_layer_resource_fails_the_cards_attachment)
{
    for (const char* missing : {"LayerGlowBox", "Shadows", "LayerChecked", "cardface"}) {
        SCOPED_TRACE(missing);
        gametest::GameResourceKit kit;
        kit.AddCards().Without(missing);
        TickHarness bare(320, 240, &kit);
        std::unique_ptr<uiCard> card = GetCardSprite(1);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(bare.Kernel()->AppendChild(card.get(), 10, 10), 0);
        EXPECT_EQ(card->GetChildCount(), 0) << "nothing of it left behind";
        EXPECT_EQ(card->GetParent(), nullptr);
    }
}

TEST_F(CardSpriteTest, small_cards_show_their_byte_or_the_back_and_are_reused_oldest_first)
{
    struct Case {
        int byte;
        int frame;
    };
    const Case cases[] = {{0, 54}, {1, 0}, {12, 11}, {54, 53}, {55, 54}, {56, 54}, {255, 54}};
    for (const Case& c : cases) {
        // Each image here dies with its unique_ptr at the end of the round and does not enter the
        // released list, which later counts exactly the strip's 2.
        std::unique_ptr<GUI> image = GetSmallCard(c.byte);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(ShownFrame(image.get()), c.frame) << c.byte;
        EXPECT_EQ(image->IsEnabled(), 0);
        EXPECT_STREQ(image->GetName(), "小纸牌");
        EXPECT_EQ(image->GetWidth(), gametest::kSmallCardW);
    }
    GUI strip;
    ASSERT_EQ(strip.Create("strip", 10, 10, nullptr, 0), 1);
    std::unique_ptr<GUI> a = GetSmallCard(1), b = GetSmallCard(2);
    GUI* first = a.get();
    GUI* second = b.get();
    ASSERT_EQ(strip.AppendChild(a.release(), 0, 0), 1);
    ASSERT_EQ(strip.AppendChild(b.release(), 0, 0), 1);
    EXPECT_EQ(ReleaseChildControls(&strip), 2);
    EXPECT_EQ(strip.GetChildCount(), 0);
    EXPECT_EQ(CountReleasedControls(), 2);
    // Released images form a queue, where the sprite pool is a stack. An image is given its new
    // byte on the way out, so 30 shows frame 29 and nothing is left of the 1 it had before.
    std::unique_ptr<GUI> again = GetSmallCard(30);
    EXPECT_EQ(again.get(), first);
    EXPECT_EQ(ShownFrame(again.get()), 29);
    std::unique_ptr<GUI> next = GetSmallCard(0);
    EXPECT_EQ(next.get(), second);
    EXPECT_EQ(ShownFrame(next.get()), 54);
    FlushReleasedControls();
    EXPECT_EQ(CountReleasedControls(), 0);
}

} // namespace

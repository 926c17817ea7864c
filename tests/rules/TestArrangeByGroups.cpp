// The display arrangement of a hand by groups.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

// Checks the in-place reordering of a hand for display: jokers first with the big one leading,
// then ranks by how many cards they have, equal counts by falling rank value, and falling bytes
// within a rank. Bytes that are no playable card go last. Hand pads each array with zeros to 27
// bytes, so the comparisons also cover the bytes behind the given length.
TEST(ArrangeByGroups, jokers_then_largest_groups_highest_rank_first)
{
    const struct {
        const char* name;
        std::vector<uint8_t> hand;
        std::vector<uint8_t> shown;
    } table[] = {
        {"jokers_bomb_pair_singles",
         {C(3), C(4), C(4, 2), C(4, 3), C(4, 4), C(5), C(5, 2), SJ, BJ, C(K)},
         {BJ, SJ, C(4, 4), C(4, 3), C(4, 2), C(4), C(5, 2), C(5), C(K), C(3)}},
        {"equal_bytes_of_two_decks", {C(8), C(8, 4), C(8, 2), C(8, 3)},
         {C(8, 4), C(8, 3), C(8, 2), C(8)}},
        {"singles_two_ace_nine", {C(9), C(2), C(A)}, {C(2), C(A), C(9)}},
        {"two_small_jokers_after_big", {SJ, C(7), BJ, SJ}, {BJ, SJ, SJ, C(7)}},
        {"eight_before_seven", Join({Of(3, 7), Of(Q, 8)}), Join({{C(Q, 4), C(Q, 4), C(Q, 3), C(Q, 3),
                                                                 C(Q, 2), C(Q, 2), C(Q), C(Q)},
                                                                {C(3, 4), C(3, 3), C(3, 3), C(3, 2),
                                                                 C(3, 2), C(3, 1), C(3, 1)}})},
    };
    for (const auto& row : table) {
        Array27 a = Hand(row.hand);
        CardAnalyser::ArrangeByGroups(a.data(), static_cast<int>(row.hand.size()));
        EXPECT_EQ(a, Hand(row.shown)) << row.name;
    }
}

TEST(ArrangeByGroups, short_or_overlong_length_leaves_the_array)
{
    for (int len : {1, 0, -1, 28, 300}) {
        // These cards are deliberately out of display order: sorting them would give 2, A, 9, so
        // any rearranging shows.
        Array27 a = Hand({C(9), C(2), C(A)});
        CardAnalyser::ArrangeByGroups(a.data(), len);
        EXPECT_EQ(a, Hand({C(9), C(2), C(A)})) << len;
    }
}

TEST(ArrangeByGroups, keeps_bytes_it_does_not_arrange_after_the_cards)
{
    Array27 a = Hand({C(9), HIDDEN, C(2), 200, C(9, 3), HIDDEN});
    CardAnalyser::ArrangeByGroups(a.data(), 6);
    // The two 9s form a pair and lead. The strangers come out as 55, 55, 200 although the hand
    // held them as 55, 200, 55.
    EXPECT_EQ(a, Hand({C(9, 3), C(9), C(2), HIDDEN, HIDDEN, 200}));
}

TEST(ArrangeByGroups, keeps_every_card_of_a_full_hand)
{
    // The last byte, 1, is an ace and joins the three others. That makes 25 playable cards at
    // indexes 0 to 24, with 55 and 77 behind them.
    std::vector<uint8_t> hand = Join({Of(5, 8), Of(6, 4), Of(A, 3), {SJ, SJ, BJ, BJ}, Of(2, 2),
                                      {C(3), C(4), C(J), HIDDEN, 77, 1}});
    ASSERT_EQ(hand.size(), 27u);
    Array27 a = Hand(hand);
    CardAnalyser::ArrangeByGroups(a.data(), 27);
    std::vector<uint8_t> before = hand, after(a.begin(), a.end());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(a[0], BJ);
    EXPECT_EQ(a[24], C(3)); // the lowest single, before the strangers
    EXPECT_EQ(a[25], HIDDEN);
    EXPECT_EQ(a[26], 77);
}

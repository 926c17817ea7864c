// Pair runs and triple runs that jokers may complete, the bomb runs of a
// hand, and the shape of a played bomb run.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

using CardLists = std::vector<std::vector<uint8_t>>;

CardLists Runs(const std::vector<uint8_t>& hand, int per, uint8_t minKey, int lastCount)
{
    CardAnalyser analyser;
    const Array27 a = Hand(hand);
    analyser.AnalyseHand(a.data());
    // The empty group in the list must be gone after the search, or the comparison with the
    // expected runs fails.
    CardGroupList out{CardGroup{}};
    if (per == 2)
        analyser.FindPairRuns(minKey, lastCount, out);
    else
        analyser.FindTripleRuns(minKey, lastCount, out);
    // The count is stored apart from the cards, so a group with one card too many or too few would
    // otherwise go unnoticed by the card comparison alone if the count were wrong.
    for (const auto& g : out)
        EXPECT_EQ(g.count, g.cards.size());
    return CardsOf(out);
}

} // namespace

TEST(RunSearch, pair_and_triple_runs)
{
    // lastCount is in cards, so 6 means three ranks of pairs or two of triples, and 3 is too short
    // for any pair run. Runs needing fewer jokers come first, then lower windows. With 7 7 8 9 10
    // 10 Q Q K K A A and two jokers, Q-K-A needs none and leads. 7-8-9, 8-9-10, 10-J-Q and J-Q-K
    // need two each, while 9-10-J needs three and is left out.
    const struct {
        const char* name;
        std::vector<uint8_t> hand;
        int per;
        // The top rank of a run must be higher than this card. With 4 4 5 5, two jokers and a 5 as
        // key, 4-5 fails since it ends at 5, and only 5-6 with the jokers as 6 remains.
        uint8_t minKey;
        int lastCount;
        CardLists runs;
    } table[] = {
        {"natural_pair_runs_in_window_order", Join({Of(4, 2), Of(5, 2), Of(6, 2), Of(7, 2)}), 2, C(5), 6,
         {Join({Of(4, 2), Of(5, 2), Of(6, 2)}), Join({Of(5, 2), Of(6, 2), Of(7, 2)})}},
        {"single_completed_by_the_joker", Join({Of(4, 2), Of(5, 2), {C(6)}, Of(7, 2), {SJ}}), 2, C(5), 6,
         {Join({Of(4, 2), Of(5, 2), {C(6), SJ}}), Join({Of(5, 2), {C(6), SJ}, Of(7, 2)})}},
        {"one_joker_cannot_fill_two_singles", Join({Of(7, 2), {C(8), C(9)}, Of(10, 2), Of(Q, 2), Of(K, 2), Of(A, 2), {SJ}}),
         2, C(5), 6, {Join({Of(Q, 2), Of(K, 2), Of(A, 2)})}},
        {"two_jokers_after_natural_runs",
         Join({Of(7, 2), {C(8), C(9)}, Of(10, 2), Of(Q, 2), Of(K, 2), Of(A, 2), {SJ, BJ}}), 2, C(5), 6,
         {Join({Of(Q, 2), Of(K, 2), Of(A, 2)}), Join({Of(7, 2), {C(8), SJ}, {C(9), BJ}}),
          Join({{C(8), SJ}, {C(9), BJ}, Of(10, 2)}), Join({Of(10, 2), {SJ, BJ}, Of(Q, 2)}),
          Join({{SJ, BJ}, Of(Q, 2), Of(K, 2)})}},
        {"two_jokers_stand_for_a_missing_rank", Join({Of(7, 2), Of(9, 2), {SJ, BJ}}), 2, C(3), 6,
         {Join({Of(7, 2), {SJ, BJ}, Of(9, 2)})}},
        {"triple_from_pair_and_joker", Join({Of(6, 3), Of(7, 2), {SJ}}), 3, C(5), 6,
         {Join({Of(6, 3), Of(7, 2), {SJ}})}},
        {"single_needs_two_jokers", Join({Of(6, 3), {C(7)}, {SJ}}), 3, C(5), 6, {}},
        {"single_with_two_jokers", Join({Of(6, 3), {C(7)}, {SJ, BJ}}), 3, C(5), 6,
         {Join({Of(6, 3), {C(7), SJ, BJ}})}},
        {"top_rank_must_beat_the_key", Join({Of(4, 2), Of(5, 2), {SJ, BJ}}), 2, C(5), 4,
         {Join({Of(5, 2), {SJ, BJ}})}},
        {"no_window_reaches_two", Join({Of(K, 2), Of(A, 2), Of(2, 2)}), 2, C(3), 6, {}},
        {"king_ace_window_forms", Join({Of(Q, 2), Of(K, 2), Of(A, 2)}), 2, C(3), 4,
         {Join({Of(Q, 2), Of(K, 2)}), Join({Of(K, 2), Of(A, 2)})}},
        {"larger_groups_give_their_first_cards", Join({Of(8, 5), Of(9, 4)}), 2, C(3), 4,
         {{C(8, 1), C(8, 2), C(9, 1), C(9, 2)}}},
        {"three_jokers_fill_a_triple", Join({Of(5, 3), {SJ, BJ, BJ}}), 3, C(3), 6,
         {Join({{SJ, BJ, BJ}, Of(5, 3)}), Join({Of(5, 3), {SJ, BJ, BJ}})}},
        {"count_too_short_for_a_run", Join({Of(5, 2), Of(6, 2)}), 2, C(3), 3, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(Runs(row.hand, row.per, row.minKey, row.lastCount), row.runs) << row.name;
}

TEST(RunSearch, bomb_run_candidates_per_stretch_longest_first)
{
    CardAnalyser analyser;
    // The 2s cannot take part in a run and the jacks have no neighbour, so only 5, 6 and 7 form a
    // stretch, although all five groups are bombs.
    const Array27 hand = Hand(Join({Of(5, 4), Of(6, 4), Of(7, 5), Of(2, 4), Of(J, 4)}));
    analyser.AnalyseHand(hand.data());
    std::vector<BombRunCandidate> out;
    analyser.FindBombRuns(out);
    ASSERT_EQ(out.size(), 3u);
    // The numbers are ranks, width, total and widest rank: 4 + 4 + 5 = 13 cards, five wide at the
    // 7. For 5-6 both groups are four wide, and the higher rank, 6, counts as the widest.
    EXPECT_EQ(out[0], (BombRunCandidate{3, 5, 13, 7, Join({Of(5, 4), Of(6, 4), Of(7, 5)})}));
    EXPECT_EQ(out[1], (BombRunCandidate{2, 4, 8, 6, Join({Of(5, 4), Of(6, 4)})}));
    EXPECT_EQ(out[2], (BombRunCandidate{2, 5, 9, 7, Join({Of(6, 4), Of(7, 5)})}));
}

TEST(RunSearch, six_groups_of_four_give_fifteen_candidates)
{
    CardAnalyser analyser;
    const Array27 hand = Hand(Join({Of(3, 4), Of(4, 4), Of(5, 4), Of(6, 4), Of(7, 4), Of(8, 4)}));
    analyser.AnalyseHand(hand.data());
    std::vector<BombRunCandidate> out;
    analyser.FindBombRuns(out);
    std::vector<std::pair<int, int>> shapes; // (lowest rank, ranks)
    // The first card of a candidate is of its lowest rank, and CardRankValue less 100 gives the
    // plain rank for these cards. Each start lists its runs longest first, so six ranks give 5 + 4
    // + 3 + 2 + 1 = 15.
    for (const auto& c : out)
        shapes.push_back({CardAnalyser::CardRankValue(c.cards[0]) - 100, c.ranks});
    EXPECT_EQ(shapes, (std::vector<std::pair<int, int>>{
                          {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {4, 5}, {4, 4}, {4, 3}, {4, 2},
                          {5, 4}, {5, 3}, {5, 2}, {6, 3}, {6, 2}, {7, 2}}));
}

TEST(RunSearch, bomb_run_over_ace_and_through_two_groups)
{
    CardAnalyser analyser;
    const Array27 hand = Hand(Join({Of(K, 4), Of(A, 4), Of(2, 8)}));
    analyser.AnalyseHand(hand.data());
    std::vector<BombRunCandidate> out;
    analyser.FindBombRuns(out);
    // Only K-A is a run: the eight 2s would bring the total to 16 if they were let in. The widths
    // are equal, so the ace, ranking above the king, is the widest rank.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].widestRank, A);
    EXPECT_EQ(out[0].total, 8);
}

TEST(RunSearch, bomb_run_shape_of_a_played_run)
{
    const struct {
        const char* name;
        std::vector<uint8_t> cards;
        int ranks, width, keyRank;
    } table[] = {
        {"q_k_a_widest_k", Join({Of(Q, 4), Of(K, 5), Of(A, 4)}), 3, 5, K},
        {"equal_widths_take_the_highest", Join({Of(5, 4), Of(6, 4)}), 2, 4, 6},
        {"ace_on_top", Join({Of(K, 6), Of(A, 6)}), 2, 6, A},
        {"not_a_bomb_run", Join({Of(5, 4), Of(7, 4)}), 0, 0, 0},
        {"too_few_cards", Of(5, 7), 0, 0, 0},
    };
    for (const auto& row : table) {
        const Array27 a = Hand(row.cards);
        // The shape is read through a raw pointer to the caller's cards, so the copy shows that
        // nothing was sorted or changed in place.
        const Array27 before = a;
        // Starting from -1 proves that the zeros expected for a play that is no bomb run are
        // really written, not left over.
        int ranks = -1, width = -1, keyRank = -1;
        // For Q, K and A with 4, 5 and 4 cards the width is 5 and the key rank is K, the widest
        // group, not the ace on top. Seven 5s fail since the shortest run needs two groups of
        // four.
        CardAnalyser::GetBombRunShape(a.data(), ranks, width, keyRank);
        EXPECT_EQ(ranks, row.ranks) << row.name;
        EXPECT_EQ(width, row.width) << row.name;
        EXPECT_EQ(keyRank, row.keyRank) << row.name;
        EXPECT_EQ(a, before) << row.name;
    }
}

TEST(RunSearch, bomb_run_hints_beat_the_last_run)
{
    const struct {
        const char* name;
        std::vector<uint8_t> hand, last;
        // Only the sizes of the hints are checked, in order. Against eight cards, 3-4-5 with 4, 5
        // and 4 gives 13, and then 3-4 and 4-5 give 9 each. Two groups of six beat three groups of
        // four at twelve cards each, since the width decides before the key.
        std::vector<int> totals;
    } table[] = {
        {"equal_shape_higher_key", Join({Of(Q, 4), Of(K, 4), Of(A, 4)}), Join({Of(J, 4), Of(Q, 4), Of(K, 4)}),
         {12}},
        {"every_longer_run_on_eight", Join({Of(3, 4), Of(4, 5), Of(5, 4)}), Join({Of(9, 4), Of(10, 4)}),
         {13, 9, 9}},
        {"wider_run_of_equal_count", Join({Of(6, 6), Of(7, 6)}), Join({Of(J, 4), Of(Q, 4), Of(K, 4)}), {12}},
        {"nothing_lower", Join({Of(3, 4), Of(4, 4)}), Join({Of(9, 4), Of(10, 4)}), {}},
    };
    for (const auto& row : table) {
        CardAnalyser analyser;
        const Array27 hand = Hand(row.hand);
        analyser.AnalyseHand(hand.data());
        Array27 last = Hand(row.last);
        CardGroupList out;
        analyser.FindHints(last.data(), HT_BOMBSTR, out);
        std::vector<int> totals;
        for (const auto& g : out)
            totals.push_back(g.count);
        EXPECT_EQ(totals, row.totals) << row.name;
    }
}

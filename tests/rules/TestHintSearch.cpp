// The hint list against a last play, and the same-type, five-ten-king and
// joker-bomb searches it is built from.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

using CardLists = std::vector<std::vector<uint8_t>>;

// The hand array lives only inside the constructor, so every later search on the analyser has to
// work from what AnalyseHand worked out there, not from the cards passed in.
struct Analysed {
    CardAnalyser analyser;
    explicit Analysed(const std::vector<uint8_t>& hand)
    {
        const Array27 a = Hand(hand);
        analyser.AnalyseHand(a.data());
    }
};

CardLists HintsFor(const std::vector<uint8_t>& hand, const std::vector<uint8_t>& last, HandType type)
{
    Analysed a(hand);
    Array27 lastCards = Hand(last);
    // The list starts with a dummy group on purpose: if FindHints appended instead of replacing,
    // that group would show up in the returned cards and break the comparison in every row.
    CardGroupList out{CardGroup{1, 0, 1, {1}}};
    const bool any = a.analyser.FindHints(lastCards.data(), type, out);
    // The returned flag must agree with the list, so a search that reports success with nothing in
    // it, or the reverse, fails here for each table row.
    EXPECT_EQ(any, !out.empty());
    return CardsOf(out);
}

} // namespace

// Each row gives a hand, the play to beat and the hints in their exact order. In the first row a
// 10 is to be beaten: K and 2 come from ranks held once, then J is taken out of a pair and Q out
// of a triple, and the K-10-5 comes last. In the row with five 7s, four kings alone are too few,
// but with the joker they make five of a higher rank, so they appear after the natural bombs.
TEST(HintSearch, plain_types_then_stronger_types_in_order)
{
    const std::vector<uint8_t> fourJokers = {SJ, SJ, BJ, BJ};
    const struct {
        const char* name;
        std::vector<uint8_t> hand, last;
        HandType type;
        // Compared as an ordered list, so a change in search order fails a row even when the same
        // hints are found.
        CardLists hints;
    } table[] = {
        {"single_10_singles_pairs_triples_then_510k",
         {C(3), C(5), C(8), C(10), C(J), C(J, 2), C(Q), C(Q, 2), C(Q, 3), C(K), C(2)},
         {C(10, 2)},
         HT_ONE,
         {{C(K)}, {C(2)}, {C(J)}, {C(Q)}, {C(K), C(10), C(5)}}},
        {"single_offers_only_the_first_510k",
         {C(5, 3), C(10, 3), C(K, 3), C(5), C(10, 2), C(K, 4)},
         {C(A)},
         HT_ONE,
         {{C(K, 3), C(10, 3), C(5, 3)}}},
        {"pair_of_9s_only_j_with_joker", {C(9), C(9, 2), C(J), SJ}, {C(9, 3), C(9, 4)}, HT_TWO,
         {{C(J), SJ}}},
        {"pair_natural_pairs_before_joker_pairs", {C(5), C(8), C(8, 2), C(4), C(4, 3), BJ}, {SJ, SJ},
         HT_TWO, {{C(4), C(4, 3)}, {C(8), C(8, 2)}, {C(5), BJ}}},
        {"pair_of_jokers_keyed_3_no_joker_pair_of_3", {C(3), BJ}, {SJ, SJ}, HT_TWO, {}},
        {"triple_with_one_and_two_jokers", {C(6), C(7), C(7, 2), C(9), C(9, 2), C(9, 3), SJ, BJ},
         {C(5), C(5, 2), C(5, 3)}, HT_THREE,
         {{C(9), C(9, 2), C(9, 3)}, {C(7), C(7, 2), SJ}, {C(6), SJ, BJ},
          {C(7), C(7, 2), SJ, BJ}, {C(9), C(9, 2), C(9, 3), SJ, BJ}}},
        {"bomb_of_five_7s", Join({Of(K, 4), Of(8, 5), Of(3, 6), {SJ}}), Of(7, 5), HT_BOMB,
         {Of(8, 5), Of(3, 6), Join({Of(K, 4), {SJ}}), Join({Of(8, 5), {SJ}}),
          Join({Of(3, 6), {SJ}})}},
        {"bomb_then_sevens_eights_four_jokers", Join({Of(9, 7), Of(4, 8), fourJokers}), Of(A, 4),
         HT_BOMB,
         {Join({Of(9, 7), fourJokers}), Join({Of(4, 8), fourJokers}), Of(9, 7), Of(4, 8), fourJokers}},
        {"clubs_510k_lets_hearts_and_spades",
         {C(5, 1), C(10, 1), C(K, 1), C(5, 3), C(10, 3), C(K, 3), C(5, 4), C(10, 4), C(K, 4)},
         {C(5, 2), C(10, 2), C(K, 2)},
         HT_K105,
         {{C(K, 3), C(10, 3), C(5, 3)}, {C(K, 4), C(10, 4), C(5, 4)}}},
        {"mixed_510k_lets_every_single_suited",
         {C(5, 1), C(10, 1), C(K, 1), C(5, 3), C(10, 3), C(K, 3)},
         {C(5, 2), C(10, 1), C(K, 2)},
         HT_K105,
         {{C(K, 1), C(10, 1), C(5, 1)}, {C(K, 3), C(10, 3), C(5, 3)}}},
        {"seven_sevens_then_eights", Join({Of(8, 7), Of(6, 7), Of(3, 8)}), Of(7, 7), HT_7XI,
         {Of(8, 7), Of(3, 8)}},
        {"eight_higher_eights_then_four_jokers", Join({Of(8, 8), Of(6, 8), fourJokers}), Of(7, 8),
         HT_8XI, {Of(8, 8), fourJokers}},
        {"three_jokers_no_king_bomb", {SJ, BJ, BJ, C(4)}, {C(3)}, HT_ONE,
         {{C(4)}, {C(4), SJ, BJ, BJ}}},
        {"nothing_follows_four_jokers", Join({Of(8, 8), fourJokers}), fourJokers, HT_KINGBOMB, {}},
        {"free_lead_is_not_hinted_here", Join({Of(8, 8), fourJokers}), {}, HT_NONE, {}},
        {"invalid_last_is_not_hinted", {C(9), C(J)}, {C(5), C(6)}, HT_INVALID, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(HintsFor(row.hand, row.last, row.type), row.hints) << row.name;
}

TEST(HintSearch, bomb_run_hints_leave_out_the_sevens)
{
    // The seven 5s are the trap in this hand: they must not be offered against a bomb run, while
    // the Q-K-A run of the same shape and the four jokers are.
    const std::vector<uint8_t> hand = Join({Of(Q, 4), Of(K, 4), Of(A, 4), Of(5, 7), {SJ, SJ, BJ, BJ}});
    const CardLists hints = HintsFor(hand, Join({Of(J, 4), Of(Q, 4), Of(K, 4)}), HT_BOMBSTR);
    EXPECT_EQ(hints, (CardLists{Join({Of(Q, 4), Of(K, 4), Of(A, 4)}), {SJ, SJ, BJ, BJ}}));
}

TEST(HintSearch, no_two_hints_hold_the_same_cards)
{
    // The all-joker pair runs (3-4 up to K-A) and the four jokers are one play.
    const std::vector<uint8_t> fourJokers = {SJ, SJ, BJ, BJ};
    const CardLists hints = HintsFor(Join({{C(2)}, fourJokers}), Join({Of(3, 2), Of(4, 2)}), HT_TWOSTR);
    // The 2 joins the four jokers as a bomb of five, which holds other cards than the jokers
    // alone, so both hints stay, the smaller one first.
    EXPECT_EQ(hints, (CardLists{fourJokers, Join({{C(2)}, fourJokers})}));

    // Two kings of hearts (one per deck) give one five-ten-king.
    const CardLists k105 = HintsFor({C(K, 3), C(K, 3), C(10, 3), C(5, 3)}, {C(5), C(10), C(K, 2)},
                                    HT_K105);
    // Both kings have the same byte, so the two possible combinations hold equal cards and must
    // collapse into one. It qualifies because it is all hearts, while the last play mixes suits.
    EXPECT_EQ(k105, (CardLists{{C(K, 3), C(10, 3), C(5, 3)}}));
}

TEST(HintSearch, singles_take_first_card_of_every_group)
{
    Analysed a(Join({Of(4, 2), Of(9, 1), Of(6, 8), {SJ}}));
    CardGroupList out;
    // Against a 5 the pair of 4s is too low, and the joker is not offered as a single. The lone 9
    // comes before the 6 although it ranks higher, because groups are visited from small to large
    // and the 6 comes out of a group of eight.
    a.analyser.FindSingles(C(5), out);
    EXPECT_EQ(CardsOf(out), (CardLists{{C(9)}, {C(6)}}));
    EXPECT_EQ(out[0].count, 1);
    EXPECT_EQ(out[1].rank, 6);
}

TEST(HintSearch, five_ten_kings_with_one_joker_in_order)
{
    // Two fives, two tens, one K and a joker.
    Analysed a({C(5, 1), C(5, 2), C(10, 3), C(10, 4), C(K, 3), SJ});
    CardGroupList out;
    // With -1 every combination is wanted: 2 x 2 natural ones, then the joker as five (2), as ten
    // (2) and as king (2 x 2), twelve in all. Replacing the joker's place in this order changes
    // the order of hints.
    a.analyser.Find510K(-1, out);
    const uint8_t k = C(K, 3), t1 = C(10, 3), t2 = C(10, 4), f1 = C(5, 1), f2 = C(5, 2);
    EXPECT_EQ(CardsOf(out), (CardLists{{k, t1, f1}, {k, t1, f2}, {k, t2, f1}, {k, t2, f2},
                                       {k, t1, SJ}, {k, t2, SJ},
                                       {k, SJ, f1}, {k, SJ, f2},
                                       {SJ, t1, f1}, {SJ, t1, f2}, {SJ, t2, f1}, {SJ, t2, f2}}));
    std::vector<int> suits;
    for (const auto& g : out) {
        EXPECT_EQ(g.rank, 0);
        EXPECT_EQ(g.count, 3);
        suits.push_back(g.suit);
    }
    // Only the fifth entry has a suit: its K and 10 are both suit 3 and the joker takes on that
    // suit. In the others the natural cards already differ in suit, which gives 0.
    EXPECT_EQ(suits, (std::vector<int>{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}));

    // Asking for suits above 2 leaves just that suited play. The list still holds twelve groups
    // from the call before, so this also shows that the search replaces its contents.
    a.analyser.Find510K(2, out);
    EXPECT_EQ(CardsOf(out), (CardLists{{k, t1, SJ}}));
}

TEST(HintSearch, joker_bombs_by_size_and_key)
{
    Analysed a(Join({Of(3, 5), Of(9, 5), Of(4, 6), Of(A, 1), {SJ, BJ}}));
    CardGroupList out;
    // The size to match is 7 with an 8 as key. Five 3s and two jokers make 7 but lose on rank,
    // while six 4s and two jokers make 8 and win on size, whatever their rank.
    a.analyser.FindJokerBombs(C(8), 7, out);
    // Fives with the jokers make 7: only the 9s beat the 8; sixes make 8.
    EXPECT_EQ(CardsOf(out), (CardLists{Join({Of(9, 5), {SJ, BJ}}), Join({Of(4, 6), {SJ, BJ}})}));
    EXPECT_EQ(out[0].count, 7);
    EXPECT_EQ(out[1].count, 8);

    a.analyser.FindJokerBombs(0, 4, out);
    EXPECT_EQ(out.size(), 3u); // the single A makes a bomb of three: too small
    // A minimum of three must not let the ace and two jokers through as a bomb of three; the call
    // gives no groups at all, not even the larger ones.
    a.analyser.FindJokerBombs(0, 3, out);
    EXPECT_TRUE(out.empty());

    // Without a joker in the hand there is no joker bomb, even though the five 3s are a bomb by
    // themselves.
    Analysed none(Of(3, 5));
    none.analyser.FindJokerBombs(0, 4, out);
    EXPECT_TRUE(out.empty());
}

TEST(HintSearch, order_by_joker_count_is_stable)
{
    CardGroupList list = {
        {1, 0, 2, {C(3), SJ}}, {2, 0, 2, {C(4), C(4)}}, {3, 0, 3, {SJ, BJ, C(5)}},
        {4, 0, 2, {C(6), BJ}}, {5, 0, 1, {C(7)}},
    };
    // Joker counts by rank field are 1:1, 2:0, 3:2, 4:1 and 5:0. Groups with equal counts must
    // keep their places, so 2 stays before 5 and 1 before 4; an unstable sort could swap them.
    CardAnalyser::OrderByJokerCount(list);
    std::vector<uint8_t> order;
    for (const auto& g : list)
        order.push_back(g.rank);
    EXPECT_EQ(order, (std::vector<uint8_t>{2, 5, 1, 4, 3}));
}

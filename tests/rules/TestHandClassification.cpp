// Classification of a play into its hand type, count and key, and the
// shape tests it is built from.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

// A fill byte that cannot be mistaken for map data: the maps expected below hold 0, rank numbers
// from 1 to 13 and the joker bytes 53 and 54, so a leftover 0xEE shows that nothing was written to
// that slot.
constexpr uint8_t kUntouched = 0xEE;

// A row pairs the input of a classification (cards and wanted) with what must come out of it. Suit
// and width default to 0, so a row needs them only for a 5-10-K of one suit or for a bomb run.
struct ClassifyCase {
    const char* name;
    std::vector<uint8_t> cards;
    // HT_NONE asks for the best reading; another type limits the joker search to that reading. 5 5
    // 6 6 with two jokers is the triple run 5-6 under HT_NONE but the pair run 5-6-7 under
    // HT_TWOSTR.
    HandType wanted;
    HandType type;
    // Checked for invalid plays too. A 5 with a 6 is keyed by the 6, the last card after sorting,
    // while a joker search that finds no reading leaves 0.
    uint8_t keyCard;
    uint8_t suit = 0;
    uint8_t width = 0;
};

// Takes the cards by value because ClassifyHand sorts the array it is given; the caller's table
// row keeps its own order.
HandInfo Classify(std::vector<uint8_t> v, HandType wanted = HT_NONE, JokerMap* map = nullptr)
{
    HandInfo info;
    CardAnalyser::ClassifyHand(info, v.data(), static_cast<int>(v.size()), wanted, map);
    return info;
}

} // namespace

// A bomb run is not simply keyed by its top card. The key is the highest rank among the widest
// groups, as a suit 1 byte, with the group size as the width. Four queens, five kings and four
// aces give the king with width 5; four 5s and four 6s tie, so the 6 is taken with width 4.
TEST(HandClassification, types_counts_and_keys)
{
    // Runs end at the ace: Q-K-A holds, K-A-2 does not, and a joker cannot bridge ace and 2. Seven
    // and eight of a kind need natural cards, so six 9s with two jokers are a bomb of eight cards.
    // Where jokers alone form the top group, as the 7s in 5-6-7, the key is that rank in suit 1,
    // since no natural card can supply it.
    const ClassifyCase table[] = {
        {"empty_is_none_keyed_0", {}, HT_NONE, HT_NONE, 0},
        {"lone_small_joker_keyed_as_a_3", {SJ}, HT_NONE, HT_ONE, 3},
        {"lone_big_joker_keyed_as_a_3", {BJ}, HT_NONE, HT_ONE, 3},
        {"single_two", {C(2, 3)}, HT_NONE, HT_ONE, C(2, 3)},
        {"two_jokers_pair_keyed_as_3s", {SJ, BJ}, HT_NONE, HT_TWO, 3},
        {"five_and_joker_pair", {SJ, C(5)}, HT_NONE, HT_TWO, C(5)},
        {"natural_pair_keyed_by_higher_byte", {C(9, 4), C(9, 2)}, HT_NONE, HT_TWO, C(9, 4)},
        {"five_six_invalid", {C(5), C(6)}, HT_NONE, HT_INVALID, C(6)},
        {"510k_diamonds", {C(K), C(5), C(10)}, HT_NONE, HT_K105, C(K), 1},
        {"510k_mixed", {C(5), C(10), C(K, 4)}, HT_NONE, HT_K105, C(K, 4), 0},
        {"510k_with_joker_takes_common_suit", {C(5, 3), C(10, 3), SJ}, HT_NONE, HT_K105, SJ, 3},
        {"510k_with_joker_mixed", {C(5, 3), C(K, 2), BJ}, HT_NONE, HT_K105, BJ, 0},
        {"two_fives_and_joker_triple", {C(5), C(5, 2), SJ}, HT_NONE, HT_THREE, C(5, 2)},
        {"five_and_two_jokers_triple", {C(5), SJ, BJ}, HT_NONE, HT_THREE, C(5)},
        {"three_jokers_triple_keyed_as_3s", {SJ, SJ, BJ}, HT_NONE, HT_THREE, 3},
        {"five_nine_joker_invalid", {C(5), C(9), SJ}, HT_NONE, HT_INVALID, SJ},
        {"natural_triple", {C(8, 2), C(8, 1), C(8, 4)}, HT_NONE, HT_THREE, C(8, 4)},
        {"mixed_three_invalid", {C(8), C(8, 2), C(9)}, HT_NONE, HT_INVALID, C(9)},
        {"four_jokers_king_bomb", {SJ, SJ, BJ, BJ}, HT_NONE, HT_KINGBOMB, BJ},
        {"four_jokers_and_7_bomb_of_five", {SJ, SJ, BJ, BJ, C(7)}, HT_NONE, HT_BOMB, C(7)},
        {"four_natural_bomb", Of(J, 4), HT_NONE, HT_BOMB, C(J, 4)},
        {"six_9s_two_jokers_bomb_not_8xi", Join({Of(9, 6), {SJ, BJ}}), HT_NONE, HT_BOMB, C(9, 4)},
        {"seven_9s", Of(9, 7), HT_NONE, HT_7XI, C(9, 4)},
        {"eight_2s", Of(2, 8), HT_NONE, HT_8XI, C(2, 4)},
        {"twelve_card_bomb", Join({Of(6, 8), {SJ, SJ, BJ, BJ}}), HT_NONE, HT_BOMB, C(6, 4)},
        {"pair_run_q_k_a", Join({Of(Q, 2), Of(K, 2), Of(A, 2)}), HT_NONE, HT_TWOSTR, C(A, 2)},
        {"pair_run_k_a_2_invalid", Join({Of(K, 2), Of(A, 2), Of(2, 2)}), HT_NONE, HT_INVALID, C(2, 2)},
        {"pair_run_3_4", Join({Of(3, 2), Of(4, 2)}), HT_NONE, HT_TWOSTR, C(4, 2)},
        {"pair_run_of_twelve_pairs",
         Join({Of(3, 2), Of(4, 2), Of(5, 2), Of(6, 2), Of(7, 2), Of(8, 2), Of(9, 2), Of(10, 2),
               Of(J, 2), Of(Q, 2), Of(K, 2), Of(A, 2)}),
         HT_NONE, HT_TWOSTR, C(A, 2)},
        {"pair_run_with_gap_invalid", Join({Of(3, 2), Of(5, 2)}), HT_NONE, HT_INVALID, C(5, 2)},
        {"triple_run_5_6", Join({Of(5, 3), Of(6, 3)}), HT_NONE, HT_THREESTR, C(6, 3)},
        {"triple_run_of_nine_triples_27_cards",
         Join({Of(3, 3), Of(4, 3), Of(5, 3), Of(6, 3), Of(7, 3), Of(8, 3), Of(9, 3), Of(10, 3),
               Of(J, 3)}),
         HT_NONE, HT_THREESTR, C(J, 3)},
        {"bomb_run_5_6", Join({Of(5, 4), Of(6, 4)}), HT_NONE, HT_BOMBSTR, C(6, 1), 0, 4},
        {"bomb_run_widest_k", Join({Of(Q, 4), Of(K, 5), Of(A, 4)}), HT_NONE, HT_BOMBSTR, C(K, 1), 0, 5},
        {"bomb_run_with_gap_invalid", Join({Of(5, 4), Of(7, 4)}), HT_NONE, HT_INVALID, C(7, 4)},
        {"bomb_run_of_twos_invalid", Join({Of(A, 4), Of(2, 4)}), HT_NONE, HT_INVALID, C(2, 4)},
        {"joker_pair_run_5_6", {C(5), C(5, 2), C(6), SJ}, HT_NONE, HT_TWOSTR, C(6)},
        {"two_joker_pair_run_5_6", {C(5), C(6), SJ, BJ}, HT_NONE, HT_TWOSTR, C(6)},
        {"joker_hand_best_reading_triple_run", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_NONE,
         HT_THREESTR, C(6, 2)},
        {"joker_hand_wanted_pair_run_reads_5_6_7", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_TWOSTR,
         HT_TWOSTR, C(7)},
        {"joker_pair_run_4_5_6", Join({Of(4, 2), Of(6, 2), {SJ, BJ}}), HT_NONE, HT_TWOSTR, C(6, 2)},
        {"joker_pair_run_wanted_triple_run_invalid", Join({Of(4, 2), Of(6, 2), {SJ, BJ}}),
         HT_THREESTR, HT_INVALID, 0},
        {"joker_run_through_ace_top", Join({Of(K, 2), {C(A), SJ}}), HT_NONE, HT_TWOSTR, C(A)},
        {"joker_cannot_bridge_ace_to_two", Join({Of(A, 2), {C(2), SJ}}), HT_NONE, HT_INVALID, 0},
        {"bomb_with_hidden_card_is_no_bomb", Join({Of(5, 4), {HIDDEN}}), HT_NONE, HT_INVALID, C(5, 4)},
    };
    for (const auto& row : table) {
        const HandInfo info = Classify(row.cards, row.wanted);
        EXPECT_EQ(info.type, row.type) << row.name;
        // The count is the number of cards played, jokers included, and it is set for invalid
        // plays as well.
        EXPECT_EQ(info.count, static_cast<int>(row.cards.size())) << row.name;
        EXPECT_EQ(info.KeyCard(), row.keyCard) << row.name;
        EXPECT_EQ(info.KeySuit(), row.suit) << row.name;
        EXPECT_EQ(info.KeyWidth(), row.width) << row.name;
        // Bits 24 and up of the key must stay zero, whatever the type.
        EXPECT_EQ(info.key >> 24, 0u) << row.name;
    }
}

// The map holds pairs of bytes: a joker's card byte, then the rank number it stands for, with
// zeros after the last pair. Eight bytes are enough for the four jokers of two decks. For 9 9 10
// 10 J with four jokers, the triple run lacks one 9, one 10 and two jacks, which gives 53,9 53,10
// 54,11 54,11.
TEST(HandClassification, joker_search_writes_the_map_of_the_chosen_reading)
{
    const struct {
        const char* name;
        std::vector<uint8_t> cards;
        HandType wanted;
        JokerMap map;
    } table[] = {
        {"one_joker_for_a_6", {C(5), C(5, 2), C(6), SJ}, HT_NONE, {{53, 6, 0, 0, 0, 0, 0, 0}}},
        {"two_jokers_for_5_and_6", {C(5), C(6), SJ, BJ}, HT_NONE, {{53, 5, 54, 6, 0, 0, 0, 0}}},
        {"triple_reading", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_NONE, {{53, 5, 54, 6, 0, 0, 0, 0}}},
        {"pair_reading_5_6_7", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_TWOSTR,
         {{53, 7, 54, 7, 0, 0, 0, 0}}},
        {"pair_reading_4_5_6", Join({Of(4, 2), Of(6, 2), {SJ, BJ}}), HT_TWOSTR,
         {{53, 5, 54, 5, 0, 0, 0, 0}}},
        {"no_triple_reading_zero_map", Join({Of(4, 2), Of(6, 2), {SJ, BJ}}), HT_THREESTR,
         {{0, 0, 0, 0, 0, 0, 0, 0}}},
        // An ace substitute comes first: rank number 1 is tried before 13.
        {"ace_before_king", Join({Of(Q, 2), {C(K), C(A), SJ, BJ}}), HT_NONE,
         {{53, 1, 54, 13, 0, 0, 0, 0}}},
        {"four_jokers_in_a_triple_run", Join({Of(9, 2), Of(10, 2), {C(J), SJ, SJ, BJ, BJ}}), HT_NONE,
         {{53, 9, 53, 10, 54, 11, 54, 11}}},
        {"four_jokers_up_to_ace", Join({Of(Q, 2), Of(K, 2), {C(A), SJ, SJ, BJ, BJ}}), HT_NONE,
         {{53, 1, 53, 1, 54, 12, 54, 13}}},
    };
    for (const auto& row : table) {
        JokerMap map;
        // With the map filled first, the all-zero row proves that a failed search clears the map,
        // and the other rows prove that the unused tail is written as zeros.
        std::fill(std::begin(map.bytes), std::end(map.bytes), kUntouched);
        Classify(row.cards, row.wanted, &map);
        EXPECT_EQ(map, row.map) << row.name;
    }
}

// Jokers alone do not start the search. Singles, pairs, a 5-10-K, four jokers and bombs are
// settled before it, and the last two plays hold no joker. A caller who reads the map after such a
// play finds whatever was in it before.
TEST(HandClassification, map_is_left_alone_without_joker_search)
{
    const std::vector<std::vector<uint8_t>> plays = {
        {}, {SJ}, {SJ, BJ}, {C(5), SJ}, {C(5), C(10), SJ}, {SJ, SJ, BJ, BJ}, Join({Of(7, 3), {SJ}}),
        Join({Of(3, 2), Of(4, 2)}), Join({Of(5, 4), Of(6, 4)}),
    };
    for (const auto& play : plays) {
        JokerMap map;
        std::fill(std::begin(map.bytes), std::end(map.bytes), kUntouched);
        Classify(play, HT_NONE, &map);
        for (uint8_t b : map.bytes)
            EXPECT_EQ(b, kUntouched) << Show(play);
    }
}

// The order is by playing strength, not by rank number: 3 is lowest, then up to the ace, the 2 and
// the jokers, with suits ascending inside a rank. Callers must expect their array to be reordered.
TEST(HandClassification, sorts_the_play_in_place)
{
    std::vector<uint8_t> v = {C(2), SJ, C(3, 4), C(A), C(3)};
    HandInfo info;
    CardAnalyser::ClassifyHand(info, v.data(), 5, HT_NONE, nullptr);
    EXPECT_EQ(v, (std::vector<uint8_t>{C(3), C(3, 4), C(A), C(2), SJ}));
}

TEST(HandClassification, length_beyond_27_is_clamped)
{
    // The 28th byte and on are never read: the first 27 are a triple run.
    std::vector<uint8_t> v = Join({Of(3, 3), Of(4, 3), Of(5, 3), Of(6, 3), Of(7, 3), Of(8, 3),
                                   Of(9, 3), Of(10, 3), Of(J, 3), {C(2), C(2)}});
    HandInfo info;
    // The vector holds 29 bytes, so a length of 1000 would run far past its end without the clamp
    // to 27.
    CardAnalyser::ClassifyHand(info, v.data(), 1000, HT_NONE, nullptr);
    EXPECT_EQ(info.type, HT_THREESTR);
    EXPECT_EQ(info.count, 27);
    EXPECT_EQ(v[27], C(2));
    EXPECT_EQ(v[28], C(2));

    // A negative length counts as an empty play. The same info is passed again, so the triple-run
    // result from the call above must be overwritten, not kept.
    CardAnalyser::ClassifyHand(info, v.data(), -5, HT_NONE, nullptr);
    EXPECT_EQ(info.type, HT_NONE);
    EXPECT_EQ(info.KeyCard(), 0);
}

// The key is the last natural card in array order, not the highest: a joker, then the 7 of suit 2,
// then the 7 of suit 1 gives the suit 1 card. At least one natural card is required, and an empty
// slot (0) among the cards makes the test fail.
TEST(HandClassification, same_rank_with_jokers_keys_the_last_natural)
{
    const struct {
        const char* name;
        std::vector<uint8_t> cards;
        bool holds;
        uint8_t key;
    } table[] = {
        {"natural_and_jokers", {C(7), C(7, 3), SJ, BJ}, true, C(7, 3)},
        {"joker_first", {SJ, C(7, 2), C(7)}, true, C(7)},
        {"only_jokers", {SJ, BJ}, false, 0},
        {"empty_slot_before_jokers", {C(7), 0, SJ}, false, 0},
        {"two_ranks", {C(7), C(8), SJ}, false, 0},
        {"empty", {}, false, 0},
    };
    for (const auto& row : table) {
        // Starting at 99 makes it visible that a failed test resets the key to 0.
        uint8_t key = 99;
        EXPECT_EQ(CardAnalyser::IsSameRankWithJokers(key, row.cards.data(),
                                                     static_cast<int>(row.cards.size())),
                  row.holds)
            << row.name;
        EXPECT_EQ(key, row.key) << row.name;
    }
    uint8_t key = 99;
    const Array27 full = Hand(Of(7, 8));
    // This helper refuses a length above 27, where ClassifyHand clamps it. The array has 27 bytes,
    // so reading a 28th would leave it; the key is still reset.
    EXPECT_FALSE(CardAnalyser::IsSameRankWithJokers(key, full.data(), 28));
    EXPECT_EQ(key, 0);
}

// One rank with jokers is a bomb from 4 cards up to 12, which is the eight copies in two decks
// plus four jokers.
TEST(HandClassification, bomb_sizes_4_to_12)
{
    uint8_t key = 0;
    const std::vector<uint8_t> three = {C(9), SJ, BJ};
    EXPECT_FALSE(CardAnalyser::IsBomb(key, three.data(), 3));
    const std::vector<uint8_t> four = {C(9), SJ, SJ, BJ};
    EXPECT_TRUE(CardAnalyser::IsBomb(key, four.data(), 4));
    EXPECT_EQ(key, C(9));
    // Nine 9s and four jokers, more than two decks can give. The first 12 cards still pass, since
    // length and rank decide and copies are not counted.
    const std::vector<uint8_t> thirteen = Join({Of(9, 8), Of(9, 1), {SJ, SJ, BJ, BJ}});
    EXPECT_TRUE(CardAnalyser::IsBomb(key, thirteen.data(), 12));
    EXPECT_FALSE(CardAnalyser::IsBomb(key, thirteen.data(), 13));
    // The refused length also clears the key that the successful call just before had set.
    EXPECT_EQ(key, 0);
}

// At most one joker may stand in for a missing card. The suit is the one shared by the natural
// cards: 5 and K of suit 2 with a joker report 2. Mixed suits and failures both report 0, so the
// return value has to be read first.
TEST(HandClassification, five_ten_king_shapes)
{
    const struct {
        const char* name;
        std::vector<uint8_t> cards;
        bool holds;
        uint8_t suit;
    } table[] = {
        {"spades", {C(5, 4), C(10, 4), C(K, 4)}, true, 4},
        {"mixed", {C(5, 4), C(10, 4), C(K, 3)}, true, 0},
        {"joker_for_the_ten", {C(5, 2), SJ, C(K, 2)}, true, 2},
        {"two_jokers", {C(5, 2), SJ, BJ}, false, 0},
        {"two_fives_and_a_king", {C(5), C(5, 2), C(K)}, false, 0},
        {"joker_and_two_fives", {C(5), C(5, 2), SJ}, false, 0},
        {"joker_and_a_stranger", {C(5), C(9), SJ}, false, 0},
        {"four_cards", {C(5), C(10), C(K), C(K)}, false, 0},
    };
    for (const auto& row : table) {
        uint8_t suit = 99;
        EXPECT_EQ(CardAnalyser::Is510K(suit, row.cards.data(), static_cast<int>(row.cards.size())),
                  row.holds)
            << row.name;
        EXPECT_EQ(suit, row.suit) << row.name;
    }
}

// There are two kinds of failure. A length outside 8 to 27 returns before the outputs are touched,
// so 99 survives the first two calls; a length inside the range that is no bomb run sets both to
// 0. The order of the calls matters, as key and width carry over from one to the next.
TEST(HandClassification, bomb_run_outside_8_to_27_leaves_outputs)
{
    const Array27 hand = Hand(Join({Of(5, 4), Of(6, 4)}));
    uint8_t key = 99, width = 99;
    EXPECT_FALSE(CardAnalyser::IsBombRun(key, width, hand.data(), 7));
    EXPECT_EQ(key, 99);
    EXPECT_EQ(width, 99);
    EXPECT_FALSE(CardAnalyser::IsBombRun(key, width, hand.data(), 28));
    EXPECT_EQ(key, 99);
    EXPECT_FALSE(CardAnalyser::IsBombRun(key, width, hand.data(), 9)); // a trailing 0
    EXPECT_EQ(key, 0);
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(CardAnalyser::IsBombRun(key, width, hand.data(), 8));
    EXPECT_EQ(key, C(6));
    EXPECT_EQ(width, 4);
}

// A run needs at least two ranks, and its length must divide evenly into groups: 4 cards make two
// pairs, while 2 are a lone pair and 3 leave one card over.
TEST(HandClassification, run_length_limits)
{
    const std::vector<uint8_t> twoPairs = Join({Of(3, 2), Of(4, 2)});
    EXPECT_TRUE(CardAnalyser::IsPairRun(twoPairs.data(), 4));
    EXPECT_FALSE(CardAnalyser::IsPairRun(twoPairs.data(), 2));
    EXPECT_FALSE(CardAnalyser::IsPairRun(twoPairs.data(), 3));
    const std::vector<uint8_t> twoTriples = Join({Of(3, 3), Of(4, 3)});
    EXPECT_TRUE(CardAnalyser::IsTripleRun(twoTriples.data(), 6));
    EXPECT_FALSE(CardAnalyser::IsTripleRun(twoTriples.data(), 3));
    // A triple run is no pair run, and groups of four are neither.
    EXPECT_FALSE(CardAnalyser::IsPairRun(twoTriples.data(), 6));
    const std::vector<uint8_t> fours = Join({Of(3, 4), Of(4, 4)});
    EXPECT_FALSE(CardAnalyser::IsPairRun(fours.data(), 8));
    // The first six cards are 3 3 3 3 4 4, so the second group of three mixes ranks.
    EXPECT_FALSE(CardAnalyser::IsTripleRun(fours.data(), 6));
}

// The length must match exactly, even though the first seven of eight 4s are all of one rank. A
// joker does not count as the seventh card.
TEST(HandClassification, seven_and_eight_of_a_kind_need_exact_length)
{
    const std::vector<uint8_t> eight = Of(4, 8);
    EXPECT_TRUE(CardAnalyser::IsSevenOfAKind(eight.data(), 7));
    EXPECT_FALSE(CardAnalyser::IsSevenOfAKind(eight.data(), 8));
    EXPECT_TRUE(CardAnalyser::IsEightOfAKind(eight.data(), 8));
    EXPECT_FALSE(CardAnalyser::IsEightOfAKind(eight.data(), 7));
    const std::vector<uint8_t> withJoker = Join({Of(4, 6), {SJ}});
    EXPECT_FALSE(CardAnalyser::IsSevenOfAKind(withJoker.data(), 7));
}

// Which hand may follow which, and the play check on selected cards.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

// Gives the best reading of a play. The cards come in by value because classification sorts them,
// so the table rows stay as written.
HandInfo Read(std::vector<uint8_t> v)
{
    HandInfo info;
    CardAnalyser::ClassifyHand(info, v.data(), static_cast<int>(v.size()), HT_NONE, nullptr);
    return info;
}

} // namespace

// Types rank in tiers: plain plays, then 5-10-K, bomb, seven of a kind, bomb run, eight of a kind
// and four jokers. A higher tier beats a lower one whatever the cards: seven 3s beat a twelve-card
// bomb of aces. A plain play must instead match the last play in both type and count, so the pair
// run 4-6 cannot follow 3-6.
TEST(HandComparison, rules_between_classified_plays)
{
    const std::vector<uint8_t> fourJokers = {SJ, SJ, BJ, BJ};
    // Inside a tier the order of the tests matters. Bombs compare count before rank, so five 3s
    // beat four aces. Bomb runs compare count, then width, then key: 6-7 in sixes beats J-Q-K in
    // fours, both having 12 cards. A suited 5-10-K beats a mixed one and higher suits beat lower,
    // but two mixed ones never beat each other. Equal hands do not beat, and a lone joker loses to
    // a 3 because it is keyed as one.
    const struct {
        const char* name;
        std::vector<uint8_t> last, next;
        bool accepted;
    } table[] = {
        {"nothing_beats_four_jokers", fourJokers, Of(2, 8), false},
        {"four_jokers_do_not_beat_four_jokers", fourJokers, fourJokers, false},
        {"four_jokers_beat_eight_2s", Of(2, 8), fourJokers, true},
        {"four_jokers_beat_a_single", {C(3)}, fourJokers, true},
        {"bomb_of_five_3s_beats_four_aces", Of(A, 4), Of(3, 5), true},
        {"bomb_of_four_aces_beats_four_kings", Of(K, 4), Of(A, 4), true},
        {"equal_bombs_do_not_beat", Of(9, 4), Of(9, 4), false},
        {"smaller_bomb_loses", Of(3, 5), Of(A, 4), false},
        {"twelve_card_bomb_run_beats_eight", Join({Of(9, 4), Of(10, 4)}),
         Join({Of(3, 4), Of(4, 4), Of(5, 4)}), true},
        {"wider_bomb_run_of_equal_count_wins", Join({Of(J, 4), Of(Q, 4), Of(K, 4)}),
         Join({Of(6, 6), Of(7, 6)}), true},
        {"narrower_bomb_run_of_equal_count_loses", Join({Of(6, 6), Of(7, 6)}),
         Join({Of(J, 4), Of(Q, 4), Of(K, 4)}), false},
        {"higher_key_bomb_run_wins", Join({Of(J, 4), Of(Q, 4), Of(K, 4)}),
         Join({Of(Q, 4), Of(K, 4), Of(A, 4)}), true},
        {"bomb_run_beats_seven", Of(9, 7), Join({Of(3, 4), Of(4, 4)}), true},
        {"seven_does_not_beat_bomb_run", Join({Of(3, 4), Of(4, 4)}), Of(9, 7), false},
        {"eight_beats_bomb_run", Join({Of(Q, 4), Of(K, 4), Of(A, 4)}), Of(3, 8), true},
        {"eight_beats_seven", Of(A, 7), Of(3, 8), true},
        {"higher_seven_beats_seven", Of(8, 7), Of(9, 7), true},
        {"higher_eight_beats_eight", Of(8, 8), Of(2, 8), true},
        {"seven_beats_bomb", Join({Of(A, 8), {SJ, SJ, BJ, BJ}}), Of(3, 7), true},
        {"bomb_does_not_beat_seven", Of(3, 7), Of(A, 6), false},
        {"hearts_510k_beats_mixed", {C(5), C(10, 2), C(K)}, {C(5, 3), C(10, 3), C(K, 3)}, true},
        {"hearts_510k_beats_clubs", {C(5, 2), C(10, 2), C(K, 2)}, {C(5, 3), C(10, 3), C(K, 3)}, true},
        {"mixed_510k_never_beats_mixed", {C(5), C(10, 2), C(K)}, {C(5, 4), C(10, 2), C(K)}, false},
        {"same_suit_510ks_do_not_beat", {C(5, 3), C(10, 3), C(K, 3)}, {C(5, 3), C(10, 3), SJ}, false},
        {"510k_beats_a_triple_run", Join({Of(A, 3), Of(K, 3)}), {C(5), C(10, 2), C(K)}, true},
        {"bomb_beats_510k", {C(5, 4), C(10, 4), C(K, 4)}, Of(3, 4), true},
        {"plain_does_not_beat_510k", {C(5), C(10, 2), C(K)}, {C(2)}, false},
        {"pair_run_4_6_not_on_3_6", Join({Of(3, 2), Of(4, 2), Of(5, 2), Of(6, 2)}),
         Join({Of(4, 2), Of(5, 2), Of(6, 2)}), false},
        {"pair_run_3_6_not_on_4_6", Join({Of(4, 2), Of(5, 2), Of(6, 2)}),
         Join({Of(3, 2), Of(4, 2), Of(5, 2), Of(6, 2)}), false},
        {"pair_run_5_7_on_4_6", Join({Of(4, 2), Of(5, 2), Of(6, 2)}),
         Join({Of(5, 2), Of(6, 2), Of(7, 2)}), true},
        {"higher_single", {C(K)}, {C(A)}, true},
        {"equal_single_loses", {C(K)}, {C(K, 4)}, false},
        {"two_beats_ace", {C(A)}, {C(2)}, true},
        {"joker_single_beats_nothing", {C(3)}, {BJ}, false},
        {"pair_not_on_single", {C(3)}, Of(9, 2), false},
        {"invalid_never_follows", {C(3)}, {C(5), C(6)}, false},
        {"nothing_follows_invalid", {C(5), C(6)}, {C(7)}, false},
    };
    for (const auto& row : table) {
        // The last play goes first and the one that wants to follow second; swapping them would
        // reverse the question.
        EXPECT_EQ(CardAnalyser::CompareHands(Read(row.last), Read(row.next)), row.accepted)
            << row.name;
    }
}

// A last type of HT_NONE means an open lead. The count 1 and key 3 are accepted even for four
// jokers, so only the type of the new play decides here. The loop relies on the playable types
// being consecutive values from HT_ONE to HT_KINGBOMB.
TEST(HandComparison, free_lead_type_none_takes_every_real_type)
{
    const HandInfo none{HT_NONE, 0, 0};
    for (int t = HT_ONE; t <= HT_KINGBOMB; ++t)
        EXPECT_TRUE(CardAnalyser::CompareHands(none, {HandType(t), 1, 3})) << t;
    EXPECT_FALSE(CardAnalyser::CompareHands(none, {HT_NONE, 0, 0}));
    EXPECT_FALSE(CardAnalyser::CompareHands(none, {HT_INVALID, 2, 3}));
    EXPECT_FALSE(CardAnalyser::CompareHands(none, {HandType(12), 2, 3}));
    // An unknown last type refuses even a bomb; it is not taken for an open lead.
    EXPECT_FALSE(CardAnalyser::CompareHands({HandType(40), 2, 3}, {HT_BOMB, 4, 3}));
}

// CheckPlay does not simply take the best reading of the selection. On the pair run 5-6-7, the
// cards 6 6 7 7 with two jokers are read as the pair run 6-7-8, because their best reading, a
// triple run, could not follow.
TEST(PlayCheck, outcomes_and_declared_type)
{
    const struct {
        const char* name;
        std::vector<uint8_t> last;
        // The type declared for the last play, which can differ from its best reading. 5 5 6 6
        // with two jokers declared as a pair run has key 6, so 4-5-6, also with key 6, is refused.
        HandType lastType;
        // When set, the last play and its type are ignored: a single 3 is accepted even over four
        // jokers. A last type of HT_NONE opens the lead without it.
        bool freeLead;
        std::vector<uint8_t> selection;
        bool accepted;
        HandType outType;
    } table[] = {
        {"free_lead_single_3", {}, HT_NONE, true, {C(3)}, true, HT_ONE},
        {"free_lead_invalid_refused", {}, HT_NONE, true, {C(5), C(6)}, false, HT_NONE},
        {"free_lead_nothing_refused", {}, HT_NONE, true, {}, false, HT_NONE},
        {"free_lead_ignores_the_old_play", {SJ, SJ, BJ, BJ}, HT_KINGBOMB, true, {C(3)}, true, HT_ONE},
        {"four_jokers_on_free_lead_none", {}, HT_NONE, false, {SJ, SJ, BJ, BJ}, true, HT_KINGBOMB},
        {"nothing_on_four_jokers", {SJ, SJ, BJ, BJ}, HT_KINGBOMB, false, Of(2, 8), false, HT_NONE},
        {"higher_pair", Of(9, 2), HT_TWO, false, {C(J), SJ}, true, HT_TWO},
        {"lower_pair", Of(9, 2), HT_TWO, false, Of(8, 2), false, HT_NONE},
        // The declared pair run keeps its count and the key of its best
        // reading (the triple run 5-6, key 6), so 5-6-7 may follow.
        {"declared_pair_run_keyed_by_best_reading", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_TWOSTR,
         false, Join({Of(5, 2), Of(6, 2), Of(7, 2)}), true, HT_TWOSTR},
        {"declared_pair_run_refuses_4_5_6", Join({Of(5, 2), Of(6, 2), {SJ, BJ}}), HT_TWOSTR, false,
         Join({Of(4, 2), Of(5, 2), Of(6, 2)}), false, HT_NONE},
        {"joker_pair_run_read_as_wanted_type", Join({Of(5, 2), Of(6, 2), Of(7, 2)}), HT_TWOSTR, false,
         Join({Of(6, 2), Of(7, 2), {SJ, BJ}}), true, HT_TWOSTR},
        {"bomb_on_single", {C(2)}, HT_ONE, false, Of(3, 4), true, HT_BOMB},
    };
    for (const auto& row : table) {
        // CheckPlay takes no lengths, so both plays are passed as full 27-byte arrays. These are
        // fresh copies because the check sorts in place.
        Array27 last = Hand(row.last);
        Array27 sel = Hand(row.selection);
        // Starts at a value no row expects, so a refused play proves that HT_NONE was written.
        HandType out = HT_INVALID;
        JokerMap map{};
        EXPECT_EQ(CardAnalyser::CheckPlay(last.data(), sel.data(), row.lastType, out, row.freeLead,
                                          &map),
                  row.accepted)
            << row.name;
        EXPECT_EQ(out, row.outType) << row.name;
    }
}

// The selection starts unsorted with its jokers apart. After the check it is in playing order with
// the jokers last, 53 before 54, the same order in which the map lists them.
TEST(PlayCheck, returns_the_selection_map_and_sorted_arrays)
{
    Array27 last = Hand(Join({Of(5, 2), Of(6, 2), Of(7, 2)}));
    Array27 sel = Hand({BJ, C(7, 2), SJ, C(6), C(7), C(6, 3)});
    HandType out = HT_NONE;
    JokerMap map{};
    // Stops the test on refusal, since the map and type below have a meaning only for an accepted
    // play.
    ASSERT_TRUE(CardAnalyser::CheckPlay(last.data(), sel.data(), HT_TWOSTR, out, false, &map));
    EXPECT_EQ(out, HT_TWOSTR);
    // 6-7-8 is the pair-run reading with the highest key.
    EXPECT_EQ(map, (JokerMap{{53, 8, 54, 8, 0, 0, 0, 0}}));
    EXPECT_EQ(sel, Hand({C(6), C(6, 3), C(7), C(7, 2), SJ, BJ}));

    // A selection without jokers needs no map and gets none written.
    JokerMap untouched{{9, 9, 9, 9, 9, 9, 9, 9}};
    Array27 single = Hand({C(2)});
    Array27 lastSingle = Hand({C(A)});
    ASSERT_TRUE(CardAnalyser::CheckPlay(lastSingle.data(), single.data(), HT_ONE, out, false,
                                        &untouched));
    EXPECT_EQ(untouched, (JokerMap{{9, 9, 9, 9, 9, 9, 9, 9}}));
    // A null map is accepted for a selection without jokers. The arrays of the previous call can
    // be reused, as sorting a single card changes nothing.
    ASSERT_TRUE(CardAnalyser::CheckPlay(lastSingle.data(), single.data(), HT_ONE, out, false, nullptr));
}

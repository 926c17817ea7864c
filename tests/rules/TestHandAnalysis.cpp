// Splitting the own hand into groups of equal rank, and the lead hint.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

// Checks how AnalyseHand sorts a 27-byte hand into lists and how FindLeadPlay picks an opening
// play from them. Equal ranks go to m_groups at index count - 1, while jokers have a list of their
// own. Each 5, 10 and K is also listed singly in m_fiveTenKings, so one card can appear twice.
// FindLeadPlay works on these stored lists, so AnalyseHand has to run first.
std::vector<uint8_t> Ranks(const CardGroupList& list)
{
    std::vector<uint8_t> v;
    for (const auto& g : list)
        v.push_back(g.rank);
    return v;
}

// Runs both steps on a fresh analyser and returns the suggested cards, or an empty vector when
// there is no lead.
std::vector<uint8_t> LeadOf(const std::vector<uint8_t>& hand)
{
    CardAnalyser analyser;
    const Array27 a = Hand(hand);
    analyser.AnalyseHand(a.data());
    // Starts with one dummy group, so the size check below fails if the result were appended
    // instead of replacing what was there.
    CardGroupList out{CardGroup{}};
    if (!analyser.FindLeadPlay(out))
        return {};
    EXPECT_EQ(out.size(), 1u);
    return out.at(0).cards;
}

} // namespace

TEST(HandAnalysis, groups_by_size_jokers_and_five_ten_kings)
{
    CardAnalyser analyser;
    const Array27 hand = Hand({C(3), C(9, 2), C(5), SJ, C(9), C(3, 4), C(9, 3)});
    analyser.AnalyseHand(hand.data());
    ASSERT_EQ(analyser.m_groups[0].size(), 1u);
    EXPECT_EQ(analyser.m_groups[0][0], (CardGroup{5, 0, 1, {C(5)}}));
    ASSERT_EQ(analyser.m_groups[1].size(), 1u);
    EXPECT_EQ(analyser.m_groups[1][0], (CardGroup{3, 0, 2, {C(3), C(3, 4)}}));
    ASSERT_EQ(analyser.m_groups[2].size(), 1u);
    // The cards stay in hand order, suits 2, 1, 3, and are not sorted by suit. The suit field is 0
    // for a group.
    EXPECT_EQ(analyser.m_groups[2][0], (CardGroup{9, 0, 3, {C(9, 2), C(9), C(9, 3)}}));
    for (int k = 3; k < 8; ++k)
        EXPECT_TRUE(analyser.m_groups[k].empty()) << k;
    ASSERT_EQ(analyser.m_jokers.size(), 1u);
    // A joker's rank is 14 or 15, as DecodeCard numbers it, and not its byte 53 or 54.
    EXPECT_EQ(analyser.m_jokers[0], (CardGroup{14, 0, 1, {SJ}}));
    ASSERT_EQ(analyser.m_fiveTenKings.size(), 1u);
    // The same 5 as in m_groups[0], but here with its suit filled in.
    EXPECT_EQ(analyser.m_fiveTenKings[0], (CardGroup{5, 1, 1, {C(5)}}));
}

TEST(HandAnalysis, lists_are_in_ascending_rank_value)
{
    CardAnalyser analyser;
    const Array27 hand = Hand({C(2), C(A), C(K), C(3), C(10), C(J, 2), C(2, 3), C(A, 4)});
    analyser.AnalyseHand(hand.data());
    EXPECT_EQ(Ranks(analyser.m_groups[0]), (std::vector<uint8_t>{3, 10, J, K}));
    EXPECT_EQ(Ranks(analyser.m_groups[1]), (std::vector<uint8_t>{A, 2}));
}

TEST(HandAnalysis, five_ten_kings_are_5s_then_10s_then_ks_in_hand_order)
{
    CardAnalyser analyser;
    const Array27 hand = Hand({C(K, 2), C(10, 3), C(5, 4), C(10, 3), C(5, 1), C(K, 1)});
    analyser.AnalyseHand(hand.data());
    std::vector<std::pair<uint8_t, uint8_t>> seen;
    for (const auto& g : analyser.m_fiveTenKings) {
        EXPECT_EQ(g.count, 1);
        seen.push_back({g.cards.at(0), g.suit});
    }
    EXPECT_EQ(seen, (std::vector<std::pair<uint8_t, uint8_t>>{
                        {C(5, 4), 4}, {C(5, 1), 1}, {C(10, 3), 3}, {C(10, 3), 3}, {C(K, 2), 2}, {C(K, 1), 1}}));
    // The two equal tens of hearts are also one pair.
    ASSERT_EQ(analyser.m_groups[1].size(), 3u);
    // Index 1 because the pairs are ordered 5, 10, K.
    EXPECT_EQ(analyser.m_groups[1][1].cards, (std::vector<uint8_t>{C(10, 3), C(10, 3)}));
}

TEST(HandAnalysis, jokers_small_first_and_strangers_ignored)
{
    CardAnalyser analyser;
    const Array27 hand = Hand({BJ, HIDDEN, SJ, 0, 200, BJ, SJ, C(4)});
    analyser.AnalyseHand(hand.data());
    EXPECT_EQ(CardsOf(analyser.m_jokers),
              (std::vector<std::vector<uint8_t>>{{SJ}, {SJ}, {BJ}, {BJ}}));
    EXPECT_EQ(Ranks(analyser.m_jokers), (std::vector<uint8_t>{14, 14, 15, 15}));
    size_t grouped = 0;
    for (const auto& list : analyser.m_groups)
        grouped += list.size();
    // Counts groups over all sizes, so a joker, an empty slot, a hidden card or the 200 put into a
    // group would raise it.
    EXPECT_EQ(grouped, 1u); // only the 4
}

TEST(HandAnalysis, analysing_again_replaces_every_list)
{
    CardAnalyser analyser;
    // Fills the lists for eight and four of a kind, the jokers and the 5-10-K list, so anything
    // left over shows after the second hand.
    const Array27 first = Hand(Join({Of(5, 8), Of(K, 4), {SJ, BJ}}));
    analyser.AnalyseHand(first.data());
    const Array27 second = Hand({C(3)});
    analyser.AnalyseHand(second.data());
    EXPECT_EQ(analyser.m_groups[0].size(), 1u);
    for (int k = 1; k < 8; ++k)
        EXPECT_TRUE(analyser.m_groups[k].empty()) << k;
    EXPECT_TRUE(analyser.m_fiveTenKings.empty());
    EXPECT_TRUE(analyser.m_jokers.empty());
}

TEST(HandAnalysis, lead_hint_takes_the_lowest_small_group_first)
{
    // Groups of one to three cards compete by rank value alone, so a pair of 3s goes before a
    // single 5 and an ace before a pair of 2s. Four or more of a kind come after them and go by
    // size first: four 7s before five 4s, then the lower rank. In these rows a joker is led when
    // nothing else is held.
    const struct {
        const char* name;
        std::vector<uint8_t> hand;
        std::vector<uint8_t> lead;
    } table[] = {
        {"pair_of_3s_below_single_5", {C(3), C(3, 2), C(5), C(9), C(9, 2), C(9, 3), SJ}, {C(3), C(3, 2)}},
        {"fours_before_fives_whatever_the_rank", Join({Of(7, 4), Of(4, 5), {BJ}}), Of(7, 4)},
        {"small_joker_when_only_jokers", {BJ, SJ}, {SJ}},
        {"single_ace_below_pair_of_2s", {C(2), C(2, 2), C(A)}, {C(A)}},
        {"triple_when_lowest", Join({Of(4, 3), Of(Q, 1), Of(8, 8)}), Of(4, 3)},
        {"eights_when_nothing_else", Join({Of(9, 8), Of(6, 8)}), Of(6, 8)},
        {"empty_hand", {}, {}},
        {"hidden_cards_only", {HIDDEN, HIDDEN}, {}},
    };
    for (const auto& row : table)
        EXPECT_EQ(LeadOf(row.hand), row.lead) << row.name;
}

TEST(HandAnalysis, lead_hint_on_empty_hand_clears_out)
{
    CardAnalyser analyser;
    const Array27 none{};
    analyser.AnalyseHand(none.data());
    // Filled beforehand to show that a failed search empties the list, so a caller can't pick up
    // an old suggestion.
    CardGroupList out{CardGroup{3, 0, 1, {3}}};
    EXPECT_FALSE(analyser.FindLeadPlay(out));
    EXPECT_TRUE(out.empty());
}

// Card bytes, rank values, sorting, counting and the joker helpers.
#include <gtest/gtest.h>

#include "rules/CardAnalyser.h"
#include "rules/CardInfo.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

// Pins down the card bytes and the helpers that work on raw arrays of them. Bytes 1 to 52 are four
// suits of thirteen, and 53 and 54 are the jokers. Sorting compares rank values first and bytes
// second, so the value table underlies the sort results. Array helpers take an explicit length and
// look at no more than 27 bytes.
TEST(CardEncoding, rank_values_order_three_to_big_joker)
{
    const struct {
        int byte;
        int value;
    } table[] = {
        {1, 114}, {14, 114}, {27, 114}, {40, 114}, {2, 116}, {28, 116}, {3, 103}, {10, 110},
        {11, 111}, {13, 113}, {26, 113}, {52, 113}, {53, 118}, {54, 120}, {55, 103},
        {56, 200}, {255, 200}, {0, 0},
    };
    for (const auto& row : table)
        EXPECT_EQ(CardAnalyser::CardRankValue(static_cast<uint8_t>(row.byte)), row.value)
            << "byte " << row.byte;
}

TEST(CardEncoding, no_two_of_ace_two_and_jokers_are_one_step_apart)
{
    const int a = CardAnalyser::CardRankValue(C(A));
    const int two = CardAnalyser::CardRankValue(C(2));
    const int sj = CardAnalyser::CardRankValue(SJ);
    const int bj = CardAnalyser::CardRankValue(BJ);
    // The values are 114, 116, 118 and 120, so a check for value + 1 can't join these ranks. King
    // at 113 and ace at 114 do pass it.
    EXPECT_GT(two - a, 1);
    EXPECT_GT(sj - two, 1);
    EXPECT_GT(bj - sj, 1);
    EXPECT_EQ(CardAnalyser::CardRankValue(C(K)) + 1, a); // K and A do meet
}

TEST(CardEncoding, sort_orders_by_rank_value_then_byte)
{
    // A 0 byte behaves differently by direction. Ascending, {7, 0, 3} keeps it in the middle while
    // 3 and 7 change places; descending, its value 0 puts it last.
    const struct {
        const char* name;
        std::vector<uint8_t> in;
        bool ascending;
        std::vector<uint8_t> out;
    } table[] = {
        {"three_king_ace_two", {13, 1, 2, 3}, true, {3, 13, 1, 2}},
        {"ties_by_byte", {5, 18, 5}, true, {5, 5, 18}},
        {"empty_slot_stays_ascending", {7, 0, 3}, true, {3, 0, 7}},
        {"empty_slot_sinks_descending", {7, 0, 3}, false, {7, 3, 0}},
        {"descending_ties_high_suit_first", {5, 44, 18, 53}, false, {53, 44, 18, 5}},
        {"jokers_above_two", {54, 2, 53, 1}, true, {1, 2, 53, 54}},
    };
    for (const auto& row : table) {
        std::vector<uint8_t> v = row.in;
        CardAnalyser::SortByRank(v.data(), static_cast<int>(v.size()), row.ascending);
        EXPECT_EQ(v, row.out) << row.name;
    }
}

TEST(CardEncoding, sort_never_touches_more_than_27_bytes)
{
    uint8_t buf[40];
    // Filled in falling order, 40 down to 1, so an ascending sort that went past byte 26 would
    // move something in the tail.
    for (int i = 0; i < 40; ++i)
        buf[i] = static_cast<uint8_t>(40 - i);
    CardAnalyser::SortByRank(buf, 1000, true);
    for (int i = 27; i < 40; ++i)
        EXPECT_EQ(buf[i], 40 - i) << "byte " << i;
    CardAnalyser::SortByRank(buf, -3, true); // nothing to do
}

TEST(CardEncoding, count_takes_1_to_55_within_27_bytes)
{
    uint8_t buf[40] = {};
    buf[0] = 55;
    buf[1] = 0;
    buf[2] = 56;
    buf[3] = 1;
    buf[26] = 54;
    buf[27] = 5; // beyond the array
    // 55, 1 and 54 count, while 0 and 56 do not. The 5 at index 27 is left out even when the
    // length says 40.
    EXPECT_EQ(CardAnalyser::CountCards(buf, 27), 3);
    EXPECT_EQ(CardAnalyser::CountCards(buf, 40), 3);
    EXPECT_EQ(CardAnalyser::CountCards(buf, 2), 1);
    EXPECT_EQ(CardAnalyser::CountCards(buf, -1), 0);
}

TEST(CardEncoding, joker_helpers)
{
    EXPECT_TRUE(CardAnalyser::IsJoker(53));
    EXPECT_TRUE(CardAnalyser::IsJoker(54));
    EXPECT_FALSE(CardAnalyser::IsJoker(55));
    EXPECT_FALSE(CardAnalyser::IsJoker(0));

    const uint8_t jokers[] = {53, 54, 53};
    EXPECT_TRUE(CardAnalyser::AllJokers(jokers, 3));
    // An empty run counts as all jokers, and with a negative length the null pointer is not read.
    // Callers that need at least one joker must check the length themselves.
    EXPECT_TRUE(CardAnalyser::AllJokers(jokers, 0));
    EXPECT_TRUE(CardAnalyser::AllJokers(nullptr, -2));
    const uint8_t mixed[] = {53, 7};
    EXPECT_FALSE(CardAnalyser::AllJokers(mixed, 2));
}

TEST(CardEncoding, collect_jokers_stops_at_four)
{
    const uint8_t v[] = {53, 5, 54, 53, 54, 53, 9};
    JokerMap map{};
    EXPECT_EQ(CardAnalyser::CollectJokers(v, 7, &map), 4);
    // Each joker takes two slots, its byte and then a 0. The list holds five jokers, and the one
    // at index 5 no longer fits.
    EXPECT_EQ(map, (JokerMap{{53, 0, 54, 0, 53, 0, 54, 0}}));
    // A null map is allowed and just counts: 53 and 54 among the first three bytes.
    EXPECT_EQ(CardAnalyser::CollectJokers(v, 3, nullptr), 2);
    EXPECT_EQ(CardAnalyser::CollectJokers(v, 0, &map), 0);
}

TEST(CardEncoding, decode_gives_rank_number_and_suit)
{
    const struct {
        int byte;
        int value, suit, card;
    } table[] = {
        {40, 1, 4, 40}, {1, 1, 1, 1},   {13, 13, 1, 13}, {14, 1, 2, 14},
        {52, 13, 4, 52}, {53, 14, 0, 53}, {54, 15, 0, 54},
        // Outside 1..54 the card field keeps what it held (99 here).
        {55, 0, 0, 99}, {0, 0, 0, 99}, {-4, 0, 0, 99}, {200, 0, 0, 99},
    };
    for (const auto& row : table) {
        CardInfo info;
        // Starting values that no row expects as a result show which fields DecodeCard writes. For
        // byte 40, 39 / 13 = 3 gives suit 4 and the remainder 0 gives value 1.
        info.card = 99;
        info.value = 7;
        info.suit = 7;
        info.DecodeCard(row.byte);
        EXPECT_EQ(info.value, row.value) << "byte " << row.byte;
        EXPECT_EQ(info.suit, row.suit) << "byte " << row.byte;
        EXPECT_EQ(info.card, row.card) << "byte " << row.byte;
    }
}

TEST(CardEncoding, new_analyser_has_ten_empty_lists)
{
    CardAnalyser analyser;
    for (const auto& list : analyser.m_groups)
        EXPECT_TRUE(list.empty());
    EXPECT_TRUE(analyser.m_fiveTenKings.empty());
    EXPECT_TRUE(analyser.m_jokers.empty());
}

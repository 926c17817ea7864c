// The joker substitution search weighs run windows instead of trying every
// substitute; these tests hold it to the choice of the full enumeration
// (first joker outermost, each substitute 1..13), map included.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

// The search as the rules define it, trial by trial.
JokerCandidate EnumerateSubstitutes(const uint8_t* cards, int len, int jokerCount,
                                    const JokerMap& jokers, HandType wanted)
{
    // Returned as it stands for a joker count outside 1 to 4, which also keeps the indexes into
    // subs and the map within bounds.
    JokerCandidate best;
    if (jokerCount < 1 || jokerCount > 4)
        return best;
    // Jokers become 0 so that the sort gathers them in the last jokerCount slots. The loop below
    // writes its substitutes over exactly those slots; a natural card left there would be lost.
    uint8_t base[27] = {};
    for (int i = 0; i < len; ++i)
        base[i] = CardAnalyser::IsJoker(cards[i]) ? 0 : cards[i];
    CardAnalyser::SortByRank(base, len, true);

    bool found = false;
    // One counter per joker, each running 1 to 13, with the last joker turning fastest. Four
    // jokers therefore cost 13^4 = 28561 trials, three cost 2197.
    int subs[4] = {1, 1, 1, 1};
    for (;;) {
        uint8_t copy[27];
        std::copy(base, base + 27, copy);
        for (int k = 0; k < jokerCount; ++k)
            copy[len - jokerCount + k] = static_cast<uint8_t>(subs[k]);
        // A substitute can belong anywhere among the natural cards, so each trial is sorted again
        // before the run checks and before its key card is read from the last slot.
        CardAnalyser::SortByRank(copy, len, true);
        HandType type = HT_INVALID;
        if (CardAnalyser::IsPairRun(copy, len))
            type = HT_TWOSTR;
        else if (CardAnalyser::IsTripleRun(copy, len))
            type = HT_THREESTR;
        if (type != HT_INVALID) {
            JokerCandidate c;
            c.type = type;
            c.count = len;
            c.keyCard = copy[len - 1];
            for (int k = 0; k < jokerCount; ++k) {
                // The map holds pairs of bytes, the joker and then the card it stands for. Slots
                // past jokerCount keep their default, and the comparison of maps covers them too.
                c.map.bytes[2 * k] = jokers.bytes[2 * k];
                c.map.bytes[2 * k + 1] = static_cast<uint8_t>(subs[k]);
            }
            const HandInfo bestInfo{best.type, best.count, best.keyCard};
            const HandInfo info{c.type, c.count, c.keyCard};
            // When a run type is wanted, readings of the other run type are ignored. For any other
            // wanted value the higher type wins first, and CompareHands decides only between
            // readings of the same type. With 5, 6 and two jokers, the substitutes 5,6 and 6,5
            // give the same cards, so the trial order settles which map is kept.
            if (wanted == HT_TWOSTR || wanted == HT_THREESTR) {
                if (c.type == wanted &&
                    (!found || CardAnalyser::CompareHands(bestInfo, info))) {
                    best = c;
                    found = true;
                }
            } else if (!found || c.type > best.type ||
                       (c.type == best.type && CardAnalyser::CompareHands(bestInfo, info))) {
                best = c;
                found = true;
            }
        }
        // Steps the counters like an odometer: 1,1,13 becomes 1,2,1. When all stand at 13, k runs
        // down to -1 and the enumeration ends.
        int k = jokerCount - 1;
        while (k >= 0 && subs[k] == 13)
            subs[k--] = 1;
        if (k < 0)
            break;
        ++subs[k];
    }
    if (!found)
        return JokerCandidate{};
    return best;
}

void ExpectSameChoice(std::vector<uint8_t> play, HandType wanted)
{
    const int len = static_cast<int>(play.size());
    // Both searches get the same sorted cards and the same joker map, so a difference can only
    // come from how they choose.
    CardAnalyser::SortByRank(play.data(), len, true);
    JokerMap jokers{};
    const int j = CardAnalyser::CollectJokers(play.data(), len, &jokers);
    const JokerCandidate fast = CardAnalyser::ClassifyWithJokers(play.data(), len, j, jokers, wanted);
    const JokerCandidate full = EnumerateSubstitutes(play.data(), len, j, jokers, wanted);
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the
    // random tests ask HasFatalFailure after each call.
    ASSERT_EQ(fast.type, full.type) << Show(play) << " wanted " << wanted;
    EXPECT_EQ(fast.map, full.map) << Show(play) << " wanted " << wanted;
    // Without a reading the key card and count mean nothing, so they are compared only when the
    // enumeration found a run.
    if (full.type != HT_INVALID) {
        EXPECT_EQ(fast.keyCard, full.keyCard) << Show(play) << " wanted " << wanted;
        EXPECT_EQ(fast.count, len);
    }
}

// A run of `size`-card groups over n ranks from `low` (run index 0 = 3),
// with some natural cards given up for jokers.
std::vector<uint8_t> RunWithJokers(std::mt19937& rng, int size, int n, int jokers)
{
    // The top index is low + n - 1, at most 11, which is the ace. With n = 12 the only possible
    // start is 0, the full run from 3 to A.
    std::uniform_int_distribution<int> lowDist(0, 12 - n);
    const int low = lowDist(rng);
    std::vector<uint8_t> v;
    for (int r = low; r < low + n; ++r) {
        // Index 10 gives 13, the king, but index 11 would give 14, which is no rank, so the ace is
        // set by hand.
        const uint8_t rank = r == 11 ? A : static_cast<uint8_t>(r + 3);
        for (int i = 0; i < size; ++i)
            v.push_back(C(rank, static_cast<int>(rng() % 4) + 1));
    }
    // Shuffling first makes the cut take random cards from the run. The caller must not ask for
    // more jokers than the run has cards, nor for more than the four in the pool.
    std::shuffle(v.begin(), v.end(), rng);
    v.resize(v.size() - jokers);
    const uint8_t pool[] = {SJ, SJ, BJ, BJ};
    std::vector<uint8_t> js(pool, pool + 4);
    std::shuffle(js.begin(), js.end(), rng);
    v.insert(v.end(), js.begin(), js.begin() + jokers);
    return v;
}

} // namespace

TEST(JokerSearch, documented_readings_match_the_enumeration)
{
    const std::vector<uint8_t> plays[] = {
        {C(5), C(5, 2), C(6), SJ},
        {C(5), C(6), SJ, BJ},
        Join({Of(5, 2), Of(6, 2), {SJ, BJ}}),
        Join({Of(4, 2), Of(6, 2), {SJ, BJ}}),
        Join({Of(Q, 2), {C(K), C(A), SJ, BJ}}),
        Join({Of(Q, 2), Of(K, 2), {C(A), SJ, SJ, BJ, BJ}}),
        Join({{C(3)}, {SJ, SJ, BJ, BJ}, {C(4)}}),
        Join({Of(A, 2), {C(2), SJ}}),
        {SJ, SJ, BJ, BJ, C(9), C(9, 3)},
    };
    // The 3-jokers-4 play is out of order, which is fine since ExpectSameChoice sorts its own
    // copy. HT_BOMB is not a run type, so the enumeration must choose for it just as it does for
    // HT_NONE.
    for (const auto& play : plays)
        for (HandType wanted : {HT_NONE, HT_TWOSTR, HT_THREESTR, HT_BOMB})
            ExpectSameChoice(play, wanted);
}

TEST(JokerSearch, runs_with_jokers_match_the_enumeration)
{
    // A fixed seed makes a failing trial come back on the next run with the same standard library;
    // the shuffle and the distribution may differ between libraries.
    std::mt19937 rng(20090702);
    for (int trial = 0; trial < 400; ++trial) {
        // The expensive cases are rationed: 40 trials with four jokers, 120 with three, and the
        // remaining 240 with one or two.
        const int jokers = trial < 40 ? 4 : (trial < 160 ? 3 : 1 + static_cast<int>(rng() % 2));
        const int size = 2 + static_cast<int>(rng() % 2);
        // Twelve pairs cover every rank from 3 to A in 24 cards, while nine triples already fill
        // the 27 cards that the arrays hold. The next line then draws n from 2 up to this limit.
        const int maxN = size == 2 ? 12 : 9;
        const int n = 2 + static_cast<int>(rng() % (maxN - 1));
        std::vector<uint8_t> play = RunWithJokers(rng, size, n, std::min(jokers, size * n));
        // Now and then spoil the run: move a card to another rank or a 2.
        if (rng() % 4 == 0) {
            // A joker drawn here is left alone, so spoiling the run never changes the joker count.
            const size_t at = rng() % play.size();
            if (!CardAnalyser::IsJoker(play[at]))
                play[at] = rng() % 3 == 0 ? C(2) : C(static_cast<uint8_t>(1 + rng() % 13));
        }
        const HandType wanted = static_cast<HandType>(rng() % 3 == 0 ? 0 : 4 + rng() % 2);
        ExpectSameChoice(play, wanted);
        if (HasFatalFailure())
            return;
    }
}

TEST(JokerSearch, random_joker_hands_match_the_enumeration)
{
    std::mt19937 rng(1036);
    std::vector<uint8_t> deck;
    // Two full decks, so a play can hold the same card byte twice. The jokers in them are skipped
    // when the naturals are drawn and added separately below.
    for (int d = 0; d < 2; ++d)
        for (uint8_t b = 1; b <= 54; ++b)
            deck.push_back(b);
    for (int trial = 0; trial < 300; ++trial) {
        std::shuffle(deck.begin(), deck.end(), rng);
        const int jokers = 1 + static_cast<int>(rng() % 3);
        const int naturals = 3 + static_cast<int>(rng() % 10);
        std::vector<uint8_t> play;
        for (uint8_t b : deck) {
            if (static_cast<int>(play.size()) == naturals)
                break;
            if (!CardAnalyser::IsJoker(b))
                play.push_back(b);
        }
        // Alternates the two kinds, so three jokers are SJ, BJ, SJ, and neither kind exceeds the
        // two that two decks contain.
        for (int k = 0; k < jokers; ++k)
            play.push_back(k % 2 ? BJ : SJ);
        ExpectSameChoice(play, static_cast<HandType>(rng() % 6));
        if (HasFatalFailure())
            return;
    }
}

TEST(JokerSearch, bad_joker_counts_find_nothing)
{
    const std::vector<uint8_t> play = {C(5), C(5, 2), C(6), SJ};
    const JokerMap jokers{{53, 0, 0, 0, 0, 0, 0, 0}};
    // 0, 5 and -1 lie outside the allowed 1 to 4, while 2 is a legal count that disagrees with the
    // single joker in the play. Each must give an invalid type and an untouched map.
    for (int count : {0, 5, -1, 2}) {
        const JokerCandidate c = CardAnalyser::ClassifyWithJokers(play.data(), 4, count, jokers, HT_NONE);
        EXPECT_EQ(c.type, HT_INVALID) << count;
        EXPECT_EQ(c.map, JokerMap{}) << count;
    }
    // Five jokers (impossible with two decks) leave a slot no substitute fills.
    Array27 five = Hand({C(5), C(5, 2), SJ, SJ, BJ, BJ, SJ, C(8), C(8, 2), C(9)});
    HandInfo info;
    // Five natural cards and five jokers, while a joker map has eight bytes and so room for four
    // jokers. The call must end in HT_INVALID, here also without a map to fill.
    CardAnalyser::ClassifyHand(info, five.data(), 10, HT_NONE, nullptr);
    EXPECT_EQ(info.type, HT_INVALID);
}

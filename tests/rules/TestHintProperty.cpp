// Over many random two-deck deals: every hint offered against a last play
// is a play the check accepts, made of the hand's own cards, never offered
// twice; and the card rules stay inside the 27 bytes they are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "rules/CardAnalyser.h"
#include "tests/rules/CardTestUtil.h"

using namespace cards;

namespace {

// The 108 cards of two decks, dealt from without putting back.
class Shoe {
public:
    // Keeps a reference to the generator, so the generator must outlive the shoe, and each draw
    // advances the caller's random sequence.
    explicit Shoe(std::mt19937& rng) : m_rng(rng)
    {
        // Bytes 1 to 54 are the distinct cards, the last two being the jokers; two copies of each
        // make 108.
        for (int b = 1; b <= 54; ++b)
            m_left[b] = 2;
    }

    // The other draws go through here, which keeps the stock and the cards handed out in step.
    // When no copy is left, neither the stock nor the output changes.
    bool TakeByte(uint8_t b, std::vector<uint8_t>& into)
    {
        if (m_left[b] == 0)
            return false;
        --m_left[b];
        into.push_back(b);
        return true;
    }

    // n cards of a rank number, any suits; false (nothing taken) when short.
    bool TakeRank(uint8_t rank, int n, std::vector<uint8_t>& into)
    {
        int have = 0;
        for (int s = 1; s <= 4; ++s)
            have += m_left[C(rank, s)];
        // Must come before the drawing loop, which retries until n cards are found and would never
        // end if fewer were left.
        if (have < n)
            return false;
        // A suit is drawn at random, and n falls only when that suit still has a copy; a sold-out
        // suit just costs another try.
        while (n > 0) {
            const uint8_t b = C(rank, static_cast<int>(m_rng() % 4) + 1);
            if (TakeByte(b, into))
                --n;
        }
        return true;
    }

    bool TakeJokers(int n, std::vector<uint8_t>& into)
    {
        // The same guard as for ranks: without it the loop below could not finish once the jokers
        // run out.
        if (m_left[SJ] + m_left[BJ] < n)
            return false;
        while (n > 0)
            if (TakeByte(m_rng() % 2 ? SJ : BJ, into))
                --n;
        return true;
    }

    // Lists the remaining copies one by one before shuffling, so a card with two copies left is
    // twice as likely to come up as one with a single copy. It takes fewer than n cards when the
    // shoe runs short.
    void TakeAny(int n, std::vector<uint8_t>& into)
    {
        std::vector<uint8_t> rest;
        for (int b = 1; b <= 54; ++b)
            for (int k = 0; k < m_left[b]; ++k)
                rest.push_back(static_cast<uint8_t>(b));
        std::shuffle(rest.begin(), rest.end(), m_rng);
        for (int i = 0; i < n && i < static_cast<int>(rest.size()); ++i)
            TakeByte(rest[i], into);
    }

    int Jokers() const { return m_left[SJ] + m_left[BJ]; }

private:
    std::mt19937& m_rng;
    // Copies left, indexed directly by card byte; slot 0 is no card and stays at zero.
    int m_left[55] = {};
};

// Turns a position in run order into a rank number: 0 gives 3, 10 gives 13 (king) and 11 gives the
// ace, whose rank number 1 would otherwise break the sequence.
uint8_t RunRank(int index)
{
    return index == 11 ? A : static_cast<uint8_t>(index + 3);
}

// Both ends are included.
int Pick(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Cards meant as a play of the given type (the classification decides what
// they really are).
std::vector<uint8_t> MakePlay(std::mt19937& rng, Shoe& shoe, HandType type)
{
    std::vector<uint8_t> v;
    // One play in three gets 1 to 4 jokers. The number is drawn up front, also for types that make
    // no use of it.
    const int jokers = Pick(rng, 0, 2) == 0 ? Pick(rng, 1, 4) : 0;
    switch (type) {
    case HT_ONE:
        shoe.TakeAny(1, v);
        break;
    case HT_TWO:
    case HT_THREE: {
        const int n = type == HT_TWO ? 2 : 3;
        // Capped so that the count of natural cards, n - j, cannot go negative; with three or four
        // jokers a pair becomes two jokers and nothing else.
        const int j = std::min(jokers, n);
        if (shoe.TakeJokers(j, v))
            shoe.TakeRank(static_cast<uint8_t>(Pick(rng, 1, 13)), n - j, v);
        break;
    }
    case HT_TWOSTR:
    case HT_THREESTR: {
        const int per = type == HT_TWOSTR ? 2 : 3;
        const int n = Pick(rng, 2, per == 2 ? 6 : 4);
        // The upper bound keeps the run from passing the ace: four ranks may start no later than
        // position 8, which gives J-Q-K-A.
        const int low = Pick(rng, 0, 12 - n);
        for (int r = low; r < low + n; ++r)
            shoe.TakeRank(RunRank(r), per, v);
        // Jokers replace cards here and do not lengthen the run. The shuffle decides which cards
        // are cut from the end, so three pairs with two jokers become four natural cards and two
        // jokers. The cut cards do not return to the shoe and cannot turn up in the hand later.
        if (jokers > 0 && !v.empty()) {
            std::shuffle(v.begin(), v.end(), rng);
            const int j = std::min<int>({jokers, static_cast<int>(v.size()), shoe.Jokers()});
            v.resize(v.size() - j);
            shoe.TakeJokers(j, v);
        }
        break;
    }
    // At most one joker is used, and it takes the place of the king, because a second one would
    // stop the play from being a 5-10-K.
    case HT_K105:
        shoe.TakeRank(5, 1, v);
        shoe.TakeRank(10, 1, v);
        if (jokers > 0)
            shoe.TakeJokers(1, v);
        else
            shoe.TakeRank(K, 1, v);
        break;
    case HT_BOMB:
        shoe.TakeRank(static_cast<uint8_t>(Pick(rng, 1, 13)), Pick(rng, 4, 6), v);
        // Jokers come on top of the 4 to 6 natural cards, so this bomb can reach ten cards.
        shoe.TakeJokers(std::min(jokers, shoe.Jokers()), v);
        break;
    case HT_BOMBSTR: {
        const int n = Pick(rng, 2, 3);
        const int low = Pick(rng, 0, 12 - n);
        // The group size is drawn anew for each rank, which yields runs of uneven width, such as
        // 4, 6 and 5 cards.
        for (int r = low; r < low + n; ++r)
            shoe.TakeRank(RunRank(r), Pick(rng, 4, 6), v);
        break;
    }
    case HT_7XI:
        shoe.TakeRank(static_cast<uint8_t>(Pick(rng, 1, 13)), 7, v);
        break;
    case HT_8XI:
        shoe.TakeRank(static_cast<uint8_t>(Pick(rng, 1, 13)), 8, v);
        break;
    // Serves HT_KINGBOMB, the one playable type without a case of its own.
    default:
        shoe.TakeJokers(4, v);
        break;
    }
    return v;
}

// A hand rich in what the hints look for: the jokers and whole ranks,
// often next to each other; or a plain random deal.
std::vector<uint8_t> MakeHand(std::mt19937& rng, Shoe& shoe)
{
    std::vector<uint8_t> hand;
    // Three hands in four are full; the rest have 1 to 27 cards.
    const int size = Pick(rng, 0, 3) == 0 ? Pick(rng, 1, 27) : 27;
    if (Pick(rng, 0, 1) == 0) {
        shoe.TakeJokers(std::min(shoe.Jokers(), Pick(rng, 0, 4)), hand);
        const int low = Pick(rng, 0, 9);
        // Stops unless there is room for eight more cards, the largest group a turn can add, so
        // these groups cannot push the hand past its size.
        for (int r = low; r < low + 4 && static_cast<int>(hand.size()) + 8 <= size; ++r)
            shoe.TakeRank(RunRank(r), Pick(rng, 1, 8), hand);
        if (Pick(rng, 0, 2) == 0)
            shoe.TakeRank(2, Pick(rng, 1, 8), hand);
    }
    // The jokers and 2s are added without a check for room, so a small hand can overshoot and is
    // cut here. This must happen before the fill below, which needs a count that is not negative.
    if (static_cast<int>(hand.size()) > size)
        hand.resize(size);
    shoe.TakeAny(size - static_cast<int>(hand.size()), hand);
    return hand;
}

// Counts copies as well as card values: on sorted ranges std::includes needs two equal cards in
// the hand to cover two in the hint. Both vectors are copies, so sorting leaves the caller's order
// alone.
bool IsSubMultiset(std::vector<uint8_t> part, std::vector<uint8_t> whole)
{
    std::sort(part.begin(), part.end());
    std::sort(whole.begin(), whole.end());
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

} // namespace

TEST(HintProperty, every_hint_is_a_play_the_check_accepts)
{
    // A fixed seed makes a failure repeatable with the same standard library; distributions and
    // shuffles may give other deals with a different one.
    std::mt19937 rng(27108);
    int hinted = 0, checked = 0;
    int byType[12] = {};
    for (int deal = 0; deal < 6000; ++deal) {
        // Play and hand come from the same new shoe, so together they cannot hold more than two
        // copies of a card.
        Shoe shoe(rng);
        const HandType meant = static_cast<HandType>(Pick(rng, HT_ONE, HT_KINGBOMB));
        std::vector<uint8_t> play = MakePlay(rng, shoe, meant);
        if (play.empty())
            continue;
        // The type a player declares is a reading of the play: its best one,
        // or the one asked for by the play before it.
        Array27 reading = Hand(play);
        HandInfo info;
        // Half of the deals ask for the meant type, so jokers can produce a declared type below
        // the best reading, such as a pair run where a triple run was possible.
        const HandType wanted = static_cast<HandType>(Pick(rng, 0, 1) ? HT_NONE : meant);
        CardAnalyser::ClassifyHand(info, reading.data(), static_cast<int>(play.size()), wanted, nullptr);
        if (info.type == HT_INVALID || info.type == HT_NONE)
            continue;
        const HandType declared = info.type;
        const std::vector<uint8_t> hand = MakeHand(rng, shoe);

        CardAnalyser analyser;
        const Array27 handCards = Hand(hand);
        // The hand has to be analysed first; the hints and the lead play below are both asked of
        // this same analyser.
        analyser.AnalyseHand(handCards.data());
        Array27 last = Hand(play);
        CardGroupList hints;
        const bool any = analyser.FindHints(last.data(), declared, hints);
        // The return value and the list must agree, so callers may test either.
        ASSERT_EQ(any, !hints.empty());
        if (any)
            ++hinted;
        ++byType[declared];

        std::vector<std::vector<uint8_t>> seen;
        for (const CardGroup& hint : hints) {
            ASSERT_FALSE(hint.cards.empty());
            ASSERT_EQ(hint.count, hint.cards.size());
            ASSERT_TRUE(IsSubMultiset(hint.cards, hand))
                << "hint " << Show(hint.cards) << " hand " << Show(hand);
            // Sorted before comparing, so the same cards in another order count as a repeat. The
            // hint itself stays as offered for the messages.
            std::vector<uint8_t> sorted = hint.cards;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(std::count(seen.begin(), seen.end(), sorted), 0)
                << "repeated hint " << Show(hint.cards);
            seen.push_back(sorted);

            // New copies for each hint, because the check sorts both arrays. The declared type is
            // the one given to FindHints, so both judge the same situation.
            Array27 lastAgain = Hand(play);
            Array27 selection = Hand(hint.cards);
            HandType out = HT_INVALID;
            JokerMap map{};
            ASSERT_TRUE(CardAnalyser::CheckPlay(lastAgain.data(), selection.data(), declared, out,
                                                false, &map))
                << "hint " << Show(hint.cards) << " refused on " << Show(play) << " declared "
                << declared << ", hand " << Show(hand);
            ++checked;
        }

        // The lead hint is always a play of its own.
        CardGroupList lead;
        // With a free lead the empty last play is ignored, so the first suggestion has to be valid
        // by itself.
        if (analyser.FindLeadPlay(lead)) {
            Array27 nothing{};
            Array27 selection = Hand(lead.at(0).cards);
            HandType out = HT_NONE;
            ASSERT_TRUE(CardAnalyser::CheckPlay(nothing.data(), selection.data(), HT_NONE, out, true,
                                                nullptr))
                << Show(lead.at(0).cards);
        }
    }
    // The deals must reach every type of last play and yield hints.
    for (int t = HT_ONE; t <= HT_KINGBOMB; ++t)
        EXPECT_GT(byType[t], 20) << "last type " << t;
    // Lower bounds on the work done: without them the test would also pass if no hint were ever
    // offered.
    EXPECT_GT(hinted, 1000);
    EXPECT_GT(checked, 10000);
}

namespace {

constexpr int kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// 27 card bytes with guard bytes on both sides.
struct Guarded {
    // 16 guard bytes, 27 cards and 16 guard bytes again, 59 in total, so the cards start at offset
    // 16 and the rear guard at 43.
    uint8_t bytes[kGuard + 27 + kGuard];

    explicit Guarded(const Array27& cards)
    {
        std::fill(std::begin(bytes), std::end(bytes), kGuardByte);
        std::copy(cards.begin(), cards.end(), bytes + kGuard);
    }
    uint8_t* cards() { return bytes + kGuard; }
    // Detects writes up to 16 bytes outside the cards on either side. A stray read leaves no trace
    // here, which is why the tests also use exact heap blocks.
    bool GuardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[i] != kGuardByte || bytes[kGuard + 27 + i] != kGuardByte)
                return false;
        return true;
    }
};

// A heap block of exactly 27 bytes: AddressSanitizer stops any read past it.
std::unique_ptr<uint8_t[]> Exact27(const Array27& cards)
{
    std::unique_ptr<uint8_t[]> p(new uint8_t[27]);
    std::copy(cards.begin(), cards.end(), p.get());
    return p;
}

// The modes run from arbitrary bytes, through values just around the card range (0 to 56), to real
// cards. Slots from n on stay 0, so short and empty hands occur too.
Array27 RandomBytes(std::mt19937& rng)
{
    Array27 a{};
    const int mode = Pick(rng, 0, 3);
    const int n = Pick(rng, 0, 27);
    for (int i = 0; i < n; ++i) {
        if (mode == 0)
            a[i] = static_cast<uint8_t>(rng()); // anything a message may hold
        else if (mode == 1)
            a[i] = static_cast<uint8_t>(Pick(rng, 0, 56));
        else
            a[i] = static_cast<uint8_t>(Pick(rng, 1, 54));
    }
    // Overwrites the cards drawn above. Three slots in a row share a rank and each fifth slot
    // becomes a joker: 3 3 3 4 joker 4 and so on, which leads into the run and joker searches far
    // more often than random cards do.
    if (mode == 3) // a run-like block with jokers
        for (int i = 0; i < n; ++i)
            a[i] = i % 5 == 4 ? SJ : C(RunRank(i / 3 % 12), i % 4 + 1);
    return a;
}

} // namespace

TEST(HintProperty, classification_stays_inside_its_27_bytes)
{
    std::mt19937 rng(55);
    // Mixes plausible lengths with ones beyond the array and below zero.
    const int lengths[] = {0, 1, 3, 4, 8, 12, 24, 26, 27, 28, 64, 255, 100000, -1, -27};
    for (int trial = 0; trial < 3000; ++trial) {
        const Array27 cards = RandomBytes(rng);
        const int len = trial % 3 == 0 ? CardAnalyser::CountCards(cards.data(), 27)
                                       : lengths[trial % std::size(lengths)];
        // Reaches past the playable types at both ends, so unknown requests are covered as well.
        const HandType wanted = static_cast<HandType>(Pick(rng, -2, 12));

        Guarded g(cards);
        HandInfo info;
        JokerMap map{};
        CardAnalyser::ClassifyHand(info, g.cards(), len, wanted, &map);
        ASSERT_TRUE(g.GuardsIntact()) << "len " << len;
        // The reported count stays within 0 to 27 whatever length was passed in.
        ASSERT_GE(info.count, 0);
        ASSERT_LE(info.count, 27);

        // The same input again on an exact block, this time to catch reads. ClassifyHand sorts it,
        // so the helpers that follow see the sorted bytes; their results are dropped because only
        // their memory use is under test.
        auto exact = Exact27(cards);
        CardAnalyser::ClassifyHand(info, exact.get(), len, wanted, &map);
        uint8_t k = 0, w = 0;
        (void)CardAnalyser::IsBombRun(k, w, exact.get(), len);
        (void)CardAnalyser::IsPairRun(exact.get(), len);
        (void)CardAnalyser::IsTripleRun(exact.get(), len);
        (void)CardAnalyser::IsSameRankWithJokers(k, exact.get(), len);
        (void)CardAnalyser::CountCards(exact.get(), len);
        (void)CardAnalyser::AllJokers(exact.get(), len);
        (void)CardAnalyser::CollectJokers(exact.get(), len, &map);
        // Drawn without regard to the jokers really present and reaching beyond 0 to 4, so the
        // search must cope with a count that does not match the cards.
        const int jokers = Pick(rng, -1, 5);
        (void)CardAnalyser::ClassifyWithJokers(exact.get(), len, jokers, map, wanted);

        Guarded arranged(cards);
        CardAnalyser::ArrangeByGroups(arranged.cards(), len);
        ASSERT_TRUE(arranged.GuardsIntact());
        // Compared over the full 27 bytes, not just the first len, so a byte lost from or changed
        // in the tail would show too.
        if (len >= 2 && len <= 27) {
            // Nothing is lost: the same bytes, in display order.
            std::vector<uint8_t> before(cards.begin(), cards.end());
            std::vector<uint8_t> after(arranged.cards(), arranged.cards() + 27);
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            ASSERT_EQ(after, before);
        }
    }
}

TEST(HintProperty, play_check_and_hints_stay_inside_27_bytes)
{
    std::mt19937 rng(1036);
    for (int trial = 0; trial < 2000; ++trial) {
        const Array27 lastCards = RandomBytes(rng);
        const Array27 newCards = RandomBytes(rng);
        const Array27 handCards = RandomBytes(rng);
        const HandType type = static_cast<HandType>(Pick(rng, -2, 12));

        // Both arrays are guarded because the check sorts both of them.
        Guarded last(lastCards), sel(newCards);
        HandType out = HT_NONE;
        JokerMap map{};
        (void)CardAnalyser::CheckPlay(last.cards(), sel.cards(), type, out, Pick(rng, 0, 1) == 1, &map);
        ASSERT_TRUE(last.GuardsIntact());
        ASSERT_TRUE(sel.GuardsIntact());

        // Exact blocks cover the reading side. The analyser gets arbitrary bytes as a hand, so the
        // hints may make little sense, but their counts must still match their cards.
        auto exactLast = Exact27(lastCards);
        auto exactHand = Exact27(handCards);
        CardAnalyser analyser;
        analyser.AnalyseHand(exactHand.get());
        CardGroupList hints;
        (void)analyser.FindHints(exactLast.get(), type, hints);
        for (const CardGroup& h : hints)
            ASSERT_EQ(h.count, h.cards.size());
        (void)analyser.FindLeadPlay(hints);
        int ranks = 0, width = 0, keyRank = 0;
        CardAnalyser::GetBombRunShape(exactLast.get(), ranks, width, keyRank);
        // Declares the same bytes as one type after another, so each search has to handle a last
        // play that does not fit its type. A new guarded copy per type gives them all the same
        // starting order.
        for (int t = HT_ONE; t <= HT_8XI; ++t) {
            Guarded again(lastCards);
            (void)analyser.FindHints(again.cards(), static_cast<HandType>(t), hints);
            ASSERT_TRUE(again.GuardsIntact());
        }
    }
}

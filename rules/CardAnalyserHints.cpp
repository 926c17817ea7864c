// Hand analysis into groups of equal rank, the lead hint, and the hint
// search for every play of the own hand that may follow the last play.
#include "rules/CardAnalyser.h"
#include "rules/CardInfo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

namespace {

// Rank numbers in ascending rank value: 3, 4, ..., K, A, 2.
constexpr uint8_t kRankOrder[13] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2};

// Takes a card byte or a rank number alike, because the rank numbers 1 to 13 are also the first
// thirteen card bytes. A joker record's rank does not work here: 14 would be read as the card byte
// of an ace.
int Value(uint8_t card)
{
    return CardAnalyser::CardRankValue(card);
}

int JokersIn(const std::vector<uint8_t>& cards)
{
    return static_cast<int>(std::count_if(cards.begin(), cards.end(), CardAnalyser::IsJoker));
}

CardGroup Record(uint8_t rank, uint8_t suit, std::vector<uint8_t> cards)
{
    CardGroup g;
    g.rank = rank;
    g.suit = suit;
    // Must be read before the move in the next statement takes the vector's contents.
    g.count = static_cast<uint8_t>(cards.size());
    g.cards = std::move(cards);
    return g;
}

// The two lists must be different objects, because a vector cannot insert a range of its own
// elements into itself.
void AppendAll(CardGroupList& out, const CardGroupList& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// Several searches can reach the same cards (jokers standing for different
// ranks, or the two decks' equal bytes); the game selects cards by byte, so
// such a hint would only be the same play offered again.
void DropRepeatedHints(CardGroupList& list)
{
    std::unordered_set<std::string> seen;
    CardGroupList kept;
    kept.reserve(list.size());
    for (CardGroup& g : list) {
        // The key is a sorted copy, so two hints with the same bytes in a different order match,
        // while the hint itself keeps its card order.
        std::string key(g.cards.begin(), g.cards.end());
        std::sort(key.begin(), key.end());
        // The insert succeeds for the first hint with these bytes, so the earliest one survives
        // with its rank and suit, and the order of the list is preserved.
        if (seen.insert(std::move(key)).second)
            kept.push_back(std::move(g));
    }
    list = std::move(kept);
}

} // namespace

// -- Analysis ------------------------------------------------------------------------

void CardAnalyser::AnalyseHand(const uint8_t* hand)
{
    // The lists are filled by appending, so a second call without this reset would mix two hands.
    for (CardGroupList& list : m_groups)
        list.clear();
    m_fiveTenKings.clear();
    m_jokers.clear();

    CardInfo info[kHandCards];
    for (int i = 0; i < kHandCards; ++i)
        info[i].DecodeCard(hand[i]);

    // Small jokers are stored before big ones. The searches spend jokers from the front of the
    // list, so a small joker is used up first.
    for (uint8_t jokerValue : {uint8_t(14), uint8_t(15)})
        for (int i = 0; i < kHandCards; ++i)
            if (info[i].value == jokerValue)
                m_jokers.push_back(Record(jokerValue, 0, {hand[i]}));

    // Visiting ranks in ascending value keeps each size list ascending, which FindLeadPlay relies
    // on when it takes a front element. A rank goes into one list, at index size minus one: three
    // 9s land in m_groups[2] and nowhere else.
    for (uint8_t rank : kRankOrder) {
        std::vector<uint8_t> found;
        for (int i = 0; i < kHandCards; ++i) {
            if (info[i].value != rank)
                continue;
            found.push_back(hand[i]);
            // Fives, tens and kings are also recorded card by card, since a five-ten-king depends
            // on the suit of each card and the rank groups store suit 0.
            if (rank == 5 || rank == 10 || rank == 13)
                m_fiveTenKings.push_back(Record(rank, info[i].suit, {hand[i]}));
        }
        // Two decks hold at most eight cards of a rank.
        if (!found.empty() && found.size() <= 8)
            m_groups[found.size() - 1].push_back(Record(rank, 0, std::move(found)));
    }
}

// Reads the groups left by AnalyseHand, which must have run on the current hand. The result is one
// whole group, so a lowest rank held twice is led as a pair and not split.
bool CardAnalyser::FindLeadPlay(CardGroupList& out) const
{
    out.clear();
    // Ranks are distinct across the lists, so the lowest rank among the
    // singles, pairs and triples is one minimum.
    const CardGroup* lowest = nullptr;
    for (int k = 0; k < 3; ++k)
        for (const CardGroup& g : m_groups[k])
            if (!lowest || Value(g.rank) < Value(lowest->rank))
                lowest = &g;
    // Reached without a candidate only if no rank is held one to three times. Size then counts
    // before rank: four aces are led ahead of five 3s.
    for (int k = 3; k < 8 && !lowest; ++k)
        if (!m_groups[k].empty())
            lowest = &m_groups[k].front();
    if (!lowest && !m_jokers.empty())
        lowest = &m_jokers.front();
    if (!lowest)
        return false;
    out.push_back(*lowest);
    return true;
}

// -- Same-type searches ----------------------------------------------------------------

void CardAnalyser::FindSingles(uint8_t minKey, CardGroupList& out) const
{
    // Goes through the sizes in ascending order, so true singles come before cards broken out of
    // pairs and larger groups. Jokers are not in m_groups and are therefore not offered.
    out.clear();
    const int floor = Value(minKey);
    for (const CardGroupList& list : m_groups)
        for (const CardGroup& g : list)
            if (Value(g.rank) > floor)
                out.push_back(Record(g.rank, 0, {g.cards[0]}));
}

void CardAnalyser::FindPairs(uint8_t minKey, CardGroupList& out) const
{
    out.clear();
    const int floor = Value(minKey);
    // Index 1 is the list of pairs, so each group from here on has the two cards that are read.
    for (int k = 1; k < 8; ++k)
        for (const CardGroup& g : m_groups[k])
            if (Value(g.cards[0]) > floor)
                out.push_back(Record(g.cards[0], 0, {g.cards[0], g.cards[1]}));
    if (m_jokers.empty())
        return;
    const uint8_t joker = m_jokers[0].cards[0];
    // A joker completes lone cards only; a rank held twice or more has already given its natural
    // pair above.
    for (const CardGroup& g : m_groups[0])
        if (Value(g.cards[0]) > floor)
            out.push_back(Record(g.cards[0], 0, {g.cards[0], joker}));
    OrderByJokerCount(out);
}

void CardAnalyser::FindTriples(uint8_t minKey, CardGroupList& out) const
{
    out.clear();
    const int floor = Value(minKey);
    for (int k = 2; k < 8; ++k)
        for (const CardGroup& g : m_groups[k])
            if (Value(g.cards[0]) > floor)
                out.push_back(Record(g.cards[0], 0, {g.cards[0], g.cards[1], g.cards[2]}));
    const int jokers = JokerCount();
    if (jokers >= 1) {
        const uint8_t first = m_jokers[0].cards[0];
        // Pairs take one joker here and lone cards take two below, so each rank is completed with
        // the fewest jokers it needs.
        for (const CardGroup& g : m_groups[1])
            if (Value(g.cards[0]) > floor)
                out.push_back(Record(g.cards[0], 0, {g.cards[0], g.cards[1], first}));
    }
    if (jokers >= 2) {
        const uint8_t first = m_jokers[0].cards[0], second = m_jokers[1].cards[0];
        for (const CardGroup& g : m_groups[0])
            if (Value(g.cards[0]) > floor)
                out.push_back(Record(g.cards[0], 0, {g.cards[0], first, second}));
    }
    if (jokers >= 1)
        OrderByJokerCount(out);
}

void CardAnalyser::Find510K(int minSuit, CardGroupList& out) const
{
    Collect510K(minSuit, SIZE_MAX, out);
}

// The plain types take only the first five-ten-king; a hand of eight 5s,
// 10s and Ks would otherwise build hundreds to keep one.
void CardAnalyser::Collect510K(int minSuit, size_t limit, CardGroupList& out) const
{
    out.clear();
    std::vector<const CardGroup*> fives, tens, kings;
    for (const CardGroup& g : m_fiveTenKings) {
        if (g.rank == 5)
            fives.push_back(&g);
        else if (g.rank == 10)
            tens.push_back(&g);
        else if (g.rank == 13)
            kings.push_back(&g);
    }
    // Suit 0 marks a mixed five-ten-king. A minSuit of -1 lets mixed ones through, 0 demands a
    // common suit, and a higher value demands a higher suit. Once the limit is reached the loops
    // run on but add nothing.
    auto offer = [&](uint8_t a, uint8_t b, uint8_t c, int suit) {
        if (suit > minSuit && out.size() < limit)
            out.push_back(Record(0, static_cast<uint8_t>(suit), {a, b, c}));
    };
    // With a joker in the play the two natural cards decide the suit, in line with Is510K, which
    // skips cards of suit 0.
    auto common = [](const CardGroup* a, const CardGroup* b) { return a->suit == b->suit ? a->suit : 0; };

    // Natural combinations are offered before those with a joker, so a limit of 1 spends no joker
    // when a 5, a 10 and a K are all held.
    for (const CardGroup* k : kings)
        for (const CardGroup* t : tens)
            for (const CardGroup* f : fives)
                offer(k->cards[0], t->cards[0], f->cards[0],
                      k->suit == t->suit && t->suit == f->suit ? k->suit : 0);
    if (m_jokers.empty())
        return;
    // One joker at most is used, because Is510K rejects a play with two. The three loops below let
    // it stand for the 5, the 10 and the K in turn.
    const uint8_t joker = m_jokers[0].cards[0];
    for (const CardGroup* k : kings)
        for (const CardGroup* t : tens)
            offer(k->cards[0], t->cards[0], joker, common(k, t));
    for (const CardGroup* k : kings)
        for (const CardGroup* f : fives)
            offer(k->cards[0], joker, f->cards[0], common(k, f));
    for (const CardGroup* t : tens)
        for (const CardGroup* f : fives)
            offer(joker, t->cards[0], f->cards[0], common(t, f));
}

// Adds the whole joker holding to each rank group, never a part of it. With two jokers and minSize
// 5, three of a rank make 5 cards and must outrank minKey, while four of a rank make 6 and pass at
// any rank. Eight cards and four jokers give 12, the longest bomb IsBomb accepts.
void CardAnalyser::FindJokerBombs(uint8_t minKey, int minSize, CardGroupList& out) const
{
    out.clear();
    const int jokers = JokerCount();
    if (jokers == 0 || minSize < 4)
        return;
    const int floor = Value(minKey);
    for (int k = 1; k <= 8; ++k) {
        const int size = k + jokers;
        if (size < minSize)
            continue;
        for (const CardGroup& g : m_groups[k - 1]) {
            if (size == minSize && Value(g.rank) <= floor)
                continue;
            std::vector<uint8_t> cards = g.cards;
            for (const CardGroup& j : m_jokers)
                cards.push_back(j.cards[0]);
            out.push_back(Record(g.rank, 0, std::move(cards)));
        }
    }
}

void CardAnalyser::OrderByJokerCount(CardGroupList& list)
{
    // The sort has to be stable: hints with equal joker counts keep the order in which the search
    // found them.
    std::stable_sort(list.begin(), list.end(), [](const CardGroup& a, const CardGroup& b) {
        return JokersIn(a.cards) < JokersIn(b.cards);
    });
}

// -- The hint list -------------------------------------------------------------------------

void CardAnalyser::AppendSevens(int minValue, CardGroupList& out) const
{
    // minValue is a rank value such as 103 for a 3, not a card byte, so 0 admits every seven of a
    // kind.
    for (const CardGroup& g : m_groups[6])
        if (Value(g.rank) > minValue)
            out.push_back(g);
}

void CardAnalyser::AppendEights(int minValue, CardGroupList& out) const
{
    for (const CardGroup& g : m_groups[7])
        if (Value(g.rank) > minValue)
            out.push_back(g);
}

void CardAnalyser::AppendFourJokers(CardGroupList& out) const
{
    if (JokerCount() != 4)
        return;
    std::vector<uint8_t> cards;
    for (const CardGroup& j : m_jokers)
        cards.push_back(j.cards[0]);
    out.push_back(Record(15, 0, std::move(cards)));
}

// Natural bombs of 4 to 6, bombs completed with jokers, sevens, eights and
// the four jokers: everything stronger than a five-ten-king.
void CardAnalyser::AppendBombsAndUp(CardGroupList& out) const
{
    for (int k = 3; k <= 5; ++k)
        AppendAll(out, m_groups[k]);
    // FindJokerBombs clears its output first, so it needs a list of its own; passing out directly
    // would erase the hints gathered so far.
    CardGroupList found;
    FindJokerBombs(0, 4, found);
    AppendAll(out, found);
    AppendSevens(0, out);
    AppendEights(0, out);
    AppendFourJokers(out);
}

// Needs AnalyseHand to have run on the own hand. lastType selects the searches, while ClassifyHand
// supplies the key card, count and suit to beat. ClassifyHand sorts its input, so the caller's
// lastCards are reordered in place.
bool CardAnalyser::FindHints(uint8_t* lastCards, HandType lastType, CardGroupList& out) const
{
    out.clear();
    HandInfo last;
    ClassifyHand(last, lastCards, CountCards(lastCards, kHandCards), HT_NONE, nullptr);
    const uint8_t lastKey = last.KeyCard();
    const int f = Value(lastKey);

    CardGroupList found;
    switch (lastType) {
    case HT_ONE:
    case HT_TWO:
    case HT_THREE:
    case HT_TWOSTR:
    case HT_THREESTR:
        if (lastType == HT_ONE)
            FindSingles(lastKey, found);
        else if (lastType == HT_TWO)
            FindPairs(lastKey, found);
        else if (lastType == HT_THREE)
            FindTriples(lastKey, found);
        else if (lastType == HT_TWOSTR)
            FindPairRuns(lastKey, last.count, found);
        else
            FindTripleRuns(lastKey, last.count, found);
        AppendAll(out, found);
        // This search clears found as well, so the same-type hints must be appended before it
        // runs.
        Collect510K(-1, 1, found);
        AppendAll(out, found);
        AppendBombsAndUp(out);
        break;
    case HT_K105:
        // The comparison is strict: a mixed last play has suit 0 and is followed by suited ones,
        // and a suited one needs a higher suit.
        Find510K(last.KeySuit(), found);
        AppendAll(out, found);
        AppendBombsAndUp(out);
        break;
    case HT_BOMB:
        // More cards beat fewer, and rank decides at equal size. Against four 9s, four 10s and
        // five 3s are offered but four 8s are not.
        for (int k = 3; k <= 5; ++k)
            for (const CardGroup& g : m_groups[k])
                if (g.count > last.count || (g.count == last.count && Value(g.rank) > f))
                    out.push_back(g);
        FindJokerBombs(lastKey, last.count, found);
        AppendAll(out, found);
        AppendSevens(0, out);
        AppendEights(0, out);
        AppendFourJokers(out);
        break;
    case HT_BOMBSTR: {
        int ranks = 0, width = 0, keyRank = 0;
        GetBombRunShape(lastCards, ranks, width, keyRank);
        std::vector<BombRunCandidate> runs;
        FindBombRuns(runs);
        for (BombRunCandidate& run : runs) {
            // Total cards decide first, then the widest group, then the rank of that group.
            // Against four 5s with five 6s, four 6s with five 7s has the same 9 cards and width 5
            // but wins on 7 over 6. Against three groups of four, two groups of six tie at 12
            // cards and win on width.
            const bool beats =
                run.total > last.count ||
                (run.total == last.count &&
                 (run.widest > width ||
                  (run.widest == width &&
                   Value(run.widestRank) > Value(static_cast<uint8_t>(keyRank)))));
            if (beats)
                out.push_back(Record(run.widestRank, 0, std::move(run.cards)));
        }
        // No sevens here: a seven of a kind does not beat a bomb run, and
        // every hint must be a play the check accepts.
        AppendEights(0, out);
        AppendFourJokers(out);
        break;
    }
    case HT_7XI:
        // Sevens must outrank the last play, whereas an eight of a kind follows at any rank.
        AppendSevens(f, out);
        AppendEights(0, out);
        AppendFourJokers(out);
        break;
    case HT_8XI:
        AppendEights(f, out);
        AppendFourJokers(out);
        break;
    default:
        // A free lead is hinted by FindLeadPlay; nothing follows four jokers.
        return false;
    }
    DropRepeatedHints(out);
    return !out.empty();
}

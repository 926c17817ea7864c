// Run searches for the hints: pair runs and triple runs that jokers may
// complete, and the bomb runs of the hand's groups of four or more.
#include "rules/CardAnalyser.h"

#include <algorithm>

namespace {

constexpr uint8_t kRunRankOrder[12] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1};

int Value(uint8_t card)
{
    return CardAnalyser::CardRankValue(card);
}

bool IsRunRank(uint8_t rank)
{
    return rank != 2 && rank >= 1 && rank <= 13;
}

// One rank of a pair or triple run: its natural cards and how many jokers
// complete it.
struct RunUnit {
    int need = 0;
    uint8_t rank = 0;
    std::vector<uint8_t> naturals;
};

} // namespace

void CardAnalyser::FindPairRuns(uint8_t minKey, int lastCount, CardGroupList& out) const
{
    FindRuns(2, minKey, lastCount, out);
}

void CardAnalyser::FindTripleRuns(uint8_t minKey, int lastCount, CardGroupList& out) const
{
    FindRuns(3, minKey, lastCount, out);
}

void CardAnalyser::FindRuns(int per, uint8_t minKey, int lastCount, CardGroupList& out) const
{
    out.clear();
    const int jokers = JokerCount();
    const int n = lastCount / per;
    // A run has two ranks at least and the twelve run ranks at most.
    if (n < 2 || n > 12)
        return;

    // Units in the order natural, then needing one, two, three jokers.
    std::vector<RunUnit> units;
    bool held[14] = {};
    for (const CardGroupList& list : m_groups)
        for (const CardGroup& g : list)
            if (g.rank <= 13)
                held[g.rank] = true;
    for (int k = per - 1; k < 8; ++k)
        for (const CardGroup& g : m_groups[k])
            if (IsRunRank(g.rank))
                units.push_back({0, g.rank, {g.cards.begin(), g.cards.begin() + per}});
    for (int need = 1; need < per && need <= jokers; ++need)
        for (const CardGroup& g : m_groups[per - 1 - need])
            if (IsRunRank(g.rank))
                units.push_back({need, g.rank, g.cards});
    if (jokers >= per)
        for (uint8_t rank : kRunRankOrder)
            if (!held[rank])
                units.push_back({per, rank, {}});

    std::stable_sort(units.begin(), units.end(), [](const RunUnit& a, const RunUnit& b) {
        return Value(a.rank) < Value(b.rank);
    });
    if (static_cast<int>(units.size()) < n)
        return;

    const int floor = Value(minKey);
    for (size_t s = 0; s + n <= units.size(); ++s) {
        const RunUnit& low = units[s];
        const RunUnit& top = units[s + n - 1];
        if (Value(low.rank) + n - 1 != Value(top.rank) || Value(top.rank) <= floor)
            continue;
        int needed = 0;
        for (int i = 0; i < n; ++i)
            needed += units[s + i].need;
        if (needed > jokers)
            continue;
        // The run holds the first `needed` jokers of the list, each once.
        CardGroup record;
        record.rank = top.rank;
        int nextJoker = 0;
        for (int i = 0; i < n; ++i) {
            const RunUnit& u = units[s + i];
            record.cards.insert(record.cards.end(), u.naturals.begin(), u.naturals.end());
            for (int j = 0; j < u.need; ++j)
                record.cards.push_back(m_jokers[nextJoker++].cards[0]);
        }
        record.count = static_cast<uint8_t>(record.cards.size());
        out.push_back(std::move(record));
    }
    if (jokers >= 1)
        OrderByJokerCount(out);
}

void CardAnalyser::FindBombRuns(std::vector<BombRunCandidate>& out) const
{
    out.clear();
    std::vector<const CardGroup*> groups;
    for (int k = 3; k < 8; ++k)
        for (const CardGroup& g : m_groups[k])
            if (IsRunRank(g.rank))
                groups.push_back(&g);
    if (groups.size() < 2)
        return;
    std::stable_sort(groups.begin(), groups.end(), [](const CardGroup* a, const CardGroup* b) {
        return Value(a->rank) < Value(b->rank);
    });

    size_t begin = 0;
    while (begin < groups.size()) {
        size_t end = begin + 1;
        while (end < groups.size() && Value(groups[end]->rank) == Value(groups[end - 1]->rank) + 1)
            ++end;
        // groups[begin, end) is one stretch of consecutive ranks.
        for (size_t start = begin; start + 1 < end; ++start) {
            const size_t longest = std::min<size_t>(end - start, 6);
            for (size_t m = longest; m >= 2; --m) {
                BombRunCandidate c;
                c.ranks = static_cast<uint8_t>(m);
                for (size_t i = start; i < start + m; ++i) {
                    const CardGroup& g = *groups[i];
                    // Ranks ascend, so a later group of the same size is higher.
                    if (g.count >= c.widest) {
                        c.widest = g.count;
                        c.widestRank = g.rank;
                    }
                    c.total = static_cast<uint8_t>(c.total + g.count);
                    c.cards.insert(c.cards.end(), g.cards.begin(), g.cards.end());
                }
                out.push_back(std::move(c));
            }
        }
        begin = end;
    }
}

void CardAnalyser::GetBombRunShape(const uint8_t* cards, int& ranks, int& width, int& keyRank)
{
    ranks = 0;
    width = 0;
    keyRank = 0;
    const int count = CountCards(cards, kHandCards);
    if (count < 8)
        return;
    uint8_t copy[kHandCards];
    std::copy(cards, cards + kHandCards, copy);
    HandInfo info;
    ClassifyHand(info, copy, count, HT_NONE, nullptr);
    if (info.type != HT_BOMBSTR)
        return;
    for (uint8_t rank : kRunRankOrder) {
        const int value = Value(rank);
        int n = 0;
        for (int i = 0; i < kHandCards; ++i)
            if (cards[i] >= 1 && cards[i] <= 54 && Value(cards[i]) == value)
                ++n;
        if (n < 4)
            continue;
        ++ranks;
        // Ranks are visited in ascending value: the last of the widest wins.
        if (n >= width) {
            width = n;
            keyRank = rank;
        }
    }
}

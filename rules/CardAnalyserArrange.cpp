// The display arrangement of a hand by groups: jokers first, then the
// largest groups, so that bombs and sevens stand together at the left.
#include "rules/CardAnalyser.h"

#include <vector>

namespace {

// Rank number of a byte as the arrangement groups it: 1..13, 14 small
// joker, 15 big joker, 0 for what it does not arrange (no card, hidden,
// invalid).
int GroupRank(uint8_t card)
{
    if (card >= 1 && card <= 52)
        return (card - 1) % 13 + 1;
    if (card == CardAnalyser::kSmallJoker)
        return 14;
    if (card == CardAnalyser::kBigJoker)
        return 15;
    return 0;
}

} // namespace

void CardAnalyser::ArrangeByGroups(uint8_t* cards, int len)
{
    if (len < 2 || len > kHandCards)
        return;
    SortByRank(cards, len, true);

    constexpr int kOrder[15] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 2, 14, 15};
    std::vector<std::vector<uint8_t>> jokerGroups;
    // bySize[s]: the groups of s cards, ascending rank. Two decks give at
    // most eight of a rank; larger groups of a damaged hand are kept too.
    std::vector<std::vector<uint8_t>> bySize[kHandCards + 1];
    for (int rank : kOrder) {
        std::vector<uint8_t> group;
        for (int i = 0; i < kHandCards; ++i)
            if (GroupRank(cards[i]) == rank)
                group.push_back(cards[i]);
        if (group.empty())
            continue;
        if (rank >= 14)
            jokerGroups.push_back(std::move(group));
        else
            bySize[group.size()].push_back(std::move(group));
    }

    uint8_t arranged[kHandCards] = {};
    int pos = 0;
    for (auto g = jokerGroups.rbegin(); g != jokerGroups.rend(); ++g)
        for (uint8_t c : *g)
            arranged[pos++] = c;
    for (int size = kHandCards; size >= 1; --size)
        for (auto g = bySize[size].rbegin(); g != bySize[size].rend(); ++g)
            for (auto c = g->rbegin(); c != g->rend(); ++c)
                arranged[pos++] = *c;
    // Bytes that belong to no group (a hidden card, an invalid byte) stay,
    // after the arranged cards.
    for (int i = 0; i < kHandCards; ++i)
        if (cards[i] != 0 && GroupRank(cards[i]) == 0)
            arranged[pos++] = cards[i];
    std::copy(arranged, arranged + kHandCards, cards);
}

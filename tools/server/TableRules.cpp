// The deal, card points, the called card and hand operations.
#include "tools/server/TableRules.h"

#include <algorithm>

#include "rules/CardAnalyser.h"

namespace tablerules {

std::array<Hand, kChairs> Deal(std::mt19937& rng)
{
    std::array<uint8_t, kDeckSize> deck;
    // Each byte from 1 to 54 comes up twice: i = 0 and i = 54 both give 1.
    for (int i = 0; i < kDeckSize; ++i)
        deck[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 54 + 1);
    // Position i swaps with one of 0 to i, itself included. The number and order of rng() calls
    // decide what a seed deals, so changing either changes every seeded game.
    for (int i = kDeckSize - 1; i > 0; --i)
        std::swap(deck[static_cast<size_t>(i)], deck[rng() % static_cast<uint32_t>(i + 1)]);
    std::array<Hand, kChairs> hands;
    for (int c = 0; c < kChairs; ++c)
    {
        Hand& hand = hands[static_cast<size_t>(c)];
        // Chair 1 takes deck positions 27 to 53; four hands of 27 use up all 108 cards.
        hand.assign(deck.begin() + c * kHandSize, deck.begin() + (c + 1) * kHandSize);
        CardAnalyser::SortByRank(hand.data(), kHandSize, false);
    }
    return hands;
}

int CardPoints(uint8_t card)
{
    if (card < 1 || card > 52)
        return 0;
    // Ranks repeat every 13 bytes: card 18 gives 17 % 13 + 1 = 5, worth 5 points, and card 26
    // gives 13, worth 10.
    const int rank = (card - 1) % 13 + 1;
    return rank == 5 ? 5 : (rank == 10 || rank == 13) ? 10 : 0;
}

int CardPoints(const uint8_t* cards, int n)
{
    int points = 0;
    for (int i = 0; i < n; ++i)
        points += CardPoints(cards[i]);
    return points;
}

uint8_t ChooseCalledCard(const Hand& hand)
{
    uint8_t best = 0;
    for (uint8_t card : hand)
    {
        if (card < 1 || card > 52 || std::count(hand.begin(), hand.end(), card) != 1)
            continue;
        const int value = CardAnalyser::CardRankValue(card);
        const int bestValue = best ? CardAnalyser::CardRankValue(best) : 0;
        // The tie-break on the byte makes the result independent of the hand's order.
        if (value > bestValue || (value == bestValue && card > best))
            best = card;
    }
    return best;
}

bool Holds(const Hand& hand, const uint8_t* cards, int n)
{
    // Matches are erased from a copy, so a card listed twice needs two copies in the hand.
    Hand left = hand;
    for (int i = 0; i < n; ++i)
    {
        const auto it = std::find(left.begin(), left.end(), cards[i]);
        if (it == left.end())
            return false;
        left.erase(it);
    }
    return true;
}

void Remove(Hand& hand, const uint8_t* cards, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const auto it = std::find(hand.begin(), hand.end(), cards[i]);
        // A card not in the hand is skipped silently; Holds tells beforehand whether all are
        // there.
        if (it != hand.end())
            hand.erase(it);
    }
}

CardArray ToArray(const uint8_t* cards, int n)
{
    CardArray out{};
    // A negative n copies nothing, and slots past the copied cards stay 0.
    std::copy(cards, cards + std::clamp(n, 0, kHandSize), out.begin());
    return out;
}

CardArray ToArray(const Hand& hand) { return ToArray(hand.data(), static_cast<int>(hand.size())); }

int CountOf(const CardArray& cards) { return CardAnalyser::CountCards(cards.data(), kHandSize); }

} // namespace tablerules

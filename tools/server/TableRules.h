// The server's own rules around the card rules: the deal, the points a card
// is worth, the card the host calls, and the plain hand operations the
// table needs. The README beside this file describes the rules.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "rules/HandType.h"

namespace tablerules {

inline constexpr int kChairs = 4;
inline constexpr int kHandSize = 27;
inline constexpr int kDeckSize = 108;

using Hand = std::vector<uint8_t>;
using CardArray = std::array<uint8_t, kHandSize>;

// Two decks of 54 shuffled with the generator (a Fisher-Yates shuffle of
// its own, so a seed deals the same on every standard library) and dealt 27
// a chair, each hand sorted from the highest card down.
std::array<Hand, kChairs> Deal(std::mt19937& rng);

// 5 points for a 5, 10 for a 10 and for a K, 0 for every other card.
int CardPoints(uint8_t card);
int CardPoints(const uint8_t* cards, int n);

// The card the host calls: the highest card (by rank value, then by byte)
// of which the hand holds exactly one copy, so that the holder of the other
// copy is the partner; jokers are never called. 0 when the hand holds no
// card once.
uint8_t ChooseCalledCard(const Hand& hand);

// Whether hand holds every one of the n cards (as many times as they
// occur), and the hand without them.
bool Holds(const Hand& hand, const uint8_t* cards, int n);
void Remove(Hand& hand, const uint8_t* cards, int n);

// A card array: the first n cards (at most 27) packed at the front.
CardArray ToArray(const uint8_t* cards, int n);
CardArray ToArray(const Hand& hand);
int CountOf(const CardArray& cards);

} // namespace tablerules

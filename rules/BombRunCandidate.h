// One bomb run the own hand can form, as the hint search weighs it against
// a last bomb run.
#pragma once

#include <cstdint>
#include <vector>

struct BombRunCandidate {
    uint8_t ranks = 0;      // number of ranks in the run
    uint8_t widest = 0;     // size of its largest group
    uint8_t total = 0;      // number of cards
    uint8_t widestRank = 0; // rank number of the highest group of the largest size
    std::vector<uint8_t> cards; // every card of its groups, lowest rank first

    bool operator==(const BombRunCandidate&) const = default;
};

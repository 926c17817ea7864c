// What each joker of a play stands for: four pairs {joker byte, substitute
// rank}. The eight bytes go on the wire as they are.
#pragma once

#include <cstdint>

struct JokerMap {
    // bytes[2k] is the k-th joker of the sorted play, bytes[2k + 1] the rank
    // number (a suit-1 card byte 1..13) it plays; unused pairs are {0, 0}.
    uint8_t bytes[8];

    bool operator==(const JokerMap&) const = default;
};

static_assert(sizeof(JokerMap) == 8, "the joker map is eight bytes on the wire");

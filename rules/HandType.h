// The hand types a set of cards can be read as. The codes travel in game
// messages as signed 32-bit values, so any int is a legal HandType value.
#pragma once

#include <cstdint>

enum HandType : int32_t {
    HT_INVALID = -1,  // not a valid play
    HT_NONE = 0,      // no cards; as the last play's type: a free lead
    HT_ONE = 1,       // one card
    HT_TWO = 2,       // two cards of one rank
    HT_THREE = 3,     // three cards of one rank
    HT_TWOSTR = 4,    // 2 to 12 pairs of consecutive ranks, 3 to A
    HT_THREESTR = 5,  // 2 to 9 triples of consecutive ranks, 3 to A
    HT_K105 = 6,      // a 5, a 10 and a K
    HT_BOMB = 7,      // 4 to 12 cards of one rank
    HT_BOMBSTR = 8,   // 2 to 6 consecutive ranks of 4 or more cards each
    HT_7XI = 9,       // seven natural cards of one rank
    HT_8XI = 10,      // eight natural cards of one rank
    HT_KINGBOMB = 11, // the four jokers alone
};

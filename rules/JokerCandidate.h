// One reading of a play whose jokers complete a pair run or a triple run,
// as the joker substitution search returns it.
#pragma once

#include <cstdint>

#include "rules/HandType.h"
#include "rules/JokerMap.h"

struct JokerCandidate {
    JokerMap map{};            // what each joker stands for; all zero when none
    HandType type = HT_INVALID; // HT_TWOSTR, HT_THREESTR or HT_INVALID
    int32_t count = 0;         // number of cards
    uint8_t keyCard = 0;       // highest card of the completed hand
};

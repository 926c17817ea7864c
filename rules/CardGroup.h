// A group of cards handled as one unit: the analyser's group lists and every
// hint are lists of these.
#pragma once

#include <cstdint>
#include <vector>

struct CardGroup {
    uint8_t rank = 0;  // a byte of the group's rank (rank number, card byte, or 0)
    uint8_t suit = 0;  // five-ten-king suit 1..4, else 0
    uint8_t count = 0; // number of cards, the length of cards
    std::vector<uint8_t> cards;

    bool operator==(const CardGroup&) const = default;
};

using CardGroupList = std::vector<CardGroup>;

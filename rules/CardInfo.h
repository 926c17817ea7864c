// A card byte decoded into rank number and suit.
#pragma once

#include <cstdint>

struct CardInfo {
    uint8_t value = 0; // rank number 1..13, 14 small joker, 15 big joker, else 0
    uint8_t card = 0;  // the card byte; kept as it was for bytes outside 1..54
    uint8_t suit = 0;  // 1..4 for bytes 1..52, else 0

    // Takes an int so that a byte read as a signed char decodes as "no card".
    void DecodeCard(int byte);
};

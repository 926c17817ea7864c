// The result of classifying a play: its type, its number of cards and the
// key that decides between two plays of one type.
#pragma once

#include <cstdint>

#include "rules/HandType.h"

struct HandInfo {
    HandType type = HT_NONE;
    int32_t count = 0;
    // byte 0 key card, byte 1 five-ten-king suit, byte 2 bomb-run width,
    // byte 3 zero.
    uint32_t key = 0;

    uint8_t KeyCard() const { return static_cast<uint8_t>(key & 0xFF); }
    uint8_t KeySuit() const { return static_cast<uint8_t>((key >> 8) & 0xFF); }
    uint8_t KeyWidth() const { return static_cast<uint8_t>((key >> 16) & 0xFF); }

    static uint32_t MakeKey(uint8_t card, uint8_t suit = 0, uint8_t width = 0)
    {
        return uint32_t(card) | (uint32_t(suit) << 8) | (uint32_t(width) << 16);
    }
};

// What the two halves of the hand control share (not for other users).
#pragma once

#include <cstdint>

class GUI;
class uiCard;

// The process-wide flags of every hand (GetCardPressFlag and friends).
struct HandSharedState {
    std::uint8_t doubleClick = 0;
    int press = 0;
    int landed = 0;
};
extern HandSharedState g_handShared;

// control as a card, or null.
uiCard* AsCard(GUI* control);
// n held to 0 ... 27, the cards a hand takes.
int ClampCardCount(int n);
// The rank number of a card byte: 1 to 13, 14 and 15 for the jokers, 0 for
// any other byte.
int CardRankNumber(int byte);

// Decoding of one card byte.
#include "rules/CardInfo.h"

void CardInfo::DecodeCard(int byte)
{
    value = 0;
    suit = 0;
    if (byte <= 0 || byte >= 55)
        return; // the card field keeps its previous content
    card = static_cast<uint8_t>(byte);
    if (byte == 53) {
        value = 14;
    } else if (byte == 54) {
        value = 15;
    } else {
        value = static_cast<uint8_t>((byte - 1) % 13 + 1);
        suit = static_cast<uint8_t>((byte - 1) / 13 + 1);
    }
}

// The computer players' decisions, from the card rules alone: lead with the
// lead hint, follow with the first hint that the play check accepts, or
// pass; roar only with a very strong hand. Also what the server plays for a
// seat under trust, offline or out of time. Stateless.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/HandType.h"
#include "tools/server/TableRules.h"

namespace computer {

// The cards to play on lastCards (declared lastType); lastCount 0 is a free
// lead. Empty: pass (never on a free lead while the hand holds cards).
std::vector<uint8_t> ChoosePlay(const tablerules::Hand& hand, const uint8_t* lastCards, int lastCount,
                                HandType lastType);

// Roars with four jokers, or with at least three bombs of six or more
// cards (sevens and eights counted among them).
bool ChooseRoar(const tablerules::Hand& hand);

} // namespace computer

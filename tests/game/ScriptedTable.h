// The server's side of a table for the scripted peer: the room told through
// framework messages at their exact sizes, game messages written by the
// protocol's encoders, and a fixed deal with the card rules' plays for it,
// so that a whole-game script knows in advance what the client's own hints
// will play.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/GameMessages.h"
#include "tools/peer/FrameworkMessages.h"
#include "game/ProgramHarness.h"
#include "tools/peer/ScriptedPeer.h"

namespace programtest {

using Bytes = ScriptedPeer::Bytes;
using Hand = std::vector<uint8_t>;

// The message's wire bytes.
template <typename Msg> Bytes Encoded(const Msg& msg)
{
    Bytes out(static_cast<size_t>(Msg::kLength));
    (void)EncodeGameMessage(msg, out.data());
    return out;
}
template <typename Msg> bool SendGame(ScriptedPeer& peer, const Msg& msg) { return peer.SendToClient(Msg::kId, Encoded(msg)); }
template <typename Record> bool SendFramework(ScriptedPeer& peer, uint16_t id, const Record& record)
{
    return peer.SendToClient(id, fwmsg::Encode(record));
}

// The users at the table: the own one (the launch record's ids) at
// ownChair, three others at the other chairs.
struct Seat {
    int32_t areaId;
    int32_t accountNumber;
    const char* nickname; // GBK
    char sex;             // '1' male, '0' female
};
std::array<Seat, 4> TableSeats(int ownChair);

// The room: its information (room mode), every user's record with its chair
// and status (the own user's status ownStatus), state and sit notice.
bool SendRoom(ScriptedPeer& peer, int ownChair, int roomMode = 0, int16_t ownStatus = 1);
// Table settings with a trust allowance and a base score.
TableSettingsMsg Settings(int trustAllowance = 3, int baseScore = 10);
// Start permission: the start button shown.
StartPermissionMsg StartAllowed();
// The own ready, framework message 8 as the client sends it (12 bytes).
Bytes OwnReady();

// Two decks dealt from a fixed order: 27 cards a chair, none a joker in the
// own chair's hand.
std::array<Hand, 4> FixedDeal(int ownChair, uint32_t seed = 7);
HandCardsMsg DealMessage(const Hand& ownHand);
CardsLeftMsg CardsLeft(const std::array<Hand, 4>& hands);

TurnMsg Turn(int chair, int phase, int seconds = 15);
PlayMsg Pass(int chair);
// A play of cards from chair's hand as the server broadcasts it: the cards,
// their declared type by the card rules.
PlayMsg Play(int chair, const Hand& cards);

// The play the own hint offers first on this hand: a free lead (last
// empty) or the first hint that beats last (of lastType); empty when there
// is none.
Hand FirstHint(const Hand& hand, const Hand& last, int lastType);
// The declared type of cards by the card rules (0 when they are no hand).
int HandTypeOf(const Hand& cards);
// The 1036 the client sends for a play of cards (its own order of them
// kept as given), or for a pass (cards empty).
Bytes OwnPlayBytes(int chair, const Hand& cards, int declaredType);
// The cards of a 1036 payload, in wire order.
Hand PlayedCards(const Bytes& play);
// hand without the cards (one of each for each card taken).
Hand Without(const Hand& hand, const Hand& cards);
// The same cards, whatever the order.
bool SameCards(Hand a, Hand b);

std::string HexOf(const Bytes& bytes);

} // namespace programtest

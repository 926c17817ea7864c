#include "game/ScriptedTable.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "rules/CardAnalyser.h"
#include "rules/HandInfo.h"
#include "tools/server/TableRules.h"

namespace programtest {

namespace {

void CopyText(char* field, size_t size, const char* text)
{
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

} // namespace

std::array<Seat, 4> TableSeats(int ownChair)
{
    std::array<Seat, 4> seats = {Seat{kOwnArea, 0, "", '1'}, Seat{kOwnArea, 0, "", '0'},
                                 Seat{kOwnArea, 0, "", '1'}, Seat{kOwnArea, 0, "", '0'}};
    static const char* const names[4] = {"东家", "南家", "西家", "北家"};
    for (int chair = 0; chair < 4; ++chair) {
        seats[chair].accountNumber = 800001 + chair;
        seats[chair].nickname = names[chair];
    }
    seats[ownChair].accountNumber = static_cast<int32_t>(kOwnAccount);
    seats[ownChair].nickname = "玩家";
    return seats;
}

bool SendRoom(ScriptedPeer& peer, int ownChair, int roomMode, int16_t ownStatus)
{
    fwmsg::RoomInfo room{};
    room.roomMode = static_cast<int16_t>(roomMode);
    if (!SendFramework(peer, fwmsg::kRoomInfo, room)) return false;
    const auto seats = TableSeats(ownChair);
    for (int chair = 0; chair < 4; ++chair) {
        fwmsg::UserRecord user{};
        user.areaId = seats[chair].areaId;
        user.accountNumber = seats[chair].accountNumber;
        CopyText(user.nickname, sizeof user.nickname, seats[chair].nickname);
        user.sexCode = seats[chair].sex;
        user.status = chair == ownChair ? ownStatus : 1;
        user.chair = static_cast<int16_t>(chair);
        user.score = 100;
        if (!SendFramework(peer, fwmsg::kUser, user)) return false;
        if (!SendFramework(peer, fwmsg::kState, fwmsg::StateRecord{user.areaId, user.accountNumber, fwmsg::kWaiting}))
            return false;
        if (!SendFramework(peer, fwmsg::kUserSit, fwmsg::UserValue{user.areaId, user.accountNumber, 0})) return false;
    }
    return true;
}

TableSettingsMsg Settings(int trustAllowance, int baseScore)
{
    TableSettingsMsg m{};
    m.trustAllowance = static_cast<uint8_t>(trustAllowance);
    m.baseScore = baseScore;
    CopyText(m.hotline, sizeof m.hotline, "123456");
    return m;
}

StartPermissionMsg StartAllowed()
{
    StartPermissionMsg m{};
    m.flagsA = 1;
    m.flagsB = 1;
    return m;
}

Bytes OwnReady()
{
    Bytes out(12, 0);
    const uint32_t ids[2] = {kOwnArea, kOwnAccount};
    std::memcpy(out.data(), ids, sizeof ids);
    return out;
}

std::array<Hand, 4> FixedDeal(int ownChair, uint32_t seed)
{
    for (;; ++seed) {
        std::mt19937 rng(seed);
        std::array<Hand, 4> hands = tablerules::Deal(rng);
        const Hand& own = hands[ownChair];
        if (std::none_of(own.begin(), own.end(), [](uint8_t c) { return CardAnalyser::IsJoker(c); })) return hands;
    }
}

HandCardsMsg DealMessage(const Hand& ownHand)
{
    HandCardsMsg m{};
    m.kind = 2;
    m.chair = 0;
    m.count = static_cast<uint8_t>(ownHand.size());
    std::copy(ownHand.begin(), ownHand.end(), m.cards);
    return m;
}

CardsLeftMsg CardsLeft(const std::array<Hand, 4>& hands)
{
    CardsLeftMsg m{};
    for (int chair = 0; chair < 4; ++chair)
        m.counts[chair] = static_cast<int32_t>(hands[chair].size());
    return m;
}

TurnMsg Turn(int chair, int phase, int seconds)
{
    return TurnMsg{static_cast<uint8_t>(chair + 1), seconds, phase};
}

PlayMsg Pass(int chair)
{
    PlayMsg m{};
    m.chair = static_cast<uint8_t>(chair);
    return m;
}

PlayMsg Play(int chair, const Hand& cards)
{
    PlayMsg m = Pass(chair);
    m.count = static_cast<uint8_t>(cards.size());
    m.handType = HandTypeOf(cards);
    std::copy(cards.begin(), cards.end(), m.cards);
    return m;
}

Hand FirstHint(const Hand& hand, const Hand& last, int lastType)
{
    CardAnalyser analyser;
    const tablerules::CardArray own = tablerules::ToArray(hand);
    analyser.AnalyseHand(own.data());
    CardGroupList hints;
    if (last.empty()) {
        if (!analyser.FindLeadPlay(hints)) return {};
    } else {
        tablerules::CardArray lastCards = tablerules::ToArray(last);
        if (!analyser.FindHints(lastCards.data(), static_cast<HandType>(lastType), hints)) return {};
    }
    for (const CardGroup& group : hints)
        if (!group.cards.empty()) return group.cards;
    return {};
}

int HandTypeOf(const Hand& cards)
{
    tablerules::CardArray selection = tablerules::ToArray(cards);
    tablerules::CardArray none{};
    HandType type = HT_NONE;
    if (!CardAnalyser::CheckPlay(none.data(), selection.data(), HT_NONE, type, true, nullptr)) return 0;
    return static_cast<int>(type);
}

Bytes OwnPlayBytes(int chair, const Hand& cards, int declaredType)
{
    PlayMsg m = Pass(chair);
    if (!cards.empty()) {
        m.count = static_cast<uint8_t>(cards.size());
        m.handType = declaredType;
        std::copy(cards.begin(), cards.end(), m.cards);
    }
    return Encoded(m);
}

Hand PlayedCards(const Bytes& play)
{
    if (play.size() != static_cast<size_t>(PlayMsg::kLength)) return {};
    const int n = std::min<int>(play[1], static_cast<int>(kCardArraySize));
    return Hand(play.begin() + 7, play.begin() + 7 + n);
}

Hand Without(const Hand& hand, const Hand& cards)
{
    Hand out = hand;
    tablerules::Remove(out, cards.data(), static_cast<int>(cards.size()));
    return out;
}

bool SameCards(Hand a, Hand b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

std::string HexOf(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace programtest

// Game message codecs. Each message lists its fields once, in wire order;
// the walkers of engine/core/FieldCodec.h read them from a payload, write
// them and count their length, so the directions and the length cannot
// drift apart.
#include "game/GameMessages.h"

#include <cstring>

#include "engine/core/FieldCodec.h"

namespace {

// A count byte never indexes past its card array.
void ClampCount(uint8_t& count)
{
    // A count of 200 becomes 27; 0 to 27 stay as they are.
    if (count > kCardArraySize)
        count = kCardArraySize;
}

} // namespace

// The field lists, in wire order. They live outside the anonymous namespace
// so that the walkers of engine/core/FieldCodec.h find them by the record's
// type.
template <typename IO> constexpr void Fields(IO& io, QuickPhraseMsg& m)
{
    // Walked field by field, 4 + 4 + 1 + 4 + 4 = 17 bytes, so padding the compiler puts after
    // chair never reaches the wire.
    io(m.group), io(m.index), io(m.chair), io(m.accountNumber), io(m.areaId);
}
template <typename IO> constexpr void Fields(IO& io, TableSettingsMsg& m)
{
    // 4 single bytes, 4 for baseScore, 12 reserved, then 64 and 32 of text make 116; the extra
    // char of each text array is not sent.
    io(m.historyMode), io(m.awardFlag), io(m.trustAllowance), io(m.unused), io(m.baseScore), io(m.reserved);
    io.Text(m.awardLink), io.Text(m.hotline);
}
template <typename IO> constexpr void Fields(IO& io, AdvertAddressMsg& m) { io(m.kind), io.Text(m.address); }
template <typename IO> constexpr void Fields(IO& io, HandCardsMsg& m)
{
    // All 27 card slots travel whatever count says, which keeps the length at 3 + 27 = 30.
    io(m.kind), io(m.chair), io(m.count), io(m.cards);
}
template <typename IO> constexpr void Fields(IO& io, SeeCardsRequestMsg& m)
{
    io(m.chair), io.Text(m.nickname), io(m.requestValue);
}
template <typename IO> constexpr void Fields(IO& io, SeeCardsAnswerMsg& m)
{
    io(m.reserved), io(m.answer), io(m.requestValue);
}
template <typename IO> constexpr void Fields(IO& io, WatchedHandMsg& m) { io(m.count), io(m.cards); }
template <typename IO> constexpr void Fields(IO& io, TrustMsg& m) { io(m.chair), io(m.state); }
template <typename IO> constexpr void Fields(IO& io, StartCountdownMsg& m) { io(m.flag), io(m.seconds); }
// Listed although nobody reads it, so that the length check still demands its 2 bytes.
template <typename IO> constexpr void Fields(IO& io, GameStartMsg& m) { io(m.raw); }
template <typename IO> constexpr void Fields(IO& io, TurnMsg& m) { io(m.chairPlusOne), io(m.seconds), io(m.phase); }
template <typename IO> constexpr void Fields(IO& io, PlayMsg& m)
{
    // 3 bytes, 4 for handType, 27 cards and 8 for the joker pairs: 42.
    io(m.chair), io(m.count), io(m.noVoice), io(m.handType), io(m.cards), io(m.jokerMap);
}
template <typename IO> constexpr void Fields(IO& io, RoarMsg& m) { io(m.chair), io(m.roared); }
template <typename IO> constexpr void Fields(IO& io, RoarOutcomeMsg& m)
{
    io(m.roarerPlusOne), io(m.hostPlusOne), io(m.calledCard);
}
template <typename IO> constexpr void Fields(IO& io, TableSnapshotMsg& m)
{
    // The fields up to revealedPlusOne take 12 bytes, the three flag arrays 12, the two play
    // arrays 216, declinedRoar 4, the scores 32 and the rest 20: 296 in all.
    io(m.phase), io(m.hostPlusOne), io(m.secondsLeft), io(m.turnPlusOne), io(m.lastPlayerPlusOne);
    io(m.trustUsed), io(m.calledCard), io(m.roarerPlusOne), io(m.revealedPlusOne);
    io(m.passed), io(m.offline), io(m.trusted), io(m.previousPlays), io(m.currentPlays);
    io(m.declinedRoar), io(m.lastScores), io(m.totalScores), io(m.roundPoints), io(m.lastHandType);
    io(m.reserved);
}
template <typename IO> constexpr void Fields(IO& io, NewRoundMsg& m) { io(m.leaderPlusOne); }
template <typename IO> constexpr void Fields(IO& io, ShowHandMsg& m) { io(m.chair), io(m.count), io(m.cards); }
template <typename IO> constexpr void Fields(IO& io, PointsCapturedMsg& m) { io(m.points); }
template <typename IO> constexpr void Fields(IO& io, CardsLeftMsg& m) { io(m.counts); }
template <typename IO> constexpr void Fields(IO& io, RoundPointsMsg& m) { io(m.points); }
template <typename IO> constexpr void Fields(IO& io, FinishOrderMsg& m) { io(m.places); }
template <typename IO> constexpr void Fields(IO& io, GameResultMsg& m)
{
    // 5 + 4 bytes of head, 108 cards, 12 for the three byte arrays and 32 for the 64-bit scores
    // give 161.
    io(m.kind), io(m.bind), io(m.clear), io(m.bald), io(m.jokerHolderPlusOne), io(m.multiple);
    io(m.cards), io(m.won), io(m.sevens), io(m.eights), io(m.scores);
}
template <typename IO> constexpr void Fields(IO& io, OfflineStateMsg& m) { io(m.chair), io(m.offline); }
template <typename IO> constexpr void Fields(IO& io, NoticeTextMsg& m) { io.Text(m.text); }
template <typename IO> constexpr void Fields(IO& io, CalledCardRevealedMsg& m) { io(m.kind), io(m.unused), io(m.chair); }
template <typename IO> constexpr void Fields(IO& io, SpecialVoiceMsg& m) { io(m.kind), io(m.chair); }
template <typename IO> constexpr void Fields(IO& io, StartPermissionMsg& m)
{
    io(m.reserved), io(m.flagsA), io(m.flagsB);
}

namespace {

// Messages whose card count indexes their card array.
template <typename M> void ClampCounts(M&) {}
// These plain overloads win over the empty template for the four records that have a count. A new
// record with a count needs its own, placed above Decode and Encode; declared below them it would
// not be found and the template would silently do nothing.
void ClampCounts(HandCardsMsg& m) { ClampCount(m.count); }
void ClampCounts(WatchedHandMsg& m) { ClampCount(m.count); }
void ClampCounts(PlayMsg& m) { ClampCount(m.count); }
void ClampCounts(ShowHandMsg& m) { ClampCount(m.count); }

template <typename M> bool Decode(const void* data, int length, M& out)
{
    if (!DecodeFixed(data, length, out))
        return false;
    // Clamped after the whole record is read, so a handler may loop up to count without a bound of
    // its own.
    ClampCounts(out);
    return true;
}

template <typename M> int Encode(const M& msg, void* out)
{
    // The clamp writes to the record, so it works on a copy and the caller's count stays unchanged
    // even when a smaller one is sent.
    M copy = msg;
    ClampCounts(copy);
    return EncodeFixed(copy, out);
}

// Each record's stated length is the one its field list walks.
#define KV_CHECK_GAME_MESSAGE_LENGTH(Msg) \
    static_assert(FixedLength<Msg>() == Msg::kLength, #Msg "'s field list does not match its length");
// A field added to a list without a matching kLength stops the build here.
KV_FOR_EACH_GAME_MESSAGE(KV_CHECK_GAME_MESSAGE_LENGTH)
#undef KV_CHECK_GAME_MESSAGE_LENGTH

} // namespace

int GameMessageLength(uint16_t id)
{
#define KV_GAME_MESSAGE_LENGTH(Msg) \
    case Msg::kId: return FixedLength<Msg>();
    switch (id)
    {
        // One case per record, so 1047 and 1048, which have none, fall to -1; two records sharing
        // an id would not compile.
        KV_FOR_EACH_GAME_MESSAGE(KV_GAME_MESSAGE_LENGTH)
    default: return -1;
    }
#undef KV_GAME_MESSAGE_LENGTH
}

#define KV_DEFINE_GAME_MESSAGE_CODEC(Msg)                                                                 \
    bool DecodeGameMessage(const void* data, int length, Msg& out) { return Decode(data, length, out); }  \
    int EncodeGameMessage(const Msg& msg, void* out) { return Encode(msg, out); }

// The same list drives the header's declarations, the length check and the switch above, so a
// record added there needs just its field list here, plus a clamp if it has a card count.
KV_FOR_EACH_GAME_MESSAGE(KV_DEFINE_GAME_MESSAGE_CODEC)

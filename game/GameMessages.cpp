// Game message codecs. Each message lists its fields once, in wire order;
// one walker reads them from a payload and another writes them, so the two
// directions cannot drift apart.
#include "game/GameMessages.h"

#include <cstring>
#include <type_traits>

namespace {

// Walks a payload whose length has already been checked.
class FieldReader
{
public:
    explicit FieldReader(const uint8_t* p) : m_p(p) {}

    template <typename T> std::enable_if_t<std::is_integral_v<T>> operator()(T& v)
    {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<U>(m_p[i]) << (8 * i)));
        v = static_cast<T>(u);
        m_p += sizeof(T);
    }
    template <typename T, size_t N> void operator()(T (&a)[N])
    {
        for (auto& e : a)
            (*this)(e);
    }
    // A text field of N - 1 bytes on the wire; the last byte stays zero.
    template <size_t N> void Text(char (&t)[N])
    {
        std::memcpy(t, m_p, N - 1);
        t[N - 1] = 0;
        m_p += N - 1;
    }

private:
    const uint8_t* m_p;
};

class FieldWriter
{
public:
    explicit FieldWriter(uint8_t* p) : m_p(p) {}

    template <typename T> std::enable_if_t<std::is_integral_v<T>> operator()(const T& v)
    {
        using U = std::make_unsigned_t<T>;
        const U u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i)
            m_p[i] = static_cast<uint8_t>(u >> (8 * i));
        m_p += sizeof(T);
    }
    template <typename T, size_t N> void operator()(const T (&a)[N])
    {
        for (const auto& e : a)
            (*this)(e);
    }
    // Up to the first zero, then zeros to the end of the field.
    template <size_t N> void Text(const char (&t)[N])
    {
        const size_t n = strnlen(t, N - 1);
        std::memcpy(m_p, t, n);
        std::memset(m_p + n, 0, N - 1 - n);
        m_p += N - 1;
    }

private:
    uint8_t* m_p;
};

// A count byte never indexes past its card array.
void ClampCount(uint8_t& count)
{
    if (count > kCardArraySize)
        count = kCardArraySize;
}

template <typename IO> void Fields(IO& io, QuickPhraseMsg& m)
{
    io(m.group), io(m.index), io(m.chair), io(m.accountNumber), io(m.areaId);
}
template <typename IO> void Fields(IO& io, TableSettingsMsg& m)
{
    io(m.historyMode), io(m.awardFlag), io(m.trustAllowance), io(m.unused), io(m.baseScore), io(m.reserved);
    io.Text(m.awardLink), io.Text(m.hotline);
}
template <typename IO> void Fields(IO& io, AdvertAddressMsg& m) { io(m.kind), io.Text(m.address); }
template <typename IO> void Fields(IO& io, HandCardsMsg& m)
{
    io(m.kind), io(m.chair), io(m.count), io(m.cards);
}
template <typename IO> void Fields(IO& io, SeeCardsRequestMsg& m)
{
    io(m.chair), io.Text(m.nickname), io(m.requestValue);
}
template <typename IO> void Fields(IO& io, SeeCardsAnswerMsg& m)
{
    io(m.reserved), io(m.answer), io(m.requestValue);
}
template <typename IO> void Fields(IO& io, WatchedHandMsg& m) { io(m.count), io(m.cards); }
template <typename IO> void Fields(IO& io, TrustMsg& m) { io(m.chair), io(m.state); }
template <typename IO> void Fields(IO& io, StartCountdownMsg& m) { io(m.flag), io(m.seconds); }
template <typename IO> void Fields(IO& io, GameStartMsg& m) { io(m.raw); }
template <typename IO> void Fields(IO& io, TurnMsg& m) { io(m.chairPlusOne), io(m.seconds), io(m.phase); }
template <typename IO> void Fields(IO& io, PlayMsg& m)
{
    io(m.chair), io(m.count), io(m.noVoice), io(m.handType), io(m.cards), io(m.jokerMap);
}
template <typename IO> void Fields(IO& io, RoarMsg& m) { io(m.chair), io(m.roared); }
template <typename IO> void Fields(IO& io, RoarOutcomeMsg& m)
{
    io(m.roarerPlusOne), io(m.hostPlusOne), io(m.calledCard);
}
template <typename IO> void Fields(IO& io, TableSnapshotMsg& m)
{
    io(m.phase), io(m.hostPlusOne), io(m.secondsLeft), io(m.turnPlusOne), io(m.lastPlayerPlusOne);
    io(m.trustUsed), io(m.calledCard), io(m.roarerPlusOne), io(m.revealedPlusOne);
    io(m.passed), io(m.offline), io(m.trusted), io(m.previousPlays), io(m.currentPlays);
    io(m.declinedRoar), io(m.lastScores), io(m.totalScores), io(m.roundPoints), io(m.lastHandType);
    io(m.reserved);
}
template <typename IO> void Fields(IO& io, NewRoundMsg& m) { io(m.leaderPlusOne); }
template <typename IO> void Fields(IO& io, ShowHandMsg& m) { io(m.chair), io(m.count), io(m.cards); }
template <typename IO> void Fields(IO& io, PointsCapturedMsg& m) { io(m.points); }
template <typename IO> void Fields(IO& io, CardsLeftMsg& m) { io(m.counts); }
template <typename IO> void Fields(IO& io, RoundPointsMsg& m) { io(m.points); }
template <typename IO> void Fields(IO& io, FinishOrderMsg& m) { io(m.places); }
template <typename IO> void Fields(IO& io, GameResultMsg& m)
{
    io(m.kind), io(m.bind), io(m.clear), io(m.bald), io(m.jokerHolderPlusOne), io(m.multiple);
    io(m.cards), io(m.won), io(m.sevens), io(m.eights), io(m.scores);
}
template <typename IO> void Fields(IO& io, OfflineStateMsg& m) { io(m.chair), io(m.offline); }
template <typename IO> void Fields(IO& io, NoticeTextMsg& m) { io.Text(m.text); }
template <typename IO> void Fields(IO& io, CalledCardRevealedMsg& m) { io(m.kind), io(m.unused), io(m.chair); }
template <typename IO> void Fields(IO& io, SpecialVoiceMsg& m) { io(m.kind), io(m.chair); }
template <typename IO> void Fields(IO& io, StartPermissionMsg& m)
{
    io(m.reserved), io(m.flagsA), io(m.flagsB);
}

// Messages whose card count indexes their card array.
template <typename M> void ClampCounts(M&) {}
void ClampCounts(HandCardsMsg& m) { ClampCount(m.count); }
void ClampCounts(WatchedHandMsg& m) { ClampCount(m.count); }
void ClampCounts(PlayMsg& m) { ClampCount(m.count); }
void ClampCounts(ShowHandMsg& m) { ClampCount(m.count); }

template <typename M> bool Decode(const void* data, int length, M& out)
{
    std::memset(&out, 0, sizeof out);
    if (data == nullptr || length != M::kLength)
        return false;
    FieldReader reader(static_cast<const uint8_t*>(data));
    Fields(reader, out);
    ClampCounts(out);
    return true;
}

template <typename M> int Encode(const M& msg, void* out)
{
    M copy = msg;
    ClampCounts(copy);
    FieldWriter writer(static_cast<uint8_t*>(out));
    Fields(writer, copy);
    return M::kLength;
}

} // namespace

int GameMessageLength(uint16_t id)
{
    switch (id)
    {
    case GM_QUICK_PHRASE: return QuickPhraseMsg::kLength;
    case GM_TABLE_SETTINGS: return TableSettingsMsg::kLength;
    case GM_ADVERT_ADDRESS: return AdvertAddressMsg::kLength;
    case GM_HAND_CARDS: return HandCardsMsg::kLength;
    case GM_SEE_CARDS_REQUEST: return SeeCardsRequestMsg::kLength;
    case GM_SEE_CARDS_ANSWER: return SeeCardsAnswerMsg::kLength;
    case GM_WATCHED_HAND: return WatchedHandMsg::kLength;
    case GM_TRUST: return TrustMsg::kLength;
    case GM_START_COUNTDOWN: return StartCountdownMsg::kLength;
    case GM_GAME_START: return GameStartMsg::kLength;
    case GM_TURN: return TurnMsg::kLength;
    case GM_PLAY: return PlayMsg::kLength;
    case GM_ROAR: return RoarMsg::kLength;
    case GM_ROAR_OUTCOME: return RoarOutcomeMsg::kLength;
    case GM_TABLE_SNAPSHOT: return TableSnapshotMsg::kLength;
    case GM_NEW_ROUND: return NewRoundMsg::kLength;
    case GM_SHOW_HAND: return ShowHandMsg::kLength;
    case GM_POINTS_CAPTURED: return PointsCapturedMsg::kLength;
    case GM_CARDS_LEFT: return CardsLeftMsg::kLength;
    case GM_ROUND_POINTS: return RoundPointsMsg::kLength;
    case GM_FINISH_ORDER: return FinishOrderMsg::kLength;
    case GM_GAME_RESULT: return GameResultMsg::kLength;
    case GM_OFFLINE_STATE: return OfflineStateMsg::kLength;
    case GM_NOTICE_TEXT: return NoticeTextMsg::kLength;
    case GM_CALLED_CARD_REVEALED: return CalledCardRevealedMsg::kLength;
    case GM_SPECIAL_VOICE: return SpecialVoiceMsg::kLength;
    case GM_START_PERMISSION: return StartPermissionMsg::kLength;
    default: return -1;
    }
}

#define KV_DEFINE_GAME_MESSAGE_CODEC(Msg)                                                                 \
    bool DecodeGameMessage(const void* data, int length, Msg& out) { return Decode(data, length, out); }  \
    int EncodeGameMessage(const Msg& msg, void* out) { return Encode(msg, out); }

KV_FOR_EACH_GAME_MESSAGE(KV_DEFINE_GAME_MESSAGE_CODEC)

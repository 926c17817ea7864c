// The bytes of the hostile acts.
//
// [SECTION] Names
// [SECTION] Frames
// [SECTION] Acts
#include "tools/server/HostileActs.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "framework/net/CommandRecords.h"
#include "framework/net/Commands.h"
#include "game/GameMessages.h"
#include "tools/peer/FrameworkMessages.h"

// [SECTION] Names

namespace {

template <typename E> struct Named
{
    E value;
    const char* name;
};
constexpr Named<HostileAct> kActNames[] = {
    {HostileAct::None, "none"},
    {HostileAct::CloseMidFrame, "close-mid-frame"},
    {HostileAct::Oversize, "oversize"},
    {HostileAct::Garbage, "garbage"},
    {HostileAct::Trickle, "trickle"},
    {HostileAct::Burst, "burst"},
    {HostileAct::GameLengths, "game-lengths"},
    {HostileAct::FrameworkSizes, "framework-sizes"},
    {HostileAct::Unterminated, "unterminated"},
    {HostileAct::CountsPastArrays, "counts"},
    {HostileAct::Stall, "stall"},
    {HostileAct::RefuseReconnect, "refuse-reconnect"},
};
constexpr Named<HostileStep> kStepNames[] = {
    {HostileStep::Connect, "connect"},
    {HostileStep::Handshake, "handshake"},
    {HostileStep::Login, "login"},
    {HostileStep::Game, "game"},
};

// The table's first name stands for anything not in it.
template <typename E, size_t N> const char* NameIn(const Named<E> (&table)[N], E value)
{
    for (const Named<E>& n : table)
        if (n.value == value)
            return n.name;
    return table[0].name;
}

template <typename E, size_t N> bool ParseIn(const Named<E> (&table)[N], const std::string& name, E& out)
{
    for (const Named<E>& n : table)
        if (name == n.name)
        {
            out = n.value;
            return true;
        }
    return false;
}

} // namespace

const char* HostileActName(HostileAct act) { return NameIn(kActNames, act); }
const char* HostileStepName(HostileStep step) { return NameIn(kStepNames, step); }
bool ParseHostileAct(const std::string& name, HostileAct& out) { return ParseIn(kActNames, name, out); }
bool ParseHostileStep(const std::string& name, HostileStep& out) { return ParseIn(kStepNames, name, out); }

// [SECTION] Frames

namespace {

// The client's limit on a received payload and on a carried message.
constexpr size_t kFrameLimit = kMaxReceivedPayload;
constexpr int kCarriedLimit = static_cast<int>(kMaxGameMessageData);

void PutU16(WireBytes& out, size_t at, uint16_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(WireBytes& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds the chunks of one act; frames are appended to the current chunk,
// so an act reaches the client in as few reads as TCP makes of it.
class Writer
{
public:
    Writer(ServerFrameCodec& codec, uint32_t seed) : m_codec(codec), m_rng(seed) {}

    WireBytes Encoded(uint16_t command, const WireBytes& payload) { return m_codec.Encode(command, payload); }
    void Frame(uint16_t command, const WireBytes& payload) { Raw(Encoded(command, payload)); }
    // Command 11200 carrying data under subId, its length as given.
    void Carried(uint16_t subId, const WireBytes& data) { Frame(CMDT_GAME_TOCLIENT, serverrec::GameToClient(subId, data)); }
    void Raw(const WireBytes& bytes) { m_chunk.insert(m_chunk.end(), bytes.begin(), bytes.end()); }
    // Ends the current chunk: what follows is written separately.
    void Cut()
    {
        if (!m_chunk.empty())
            m_out.chunks.push_back(std::move(m_chunk));
        m_chunk.clear();
    }

    WireBytes Random(size_t n)
    {
        WireBytes out(n);
        for (uint8_t& b : out)
            b = static_cast<uint8_t>(m_rng());
        return out;
    }
    uint32_t Next() { return static_cast<uint32_t>(m_rng()); }

    HostileWrites Done(bool closeAfter, bool probe)
    {
        Cut();
        m_out.closeAfter = closeAfter;
        m_out.probe = probe;
        return std::move(m_out);
    }

private:
    ServerFrameCodec& m_codec;
    std::mt19937 m_rng;
    WireBytes m_chunk;
    HostileWrites m_out;
};

// Commands the client handles or traces, but 1 and 11103 (see the header).
constexpr uint16_t kServerCommands[] = {
    CMDT_CHECKACT,       CMDT_RESPKEY,         CMDT_POPUPMSGBOX,   CMDT_BATCHPROTOCOL,    CMDT_CHATMSG,
    CMDT_RESPCHECKCLIENTVER, CMDT_RESPVIPKICKUSER, CMDT_RESPPLAYERPROPSDATA, CMDT_RESPUSEPROPS,
    CMDT_RPTATTUPDATE,   CMDT_OTHERTIMEPROPS,  CMDT_HINTUSEPROPS,  CMDT_GAME_TOCLIENT,    CMDT_GAME_RSPPLAYERFACE_FRAME,
};

bool EndsTheLinkQuietly(uint16_t command) { return command == CMDT_ENCRYPTVER || command == CMDT_RESP_PLAYERCONNECT; }

// Random bytes as the client would cut them into frames, with every frame
// of command 1 or 11103 given another command; the last frame may be cut
// short.
void RenumberQuietEnds(WireBytes& bytes)
{
    for (size_t at = 0; at + 4 <= bytes.size();)
    {
        const size_t length = static_cast<size_t>(bytes[at] | (bytes[at + 1] << 8));
        const uint16_t command = static_cast<uint16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        if (EndsTheLinkQuietly(command))
            PutU16(bytes, at + 2, CMDT_GAME_TOCLIENT);
        at += 4 + length;
    }
}

// A framework record of its length with every byte set to fill, the user
// ids (area id first) at its front.
WireBytes UserRecordFilled(uint32_t areaId, uint32_t accountNumber, uint8_t fill)
{
    WireBytes r(static_cast<size_t>(fwmsg::WireLength(fwmsg::UserRecord{})), fill);
    PutU32(r, 0, areaId);
    PutU32(r, 4, accountNumber);
    return r;
}

// The wrong lengths of a record whose length is right (-1: none is):
// empty, one byte, one short, one over and the largest carried.
std::vector<int> WrongLengths(int right)
{
    std::vector<int> out{0, 1, kCarriedLimit};
    if (right > 1)
        out.push_back(right - 1);
    if (right >= 0 && right + 1 < kCarriedLimit)
        out.push_back(right + 1);
    if (right < 0)
        out.insert(out.end(), {17, 296});
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.erase(std::remove(out.begin(), out.end(), right), out.end());
    return out;
}

// A string's shortest prefix and its bytes, the prefix claiming length
// while the text has only the bytes given.
WireBytes PrefixedText(size_t claimed, const WireBytes& text)
{
    WireBytes out;
    out.reserve(7 + text.size());
    const auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint32_t length = static_cast<uint32_t>(claimed);
    if (claimed < 255)
    {
        put(length, 1);
    }
    else if (claimed < 0xFFFE)
    {
        put(0xFF, 1);
        put(length, 2);
    }
    else
    {
        put(0xFF, 1);
        put(0xFFFF, 2);
        put(length, 4);
    }
    for (const uint8_t b : text)
        out.push_back(b);
    return out;
}

WireBytes Concat(std::initializer_list<WireBytes> parts)
{
    WireBytes out;
    for (const WireBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

template <typename Msg> WireBytes EncodeMsg(const Msg& msg)
{
    WireBytes data(Msg::kLength);
    EncodeGameMessage(msg, data.data());
    return data;
}

// [SECTION] Acts

HostileWrites CloseMidFrame(Writer& w)
{
    NoticeTextMsg notice{};
    std::strcpy(notice.text, "连接即将中断");
    w.Carried(NoticeTextMsg::kId, EncodeMsg(notice));
    // Half of a table snapshot: its header and 148 of its 300 payload bytes.
    WireBytes snapshot(TableSnapshotMsg::kLength, 0);
    WireBytes half = w.Encoded(CMDT_GAME_TOCLIENT, serverrec::GameToClient(TableSnapshotMsg::kId, snapshot));
    half.resize(4 + 148);
    w.Raw(half);
    return w.Done(true, false);
}

HostileWrites Oversize(Writer& w)
{
    // Skipped whole by the client, each followed by a frame it must still
    // take: the frames after a skipped one are cut where they begin.
    for (const size_t length : {kFrameLimit + 1, size_t{20000}, size_t{65535}})
    {
        w.Frame(CMDT_GAME_TOCLIENT, w.Random(length));
        NoticeTextMsg notice{};
        std::strcpy(notice.text, "过大的数据包之后");
        w.Carried(NoticeTextMsg::kId, EncodeMsg(notice));
    }
    // The largest frame the client takes, for comparison.
    w.Frame(CMDT_BATCHPROTOCOL, w.Random(kFrameLimit));
    return w.Done(false, true);
}

HostileWrites Garbage(Writer& w)
{
    // Frames of random payloads for every command the client reads, then
    // carried records of random ids and lengths.
    for (int round = 0; round < 24; ++round)
        for (const uint16_t command : kServerCommands)
            w.Frame(command, w.Random(w.Next() % 700));
    for (int i = 0; i < 400; ++i)
    {
        const uint16_t subId = static_cast<uint16_t>(i % 4 == 0 ? w.Next() : w.Next() % 1100);
        w.Carried(subId, w.Random(w.Next() % 400));
    }
    for (int i = 0; i < 64; ++i)
        w.Frame(static_cast<uint16_t>(w.Next()), w.Random(w.Next() % 300));
    w.Cut();
    // Then bytes without any frame in them.
    WireBytes noise = w.Random(32 * 1024);
    RenumberQuietEnds(noise);
    w.Raw(noise);
    return w.Done(true, false);
}

HostileWrites Burst(Writer& w, int count, uint32_t ownAreaId, uint32_t ownAccountNumber)
{
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        switch (i % 9)
        {
        case 0: w.Frame(CMDT_CHECKACT, {static_cast<uint8_t>(i), 0}); break;
        case 1:
            w.Carried(fwmsg::kSystemNotice, fwmsg::SystemNotice(0xFF0000FF, "【系统消息】", "第" + n + "条消息"));
            break;
        case 2:
        {
            NoticeTextMsg notice{};
            std::snprintf(notice.text, sizeof notice.text, "通知 %d", i);
            w.Carried(NoticeTextMsg::kId, EncodeMsg(notice));
            break;
        }
        case 3: w.Frame(CMDT_CHATMSG, serverrec::ChatRecord(1, 0xFF000000, 1, 900001 + i % 4, "消息 " + n)); break;
        case 4: w.Carried(RoundPointsMsg::kId, EncodeMsg(RoundPointsMsg{i})); break;
        case 5: w.Carried(CardsLeftMsg::kId, EncodeMsg(CardsLeftMsg{{27, 27 - i % 27, 13, 0}})); break;
        case 6: w.Frame(CMDT_BATCHPROTOCOL, {}); break;
        case 7:
            w.Carried(fwmsg::kState,
                      fwmsg::Encode(fwmsg::StateRecord{static_cast<int32_t>(ownAreaId),
                                                       static_cast<int32_t>(ownAccountNumber),
                                                       static_cast<int16_t>(1 + i % 3)}));
            break;
        default:
            w.Frame(CMDT_HINTUSEPROPS, serverrec::PropUseNotice(1, 900001, ownAreaId, ownAccountNumber, 50, i, ""));
            break;
        }
    }
    return w.Done(false, true);
}

HostileWrites GameLengths(Writer& w)
{
    std::vector<uint16_t> ids{0, 1024, 1054, 4096, 65535};
    for (uint16_t id = GM_QUICK_PHRASE; id <= GM_START_PERMISSION; ++id)
        ids.push_back(id);
    for (const uint16_t id : ids)
        for (const int length : WrongLengths(GameMessageLength(id)))
            w.Carried(id, w.Random(static_cast<size_t>(length)));
    // Carrying records that do not hold what they say.
    const WireBytes play = w.Random(PlayMsg::kLength);
    WireBytes claimsMore = serverrec::GameToClient(GM_PLAY, play);
    PutU16(claimsMore, 2, 200); // 200 bytes said, 42 there
    w.Frame(CMDT_GAME_TOCLIENT, claimsMore);
    w.Frame(CMDT_GAME_TOCLIENT, serverrec::GameToClient(GM_PLAY, w.Random(kMaxGameMessageData + 1)));
    WireBytes huge = serverrec::GameToClient(GM_QUICK_PHRASE, w.Random(QuickPhraseMsg::kLength));
    PutU16(huge, 2, 65535);
    w.Frame(CMDT_GAME_TOCLIENT, huge);
    w.Frame(CMDT_GAME_TOCLIENT, {0x0C, 0x04, 0x11}); // a sub-id and half a length
    w.Frame(CMDT_GAME_TOCLIENT, {});
    return w.Done(false, true);
}

HostileWrites FrameworkSizes(Writer& w)
{
    struct Size
    {
        uint16_t id;
        int right; // -1: no length is right
    };
    const Size sizes[] = {
        {fwmsg::kRoomInfo, fwmsg::WireLength(fwmsg::RoomInfo{})},
        {fwmsg::kColumns, fwmsg::WireLength(fwmsg::Columns{})},
        {fwmsg::kUser, fwmsg::WireLength(fwmsg::UserRecord{})},
        {fwmsg::kState, fwmsg::WireLength(fwmsg::StateRecord{})},
        {fwmsg::kUserSit, fwmsg::WireLength(fwmsg::UserValue{})},
        {fwmsg::kUserLeave, fwmsg::WireLength(fwmsg::UserValue{})},
        {fwmsg::kUserReady, fwmsg::WireLength(fwmsg::UserValue{})},
        {fwmsg::kUserUpdate, fwmsg::WireLength(fwmsg::UserUpdate{})},
        {fwmsg::kRoomFlagOn, 0},
        {fwmsg::kRoomFlagOff, 0},
        {fwmsg::kNotice12, fwmsg::WireLength(fwmsg::PairNotice{})},
        {fwmsg::kNotice13, fwmsg::WireLength(fwmsg::PairNotice{})},
        {fwmsg::kNotice14, fwmsg::WireLength(fwmsg::ValuePair{})},
        {fwmsg::kMediaServer, fwmsg::WireLength(fwmsg::MediaServer{})},
        {fwmsg::kMediaId, fwmsg::WireLength(fwmsg::UserValue{})},
        {17, -1},
        {512, -1},
        {1023, -1},
    };
    for (const Size& s : sizes)
        for (const int length : WrongLengths(s.right))
            w.Carried(s.id, w.Random(static_cast<size_t>(length)));
    // The system notice needs its 75-byte head.
    for (const size_t length : {size_t{0}, size_t{1}, size_t{74}})
        w.Carried(fwmsg::kSystemNotice, w.Random(length));
    return w.Done(false, true);
}

HostileWrites Unterminated(Writer& w, uint32_t ownAreaId, uint32_t ownAccountNumber)
{
    // The system notice: a title filling its 64 bytes, then a text to the
    // end of the largest message.
    WireBytes notice(kMaxGameMessageData, 'X');
    PutU32(notice, 7, 0xFF00FF00);
    std::memset(notice.data() + 11, 'T', 64);
    w.Carried(fwmsg::kSystemNotice, notice);
    // User records without a zero byte anywhere but in the ids: the own
    // user's and a stranger's.
    w.Carried(fwmsg::kUser, UserRecordFilled(ownAreaId, ownAccountNumber, 'A'));
    w.Carried(fwmsg::kUser, UserRecordFilled(1, 990001, 'B'));
    // The media server, every text filling its field.
    WireBytes media(static_cast<size_t>(fwmsg::WireLength(fwmsg::MediaServer{})), 'm');
    PutU32(media, 32, 1);   // port
    PutU32(media, 106, 1);  // room
    w.Carried(fwmsg::kMediaServer, media);

    // Game messages with texts that fill their fields.
    WireBytes settings(TableSettingsMsg::kLength, 'L');
    settings[0] = 1, settings[1] = 1, settings[2] = 3, settings[3] = 0;
    PutU32(settings, 4, 10);
    w.Carried(TableSettingsMsg::kId, settings);
    for (uint32_t kind = 0; kind <= 4; ++kind)
    {
        WireBytes advert(AdvertAddressMsg::kLength, 'h');
        PutU32(advert, 0, kind);
        w.Carried(AdvertAddressMsg::kId, advert);
    }
    WireBytes request(SeeCardsRequestMsg::kLength, 'N');
    PutU32(request, 0, 0);
    PutU32(request, 36, 7);
    w.Carried(SeeCardsRequestMsg::kId, request);
    w.Carried(NoticeTextMsg::kId, WireBytes(NoticeTextMsg::kLength, 'W'));

    // Command texts at their limits, and prefixes claiming more than is
    // there.
    const WireBytes chatHead = Concat({{1}, serverrec::U32(0xFF000000), serverrec::U32(1), serverrec::U32(900001)});
    w.Frame(CMDT_CHATMSG, Concat({chatHead, PrefixedText(kChatTextLimit, WireBytes(kChatTextLimit, 'C'))}));
    w.Frame(CMDT_CHATMSG, Concat({chatHead, PrefixedText(kChatTextLimit, WireBytes(5, 'C'))}));
    w.Frame(CMDT_CHATMSG, Concat({chatHead, PrefixedText(0x7FFFFFFF, WireBytes(5, 'C'))}));
    w.Frame(CMDT_POPUPMSGBOX, serverrec::PopupMessage(1, std::string(kPopupText1Limit, 'P'),
                                                      std::string(kPopupText2Limit, 'Q'), 1, 1, 1,
                                                      std::string(kPopupText3Limit, 'R'), 1));
    w.Frame(CMDT_POPUPMSGBOX, Concat({{1}, PrefixedText(kPopupText1Limit, WireBytes(3, 'P'))}));
    w.Frame(CMDT_HINTUSEPROPS,
            serverrec::PropUseNotice(1, 900001, ownAreaId, ownAccountNumber, 50, 1, std::string(kPropsTextLimit, 'G')));
    w.Frame(CMDT_RESPUSEPROPS, Concat({{0}, serverrec::U32(50), serverrec::U32(1), serverrec::U32(0),
                                       PrefixedText(kPropsTextLimit, WireBytes(kPropsTextLimit, 'U'))}));
    w.Frame(CMDT_GAME_RSPPLAYERFACE_FRAME,
            Concat({serverrec::U32(ownAreaId), serverrec::U32(ownAccountNumber), serverrec::U32(1), serverrec::U32(1),
                    serverrec::U32(1), PrefixedText(kFaceFrameNameLimit, WireBytes(kFaceFrameNameLimit, 'F'))}));
    return w.Done(false, true);
}

HostileWrites CountsPastArrays(Writer& w)
{
    // The user list's columns: a byte count over the 64 columns.
    for (const uint8_t count : {uint8_t{65}, uint8_t{255}})
    {
        WireBytes columns(static_cast<size_t>(fwmsg::WireLength(fwmsg::Columns{})), 0xFF);
        columns[0] = count;
        w.Carried(fwmsg::kColumns, columns);
    }
    // Card counts over the 27 slots, with real cards and with bytes that
    // are no card; chairs past the table.
    for (const uint8_t card : {uint8_t{54}, uint8_t{0xFF}})
    {
        for (uint8_t kind = 0; kind <= 3; ++kind)
            for (uint8_t chair = 0; chair <= 5; ++chair)
            {
                WireBytes hand(HandCardsMsg::kLength, card);
                hand[0] = kind, hand[1] = chair, hand[2] = 255;
                w.Carried(HandCardsMsg::kId, hand);
            }
        WireBytes watched(WatchedHandMsg::kLength, card);
        watched[0] = 255;
        w.Carried(WatchedHandMsg::kId, watched);
        for (uint8_t chair = 0; chair <= 4; ++chair)
        {
            WireBytes shown(ShowHandMsg::kLength, card);
            shown[0] = chair, shown[1] = 255;
            w.Carried(ShowHandMsg::kId, shown);
        }
        for (uint8_t chair = 0; chair <= 3; ++chair)
        {
            WireBytes play(PlayMsg::kLength, card);
            play[0] = chair, play[1] = 255, play[2] = 0;
            w.Carried(PlayMsg::kId, play);
        }
        // Chairs + 1, counts and cards of the snapshot and the result all
        // out of range.
        w.Carried(TableSnapshotMsg::kId, WireBytes(TableSnapshotMsg::kLength, card));
        WireBytes result(GameResultMsg::kLength, card);
        result[0] = 1;
        w.Carried(GameResultMsg::kId, result);
    }
    // Chairs and kinds past their ranges in the short messages.
    for (const uint8_t chair : {uint8_t{4}, uint8_t{5}, uint8_t{200}, uint8_t{255}})
    {
        w.Carried(TurnMsg::kId, Concat({{chair}, serverrec::U32(20), serverrec::U32(2)}));
        w.Carried(TrustMsg::kId, {chair, 1});
        w.Carried(RoarMsg::kId, {chair, 1});
        w.Carried(RoarOutcomeMsg::kId, {chair, chair, 200});
        w.Carried(NewRoundMsg::kId, {chair});
        w.Carried(OfflineStateMsg::kId, {chair, 1});
        w.Carried(CalledCardRevealedMsg::kId, {2, 0, chair});
        for (uint8_t kind = 1; kind <= 5; ++kind)
            w.Carried(SpecialVoiceMsg::kId, {kind, chair});
        w.Carried(QuickPhraseMsg::kId, Concat({serverrec::U32(99999), serverrec::U32(0xFFFFFFFB), {chair},
                                               serverrec::U32(900001), serverrec::U32(1)}));
    }
    w.Carried(FinishOrderMsg::kId, Concat({serverrec::U32(99), serverrec::U32(0xFFFFFFFF), serverrec::U32(5),
                                           serverrec::U32(0x7FFFFFFF)}));
    w.Carried(PointsCapturedMsg::kId, {255, 255, 255, 255});

    // The props records: counts one over their rooms and at 255, with the
    // bytes they claim behind them.
    const WireBytes head = Concat({{0}, serverrec::U32(100), serverrec::U32(1), serverrec::U32(2)});
    for (const size_t count : {kPropsValueRoom + 1, size_t{255}})
    {
        w.Frame(CMDT_RESPPLAYERPROPSDATA, Concat({head, {static_cast<uint8_t>(count)}, w.Random(4 * count), {0}, {0}}));
        w.Frame(CMDT_RESPPLAYERPROPSDATA,
                Concat({head, {0}, {static_cast<uint8_t>(kPropsItemRoom + 1)}, w.Random(8 * (kPropsItemRoom + 1)), {0}}));
        w.Frame(CMDT_RESPPLAYERPROPSDATA, Concat({head, {0}, {0}, {static_cast<uint8_t>(count)}, w.Random(8 * count)}));
        w.Frame(CMDT_RPTATTUPDATE, Concat({serverrec::U32(1), serverrec::U32(900001), serverrec::U32(1),
                                           serverrec::U32(2), {static_cast<uint8_t>(count)}, w.Random(4 * count)}));
        w.Frame(CMDT_OTHERTIMEPROPS, Concat({serverrec::U32(1), serverrec::U32(900001), {static_cast<uint8_t>(count)},
                                             w.Random(8 * count)}));
    }
    // A key longer than any key, and a length with fewer bytes behind it.
    w.Frame(CMDT_RESPKEY, Concat({{static_cast<uint8_t>(kMaxKeyLength + 1)}, w.Random(kMaxKeyLength + 1)}));
    w.Frame(CMDT_RESPKEY, Concat({{255}, w.Random(255)}));
    w.Frame(CMDT_RESPKEY, Concat({{32}, w.Random(8)}));
    return w.Done(false, true);
}

} // namespace

HostileWrites MakeHostileWrites(const HostileSettings& settings, ServerFrameCodec& codec, uint32_t ownAreaId,
                                uint32_t ownAccountNumber)
{
    Writer w(codec, settings.seed);
    switch (settings.act)
    {
    case HostileAct::CloseMidFrame: return CloseMidFrame(w);
    case HostileAct::Oversize: return Oversize(w);
    case HostileAct::Garbage: return Garbage(w);
    case HostileAct::Burst: return Burst(w, settings.burst, ownAreaId, ownAccountNumber);
    case HostileAct::GameLengths: return GameLengths(w);
    case HostileAct::FrameworkSizes: return FrameworkSizes(w);
    case HostileAct::Unterminated: return Unterminated(w, ownAreaId, ownAccountNumber);
    case HostileAct::CountsPastArrays: return CountsPastArrays(w);
    case HostileAct::None:
    case HostileAct::Trickle:
    case HostileAct::Stall:
    case HostileAct::RefuseReconnect: break;
    }
    return {};
}

WireBytes HostileProbe(ServerFrameCodec& codec) { return codec.Encode(CMDT_ENCRYPTVER, serverrec::U32(1)); }

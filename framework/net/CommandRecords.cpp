// Readers and writers of the command records. Each record lists its fields
// once, in wire order (the codec idiom of engine/core/FieldCodec.h over the
// stream walkers of CommandCodec.h); the Read* and Write* functions only
// walk those lists.
#include "framework/net/CommandRecords.h"

#include "framework/net/CommandCodec.h"

using commandcodec::CountError;
using commandcodec::kAnyLength;

// [SECTION] Field lists of the records of the header

template <typename IO> void Fields(IO& io, KeyReply& m)
{
    // The count is checked against the 32 bytes of room before Raw copies anything, so a length of
    // 33 raises the key-too-long biosexception and not the usual overflow one.
    io.Count(m.length, kMaxKeyLength, CountError::KeyTooLong);
    io.Raw(m.key, m.length);
}

// Used for a popup on its own and for the one nested in CheckClientVerReply. It zeroes nothing
// itself; ReadFields has cleared the whole outer record by then.
template <typename IO> void Fields(IO& io, PopupMessage& m)
{
    io(m.kind);
    io.ShortString(m.text1, kPopupText1Limit);
    io.ShortString(m.text2, kPopupText2Limit);
    // The comma operator runs these strictly left to right, which keeps the wire order.
    io(m.value1), io(m.flag1), io(m.value2);
    io.ShortString(m.text3, kPopupText3Limit);
    io(m.flag2);
}

template <typename IO> void Fields(IO& io, CheckClientVerReply& m)
{
    io(m.result), io(m.value);
    // For other results the payload is taken to end after value: reading on would run into bytes
    // that are not a popup, so the popup stays zeroed.
    if (m.result >= 1 && m.result <= 3)
        Fields(io, m.popup);
}

// The chat record both ways: read into ChatRecord, written from a view.
template <typename IO, typename Record> void ChatFields(IO& io, Record& m)
{
    io(m.kind), io(m.colour), io(m.areaId), io(m.accountNumber);
    // The limit depends on the prefix form: a text of 300 bytes is accepted in a longer form,
    // while the one-byte form stops at 244. A writer ignores both limits.
    io.ChatString(m.text, kChatShortLimit, kChatTextLimit);
}
template <typename IO> void Fields(IO& io, ChatRecord& m) { ChatFields(io, m); }

// Three counted lists follow the fixed fields. Each count is checked against its arrays' room
// before its loop runs, so the loops cannot index past the end.
template <typename IO> void Fields(IO& io, PropsData& m)
{
    io(m.result), io(m.money), io(m.value1), io(m.value2);
    io.Count(m.valueCount, kPropsValueRoom);
    for (size_t i = 0; i < m.valueCount; ++i)
        io(m.values[i]);
    io.Count(m.propCount, kPropsItemRoom);
    // On the wire the pairs are interleaved, though the record keeps two parallel arrays: a
    // propCount of 2 reads id 0, count 0, id 1, count 1, which is 16 bytes.
    for (size_t i = 0; i < m.propCount; ++i)
        io(m.propIds[i]), io(m.propCounts[i]);
    io.Count(m.timedCount, kTimedPropsRoom);
    for (size_t i = 0; i < m.timedCount; ++i)
        io(m.timedFirst[i]), io(m.timedSecond[i]);
}

template <typename IO> void Fields(IO& io, UsePropsReply& m)
{
    io(m.result), io(m.propId), io(m.count), io(m.money);
    // Accepts any prefix form up to 503 bytes; the field has one byte more for the closing zero.
    io.String(m.text, kPropsTextLimit);
}

template <typename IO> void Fields(IO& io, AttributeUpdate& m)
{
    io(m.areaId), io(m.accountNumber), io(m.value1), io(m.value2);
    // A count of 11 raises the overflow exception here, before any value is read.
    io.Count(m.count, kAttributeRoom);
    for (size_t i = 0; i < m.count; ++i)
        io(m.values[i]);
}

template <typename IO> void Fields(IO& io, TimedProps& m)
{
    io(m.areaId), io(m.accountNumber);
    io.Count(m.count, kTimedPropsRoom);
    for (size_t i = 0; i < m.count; ++i)
        io(m.first[i]), io(m.second[i]);
}

template <typename IO> void Fields(IO& io, HintUseProps& m)
{
    io(m.giverAreaId), io(m.giverAccountNumber), io(m.receiverAreaId), io(m.receiverAccountNumber);
    io(m.propId), io(m.value);
    io.String(m.text, kPropsTextLimit);
}

// The game-carrying record both ways: read into GameMessageRecord, written
// from a view.
template <typename IO, typename Record> void GameMessageFields(IO& io, Record& m)
{
    // The length must be walked before the data, since it tells Raw how many bytes to take. When
    // reading it comes from the peer, so the check below has to stand between the two: 3,073
    // raises the overflow exception instead of running past data.
    io(m.subId), io(m.length);
    if (m.length > kMaxGameMessageData)
        commandcodec::ThrowOverflow();
    // The type of data picks the overload in StreamReader: the array of GameMessageRecord is
    // copied into, while the pointer of GameMessageView is set to the bytes in the payload and the
    // cursor moves past them.
    io.Raw(m.data, m.length);
}
template <typename IO> void Fields(IO& io, GameMessageRecord& m) { GameMessageFields(io, m); }
template <typename IO> void Fields(IO& io, GameMessageView& m) { GameMessageFields(io, m); }

template <typename IO> void Fields(IO& io, FaceFrameReply& m)
{
    // The request sends the first three of these fields in the same order.
    io(m.areaId), io(m.accountNumber), io(m.sizeCode), io(m.value1), io(m.value2);
    io.ShortString(m.name, kFaceFrameNameLimit);
}

// The wire order differs from the record's (name first).
template <typename IO> void Fields(IO& io, LoginInfo& m)
{
    // All 32 bytes go out without a length prefix or a terminator, so the record always takes 44
    // bytes: 32 for the name and 12 for the three numbers.
    io.Raw(m.name, sizeof m.name);
    io(m.areaId), io(m.accountNumber), io(m.loginValue);
}

// [SECTION] Records the client only writes, from the writers' arguments

namespace {

// Holds the caller's text by pointer, so a send needs no 501-byte copy; the pointer has to stay
// valid until WriteFields returns. ChatFields takes the record type as a parameter, so both
// directions share one layout and the member names must match those of ChatRecord.
struct ChatOut
{
    uint8_t kind; // the public flag
    uint32_t colour;
    uint32_t areaId;
    uint32_t accountNumber;
    const char* text;
};
// WriteFields finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as ChatOut.
template <typename IO> void Fields(IO& io, ChatOut& m) { ChatFields(io, m); }

struct VipKickRequest
{
    uint32_t areaId;
    uint32_t accountNumber;
    const char* text;
};
template <typename IO> void Fields(IO& io, VipKickRequest& m)
{
    io(m.areaId), io(m.accountNumber);
    // The limit only fills the parameter, as the writer does not look at it. This list can only be
    // written: the reader's String needs a char array, not a pointer.
    io.String(m.text, kAnyLength);
}

struct UsePropsRequest
{
    int32_t propId;
    int32_t value;
    const char* text;
    uint32_t reserved; // always 0
};
template <typename IO> void Fields(IO& io, UsePropsRequest& m)
{
    io(m.propId), io(m.value);
    io.String(m.text, kAnyLength);
    // Follows the text, so its place in the payload shifts with the text's length.
    io(m.reserved);
}

struct FaceFrameRequest
{
    uint32_t areaId;
    uint32_t accountNumber;
    int32_t sizeCode;
};
template <typename IO> void Fields(IO& io, FaceFrameRequest& m) { io(m.areaId), io(m.accountNumber), io(m.sizeCode); }

struct GameMessageOut
{
    uint16_t subId;
    uint16_t length;
    const void* data;
};
// Shares the length check and the order with the received record; WriteGameMessage has already
// refused lengths that would fail it.
template <typename IO> void Fields(IO& io, GameMessageOut& m) { GameMessageFields(io, m); }

} // namespace

// [SECTION] Readers

void ReadKeyReply(PacketStream& ps, KeyReply& out) { ReadFields(ps, out); }
void ReadPopupMessage(PacketStream& ps, PopupMessage& out) { ReadFields(ps, out); }
void ReadCheckClientVerReply(PacketStream& ps, CheckClientVerReply& out) { ReadFields(ps, out); }
void ReadChatRecord(PacketStream& ps, ChatRecord& out) { ReadFields(ps, out); }
void ReadPropsData(PacketStream& ps, PropsData& out) { ReadFields(ps, out); }
void ReadUsePropsReply(PacketStream& ps, UsePropsReply& out) { ReadFields(ps, out); }
void ReadAttributeUpdate(PacketStream& ps, AttributeUpdate& out) { ReadFields(ps, out); }
void ReadTimedProps(PacketStream& ps, TimedProps& out) { ReadFields(ps, out); }
void ReadHintUseProps(PacketStream& ps, HintUseProps& out) { ReadFields(ps, out); }
void ReadGameMessage(PacketStream& ps, GameMessageRecord& out) { ReadFields(ps, out); }
// ReadFields zeroes the view first, so data is null until the length has passed its check.
void ReadGameMessageView(PacketStream& ps, GameMessageView& out) { ReadFields(ps, out); }
void ReadFaceFrameReply(PacketStream& ps, FaceFrameReply& out) { ReadFields(ps, out); }

void ReadLoginResult(PacketStream& ps, uint8_t& out)
{
    // A single byte has no field list, so the zeroing that ReadFields does for the other readers
    // is done by hand.
    out = 0;
    ps.ReadU8(out);
}

// [SECTION] Writers

void WriteLoginRequest(PacketStream& ps, const LoginInfo& info)
{
    // The field lists take a non-const record because the readers fill it through the same
    // functions; the copy lets the caller's info stay const.
    LoginInfo copy = info;
    WriteFields(ps, copy);
}

void WriteChatRecord(PacketStream& ps, uint8_t publicFlag, uint32_t colour, uint32_t targetAreaId,
                     uint32_t targetAccountNumber, const char* text)
{
    // The values are matched to members by position. The two ids and the colour share one type, so
    // swapping them would still compile and send them in the wrong places.
    ChatOut record{publicFlag, colour, targetAreaId, targetAccountNumber, text};
    WriteFields(ps, record);
}

void WriteVipKickRequest(PacketStream& ps, uint32_t targetAreaId, uint32_t targetAccountNumber,
                         const char* text)
{
    VipKickRequest record{targetAreaId, targetAccountNumber, text};
    WriteFields(ps, record);
}

void WriteUsePropsRequest(PacketStream& ps, int32_t propId, int32_t value, const char* text)
{
    // The final 0 is the reserved field that closes the request.
    UsePropsRequest record{propId, value, text, 0};
    WriteFields(ps, record);
}

void WriteFaceFrameRequest(PacketStream& ps, uint32_t areaId, uint32_t accountNumber, int32_t sizeCode)
{
    FaceFrameRequest record{areaId, accountNumber, sizeCode};
    WriteFields(ps, record);
}

void WriteGameMessage(PacketStream& ps, uint16_t subId, const void* data, int length)
{
    // Tested while length is still a signed int: after the cast to 16 bits, 65,537 would pass as
    // 1. A null data pointer is accepted only with length 0.
    if (length < 0 || length > static_cast<int>(kMaxGameMessageData) || (length > 0 && data == nullptr))
        throw biosexception{biosexception::kNoRoomToWrite};
    GameMessageOut record{subId, static_cast<uint16_t>(length), data};
    WriteFields(ps, record);
}

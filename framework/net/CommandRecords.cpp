// Readers and writers of the command records, field by field in wire order.
#include "framework/net/CommandRecords.h"

#include <cstring>

namespace {

[[noreturn]] void ThrowOverflow() { throw tqproexception{tqproexception::kFieldOverflow}; }

template <typename Record> void Zero(Record& r) { std::memset(&r, 0, sizeof r); }

// A string that the field takes only in the one-byte form.
template <size_t N> void ReadShortString(PacketStream& ps, char (&out)[N], size_t limit)
{
    const StringPrefix p = ps.PeekStringPrefix();
    if (p.form != StringPrefixForm::Short || p.length > limit)
        ThrowOverflow();
    ps.ReadString(out, N);
}

// A string that the field takes in any form up to a limit.
template <size_t N> void ReadBoundedString(PacketStream& ps, char (&out)[N], size_t limit)
{
    if (ps.PeekStringPrefix().length > limit)
        ThrowOverflow();
    ps.ReadString(out, N);
}

// A one-byte list count checked against the room of its array before any
// element is read.
uint8_t ReadCount(PacketStream& ps, size_t room)
{
    uint8_t count;
    ps.ReadU8(count);
    if (count > room)
        ThrowOverflow();
    return count;
}

} // namespace

void ReadKeyReply(PacketStream& ps, KeyReply& out)
{
    Zero(out);
    ps.ReadU8(out.length);
    if (out.length > kMaxKeyLength)
        throw biosexception{biosexception::kKeyTooLong};
    ps.Read(out.key, out.length);
}

void ReadPopupMessage(PacketStream& ps, PopupMessage& out)
{
    Zero(out);
    ps.ReadU8(out.kind);
    ReadShortString(ps, out.text1, kPopupText1Limit);
    ReadShortString(ps, out.text2, kPopupText2Limit);
    ps.ReadI32(out.value1);
    ps.ReadU8(out.flag1);
    ps.ReadI32(out.value2);
    ReadShortString(ps, out.text3, kPopupText3Limit);
    ps.ReadU8(out.flag2);
}

void ReadCheckClientVerReply(PacketStream& ps, CheckClientVerReply& out)
{
    Zero(out);
    ps.ReadU8(out.result);
    ps.ReadI32(out.value);
    if (out.result >= 1 && out.result <= 3)
        ReadPopupMessage(ps, out.popup);
}

void ReadChatRecord(PacketStream& ps, ChatRecord& out)
{
    Zero(out);
    ps.ReadU8(out.kind);
    ps.ReadU32(out.colour);
    ps.ReadU32(out.areaId);
    ps.ReadU32(out.accountNumber);
    const StringPrefix p = ps.PeekStringPrefix();
    const size_t limit = p.form == StringPrefixForm::Short ? kChatShortLimit : kChatTextLimit;
    if (p.length > limit)
        ThrowOverflow();
    ps.ReadString(out.text, sizeof out.text);
}

void ReadPropsData(PacketStream& ps, PropsData& out)
{
    Zero(out);
    ps.ReadU8(out.result);
    ps.ReadI32(out.money);
    ps.ReadI32(out.value1);
    ps.ReadI32(out.value2);
    out.valueCount = ReadCount(ps, kPropsValueRoom);
    for (size_t i = 0; i < out.valueCount; ++i)
        ps.ReadI32(out.values[i]);
    out.propCount = ReadCount(ps, kPropsItemRoom);
    for (size_t i = 0; i < out.propCount; ++i)
    {
        ps.ReadI32(out.propIds[i]);
        ps.ReadI32(out.propCounts[i]);
    }
    out.timedCount = ReadCount(ps, kTimedPropsRoom);
    for (size_t i = 0; i < out.timedCount; ++i)
    {
        ps.ReadI32(out.timedFirst[i]);
        ps.ReadI32(out.timedSecond[i]);
    }
}

void ReadUsePropsReply(PacketStream& ps, UsePropsReply& out)
{
    Zero(out);
    ps.ReadU8(out.result);
    ps.ReadI32(out.propId);
    ps.ReadI32(out.count);
    ps.ReadI32(out.money);
    ReadBoundedString(ps, out.text, kPropsTextLimit);
}

void ReadAttributeUpdate(PacketStream& ps, AttributeUpdate& out)
{
    Zero(out);
    ps.ReadU32(out.areaId);
    ps.ReadU32(out.accountNumber);
    ps.ReadI32(out.value1);
    ps.ReadI32(out.value2);
    out.count = ReadCount(ps, kAttributeRoom);
    for (size_t i = 0; i < out.count; ++i)
        ps.ReadI32(out.values[i]);
}

void ReadTimedProps(PacketStream& ps, TimedProps& out)
{
    Zero(out);
    ps.ReadU32(out.areaId);
    ps.ReadU32(out.accountNumber);
    out.count = ReadCount(ps, kTimedPropsRoom);
    for (size_t i = 0; i < out.count; ++i)
    {
        ps.ReadI32(out.first[i]);
        ps.ReadI32(out.second[i]);
    }
}

void ReadHintUseProps(PacketStream& ps, HintUseProps& out)
{
    Zero(out);
    ps.ReadU32(out.giverAreaId);
    ps.ReadU32(out.giverAccountNumber);
    ps.ReadU32(out.receiverAreaId);
    ps.ReadU32(out.receiverAccountNumber);
    ps.ReadI32(out.propId);
    ps.ReadI32(out.value);
    ReadBoundedString(ps, out.text, kPropsTextLimit);
}

void ReadGameMessage(PacketStream& ps, GameMessageRecord& out)
{
    Zero(out);
    ps.ReadU16(out.subId);
    ps.ReadU16(out.length);
    if (out.length > kMaxGameMessageData)
        ThrowOverflow();
    ps.Read(out.data, out.length);
}

void ReadFaceFrameReply(PacketStream& ps, FaceFrameReply& out)
{
    Zero(out);
    ps.ReadU32(out.areaId);
    ps.ReadU32(out.accountNumber);
    ps.ReadI32(out.sizeCode);
    ps.ReadI32(out.value1);
    ps.ReadI32(out.value2);
    ReadShortString(ps, out.name, kFaceFrameNameLimit);
}

void ReadLoginResult(PacketStream& ps, uint8_t& out)
{
    out = 0;
    ps.ReadU8(out);
}

void WriteLoginRequest(PacketStream& ps, const LoginInfo& info)
{
    ps.Write(info.name, sizeof info.name);
    ps.WriteU32(info.areaId);
    ps.WriteU32(info.accountNumber);
    ps.WriteI32(info.loginValue);
}

void WriteChatRecord(PacketStream& ps, uint8_t publicFlag, uint32_t colour, uint32_t targetAreaId,
                     uint32_t targetAccountNumber, const char* text)
{
    ps.WriteU8(publicFlag);
    ps.WriteU32(colour);
    ps.WriteU32(targetAreaId);
    ps.WriteU32(targetAccountNumber);
    ps.WriteString(text);
}

void WriteVipKickRequest(PacketStream& ps, uint32_t targetAreaId, uint32_t targetAccountNumber,
                         const char* text)
{
    ps.WriteU32(targetAreaId);
    ps.WriteU32(targetAccountNumber);
    ps.WriteString(text);
}

void WriteUsePropsRequest(PacketStream& ps, int32_t propId, int32_t value, const char* text)
{
    ps.WriteI32(propId);
    ps.WriteI32(value);
    ps.WriteString(text);
    ps.WriteU32(0);
}

void WriteFaceFrameRequest(PacketStream& ps, uint32_t areaId, uint32_t accountNumber, int32_t sizeCode)
{
    ps.WriteU32(areaId);
    ps.WriteU32(accountNumber);
    ps.WriteI32(sizeCode);
}

void WriteGameMessage(PacketStream& ps, uint16_t subId, const void* data, int length)
{
    if (length < 0 || length > static_cast<int>(kMaxGameMessageData) || (length > 0 && data == nullptr))
        throw biosexception{biosexception::kNoRoomToWrite};
    ps.WriteU16(subId);
    ps.WriteU16(static_cast<uint16_t>(length));
    ps.Write(data, static_cast<size_t>(length));
}

// The records of the game-server commands and their readers and writers.
//
// [SECTION] Records the client sends
// [SECTION] Records the client receives
// [SECTION] Readers
// [SECTION] Writers
//
// Every reader zeroes its record, then reads the fields in wire order; a
// short payload raises biosexception 1 and a length above the room of its
// field tqproexception 2, so no handler ever sees a record that did not
// decode. Text fields are one byte larger than the longest text they take,
// so a decoded text always ends with a zero inside its field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/net/Commands.h"
#include "framework/net/PacketStream.h"

// [SECTION] Records the client sends

// The login information; the wire order differs (name first).
struct LoginInfo
{
    int32_t loginValue;
    uint32_t areaId;
    uint32_t accountNumber;
    char name[32]; // not terminated when all 32 characters are used
};

// [SECTION] Records the client receives

inline constexpr size_t kMaxKeyLength = 32;
inline constexpr size_t kPopupText1Limit = 100;
inline constexpr size_t kPopupText2Limit = 250;
inline constexpr size_t kPopupText3Limit = 100;
inline constexpr size_t kChatShortLimit = 244;
inline constexpr size_t kChatTextLimit = 500;
inline constexpr size_t kPropsTextLimit = 503;
inline constexpr size_t kFaceFrameNameLimit = 211;
inline constexpr size_t kPropsValueRoom = 10;
inline constexpr size_t kPropsItemRoom = 99;
inline constexpr size_t kTimedPropsRoom = 10;
inline constexpr size_t kAttributeRoom = 10;

struct KeyReply
{
    uint8_t length;
    uint8_t key[kMaxKeyLength];
};

struct PopupMessage
{
    uint8_t kind;
    char text1[kPopupText1Limit + 1];
    char text2[kPopupText2Limit + 1];
    int32_t value1;
    uint8_t flag1;
    int32_t value2;
    char text3[kPopupText3Limit + 1];
    uint8_t flag2;
};

struct CheckClientVerReply
{
    uint8_t result; // 0, 1 log in; 2 must update; 3 old server
    int32_t value;
    PopupMessage popup; // only present for the results 1, 2 and 3
};

struct ChatRecord
{
    uint8_t kind; // received: 0 private, 1 public; sent: the public flag
    uint32_t colour;
    uint32_t areaId;
    uint32_t accountNumber;
    char text[kChatTextLimit + 1];
};

struct PropsData
{
    uint8_t result;
    int32_t money;
    int32_t value1;
    int32_t value2;
    uint8_t valueCount;
    int32_t values[kPropsValueRoom];
    uint8_t propCount;
    int32_t propIds[kPropsItemRoom];
    int32_t propCounts[kPropsItemRoom];
    uint8_t timedCount;
    int32_t timedFirst[kTimedPropsRoom];
    int32_t timedSecond[kTimedPropsRoom];
};

struct UsePropsReply
{
    uint8_t result; // 0 done
    int32_t propId;
    int32_t count;
    int32_t money;
    char text[kPropsTextLimit + 1];
};

struct AttributeUpdate
{
    uint32_t areaId;
    uint32_t accountNumber;
    int32_t value1;
    int32_t value2;
    uint8_t count;
    int32_t values[kAttributeRoom];
};

struct TimedProps
{
    uint32_t areaId;
    uint32_t accountNumber;
    uint8_t count;
    int32_t first[kTimedPropsRoom];
    int32_t second[kTimedPropsRoom];
};

struct HintUseProps
{
    uint32_t giverAreaId;
    uint32_t giverAccountNumber;
    uint32_t receiverAreaId;
    uint32_t receiverAccountNumber;
    int32_t propId;
    int32_t value;
    char text[kPropsTextLimit + 1];
};

// The game-carrying record of commands 11200 and 11201: 3,076 bytes.
struct GameMessageRecord
{
    uint16_t subId;
    uint16_t length;
    uint8_t data[kMaxGameMessageData];
};

// The same record read in place: data points into the deciphered payload
// and is valid only while the payload is (during the packet's dispatch).
struct GameMessageView
{
    uint16_t subId;
    uint16_t length;
    const void* data;
};

struct FaceFrameReply
{
    uint32_t areaId;
    uint32_t accountNumber;
    int32_t sizeCode;
    int32_t value1;
    int32_t value2;
    char name[kFaceFrameNameLimit + 1];
};

// [SECTION] Readers

void ReadKeyReply(PacketStream& ps, KeyReply& out);
void ReadCheckClientVerReply(PacketStream& ps, CheckClientVerReply& out);
void ReadPopupMessage(PacketStream& ps, PopupMessage& out);
void ReadChatRecord(PacketStream& ps, ChatRecord& out);
void ReadPropsData(PacketStream& ps, PropsData& out);
void ReadUsePropsReply(PacketStream& ps, UsePropsReply& out);
void ReadAttributeUpdate(PacketStream& ps, AttributeUpdate& out);
void ReadTimedProps(PacketStream& ps, TimedProps& out);
void ReadHintUseProps(PacketStream& ps, HintUseProps& out);
void ReadGameMessage(PacketStream& ps, GameMessageRecord& out);
// The same checks, without copying the data out of the payload.
void ReadGameMessageView(PacketStream& ps, GameMessageView& out);
void ReadFaceFrameReply(PacketStream& ps, FaceFrameReply& out);
// The one-byte login result of command 11103.
void ReadLoginResult(PacketStream& ps, uint8_t& out);

// [SECTION] Writers

void WriteLoginRequest(PacketStream& ps, const LoginInfo& info);
void WriteChatRecord(PacketStream& ps, uint8_t publicFlag, uint32_t colour, uint32_t targetAreaId,
                     uint32_t targetAccountNumber, const char* text);
void WriteVipKickRequest(PacketStream& ps, uint32_t targetAreaId, uint32_t targetAccountNumber,
                         const char* text);
void WriteUsePropsRequest(PacketStream& ps, int32_t propId, int32_t value, const char* text);
void WriteFaceFrameRequest(PacketStream& ps, uint32_t areaId, uint32_t accountNumber, int32_t sizeCode);
// A length outside 0 to 3,072 (taken as a signed value) raises
// biosexception 2 before anything is written, so it never reaches a peer.
void WriteGameMessage(PacketStream& ps, uint16_t subId, const void* data, int length);

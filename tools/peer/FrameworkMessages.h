// Framework messages as a game server writes them: the sub-messages with an
// id below 1024 inside command 11200 (server to client), and the few the
// client sends inside command 11201. Each record lists its fields once, in
// wire order; the lengths follow from the lists. Written from the protocol's
// table for the server's side and for test peers, independently of the
// client's readers, so that a test of the one checks the other.
//
// [SECTION] Ids
// [SECTION] Records
// [SECTION] Encoding and decoding
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/peer/ServerWire.h"

namespace fwmsg {

// [SECTION] Ids

enum Id : uint16_t
{
    kSystemNotice = 1, // both ways: a notice, or a chat line sent through it
    kRoomInfo = 2,
    kColumns = 3,
    kUser = 4,
    kState = 5,
    kUserSit = 6,
    kUserLeave = 7,
    kUserReady = 8, // both ways
    kUserUpdate = 9,
    kRoomFlagOn = 10,
    kRoomFlagOff = 11,
    kNotice12 = 12, // both ways
    kNotice13 = 13, // both ways
    kNotice14 = 14, // client to server
    kMediaServer = 15,
    kMediaId = 16, // both ways
};

// Game states of the state record.
enum GameState : int16_t
{
    kWaiting = 1,
    kReady = 2,
    kPlaying = 3,
    kEscaped = 4,
};

inline constexpr int16_t kLookerOnStatus = 5;

// [SECTION] Records
// Text fields hold their wire width plus a terminating zero.

// The 322-byte user record (message 4).
struct UserRecord
{
    int32_t areaId;
    int32_t accountNumber;
    char nickname[128 + 1];
    char sexCode; // '1' male, '0' female
    int32_t member;
    int64_t bank;
    int32_t rights;
    int32_t charm;
    int32_t value157;
    int32_t value161;
    int32_t family;
    int16_t post;
    int32_t avatar;
    int64_t value175;
    int64_t wealth;
    int64_t score;
    int64_t value199;
    int32_t experience;
    int32_t wins;
    int32_t losses;
    int32_t draws;
    int32_t escapes;
    int16_t status; // 5 looker-on
    int16_t chair;
    int32_t client;
    uint32_t ip;
    char ipText[64 + 1];
    int16_t netSpeed;
    int32_t value305;
    int32_t value309;
    int32_t value313;
    int32_t robot;
    uint8_t anonymous;
};

// Message 5.
struct StateRecord
{
    int32_t areaId;
    int32_t accountNumber;
    int16_t gameState;
};

// Message 2.
struct RoomInfo
{
    int32_t value0;
    int32_t value4;
    int16_t value8;
    int16_t roomMode; // 3, 200 and 300 are restricted rooms
    int16_t value12;
};

// Message 3: the user list's columns in display order.
struct Columns
{
    uint8_t count;
    uint8_t ids[64];
    int32_t widths[64];
};

// Messages 6 (sit), 7 (leave), 8 (ready) and 16 (media id).
struct UserValue
{
    int32_t areaId;
    int32_t accountNumber;
    int32_t value;
};

// Message 9: the value at +12 is handed to the game first.
struct UserUpdate
{
    int32_t areaId;
    int32_t accountNumber;
    int32_t b;
    int32_t a;
};

// Messages 12 and 13: user b's ids, then user a's, then two values.
struct PairNotice
{
    int32_t areaIdB;
    int32_t accountNumberB;
    int32_t areaIdA;
    int32_t accountNumberA;
    int32_t first;
    int32_t second;
};

// Message 14 from the client.
struct ValuePair
{
    int32_t first;
    int32_t second;
};

// Message 15.
struct MediaServer
{
    char address[32 + 1];
    int32_t port;
    char user[50 + 1];
    char password[20 + 1];
    int32_t room;
};

// Message 1 as the client sends it (331 bytes): a chat line through the
// word filter. The server's notice has the same head and a text of any
// length up to the end of the data.
struct ChatLine
{
    uint8_t flags;
    uint8_t reserved[6];
    int32_t colour;
    char header[64 + 1];
    char text[256 + 1];
};

// [SECTION] Encoding and decoding

#define KV_FOR_EACH_FRAMEWORK_RECORD(X) \
    X(UserRecord) \
    X(StateRecord) \
    X(RoomInfo) \
    X(Columns) \
    X(UserValue) \
    X(UserUpdate) \
    X(PairNotice) \
    X(ValuePair) \
    X(MediaServer) \
    X(ChatLine)

// Encode: the record's wire bytes. Decode: true only for exactly the
// record's length; otherwise out is zeroed and the answer is false.
#define KV_DECLARE_FRAMEWORK_RECORD_CODEC(R) \
    WireBytes Encode(const R& record); \
    [[nodiscard]] bool Decode(const void* data, size_t length, R& out); \
    int WireLength(const R&);

KV_FOR_EACH_FRAMEWORK_RECORD(KV_DECLARE_FRAMEWORK_RECORD_CODEC)

#undef KV_DECLARE_FRAMEWORK_RECORD_CODEC

// Message 1 from the server: flags, six zero bytes, the colour, a title of
// at most 63 bytes in a 64-byte field, then the text and its zero (the
// title and the text are shown joined).
WireBytes SystemNotice(uint32_t colour, const std::string& title, const std::string& text, uint8_t flags = 0);

// The payload of command 11200 that carries framework message id.
WireBytes Carry(uint16_t id, const WireBytes& data);
template <typename R>
WireBytes Carry(uint16_t id, const R& record)
{
    return Carry(id, Encode(record));
}

} // namespace fwmsg

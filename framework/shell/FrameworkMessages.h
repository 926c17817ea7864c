// Framework messages: the sub-messages with an id from 1 to 1023 inside the
// game-carrying commands (11200 from the server, 11201 to it), through which
// the server tells the framework who is in the room and how the room is
// set. Every other sub-id belongs to the game.
//
// [SECTION] Ids
// [SECTION] Records
// [SECTION] Decoding and encoding
//
// Decoding accepts only a message of its record's exact length (message 1:
// at least its head), so a handler never reads past what the server sent;
// texts end inside their fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/FieldCodec.h"

// [SECTION] Ids

enum FrameworkMessageId : uint16_t
{
    FM_SYSTEM_NOTICE = 1, // both ways: a notice, or a filtered chat line
    FM_ROOM_INFO = 2,
    FM_COLUMNS = 3,
    FM_USER_RECORD = 4,
    FM_USER_STATE = 5,
    FM_USER_SIT = 6,
    FM_USER_LEAVE = 7,
    FM_USER_READY = 8, // both ways
    FM_USER_UPDATE = 9,
    FM_ROOM_FLAG_ON = 10,
    FM_ROOM_FLAG_OFF = 11,
    FM_NOTICE_12 = 12, // both ways
    FM_NOTICE_13 = 13, // both ways
    FM_NOTICE_14 = 14, // to the server
    FM_MEDIA_SERVER = 15,
    FM_MEDIA_ID = 16, // both ways
};

// Sub-ids 1 to 1023 are the framework's; 0 and 1024 up the game's.
inline constexpr bool IsFrameworkMessageId(uint16_t id) { return id >= 1 && id < 1024; }

// [SECTION] Records
// Text fields hold their wire width plus a terminating zero. Player ids are
// area id first, as on the wire.

// Message 1 from the server: this head, then the text up to the message's
// end.
struct SystemNoticeHead
{
    static constexpr int kLength = 75;
    uint8_t flags; // no effect
    uint8_t reserved[6];
    int32_t colour;
    char title[64 + 1];
};
// The title and the text are shown joined, at most this many bytes.
inline constexpr size_t kSystemNoticeMaxText = 1023;

struct RoomInfoMsg // 2
{
    static constexpr uint16_t kId = FM_ROOM_INFO;
    int32_t first;
    int32_t second;
    int16_t third;
    int16_t roomMode;
    int16_t fifth;
};

struct ColumnsMsg // 3
{
    static constexpr uint16_t kId = FM_COLUMNS;
    static constexpr int kMaxColumns = 64;
    // The widest column kept: the widest a window's coordinates reach.
    static constexpr int32_t kMaxWidth = 32767;
    uint8_t count; // up to 255 on the wire: clamp to kMaxColumns
    uint8_t ids[kMaxColumns];
    int32_t widths[kMaxColumns]; // up to 2^31 - 1 on the wire: clamp to kMaxWidth
};

struct UserRecordMsg // 4: Player's user record as it came
{
    static constexpr uint16_t kId = FM_USER_RECORD;
    uint8_t bytes[322];
};

struct UserStateMsg // 5: Player's state record as it came
{
    static constexpr uint16_t kId = FM_USER_STATE;
    uint8_t bytes[10];
};

// Messages 6 (sit), 7 (leave), 8 (ready, both ways) and 16 (media id).
struct UserValueMsg
{
    uint32_t areaId;
    uint32_t accountNumber;
    int32_t value;
};

struct UserUpdateMsg // 9
{
    static constexpr uint16_t kId = FM_USER_UPDATE;
    uint32_t areaId;
    uint32_t accountNumber;
    int32_t b;
    int32_t a; // handed to the game first
};

// Messages 12 and 13, both ways: user b's ids, then user a's, then two
// values.
struct PairNoticeMsg
{
    uint32_t areaIdB;
    uint32_t accountNumberB;
    uint32_t areaIdA;
    uint32_t accountNumberA;
    int32_t first;
    int32_t second;
};

struct ValuePairMsg // 14, to the server
{
    static constexpr uint16_t kId = FM_NOTICE_14;
    int32_t first;
    int32_t second;
};

struct MediaServerMsg // 15
{
    static constexpr uint16_t kId = FM_MEDIA_SERVER;
    char address[32 + 1];
    int32_t port;
    char user[50 + 1];
    char password[20 + 1]; // a credential: never logged
    int32_t room;
};

// Message 1 to the server: a chat line through the word filter.
struct FilteredChatMsg
{
    static constexpr uint16_t kId = FM_SYSTEM_NOTICE;
    static constexpr int kLength = 331;
    static constexpr size_t kMaxHeader = 63; // in a field of 64
    static constexpr size_t kMaxText = 254;  // in a field of 256
    uint8_t flags;                           // 0
    uint8_t reserved[6];                     // zero
    int32_t colour;
    char header[64 + 1]; // "<nickname>说" or "<nickname>对<nickname>说"
    char text[256 + 1];
};

// [SECTION] Decoding and encoding

template <typename IO> constexpr void Fields(IO& io, SystemNoticeHead& m)
{
    io(m.flags), io(m.reserved), io(m.colour), io.Text(m.title);
}
template <typename IO> constexpr void Fields(IO& io, RoomInfoMsg& m)
{
    io(m.first), io(m.second), io(m.third), io(m.roomMode), io(m.fifth);
}
template <typename IO> constexpr void Fields(IO& io, ColumnsMsg& m) { io(m.count), io(m.ids), io(m.widths); }
template <typename IO> constexpr void Fields(IO& io, UserRecordMsg& m) { io(m.bytes); }
template <typename IO> constexpr void Fields(IO& io, UserStateMsg& m) { io(m.bytes); }
template <typename IO> constexpr void Fields(IO& io, UserValueMsg& m)
{
    io(m.areaId), io(m.accountNumber), io(m.value);
}
template <typename IO> constexpr void Fields(IO& io, UserUpdateMsg& m)
{
    io(m.areaId), io(m.accountNumber), io(m.b), io(m.a);
}
template <typename IO> constexpr void Fields(IO& io, PairNoticeMsg& m)
{
    io(m.areaIdB), io(m.accountNumberB), io(m.areaIdA), io(m.accountNumberA), io(m.first), io(m.second);
}
template <typename IO> constexpr void Fields(IO& io, ValuePairMsg& m) { io(m.first), io(m.second); }
template <typename IO> constexpr void Fields(IO& io, FilteredChatMsg& m)
{
    io(m.flags), io(m.reserved), io(m.colour), io.Text(m.header), io.Text(m.text);
}
static_assert(FixedLength<FilteredChatMsg>() == FilteredChatMsg::kLength);
template <typename IO> constexpr void Fields(IO& io, MediaServerMsg& m)
{
    io.Text(m.address), io(m.port), io.Text(m.user), io.Text(m.password), io(m.room);
}

// Message 3: false unless data holds exactly the record; the count then
// stays within the arrays (a byte on the wire, up to 255) and each width
// within kMaxWidth, so that the grid's columns side by side stay far from
// the int range its geometry is kept in.
[[nodiscard]] bool DecodeColumns(const void* data, int size, ColumnsMsg& out);

// Message 1: false (out untouched) when data is null or shorter than the
// head; else the colour and the title joined with the text, each read
// within its room (the title within its field, the text up to the
// message's end), cut between characters to kSystemNoticeMaxText bytes.
[[nodiscard]] bool DecodeSystemNotice(const void* data, int size, int32_t& colour, std::string& text);

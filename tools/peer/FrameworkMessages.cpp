// Framework message records: one field list each, walked by the fixed-record
// walkers of engine/core/FieldCodec.h.
#include "tools/peer/FrameworkMessages.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FieldCodec.h"

namespace fwmsg {

// Gives every framework record its wire layout as one field list, from which its length, encoding
// and decoding all follow. The order of the io calls is the order on the wire, whatever the
// struct's padding. A macro turns the lists into Encode, Decode and WireLength, while SystemNotice
// lays out its bytes by hand because its text has no fixed length.
template <typename IO> constexpr void Fields(IO& io, UserRecord& m)
{
    io(m.areaId), io(m.accountNumber), io.Text(m.nickname), io(m.sexCode), io(m.member), io(m.bank);
    // A number in a field's name is its byte offset: the fields before value157 take
    // 4+4+128+1+4+8+4+4 = 157 bytes.
    io(m.rights), io(m.charm), io(m.value157), io(m.value161), io(m.family), io(m.post), io(m.avatar);
    io(m.value175), io(m.wealth), io(m.score), io(m.value199), io(m.experience);
    io(m.wins), io(m.losses), io(m.draws), io(m.escapes), io(m.status), io(m.chair), io(m.client);
    io(m.ip), io.Text(m.ipText), io(m.netSpeed), io(m.value305), io(m.value309), io(m.value313);
    io(m.robot), io(m.anonymous);
}
template <typename IO> constexpr void Fields(IO& io, StateRecord& m)
{
    io(m.areaId), io(m.accountNumber), io(m.gameState);
}
template <typename IO> constexpr void Fields(IO& io, RoomInfo& m)
{
    io(m.value0), io(m.value4), io(m.value8), io(m.roomMode), io(m.value12);
}
// All 64 slots of both arrays are sent whatever count says: 1 + 64 + 256 = 321 bytes.
template <typename IO> constexpr void Fields(IO& io, Columns& m) { io(m.count), io(m.ids), io(m.widths); }
template <typename IO> constexpr void Fields(IO& io, UserValue& m)
{
    io(m.areaId), io(m.accountNumber), io(m.value);
}
template <typename IO> constexpr void Fields(IO& io, UserUpdate& m)
{
    // b goes before a. Swapping them would keep the length at 16, so the assertion below would not
    // notice.
    io(m.areaId), io(m.accountNumber), io(m.b), io(m.a);
}
template <typename IO> constexpr void Fields(IO& io, PairNotice& m)
{
    io(m.areaIdB), io(m.accountNumberB), io(m.areaIdA), io(m.accountNumberA), io(m.first), io(m.second);
}
template <typename IO> constexpr void Fields(IO& io, ValuePair& m) { io(m.first), io(m.second); }
template <typename IO> constexpr void Fields(IO& io, MediaServer& m)
{
    io.Text(m.address), io(m.port), io.Text(m.user), io.Text(m.password), io(m.room);
}
template <typename IO> constexpr void Fields(IO& io, ChatLine& m)
{
    io(m.flags), io(m.reserved), io(m.colour), io.Text(m.header), io.Text(m.text);
}

// These catch a missing field or a wrong width, but not two fields of equal size in the wrong
// order.
static_assert(FixedLength<UserRecord>() == 322);
static_assert(FixedLength<StateRecord>() == 10);
static_assert(FixedLength<RoomInfo>() == 14);
static_assert(FixedLength<Columns>() == 321);
static_assert(FixedLength<UserValue>() == 12);
static_assert(FixedLength<UserUpdate>() == 16);
static_assert(FixedLength<PairNotice>() == 24);
static_assert(FixedLength<ValuePair>() == 8);
static_assert(FixedLength<MediaServer>() == 110);
static_assert(FixedLength<ChatLine>() == 331);

// Decode checks the upper bound before the cast to int, so a huge length cannot wrap into one that
// looks right.
#define KV_DEFINE_FRAMEWORK_RECORD_CODEC(R) \
    WireBytes Encode(const R& record) \
    { \
        WireBytes out(static_cast<size_t>(FixedLength<R>())); \
        EncodeFixed(record, out.data()); \
        return out; \
    } \
    bool Decode(const void* data, size_t length, R& out) \
    { \
        return length <= static_cast<size_t>(FixedLength<R>()) && DecodeFixed(data, static_cast<int>(length), out); \
    } \
    int WireLength(const R&) { return FixedLength<R>(); }

// A record added to the header's list needs a Fields overload above, or this does not compile.
KV_FOR_EACH_FRAMEWORK_RECORD(KV_DEFINE_FRAMEWORK_RECORD_CODEC)

#undef KV_DEFINE_FRAMEWORK_RECORD_CODEC

WireBytes SystemNotice(uint32_t colour, const std::string& title, const std::string& text, uint8_t flags)
{
    constexpr size_t kHead = 75;
    constexpr size_t kTitleRoom = 64;
    // The zero fill supplies the reserved bytes, the title's padding and the text's terminator. A
    // 10-byte text gives 86 bytes.
    WireBytes out(kHead + text.size() + 1, 0);
    out[0] = flags;
    // Lowest byte first: 0x00112233 is written as 33 22 11 00.
    for (int i = 0; i < 4; ++i)
        out[7 + i] = static_cast<uint8_t>(colour >> (8 * i));
    // A 70-byte title is cut to 63, filling bytes 11 to 73 and leaving byte 74 as its zero.
    std::memcpy(out.data() + 11, title.data(), std::min(title.size(), kTitleRoom - 1));
    std::memcpy(out.data() + kHead, text.data(), text.size());
    return out;
}

WireBytes Carry(uint16_t id, const WireBytes& data) { return serverrec::GameToClient(id, data); }

} // namespace fwmsg

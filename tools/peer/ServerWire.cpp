// The server's end of the wire: frame cutting, ciphering and the records a
// server writes.
#include "tools/peer/ServerWire.h"

#include <algorithm>
#include <cstring>

#include "framework/net/PacketKeySettings.h"
#include "framework/net/PacketStream.h"

// Turns a client's byte stream into commands and turns a server's answers into bytes. Received
// bytes collect through Append, and Next cuts whole frames off the front and deciphers them.
// Encode goes the other way, usually with a payload built by a serverrec function. Both directions
// share one cipher and one IV, so a key change applies to what is read and what is written from
// that moment. The record builders keep no state: they size a buffer, fill it in wire order, and
// trim it where a text's prefix may be shorter than the room kept.
ServerFrameCodec::ServerFrameCodec() { std::memcpy(m_iv, GetPacketKeySettings().iv, sizeof m_iv); }

void ServerFrameCodec::Reset()
{
    // The unread bytes belong to the old connection; left in place, they would be taken for the
    // start of the next one's first frame.
    m_unread.clear();
    m_cipher.Reset();
}

bool ServerFrameCodec::SetKey(const WireBytes& key)
{
    // The size is tested before the cast because narrowing could turn a bad length into a good
    // one: 65552 bytes would become 16.
    return key.size() <= 0xFFFF && m_cipher.SetKey(key.data(), static_cast<uint16_t>(key.size()));
}

void ServerFrameCodec::UseDefaultKey() { m_cipher.RestoreDefaultKey(); }

void ServerFrameCodec::Append(const uint8_t* bytes, size_t n) { m_unread.insert(m_unread.end(), bytes, bytes + n); }

bool ServerFrameCodec::Next(WireFrame& out)
{
    // The header is four plain bytes, a 16-bit payload length and a 16-bit command, both low byte
    // first. Nothing can be decided before it is complete.
    if (m_unread.size() < 4)
        return false;
    // The length counts the payload without the header: 03 00 0C 00 announces 3 bytes for command
    // 12, so the frame is whole at 7 bytes.
    const size_t length = static_cast<size_t>(m_unread[0] | (m_unread[1] << 8));
    if (m_unread.size() < 4 + length)
        return false;
    out.command = static_cast<uint16_t>(m_unread[2] | (m_unread[3] << 8));
    // The payload is copied out before the erase, and bytes of a following frame stay at the front
    // for the next call. On false, neither the buffer nor out has changed.
    out.payload.assign(m_unread.begin() + 4, m_unread.begin() + 4 + static_cast<long>(length));
    m_unread.erase(m_unread.begin(), m_unread.begin() + 4 + static_cast<long>(length));
    // Deciphers in place in the caller's copy, with the key in force now; a key set between two
    // calls applies to frames already buffered.
    m_cipher.Decrypt(out.payload.data(), out.payload.data(), static_cast<int>(length), m_iv, 0);
    return true;
}

WireBytes ServerFrameCodec::Encode(uint16_t command, const WireBytes& payload)
{
    WireBytes frame(4 + payload.size());
    // Length and command go low byte first, the order Next reads: a payload of 300 bytes gives 2C
    // 01.
    frame[0] = static_cast<uint8_t>(payload.size());
    frame[1] = static_cast<uint8_t>(payload.size() >> 8);
    frame[2] = static_cast<uint8_t>(command);
    frame[3] = static_cast<uint8_t>(command >> 8);
    // An empty payload makes a bare four-byte header, with nothing to copy or encipher.
    if (!payload.empty())
    {
        std::memcpy(frame.data() + 4, payload.data(), payload.size());
        m_cipher.Encrypt(frame.data() + 4, frame.data() + 4, static_cast<int>(payload.size()), m_iv, 0);
    }
    return frame;
}

namespace serverrec {

WireBytes U32(uint32_t value)
{
    // Low byte first: 0x01020304 becomes 04 03 02 01.
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

WireBytes KeyReply(const WireBytes& key)
{
    WireBytes out(1 + key.size());
    // The length takes one byte, so a 32-byte key makes a 33-byte record that starts with 32.
    out[0] = static_cast<uint8_t>(key.size());
    if (!key.empty())
        std::memcpy(out.data() + 1, key.data(), key.size());
    return out;
}

WireBytes VersionReply(uint8_t result)
{
    // The result byte is followed by a zero 32-bit value. Results 1 to 3 make 19 bytes in all,
    // others stay at 5.
    WireBytes out{result, 0, 0, 0, 0};
    if (result >= 1 && result <= 3)
    {
        // kind, two texts, value, byte, value, text, byte
        const WireBytes popup(14, 0);
        out.insert(out.end(), popup.begin(), popup.end());
    }
    return out;
}

WireBytes GameToClient(uint16_t subId, const void* data, size_t length)
{
    // This four-byte header sits inside the payload, so a game message carries its own id and
    // length behind the frame's.
    WireBytes out(4 + length);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU16(subId);
    ps.WriteU16(static_cast<uint16_t>(length));
    // An empty vector may hand over a null pointer, so nothing is written for length 0.
    if (length > 0)
        ps.Write(data, length);
    return out;
}

WireBytes GameToClient(uint16_t subId, const WireBytes& data) { return GameToClient(subId, data.data(), data.size()); }

WireBytes ChatRecord(uint8_t kind, uint32_t colour, uint32_t areaId, uint32_t accountNumber, const std::string& text)
{
    // 13 bytes of fixed fields (1 + 3 * 4), then 7 bytes of room for the text's length prefix.
    WireBytes out(13 + 7 + text.size());
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU8(kind);
    ps.WriteU32(colour);
    ps.WriteU32(areaId);
    ps.WriteU32(accountNumber);
    ps.WriteString(text.data(), text.size());
    // Cuts off the unused prefix room: "hi" reserves 22 bytes but ends at 16 with a one-byte
    // prefix.
    out.resize(ps.Consumed());
    return out;
}

WireBytes PropsData(const std::vector<std::pair<int32_t, int32_t>>& props)
{
    PropsRecord record;
    record.props = props;
    return PropsData(record);
}

WireBytes PropsData(const PropsRecord& r)
{
    // The limits are applied before sizing, so the counts written, the loops and the buffer agree;
    // entries beyond them are left out.
    const size_t a = std::min<size_t>(r.values.size(), 10);
    const size_t b = std::min<size_t>(r.props.size(), 99);
    const size_t c = std::min<size_t>(r.timed.size(), 10);
    // 16 is the result byte, three 32-bit values and three count bytes.
    WireBytes out(16 + 4 * a + 8 * b + 8 * c);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU8(r.result);
    ps.WriteI32(r.money);
    ps.WriteI32(r.value1);
    ps.WriteI32(r.value2);
    ps.WriteU8(static_cast<uint8_t>(a));
    for (size_t i = 0; i < a; ++i)
        ps.WriteI32(r.values[i]);
    ps.WriteU8(static_cast<uint8_t>(b));
    for (size_t i = 0; i < b; ++i)
        ps.WriteI32(r.props[i].first), ps.WriteI32(r.props[i].second);
    ps.WriteU8(static_cast<uint8_t>(c));
    for (size_t i = 0; i < c; ++i)
        ps.WriteI32(r.timed[i].first), ps.WriteI32(r.timed[i].second);
    return out;
}

WireBytes PopupMessage(uint8_t kind, const std::string& text1, const std::string& text2, int32_t value1,
                       uint8_t flag1, int32_t value2, const std::string& text3, uint8_t flag2)
{
    // One byte for the kind, up to 7 for each of three prefixes, the texts, and 10 for two values
    // and two flags.
    WireBytes out(1 + 3 * 7 + text1.size() + text2.size() + text3.size() + 10);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU8(kind);
    ps.WriteString(text1.data(), text1.size());
    ps.WriteString(text2.data(), text2.size());
    ps.WriteI32(value1);
    ps.WriteU8(flag1);
    ps.WriteI32(value2);
    ps.WriteString(text3.data(), text3.size());
    ps.WriteU8(flag2);
    out.resize(ps.Consumed());
    return out;
}

WireBytes VipKickReply(uint8_t result) { return WireBytes{result}; }

WireBytes AttributeUpdate(uint32_t areaId, uint32_t accountNumber, int32_t value1, int32_t value2,
                          const std::vector<int32_t>& values)
{
    const size_t n = std::min<size_t>(values.size(), 10);
    // Four 32-bit fields and the count byte make 17.
    WireBytes out(17 + 4 * n);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU32(areaId);
    ps.WriteU32(accountNumber);
    ps.WriteI32(value1);
    ps.WriteI32(value2);
    ps.WriteU8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        ps.WriteI32(values[i]);
    return out;
}

WireBytes TimedProps(uint32_t areaId, uint32_t accountNumber, const std::vector<std::pair<int32_t, int32_t>>& timed)
{
    const size_t n = std::min<size_t>(timed.size(), 10);
    // Two ids and the count byte make 9; a pair adds 8.
    WireBytes out(9 + 8 * n);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU32(areaId);
    ps.WriteU32(accountNumber);
    ps.WriteU8(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        ps.WriteI32(timed[i].first), ps.WriteI32(timed[i].second);
    return out;
}

WireBytes UsePropsReply(uint8_t result, int32_t propId, int32_t count, int32_t money)
{
    // Exactly 1 + 3 * 4 bytes and the one-byte prefix of the empty text, so no trimming is needed.
    WireBytes out(14);
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU8(result);
    ps.WriteI32(propId);
    ps.WriteI32(count);
    ps.WriteI32(money);
    ps.WriteString("");
    return out;
}

WireBytes PropUseNotice(uint32_t giverAreaId, uint32_t giverAccountNumber, uint32_t receiverAreaId,
                        uint32_t receiverAccountNumber, int32_t propId, int32_t value, const std::string& text)
{
    // Six 32-bit fields make 24, followed by the prefix room and the text.
    WireBytes out(24 + 7 + text.size());
    PacketStream ps;
    ps.InitWrite(out.data(), out.size());
    ps.WriteU32(giverAreaId);
    ps.WriteU32(giverAccountNumber);
    ps.WriteU32(receiverAreaId);
    ps.WriteU32(receiverAccountNumber);
    ps.WriteI32(propId);
    ps.WriteI32(value);
    ps.WriteString(text.data(), text.size());
    out.resize(ps.Consumed());
    return out;
}

} // namespace serverrec

// The byte cursor under every payload codec: bounds checks and the three
// string prefix forms.
#include "framework/net/PacketStream.h"

#include <cstring>

namespace {

// Moves bytes between a caller's buffer and typed fields, checking the room left before each
// access. The wider integer methods assemble or split their values byte by byte and go through
// Read and Write, so the host's byte order and alignment do not matter. The string methods put a
// length prefix in front of the text, and the reader and writer must agree on its thresholds.
// Begin, cursor and limit must stay in that order, because Remaining turns their difference into
// an unsigned size and a cursor past the limit would look like huge room.
[[noreturn]] void ThrowReadPastEnd() { throw biosexception{biosexception::kReadPastEnd}; }
[[noreturn]] void ThrowNoRoom() { throw biosexception{biosexception::kNoRoomToWrite}; }

} // namespace

void PacketStream::InitRead()
{
    // Equal null positions give zero remaining bytes, so a read throws until the caller points the
    // stream at a buffer.
    m_begin = m_cursor = m_limit = nullptr;
    m_mode = kModeRead;
}

void PacketStream::InitWrite()
{
    m_begin = m_cursor = m_limit = nullptr;
    m_mode = kModeWrite;
}

void PacketStream::InitRead(const void* data, size_t size)
{
    InitRead();
    // The stream never writes in read mode; the positions are only bytes.
    m_begin = m_cursor = static_cast<uint8_t*>(const_cast<void*>(data));
    m_limit = m_begin + size;
}

void PacketStream::InitWrite(void* data, size_t size)
{
    InitWrite();
    m_begin = m_cursor = static_cast<uint8_t*>(data);
    m_limit = m_begin + size;
}

void PacketStream::Write(const void* data, size_t n)
{
    if (Remaining() < n)
        ThrowNoRoom();
    // memcpy must not get a null pointer even for zero bytes, and WriteString(nullptr) arrives
    // here with exactly that.
    if (n != 0)
        std::memcpy(m_cursor, data, n);
    m_cursor += n;
}

void PacketStream::Read(void* out, size_t n)
{
    if (Remaining() < n)
        ThrowReadPastEnd();
    if (n != 0)
        std::memcpy(out, m_cursor, n);
    m_cursor += n;
}

void PacketStream::ReadU8(uint8_t& out)
{
    if (Remaining() < 1)
        ThrowReadPastEnd();
    out = *m_cursor++;
}

void PacketStream::ReadU16(uint16_t& out)
{
    uint8_t b[2];
    Read(b, 2);
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
}

void PacketStream::ReadU32(uint32_t& out)
{
    uint8_t b[4];
    Read(b, 4);
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
    // overflow at << 24.
    out = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
          (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void PacketStream::ReadI32(int32_t& out)
{
    uint32_t v;
    ReadU32(v);
    out = static_cast<int32_t>(v);
}

void PacketStream::ReadI64(int64_t& out)
{
    uint32_t lo, hi;
    ReadU32(lo);
    ReadU32(hi);
    // The low half comes first on the wire. The high half must be 64 bits wide before it is
    // shifted by 32.
    out = static_cast<int64_t>((static_cast<uint64_t>(hi) << 32) | lo);
}

void PacketStream::WriteU8(uint8_t value) { Write(&value, 1); }

void PacketStream::WriteU16(uint16_t value)
{
    const uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    Write(b, 2);
}

void PacketStream::WriteU32(uint32_t value)
{
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Write(b, 4);
}

StringPrefix PacketStream::PeekStringPrefix() const
{
    const size_t left = Remaining();
    if (left < 1)
        ThrowReadPastEnd();
    const uint8_t first = m_cursor[0];
    if (first < 255)
        return {first, StringPrefixForm::Short, 1};
    if (left < 3)
        ThrowReadPastEnd();
    const uint16_t mid = static_cast<uint16_t>(m_cursor[1] | (m_cursor[2] << 8));
    // The bytes 255, 0x2C, 0x01 give 0x012C, a length of 300 behind a 3-byte prefix. 0xFFFE and
    // 0xFFFF are no lengths here but announce the 32-bit form.
    if (mid < 0xFFFE)
        return {mid, StringPrefixForm::Medium, 3};
    if (left < 7)
        ThrowReadPastEnd();
    const uint32_t len = static_cast<uint32_t>(m_cursor[3]) | (static_cast<uint32_t>(m_cursor[4]) << 8) |
                         (static_cast<uint32_t>(m_cursor[5]) << 16) |
                         (static_cast<uint32_t>(m_cursor[6]) << 24);
    return {len, StringPrefixForm::Long, 7};
}

size_t PacketStream::ReadString(char* out, size_t room)
{
    const StringPrefix prefix = PeekStringPrefix();
    // A length equal to room is refused too, which keeps one byte of the field free after the
    // text. An empty text passes even with room 0.
    if (prefix.length >= room && prefix.length != 0)
        throw tqproexception{tqproexception::kFieldOverflow};
    // The prefix is consumed before the text is checked, so a text cut short throws with the
    // cursor already behind its prefix.
    m_cursor += prefix.bytes;
    Read(out, prefix.length);
    return prefix.length;
}

size_t StringPrefixSize(size_t length)
{
    if (length <= 254)
        return 1;
    if (length <= 0xFFFD)
        return 3;
    return 7;
}

void PacketStream::WriteString(const char* text) { WriteString(text, text ? std::strlen(text) : 0); }

void PacketStream::WriteString(const char* text, size_t length)
{
    // Check the whole string first so that a refused write leaves no half
    // prefix behind.
    if (length > 0xFFFFFFFFu || Remaining() < StringPrefixSize(length) + length)
        ThrowNoRoom();
    // These thresholds must match StringPrefixSize, on which the room check above relies. A length
    // of 254 takes one prefix byte, 255 takes three and 0xFFFE takes seven.
    if (length <= 254)
    {
        WriteU8(static_cast<uint8_t>(length));
    }
    else if (length <= 0xFFFD)
    {
        WriteU8(255);
        WriteU16(static_cast<uint16_t>(length));
    }
    else
    {
        WriteU8(255);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(length));
    }
    Write(text, length);
}

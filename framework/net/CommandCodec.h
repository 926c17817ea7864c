// The stream walkers of the game-server command records: the codec idiom of
// engine/core/FieldCodec.h (one Fields function per record, in wire order,
// walked by every direction) over a PacketStream, whose records also carry
// length-prefixed strings and counted lists.
//
// Field operations, beside io(integer) of 8, 16, 32 or 64 bits:
// - io.Raw(bytes, n): n bytes as they are;
// - io.Count(count, room[, error]): a one-byte list count, refused when read
//   above room (tqproexception 2, or the biosexception given) before any
//   element is read;
// - io.ShortString(text, limit): a string read only in the one-byte prefix
//   form and at most limit bytes long;
// - io.String(text, limit): a string of any prefix form up to limit bytes;
// - io.ChatString(text, shortLimit, limit): up to shortLimit bytes in the
//   one-byte form, up to limit in the longer forms.
// A writer writes every string with the shortest prefix; a reader zeroes
// nothing itself (the Read* functions zero the record first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "framework/net/PacketStream.h"

namespace commandcodec {

[[noreturn]] inline void ThrowOverflow() { throw tqproexception{tqproexception::kFieldOverflow}; }

// The limit of a string that is only ever written.
inline constexpr std::size_t kAnyLength = ~std::size_t{0};

// What a count above its room raises.
enum class CountError { Overflow, KeyTooLong };

class StreamReader {
public:
    explicit StreamReader(PacketStream& ps) : m_ps(ps) {}

    void operator()(std::uint8_t& v) { m_ps.ReadU8(v); }
    void operator()(std::uint16_t& v) { m_ps.ReadU16(v); }
    void operator()(std::uint32_t& v) { m_ps.ReadU32(v); }
    void operator()(std::int32_t& v) { m_ps.ReadI32(v); }
    void operator()(std::int64_t& v) { m_ps.ReadI64(v); }

    void Raw(void* bytes, std::size_t n) { m_ps.Read(bytes, n); }
    // n bytes left where they are: view points at them in the payload.
    void Raw(const void*& view, std::size_t n)
    {
        if (m_ps.Remaining() < n) throw biosexception{biosexception::kReadPastEnd};
        view = m_ps.m_cursor;
        m_ps.m_cursor += n;
    }

    void Count(std::uint8_t& count, std::size_t room, CountError error = CountError::Overflow)
    {
        m_ps.ReadU8(count);
        if (count <= room) return;
        if (error == CountError::KeyTooLong) throw biosexception{biosexception::kKeyTooLong};
        ThrowOverflow();
    }

    template <std::size_t N>
    void ShortString(char (&out)[N], std::size_t limit)
    {
        const StringPrefix p = m_ps.PeekStringPrefix();
        if (p.form != StringPrefixForm::Short || p.length > limit) ThrowOverflow();
        m_ps.ReadString(out, N);
    }
    template <std::size_t N>
    void String(char (&out)[N], std::size_t limit)
    {
        if (m_ps.PeekStringPrefix().length > limit) ThrowOverflow();
        m_ps.ReadString(out, N);
    }
    template <std::size_t N>
    void ChatString(char (&out)[N], std::size_t shortLimit, std::size_t limit)
    {
        const StringPrefix p = m_ps.PeekStringPrefix();
        if (p.length > (p.form == StringPrefixForm::Short ? shortLimit : limit)) ThrowOverflow();
        m_ps.ReadString(out, N);
    }

private:
    PacketStream& m_ps;
};

class StreamWriter {
public:
    explicit StreamWriter(PacketStream& ps) : m_ps(ps) {}

    void operator()(std::uint8_t v) { m_ps.WriteU8(v); }
    void operator()(std::uint16_t v) { m_ps.WriteU16(v); }
    void operator()(std::uint32_t v) { m_ps.WriteU32(v); }
    void operator()(std::int32_t v) { m_ps.WriteI32(v); }

    void Raw(const void* bytes, std::size_t n) { m_ps.Write(bytes, n); }

    void Count(std::uint8_t count, std::size_t, CountError = CountError::Overflow) { m_ps.WriteU8(count); }

    void ShortString(const char* text, std::size_t) { m_ps.WriteString(text); }
    void String(const char* text, std::size_t) { m_ps.WriteString(text); }
    void ChatString(const char* text, std::size_t, std::size_t) { m_ps.WriteString(text); }

private:
    PacketStream& m_ps;
};

} // namespace commandcodec

// Reads record from ps through its field list (the record zeroed first).
template <typename Record>
void ReadFields(PacketStream& ps, Record& out)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(&out, 0, sizeof out);
    commandcodec::StreamReader reader(ps);
    Fields(reader, out);
}

// Writes record to ps through its field list.
template <typename Record>
void WriteFields(PacketStream& ps, Record& record)
{
    commandcodec::StreamWriter writer(ps);
    Fields(writer, record);
}

// The codec idiom of every wire record: a record lists its fields once, in
// wire order, in one function template walked by every direction, so reading,
// writing and the length cannot drift apart.
//
//     struct TrustMsg { static constexpr uint16_t kId = 1032; uint8_t chair; uint8_t state; };
//     template <typename IO> constexpr void Fields(IO& io, TrustMsg& m) { io(m.chair), io(m.state); }
//
//     static_assert(FixedLength<TrustMsg>() == 2);        // derived, not repeated
//     DecodeFixed(data, length, msg);                      // exact length only
//     EncodeFixed(msg, out);                               // writes FixedLength bytes
//
// The field operations of a walker: io(integer) little-endian, any width;
// io(array) every element; io.Text(char[N]) a text of N - 1 bytes on the wire
// whose last byte stays zero when read. Fixed-length records (game messages,
// framework messages) use the walkers here; the game-server command records,
// which carry length-prefixed strings and counted lists, use the stream
// walkers of framework/net/CommandCodec.h with the same Fields functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace fieldcodec {

// Reads a payload whose length has already been checked.
class FixedReader {
public:
    explicit FixedReader(const std::uint8_t* p) : m_p(p) {}

    template <typename T>
    std::enable_if_t<std::is_integral_v<T>> operator()(T& v)
    {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            u = static_cast<U>(u | static_cast<U>(static_cast<U>(m_p[i]) << (8 * i)));
        v = static_cast<T>(u);
        m_p += sizeof(T);
    }
    template <typename T, std::size_t N>
    void operator()(T (&a)[N])
    {
        for (auto& e : a) (*this)(e);
    }
    // A text field of N - 1 bytes on the wire; the last byte stays zero.
    template <std::size_t N>
    void Text(char (&t)[N])
    {
        std::memcpy(t, m_p, N - 1);
        t[N - 1] = 0;
        m_p += N - 1;
    }

private:
    const std::uint8_t* m_p;
};

// Writes into a buffer that holds the record's whole length.
class FixedWriter {
public:
    explicit FixedWriter(std::uint8_t* p) : m_p(p) {}

    template <typename T>
    std::enable_if_t<std::is_integral_v<T>> operator()(const T& v)
    {
        using U = std::make_unsigned_t<T>;
        const U u = static_cast<U>(v);
        for (std::size_t i = 0; i < sizeof(T); ++i) m_p[i] = static_cast<std::uint8_t>(u >> (8 * i));
        m_p += sizeof(T);
    }
    template <typename T, std::size_t N>
    void operator()(const T (&a)[N])
    {
        for (const auto& e : a) (*this)(e);
    }
    // Up to the first zero, then zeros to the end of the field.
    template <std::size_t N>
    void Text(const char (&t)[N])
    {
        const std::size_t n = strnlen(t, N - 1);
        std::memcpy(m_p, t, n);
        std::memset(m_p + n, 0, N - 1 - n);
        m_p += N - 1;
    }

private:
    std::uint8_t* m_p;
};

// Counts the wire bytes of a record at compile time.
class FixedSizer {
public:
    template <typename T>
    constexpr std::enable_if_t<std::is_integral_v<T>> operator()(const T&)
    {
        bytes += static_cast<int>(sizeof(T));
    }
    template <typename T, std::size_t N>
    constexpr void operator()(const T (&a)[N])
    {
        for (const auto& e : a) (*this)(e);
    }
    template <std::size_t N>
    constexpr void Text(const char (&)[N])
    {
        bytes += static_cast<int>(N - 1);
    }

    int bytes = 0;
};

} // namespace fieldcodec

// The wire length of a fixed-length record, from its field list.
template <typename M>
constexpr int FixedLength()
{
    fieldcodec::FixedSizer sizer;
    M m{};
    Fields(sizer, m);
    return sizer.bytes;
}

// true only for a non-null payload of exactly FixedLength<M>() bytes, read
// into out; otherwise out is left zeroed and the answer is false.
template <typename M>
[[nodiscard]] bool DecodeFixed(const void* data, int length, M& out)
{
    std::memset(&out, 0, sizeof out);
    if (data == nullptr || length != FixedLength<M>()) return false;
    fieldcodec::FixedReader reader(static_cast<const std::uint8_t*>(data));
    Fields(reader, out);
    return true;
}

// Writes FixedLength<M>() bytes to out, which must hold them; answers that
// length.
template <typename M>
int EncodeFixed(const M& msg, void* out)
{
    M copy = msg;
    fieldcodec::FixedWriter writer(static_cast<std::uint8_t*>(out));
    Fields(writer, copy);
    return FixedLength<M>();
}

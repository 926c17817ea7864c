// Helpers for golden byte vectors written by hand: hexadecimal texts and a
// buffer filled at explicit offsets, independent of the codecs under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "01 ff 0a" or "01ff0a"; spaces are ignored.
inline Bytes Hex(const std::string& text)
{
    Bytes out;
    int hi = -1;
    for (char c : text)
    {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (hi < 0)
            hi = v;
        else
            out.push_back(static_cast<uint8_t>(hi << 4 | v)), hi = -1;
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A zeroed buffer of a message's size, set byte by byte at the offsets of a
// layout table.
class Layout
{
public:
    explicit Layout(size_t size) : m_bytes(size, 0) {}
    Layout& u8(size_t at, uint8_t v) { return Put(at, v, 1); }
    Layout& i32(size_t at, int64_t v) { return Put(at, static_cast<uint64_t>(v), 4); }
    Layout& i64(size_t at, int64_t v) { return Put(at, static_cast<uint64_t>(v), 8); }
    Layout& text(size_t at, const std::string& s)
    {
        if (!s.empty())
        {
            (void)m_bytes.at(at + s.size() - 1); // bounds check
            std::memcpy(m_bytes.data() + at, s.data(), s.size());
        }
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Layout& Put(size_t at, uint64_t v, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            m_bytes.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        return *this;
    }
    Bytes m_bytes;
};

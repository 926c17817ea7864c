// The media server's protocol, spoken by the chat SDK stand-in, the media
// server (tools/mediaserver) and its test peers. One TCP connection per
// client; every message is {u32 length, u16 type, body}, length counting
// the type and the body; numbers little-endian, texts as {u16 length,
// bytes}.
//
// Client to server: LOGIN {text user, text password}; ENTER {i32 room};
// LEAVE; CAMERA {u8 state}; MIC {u8 on}; WATCH {i32 user, u8 on} (receive
// that user's video); LISTEN {i32 user, u8 on} (receive that user's
// audio); VIDEO {header, pixels}; AUDIO {format, samples}; LOGOUT.
// Server to client: LOGIN_RESULT {i32 id, i32 error}; ENTER_RESULT {i32
// room, i32 error}; ROOM_USERS {i32 room, u32 count, count x {i32 id,
// text name, u8 camera}} (oneself included); USER_ENTERED {i32 id, text
// name}; USER_LEFT {i32 id}; CAMERA_STATE {i32 id, u8 state}; MIC_STATE
// {i32 id, u8 on}; VIDEO {i32 from, header, pixels}; AUDIO {i32 from,
// format, samples}.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/anychat/AnyChatSdk.h"

namespace mediawire {

enum : uint16_t {
    LOGIN = 10,
    ENTER = 11,
    LEAVE = 12,
    CAMERA = 13,
    MIC = 14,
    WATCH = 15,
    LISTEN = 16,
    VIDEO = 17,
    AUDIO = 18,
    LOGOUT = 19,

    LOGIN_RESULT = 100,
    ENTER_RESULT = 101,
    ROOM_USERS = 102,
    USER_ENTERED = 103,
    USER_LEFT = 104,
    CAMERA_STATE = 105,
    MIC_STATE = 106,
    PEER_VIDEO = 107,
    PEER_AUDIO = 108,
};

// Larger messages end the connection: a 1920 x 1080 frame of 32 bits fits.
constexpr uint32_t kMaxMessage = 16u << 20;
constexpr size_t kHeaderBytes = 40;
constexpr size_t kFormatBytes = 18;

class Writer {
public:
    explicit Writer(uint16_t type)
    {
        m_bytes.resize(4);
        U16(type);
    }
    Writer& U8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    Writer& U16(uint16_t v) { return Le(v, 2); }
    Writer& U32(uint32_t v) { return Le(v, 4); }
    Writer& I32(int32_t v) { return Le(static_cast<uint32_t>(v), 4); }
    Writer& Text(const std::string& s)
    {
        const uint16_t n = static_cast<uint16_t>(s.size() > 0xFFFF ? 0xFFFF : s.size());
        U16(n);
        return Raw(s.data(), n);
    }
    Writer& Header(const BracBitmapHeader& h)
    {
        U32(h.biSize).I32(h.biWidth).I32(h.biHeight).U16(h.biPlanes).U16(h.biBitCount).U32(h.biCompression);
        return U32(h.biSizeImage).I32(h.biXPelsPerMeter).I32(h.biYPelsPerMeter).U32(h.biClrUsed).U32(h.biClrImportant);
    }
    Writer& Format(const BracWaveFormat& f)
    {
        U16(f.wFormatTag).U16(f.nChannels).U32(f.nSamplesPerSec).U32(f.nAvgBytesPerSec).U16(f.nBlockAlign);
        return U16(f.wBitsPerSample).U16(f.cbSize);
    }
    Writer& Raw(const void* p, size_t n)
    {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        if (n) std::memcpy(m_bytes.data() + at, p, n);
        return *this;
    }
    // The message with its length in front.
    const std::vector<uint8_t>& Done()
    {
        const uint32_t n = static_cast<uint32_t>(m_bytes.size() - 4);
        for (int i = 0; i < 4; ++i) m_bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
        return m_bytes;
    }

private:
    Writer& Le(uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

// Reads a body; a read past its end sets the failure flag and answers 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    uint8_t U8() { return Get<uint8_t>(); }
    uint16_t U16() { return Get<uint16_t>(); }
    uint32_t U32() { return Get<uint32_t>(); }
    int32_t I32() { return Get<int32_t>(); }
    std::string Text()
    {
        const uint16_t n = U16();
        if (Left() < n) return Fail(), std::string();
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return s;
    }
    BracBitmapHeader Header()
    {
        BracBitmapHeader h{};
        h.biSize = U32();
        h.biWidth = I32();
        h.biHeight = I32();
        h.biPlanes = U16();
        h.biBitCount = U16();
        h.biCompression = U32();
        h.biSizeImage = U32();
        h.biXPelsPerMeter = I32();
        h.biYPelsPerMeter = I32();
        h.biClrUsed = U32();
        h.biClrImportant = U32();
        return h;
    }
    BracWaveFormat Format()
    {
        BracWaveFormat f{};
        f.wFormatTag = U16();
        f.nChannels = U16();
        f.nSamplesPerSec = U32();
        f.nAvgBytesPerSec = U32();
        f.nBlockAlign = U16();
        f.wBitsPerSample = U16();
        f.cbSize = U16();
        return f;
    }
    // What is left, taken whole.
    const uint8_t* Rest(size_t* size)
    {
        *size = Left();
        const uint8_t* p = m_p;
        m_p = m_end;
        return p;
    }
    size_t Left() const { return static_cast<size_t>(m_end - m_p); }
    bool Failed() const { return m_failed; }

private:
    template <typename T>
    T Get()
    {
        T v{};
        if (Left() < sizeof(T)) return Fail(), v;
        std::memcpy(&v, m_p, sizeof(T));
        m_p += sizeof(T);
        return v;
    }
    void Fail()
    {
        m_failed = true;
        m_p = m_end;
    }

    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_failed = false;
};

// Cuts whole messages off the front of a receive buffer: answers the type
// and body of the next one, or false when it is not all there yet (or, with
// *bad set, when its length is out of range).
inline bool NextMessage(const std::vector<uint8_t>& in, size_t* offset, uint16_t* type, const uint8_t** body,
                        size_t* bodySize, bool* bad)
{
    *bad = false;
    if (in.size() - *offset < 4) return false;
    uint32_t n;
    std::memcpy(&n, in.data() + *offset, 4);
    if (n < 2 || n > kMaxMessage) {
        *bad = true;
        return false;
    }
    if (in.size() - *offset - 4 < n) return false;
    std::memcpy(type, in.data() + *offset + 4, 2);
    *body = in.data() + *offset + 6;
    *bodySize = n - 2;
    *offset += 4 + n;
    return true;
}

} // namespace mediawire

// PacketStream: the bounded byte cursor that every game-server payload is
// read and written through. Fields are little-endian and packed; strings
// carry a length prefix of 1, 3 or 7 bytes and no terminating zero. The
// stream owns nothing: the caller points it at a buffer and a limit.
#pragma once

#include <cstddef>
#include <cstdint>

// Raised by value when a payload is too short or a send buffer too small.
struct biosexception
{
    enum : int { kReadPastEnd = 1, kNoRoomToWrite = 2, kKeyTooLong = 3 };
    int code;
};

// Raised by value when a received length exceeds the room of its field.
struct tqproexception
{
    enum : int { kFieldOverflow = 2 };
    int code;
};

// How a string length was written in front of its text.
enum class StringPrefixForm
{
    Short,  // one byte below 255
    Medium, // 255, then a 16-bit length below 0xFFFE
    Long,   // 255, 0xFFFF or 0xFFFE, then a 32-bit length
};

struct StringPrefix
{
    uint32_t length;
    StringPrefixForm form;
    size_t bytes; // size of the prefix itself
};

class PacketStream
{
public:
    enum : int { kModeRead = 1, kModeWrite = 2 };

    uint8_t* m_begin = nullptr;
    uint8_t* m_cursor = nullptr;
    uint8_t* m_limit = nullptr;
    int m_mode = 0;

    // Clear the positions and set the mode; the caller then sets begin,
    // cursor and limit.
    void InitRead();
    void InitWrite();

    // Shorthands that also point the stream at [data, data + size).
    void InitRead(const void* data, size_t size);
    void InitWrite(void* data, size_t size);

    size_t Remaining() const { return static_cast<size_t>(m_limit - m_cursor); }
    size_t Consumed() const { return static_cast<size_t>(m_cursor - m_begin); }

    // Copies n bytes; too little room raises biosexception 2.
    void Write(const void* data, size_t n);
    // Copies n bytes; too few left raises biosexception 1.
    void Read(void* out, size_t n);

    void ReadU8(uint8_t& out);
    void ReadU16(uint16_t& out);
    void ReadU32(uint32_t& out);
    void ReadI32(int32_t& out);
    void ReadI64(int64_t& out);

    void WriteU8(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }

    // Decodes the prefix in front of the cursor without consuming it.
    // Running short raises biosexception 1.
    StringPrefix PeekStringPrefix() const;

    // Reads a prefixed string into out, which holds room bytes. The text is
    // copied without a terminating zero: callers zero the record first and
    // give a room at least one byte larger than the longest text they
    // accept, so the text always ends inside its field. A text longer than
    // the room raises tqproexception 2 before anything is consumed.
    // Returns the text's length.
    size_t ReadString(char* out, size_t room);

    // Writes the shortest prefix for the text up to its first zero byte and
    // then the text; no room raises biosexception 2.
    void WriteString(const char* text);
    // The same for a text of an explicit length (zero bytes included).
    void WriteString(const char* text, size_t length);
};

// Size of the prefix that WriteString chooses for a text of this length.
size_t StringPrefixSize(size_t length);

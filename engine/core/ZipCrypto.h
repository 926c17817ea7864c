// The traditional PKWARE zip encryption, done here rather than by minizip:
// the Debian minizip reads zlib's 32-bit CRC table through a pointer to
// 64-bit words on a 64-bit build, so its own encryption matches no other zip
// tool. Header-only so that the pack builder in tools/ shares it.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace zipcrypto {

// Bytes of the encryption header in front of every encrypted entry.
constexpr size_t kHeaderSize = 12;

class Keys {
public:
    explicit Keys(const char* password)
    {
        for (const char* p = password; p && *p; ++p) Update(static_cast<uint8_t>(*p));
    }

    // Decrypts one byte in place.
    uint8_t Decode(uint8_t c)
    {
        uint8_t plain = static_cast<uint8_t>(c ^ StreamByte());
        Update(plain);
        return plain;
    }

    uint8_t Encode(uint8_t plain)
    {
        uint8_t c = static_cast<uint8_t>(plain ^ StreamByte());
        Update(plain);
        return c;
    }

    void Decode(uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) data[i] = Decode(data[i]);
    }

    void Encode(uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i) data[i] = Encode(data[i]);
    }

private:
    static uint32_t Crc(uint32_t crc, uint8_t b)
    {
        static const z_crc_t* table = get_crc_table();
        return table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }

    uint8_t StreamByte() const
    {
        uint32_t t = (m_keys[2] & 0xFFFF) | 2;
        return static_cast<uint8_t>(((t * (t ^ 1)) >> 8) & 0xFF);
    }

    void Update(uint8_t c)
    {
        m_keys[0] = Crc(m_keys[0], c);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
        m_keys[2] = Crc(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
    }

    uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// The check byte that ends the decrypted header: the high byte of the CRC,
// or of the DOS time when the sizes follow the data (flag bit 3).
inline uint8_t CheckByte(unsigned flag, uint32_t crc, uint32_t dosDate)
{
    return static_cast<uint8_t>((flag & 8) ? (dosDate >> 8) & 0xFF : (crc >> 24) & 0xFF);
}

// Fills an encryption header for data with the given CRC: ten bytes of
// noise, then the CRC's two high bytes, all encrypted with keys.
inline void MakeHeader(Keys& keys, uint32_t crc, uint32_t noiseSeed, uint8_t* header)
{
    uint32_t s = noiseSeed ? noiseSeed : 0x9E3779B9u;
    for (size_t i = 0; i < kHeaderSize - 2; ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        header[i] = static_cast<uint8_t>(s >> 24);
    }
    header[kHeaderSize - 2] = static_cast<uint8_t>((crc >> 16) & 0xFF);
    header[kHeaderSize - 1] = static_cast<uint8_t>((crc >> 24) & 0xFF);
    keys.Encode(header, kHeaderSize);
}

} // namespace zipcrypto

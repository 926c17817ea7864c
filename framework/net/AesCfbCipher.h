// AesCfbCipher: the packet cipher, AES in CFB-128 mode over OpenSSL's EVP
// calls. Each call starts a fresh stream from the fixed IV, so packets can
// be deciphered in any order. The key schedule is built once per key and
// direction and kept: a packet only sets the IV (the protocol changes the
// key at the key reply alone), with the same bytes as a schedule built
// afresh. The default key and the IV are settings (see PacketKeySettings.h);
// nothing here holds a key of its own.
#pragma once

#include <cstddef>
#include <cstdint>

struct evp_cipher_ctx_st;

class AesCfbCipher
{
public:
    static constexpr size_t kKeyRoom = 32;
    static constexpr size_t kBlockSize = 16;

    // Seeds the C runtime's random generator from the clock, as the client
    // always has, then loads the default key.
    AesCfbCipher();
    ~AesCfbCipher();
    AesCfbCipher(const AesCfbCipher&) = delete;
    AesCfbCipher& operator=(const AesCfbCipher&) = delete;

    // Clears the key room and loads the default key (32 bytes).
    void Reset();
    bool RestoreDefaultKey();
    // Only 16, 24 and 32 bytes are keys; any other length changes nothing
    // and answers false.
    bool SetKey(const uint8_t* key, uint16_t length);

    // In place allowed (input == output). The IV is copied; the ciphertext
    // has exactly the input's length. A negative length, or a null buffer
    // with a non-zero length, answers false.
    bool Encrypt(const void* input, void* output, int length, const uint8_t iv[kBlockSize], int offset);
    bool Decrypt(const void* input, void* output, int length, const uint8_t iv[kBlockSize], int offset);

    uint16_t KeyLength() const { return m_keyLength; }

private:
    bool Run(const void* input, void* output, int length, const uint8_t iv[kBlockSize], int offset,
             int encipher);

    // One context per direction, each with the schedule of the current key
    // once scheduled is set; a key change clears both flags.
    struct Direction
    {
        evp_cipher_ctx_st* ctx = nullptr;
        bool scheduled = false;
    };
    void KeyChanged();

    uint8_t m_key[kKeyRoom] = {};
    uint16_t m_keyLength = 32;
    Direction m_decipher;
    Direction m_encipher;
};

// The packet cipher: AES-128/192/256 in CFB-128 mode through OpenSSL EVP.
#include "framework/net/AesCfbCipher.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <openssl/evp.h>

#include "framework/net/PacketKeySettings.h"

AesCfbCipher::AesCfbCipher()
{
    // Nothing in the cipher draws from it; the client has always seeded here.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    m_decipher.ctx = EVP_CIPHER_CTX_new();
    m_encipher.ctx = EVP_CIPHER_CTX_new();
    Reset();
}

AesCfbCipher::~AesCfbCipher()
{
    OPENSSL_cleanse(m_key, sizeof m_key);
    // Freeing a context cleanses its key schedule.
    EVP_CIPHER_CTX_free(m_decipher.ctx);
    EVP_CIPHER_CTX_free(m_encipher.ctx);
}

void AesCfbCipher::KeyChanged()
{
    m_decipher.scheduled = false;
    m_encipher.scheduled = false;
}

void AesCfbCipher::Reset()
{
    OPENSSL_cleanse(m_key, sizeof m_key);
    RestoreDefaultKey();
}

bool AesCfbCipher::RestoreDefaultKey()
{
    m_keyLength = 32;
    std::memcpy(m_key, GetPacketKeySettings().key, 32);
    KeyChanged();
    return true;
}

bool AesCfbCipher::SetKey(const uint8_t* key, uint16_t length)
{
    if ((length != 16 && length != 24 && length != 32) || key == nullptr)
        return false;
    m_keyLength = length;
    std::memcpy(m_key, key, length);
    KeyChanged();
    return true;
}

bool AesCfbCipher::Encrypt(const void* input, void* output, int length, const uint8_t iv[kBlockSize],
                           int offset)
{
    return Run(input, output, length, iv, offset, 1);
}

bool AesCfbCipher::Decrypt(const void* input, void* output, int length, const uint8_t iv[kBlockSize],
                           int offset)
{
    return Run(input, output, length, iv, offset, 0);
}

bool AesCfbCipher::Run(const void* input, void* output, int length, const uint8_t iv[kBlockSize], int offset,
                       int encipher)
{
    if (length < 0 || iv == nullptr || (length > 0 && (input == nullptr || output == nullptr)))
        return false;
    if (length == 0)
        return true;
    Direction& d = encipher ? m_encipher : m_decipher;
    if (d.ctx == nullptr)
        return false;

    // A working copy: the caller's IV stays as it is.
    uint8_t work[kBlockSize];
    std::memcpy(work, iv, kBlockSize);
    if (!d.scheduled)
    {
        // The key schedule, once for this key and direction.
        const EVP_CIPHER* cipher = m_keyLength == 16   ? EVP_aes_128_cfb128()
                                   : m_keyLength == 24 ? EVP_aes_192_cfb128()
                                                       : EVP_aes_256_cfb128();
        if (EVP_CipherInit_ex(d.ctx, cipher, nullptr, m_key, work, encipher) != 1)
            return false;
        d.scheduled = true;
    }
    else if (EVP_CipherInit_ex(d.ctx, nullptr, nullptr, nullptr, work, -1) != 1)
    {
        // Only the IV: the schedule stays as it is.
        return false;
    }
    // Setting the IV starts the stream at offset 0; only another offset is
    // set (looking the parameter up costs more than a short packet's AES).
    if ((offset & 15) != 0)
        EVP_CIPHER_CTX_set_num(d.ctx, offset & 15);
    int written = 0;
    const bool ok = EVP_CipherUpdate(d.ctx, static_cast<unsigned char*>(output), &written,
                                     static_cast<const unsigned char*>(input), length) == 1;
    return ok && written == length;
}

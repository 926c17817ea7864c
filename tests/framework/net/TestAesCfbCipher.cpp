/*
 * Pins the packet cipher to published CFB128 vectors, then checks the rules around it: where its
 * key comes from, which key lengths it takes, and that nothing carries over from one packet to the
 * next. Tests that depend on the settings key create a DefaultKey before the cipher, because a
 * cipher without a session key falls back to those shared settings. The Cipher helper sends one
 * whole packet through either direction, so most checks come down to comparing two byte vectors.
 * One further test covers ParseHexBytes, which is much stricter than the Hex helper used for the
 * vectors.
 */
#include <gtest/gtest.h>

#include "framework/net/AesCfbCipher.h"
#include "framework/net/PacketKeySettings.h"
#include "framework/net/TestBytes.h"

namespace {

// NIST SP 800-38A, F.3.13 and F.3.17: CFB128 with AES-128 and AES-256.
const Bytes kNistIv = Hex("000102030405060708090a0b0c0d0e0f");
// Adjacent literals join into one text and Hex skips the spaces, giving four 16-byte blocks, 64
// bytes.
const Bytes kNistPlain = Hex("6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
                             "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
const Bytes kNistKey128 = Hex("2b7e151628aed2a6abf7158809cf4f3c");
const Bytes kNistCipher128 = Hex("3b3fd92eb72dad20333449f8e83cfb4a c8a64537a0b3a93fcde3cdad9f1ce58b"
                                 "26751f67a3cbb140b1808cf187a4f4df c04b05357c5d1c0eeac4c66f9ff7f2e6");
const Bytes kNistKey256 = Hex("603deb1015ca71be2b73aef0857d7781 1f352c073b6108d72d9810a30914dff4");
const Bytes kNistCipher256 = Hex("dc7e84bfda79164b7ecd8486985d3860 39ffed143b28b1c832113c6331e5407b"
                                 "df10132415e54b92a13ed0a8267ae2f9 75a385741ab9cef82031623d55b1e471");

// Installs a default key for one test and puts the previous one back.
class DefaultKey
{
public:
    // The key must hold at least 32 bytes, since that many are copied whatever its size;
    // kNistKey128 would be read past its end.
    explicit DefaultKey(const Bytes& key)
        : m_saved(GetPacketKeySettings())
    {
        // Starting from the saved copy leaves any setting other than key and IV as it was.
        PacketKeySettings s = m_saved;
        std::memcpy(s.key, key.data(), 32);
        std::memcpy(s.iv, kNistIv.data(), 16);
        SetPacketKeySettings(s);
    }
    // Also runs when a fatal assertion returns early from the test, so a failure does not leave
    // the test key behind for later tests.
    ~DefaultKey() { SetPacketKeySettings(m_saved); }

private:
    PacketKeySettings m_saved;
};

// Works from offset 0 into a separate buffer of the same size. A refused call is recorded as a
// failure but does not stop the test.
Bytes Cipher(AesCfbCipher& c, const Bytes& in, bool encipher, const Bytes& iv = kNistIv)
{
    Bytes out(in.size());
    const bool ok = encipher ? c.Encrypt(in.data(), out.data(), static_cast<int>(in.size()), iv.data(), 0)
                             : c.Decrypt(in.data(), out.data(), static_cast<int>(in.size()), iv.data(), 0);
    EXPECT_TRUE(ok);
    return out;
}

} // namespace

TEST(AesCfbCipher, matches_the_nist_cfb128_vectors_both_ways)
{
    struct Case
    {
        const char* name;
        // References avoid copying the vectors; they must name objects that outlive the table, as
        // the file-level constants do.
        const Bytes& key;
        const Bytes& cipher;
    };
    const Case cases[] = {{"AES-128", kNistKey128, kNistCipher128}, {"AES-256", kNistKey256, kNistCipher256}};
    for (const Case& c : cases)
    {
        AesCfbCipher cipher;
        ASSERT_TRUE(cipher.SetKey(c.key.data(), static_cast<uint16_t>(c.key.size()))) << c.name;
        EXPECT_EQ(Cipher(cipher, kNistPlain, true), c.cipher) << c.name;
        // The same object deciphers straight after enciphering, which only works if each call
        // starts again from the IV it is given.
        EXPECT_EQ(Cipher(cipher, c.cipher, false), kNistPlain) << c.name;
    }
}

TEST(AesCfbCipher, default_key_comes_from_the_settings_and_returns_after_reset)
{
    DefaultKey key(kNistKey256);
    AesCfbCipher cipher;
    EXPECT_EQ(cipher.KeyLength(), 32);
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256);

    ASSERT_TRUE(cipher.SetKey(kNistKey128.data(), 16));
    EXPECT_EQ(cipher.KeyLength(), 16);
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher128);
    cipher.Reset();
    EXPECT_EQ(cipher.KeyLength(), 32);
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256);

    // The session key goes in again so that RestoreDefaultKey has something to undo.
    ASSERT_TRUE(cipher.SetKey(kNistKey128.data(), 16));
    EXPECT_TRUE(cipher.RestoreDefaultKey());
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256);
}

TEST(AesCfbCipher, only_16_24_and_32_byte_keys_are_taken)
{
    DefaultKey key(kNistKey256);
    // Longer than the longest length tried, so 33 is refused for its value and not for want of
    // bytes.
    const Bytes longKey(40, 0x5A);
    for (uint16_t length : {0, 1, 15, 17, 20, 23, 25, 31, 33})
    {
        AesCfbCipher cipher;
        EXPECT_FALSE(cipher.SetKey(longKey.data(), length)) << length;
        // A refused key must leave the default in force, both in the reported length and in the
        // bytes produced.
        EXPECT_EQ(cipher.KeyLength(), 32) << length;
        EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256) << length;
    }
    for (uint16_t length : {16, 24, 32})
    {
        AesCfbCipher cipher;
        EXPECT_TRUE(cipher.SetKey(longKey.data(), length)) << length;
        EXPECT_EQ(cipher.KeyLength(), length);
    }
}

TEST(AesCfbCipher, every_packet_starts_a_fresh_stream_in_place_without_changing_the_iv)
{
    DefaultKey key(kNistKey256);
    AesCfbCipher cipher;
    const Bytes iv = kNistIv;
    // Lengths just below, at and above the 16-byte block, then long ones that end on a block
    // boundary or, like 100, inside a block.
    for (size_t length : {1u, 15u, 16u, 17u, 100u, 1024u, 16384u})
    {
        Bytes payload(length);
        for (size_t i = 0; i < length; ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + 3);
        Bytes buf = payload;
        ASSERT_TRUE(cipher.Encrypt(buf.data(), buf.data(), static_cast<int>(length), iv.data(), 0));
        // Holds even for one byte: the payload byte 3 meets the keystream byte 0x6b ^ 0xdc = 0xb7
        // and becomes 0xb4.
        EXPECT_NE(buf, payload);
        // The same payload enciphers the same way again.
        EXPECT_EQ(Cipher(cipher, payload, true), buf) << length;
        // In place, the output overwrites the cipher bytes that CFB feeds into the next block, so
        // the cipher has to keep them first.
        ASSERT_TRUE(cipher.Decrypt(buf.data(), buf.data(), static_cast<int>(length), iv.data(), 0));
        EXPECT_EQ(buf, payload) << length;
    }
    // If a call wrote its chaining state back into the caller's IV, the next packet would start
    // from the wrong block.
    EXPECT_EQ(iv, kNistIv);
    // The first 16 bytes of a longer payload match the NIST block alone.
    EXPECT_EQ(Cipher(cipher, Bytes(kNistPlain.begin(), kNistPlain.begin() + 16), true),
              Bytes(kNistCipher256.begin(), kNistCipher256.begin() + 16));
}

TEST(AesCfbCipher, empty_payload_passes_and_bad_arguments_are_refused)
{
    AesCfbCipher cipher;
    uint8_t iv[16] = {};
    uint8_t byte = 0x42;
    EXPECT_TRUE(cipher.Encrypt(&byte, &byte, 0, iv, 0));
    // With length 0 the data pointers are not needed, so null passes here, while one byte from
    // null is refused below.
    EXPECT_TRUE(cipher.Decrypt(nullptr, nullptr, 0, iv, 0));
    EXPECT_EQ(byte, 0x42);
    EXPECT_FALSE(cipher.Encrypt(&byte, &byte, -1, iv, 0));
    EXPECT_FALSE(cipher.Encrypt(nullptr, &byte, 1, iv, 0));
    EXPECT_FALSE(cipher.Encrypt(&byte, &byte, 1, nullptr, 0));
    EXPECT_FALSE(cipher.SetKey(nullptr, 16));
}

TEST(PacketKeySettings, hex_text_must_have_exactly_two_digits_a_byte)
{
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_TRUE(ParseHexBytes("00fFa510", out, 4));
    EXPECT_EQ(Bytes(out, out + 4), Hex("00ffa510"));
    // Empty, a byte short, a byte long, a non-hex digit, and a leading space. The last two have
    // the right eight characters, so the characters themselves are refused.
    for (const char* bad : {"", "00ffa5", "00ffa51000", "00ffa5g0", " 0ffa510"})
    {
        uint8_t keep[4] = {1, 2, 3, 4};
        EXPECT_FALSE(ParseHexBytes(bad, keep, 4)) << bad;
        // "00ffa5g0" begins with valid pairs, so an unchanged first byte shows that nothing is
        // stored before the text is found good.
        EXPECT_EQ(keep[0], 1) << bad;
    }
    EXPECT_FALSE(ParseHexBytes(nullptr, out, 4));
}

// The schedule kept from packet to packet gives exactly the bytes of a
// cipher that builds it afresh for each one, whatever the IV, offset, length
// and direction of the packets in between.
TEST(AesCfbCipher, a_kept_key_schedule_gives_the_bytes_of_a_fresh_one_for_every_packet)
{
    DefaultKey key(kNistKey256);
    AesCfbCipher kept;
    for (int i = 0; i < 64; ++i)
    {
        Bytes iv(16);
        for (int b = 0; b < 16; ++b)
            iv[b] = static_cast<uint8_t>(i * 31 + b * 7);
        // Lengths stay within 1 to 300; packet 8 has 1 + 296 = 297 bytes and packet 9 has 1 + 333
        // % 300 = 34.
        Bytes payload(static_cast<size_t>(1 + (i * 37) % 300));
        for (size_t b = 0; b < payload.size(); ++b)
            payload[b] = static_cast<uint8_t>(b * 13 + i);
        // Offsets run from 0 to 18, so some go past the 16-byte block.
        const int offset = i % 19;
        // Packets 0, 3, 6 and so on are deciphered, so the kept cipher changes direction again and
        // again, starting with a decryption.
        const bool encipher = i % 3 != 0;
        AesCfbCipher fresh;
        Bytes want(payload.size()), got(payload.size());
        const int n = static_cast<int>(payload.size());
        ASSERT_TRUE(encipher ? fresh.Encrypt(payload.data(), want.data(), n, iv.data(), offset)
                             : fresh.Decrypt(payload.data(), want.data(), n, iv.data(), offset));
        ASSERT_TRUE(encipher ? kept.Encrypt(payload.data(), got.data(), n, iv.data(), offset)
                             : kept.Decrypt(payload.data(), got.data(), n, iv.data(), offset));
        EXPECT_EQ(got, want) << "packet " << i;
    }
}

TEST(AesCfbCipher, a_new_key_takes_effect_at_the_next_packet_in_both_directions)
{
    DefaultKey key(kNistKey256);
    AesCfbCipher cipher;
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256);
    EXPECT_EQ(Cipher(cipher, kNistCipher256, false), kNistPlain);
    // Another key of the same length is scheduled anew, not only a new length.
    Bytes other = kNistKey256;
    // One flipped bit keeps the length at 32, so a cipher that compared only lengths would go on
    // using the old schedule.
    other[0] ^= 1;
    ASSERT_TRUE(cipher.SetKey(other.data(), 32));
    EXPECT_NE(Cipher(cipher, kNistPlain, true), kNistCipher256);
    ASSERT_TRUE(cipher.SetKey(kNistKey128.data(), 16));
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher128);
    EXPECT_EQ(Cipher(cipher, kNistCipher128, false), kNistPlain);
    ASSERT_TRUE(cipher.RestoreDefaultKey());
    // Deciphering comes first this time, so picking up the restored key cannot depend on an
    // encryption before it.
    EXPECT_EQ(Cipher(cipher, kNistCipher256, false), kNistPlain);
    EXPECT_EQ(Cipher(cipher, kNistPlain, true), kNistCipher256);
}

// The packet key and IV read from the program's configuration.
#include <gtest/gtest.h>

#include "engine/core/CoreTestUtil.h"
#include "framework/net/AesCfbCipher.h"
#include "framework/net/PacketKeySettings.h"
#include "framework/net/TestBytes.h"
#include "platform/TempDir.h"

namespace {

// Sixty-four hex digits give the 32 key bytes. The log checks in both tests look for the leading
// digits 603deb10, and the expected ciphertext depends on the whole value, so all of them change
// together with this key.
const char* kKeyHex = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* kIvHex = "000102030405060708090a0b0c0d0e0f";

// Puts the settings back after each test.
class PacketKeySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = GetPacketKeySettings(); }
    void TearDown() override { SetPacketKeySettings(m_saved); }

    PacketKeySettings m_saved = {};
    kvtest::TempDir dir;
};

} // namespace

TEST_F(PacketKeySettingsTest, key_and_iv_come_from_the_network_section)
{
    dir.Write("Config.ini", std::string("[GAME]\nSound=1\n[NETWORK]\nPacketKey=") + kKeyHex + "\nPacketIV=" + kIvHex +
                                "\n");
    coretest::LogCapture log;
    ASSERT_TRUE(LoadPacketKeySettings(dir.WinOf("Config.ini").c_str()));
    EXPECT_EQ(Bytes(GetPacketKeySettings().key, GetPacketKeySettings().key + 32), Hex(kKeyHex));
    EXPECT_EQ(Bytes(GetPacketKeySettings().iv, GetPacketKeySettings().iv + 16), Hex(kIvHex));

    // A cipher built now uses the configured key as its default.
    AesCfbCipher cipher;
    Bytes block = Hex("6bc1bee22e409f96e93d7e117393172a");
    // Encrypts in place. The IV is passed explicitly, so only the key comes from the cipher's
    // default, and the result matches only if the configured key was picked up when the cipher was
    // constructed.
    ASSERT_TRUE(cipher.Encrypt(block.data(), block.data(), 16, GetPacketKeySettings().iv, 0));
    EXPECT_EQ(block, Hex("dc7e84bfda79164b7ecd8486985d3860"));
    EXPECT_FALSE(log.Contains("603deb10"));
}

TEST_F(PacketKeySettingsTest, a_bad_or_missing_value_keeps_that_part_and_is_logged_by_name_only)
{
    // The fill bytes 0x11 and 0x22 differ from every key and IV in the cases, so a memcmp tells a
    // kept part from a replaced one.
    PacketKeySettings before = {};
    std::memset(before.key, 0x11, 32);
    std::memset(before.iv, 0x22, 16);
    struct Case
    {
        const char* name;
        std::string ini;
        bool keyKept;
        bool ivKept;
    };
    // Key and IV are judged separately: a short key still lets a good IV through, yet the load
    // returns false. The first case puts PacketKey under the wrong section, where it must be
    // ignored. The bad digit case has the full 64 characters, so only the final g can cause its
    // rejection.
    const Case cases[] = {
        {"no section", "[GAME]\nPacketKey=00\n", true, true},
        {"short key", std::string("[NETWORK]\nPacketKey=603deb10\nPacketIV=") + kIvHex + "\n", true, false},
        {"bad digit", std::string("[NETWORK]\nPacketKey=") + std::string(63, '0') + "g\nPacketIV=" + kIvHex + "\n",
         true, false},
        {"no iv", std::string("[NETWORK]\nPacketKey=") + kKeyHex + "\n", false, true},
    };
    for (const Case& c : cases)
    {
        // Needed on each pass, because a failed load may still replace one part, as the short key
        // case does with the IV.
        SetPacketKeySettings(before);
        dir.Write("Config.ini", c.ini);
        coretest::LogCapture log;
        EXPECT_FALSE(LoadPacketKeySettings(dir.WinOf("Config.ini").c_str())) << c.name;
        const PacketKeySettings& now = GetPacketKeySettings();
        EXPECT_EQ(std::memcmp(now.key, before.key, 32) == 0, c.keyKept) << c.name;
        EXPECT_EQ(std::memcmp(now.iv, before.iv, 16) == 0, c.ivKept) << c.name;
        EXPECT_FALSE(log.Contains("603deb10")) << c.name;
        if (c.keyKept)
        {
            EXPECT_TRUE(log.Contains("PacketKey")) << c.name;
        }
    }
    // The last case left its own key loaded, so the known one is put back before checking that a
    // missing file and a null path change nothing.
    SetPacketKeySettings(before);
    EXPECT_FALSE(LoadPacketKeySettings(dir.WinOf("Missing.ini").c_str()));
    EXPECT_FALSE(LoadPacketKeySettings(nullptr));
    EXPECT_EQ(std::memcmp(GetPacketKeySettings().key, before.key, 32), 0);
}

// The process-wide packet key settings.
#include "framework/net/PacketKeySettings.h"

#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/IniFile.h"
#include "engine/core/Log.h"

namespace {

// Keeps one process-wide key and IV and fills them from hexadecimal text in an INI file. The
// program-level loader builds the path and passes it to the path loader, which decodes both values
// into a copy of the settings and then stores the copy in one assignment. The getter returns a
// reference to the shared object, so a later load or set shows through references already held.
PacketKeySettings g_settings = {};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

const PacketKeySettings& GetPacketKeySettings() { return g_settings; }

void SetPacketKeySettings(const PacketKeySettings& settings) { g_settings = settings; }

bool ParseHexBytes(const char* text, uint8_t* out, size_t size)
{
    if (text == nullptr || std::strlen(text) != 2 * size)
        return false;
    // Decoding goes through this buffer so that a bad digit, even the last one, leaves out
    // untouched. It also caps size at 64 bytes, enough for the 32-byte key and the 16-byte IV.
    uint8_t tmp[64];
    if (size > sizeof tmp)
        return false;
    for (size_t i = 0; i < size; ++i)
    {
        const int hi = HexValue(text[2 * i]);
        const int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The first digit is the high half: "4f" gives 4 and 15, so 4 << 4 | 15 = 79.
        tmp[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    std::memcpy(out, tmp, size);
    return true;
}

bool LoadPacketKeySettings(const char* iniPath)
{
    IIniFile* ini = CreateIniFile();
    if (ini == nullptr)
        return false;
    bool ok = false;
    if (iniPath == nullptr || !ini->LoadFile(iniPath, 0))
    {
        LogPrintf(LOG_INFO, "Packet key settings: cannot read %s", iniPath ? iniPath : "(null)");
    }
    else
    {
        // Starting from the settings in force lets a value that fails to parse keep its old bytes.
        PacketKeySettings settings = g_settings;
        const bool key = ParseHexBytes(ini->GetValue(kPacketKeySection, kPacketKeyName, nullptr, nullptr),
                                       settings.key, sizeof settings.key);
        const bool iv = ParseHexBytes(ini->GetValue(kPacketKeySection, kPacketIvName, nullptr, nullptr),
                                      settings.iv, sizeof settings.iv);
        if (!key)
            LogPrintf(LOG_INFO, "Packet key settings: [%s] %s missing or not %d hexadecimal digits", kPacketKeySection,
                      kPacketKeyName, 64);
        if (!iv)
            LogPrintf(LOG_INFO, "Packet key settings: [%s] %s missing or not %d hexadecimal digits", kPacketKeySection,
                      kPacketIvName, 32);
        // Stored even when one value failed, so a good key takes effect although the result is
        // false.
        g_settings = settings;
        std::memset(&settings, 0, sizeof settings);
        ok = key && iv;
    }
    ini->Release();
    return ok;
}

bool LoadPacketKeySettingsFromProgramConfig()
{
    char path[MAX_PATH_CHARS];
    const char* full = MakeFullPath(kPacketKeyFile, path);
    return full && *full && LoadPacketKeySettings(full);
}

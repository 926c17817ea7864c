// The shared secrets of the packet cipher: the default AES-256 key and the
// fixed IV. They come from the program's configuration, never from the
// code, and are never written to the log.
#pragma once

#include <cstddef>
#include <cstdint>

struct PacketKeySettings
{
    uint8_t key[32];
    uint8_t iv[16];
};

// The settings in force for every connection built from now on; all zero
// until configured.
const PacketKeySettings& GetPacketKeySettings();
void SetPacketKeySettings(const PacketKeySettings& settings);

// Where the program keeps them: "Config.ini" beside the program, section
// "NETWORK", keys "PacketKey" (64 hexadecimal digits, the AES-256 key) and
// "PacketIV" (32 hexadecimal digits).
inline constexpr const char* kPacketKeyFile = "Config.ini";
inline constexpr const char* kPacketKeySection = "NETWORK";
inline constexpr const char* kPacketKeyName = "PacketKey";
inline constexpr const char* kPacketIvName = "PacketIV";

// Reads both values from an INI file and makes them the settings in force.
// A value that is missing or not exactly its number of hexadecimal digits
// leaves that part as it was and is logged by its name, never by a value.
// True when both were read.
[[nodiscard]] bool LoadPacketKeySettings(const char* iniPath);
// The same for "Config.ini" in the program's directory: the resource
// directory, which the program's start made its module's directory before
// this is called (the program's other files are read from there too).
[[nodiscard]] bool LoadPacketKeySettingsFromProgramConfig();

// Reads a hexadecimal text of exactly 2 * size digits into out; answers
// false (out untouched) for any other text.
bool ParseHexBytes(const char* text, uint8_t* out, size_t size);

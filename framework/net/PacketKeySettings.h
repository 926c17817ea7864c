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

// Reads a hexadecimal text of exactly 2 * size digits into out; answers
// false (out untouched) for any other text.
bool ParseHexBytes(const char* text, uint8_t* out, size_t size);

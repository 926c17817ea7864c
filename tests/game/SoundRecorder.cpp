// A stand-in audio library of version 2.3 that plays nothing and writes
// down what is played: a sample's bytes are taken as its name (the game's
// test packs give every effect its own name as its content), and every
// channel play adds that name to the record. Built as "Sound.dll" in a
// folder of its own, for tests that check which effects a control played.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "platform/sound/SoundApi.h"

namespace {

std::map<snd::Handle, std::string> g_samples; // sample -> its bytes
std::string g_record;
snd::Handle g_next = 1;
// Channels are the sample's handle with the high bit set.
constexpr snd::Handle kChannelBit = 0x80000000u;

} // namespace

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

KV_EXPORT std::uint32_t BASS_GetVersion() { return snd::kVersion23; }
KV_EXPORT int BASS_ErrorGetCode() { return snd::kOk; }
KV_EXPORT int BASS_Init(int, std::uint32_t, std::uint32_t, void*, const void*) { return 1; }
KV_EXPORT int BASS_Free() { return 1; }
KV_EXPORT int BASS_Stop() { return 1; }
KV_EXPORT std::uint32_t BASS_SetConfig(std::uint32_t, std::uint32_t value) { return value; }
KV_EXPORT std::uint32_t BASS_GetConfig(std::uint32_t) { return 100; }

KV_EXPORT snd::Handle BASS_SampleLoad(int mem, const void* file, std::uint64_t, std::uint32_t length, std::uint32_t,
                                      std::uint32_t)
{
    if (!mem || !file) return 0;
    const snd::Handle handle = g_next++;
    g_samples[handle] = std::string(static_cast<const char*>(file), length);
    return handle;
}

KV_EXPORT void* BASS_SampleCreate(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
{
    return nullptr;
}
KV_EXPORT snd::Handle BASS_SampleCreateDone() { return 0; }

KV_EXPORT int BASS_SampleGetInfo(snd::Handle sample, snd::SampleInfo* info)
{
    if (!info || !g_samples.count(sample)) return 0;
    std::memset(info, 0, sizeof *info);
    info->freq = 22050;
    info->volume = 100;
    info->chans = 1;
    return 1;
}

KV_EXPORT snd::Handle BASS_SampleGetChannel(snd::Handle sample, int)
{
    return g_samples.count(sample) ? (sample | kChannelBit) : 0;
}

KV_EXPORT int BASS_SampleFree(snd::Handle sample) { return g_samples.erase(sample) ? 1 : 0; }
KV_EXPORT snd::Handle BASS_StreamCreateFile(int, const void*, std::uint64_t, std::uint64_t, std::uint32_t) { return 0; }
KV_EXPORT int BASS_StreamFree(snd::Handle) { return 0; }
KV_EXPORT int BASS_ChannelGetInfo(snd::Handle, snd::ChannelInfo*) { return 0; }
KV_EXPORT std::uint64_t BASS_ChannelGetLength(snd::Handle) { return 0; }
KV_EXPORT std::uint32_t BASS_ChannelGetData(snd::Handle, void*, std::uint32_t) { return 0; }
KV_EXPORT int BASS_ChannelSetAttributes(snd::Handle, int, int, int) { return 1; }
KV_EXPORT int BASS_ChannelSetFlags(snd::Handle, std::uint32_t) { return 1; }

KV_EXPORT int BASS_ChannelPlay(snd::Handle channel, int)
{
    auto it = g_samples.find(channel & ~kChannelBit);
    if (it == g_samples.end()) return 0;
    if (!g_record.empty()) g_record += ", ";
    g_record += it->second;
    return 1;
}

// What was played since the last reset, names joined by ", ".
KV_EXPORT const char* SoundRecorderLog() { return g_record.c_str(); }
KV_EXPORT void SoundRecorderReset() { g_record.clear(); }

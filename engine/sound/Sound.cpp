// The sound module over the audio library: the library is loaded by name,
// its version checked, its entry points taken by name; effects that the
// library cannot load as samples are decoded through a decoding stream into
// a sample of their own.
#include "engine/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/FileLayer.h"
#include "platform/Modules.h"
#include "platform/sound/SoundApi.h"

namespace {

constexpr const char* kDefaultLibrary = "BASS.DLL";
constexpr std::uint32_t kEffectPlaybacks = 4;

struct Entries {
    snd::GetVersionFn getVersion;
    snd::InitFn init;
    snd::FreeFn free;
    snd::StopFn stop;
    snd::SetConfigFn setConfig;
    snd::SampleLoadFn sampleLoad;
    snd::SampleCreateFn sampleCreate;
    snd::SampleCreateDoneFn sampleCreateDone;
    snd::SampleGetInfoFn sampleGetInfo;
    snd::SampleGetChannelFn sampleGetChannel;
    snd::SampleFreeFn sampleFree;
    snd::StreamCreateFileFn streamCreateFile;
    snd::StreamFreeFn streamFree;
    snd::ChannelGetInfoFn channelGetInfo;
    snd::ChannelGetLengthFn channelGetLength;
    snd::ChannelGetDataFn channelGetData;
    snd::ChannelSetAttributesFn channelSetAttributes;
    snd::ChannelSetFlagsFn channelSetFlags;
    snd::ChannelPlayFn channelPlay;
};

struct KeptBuffer {
    SoundHandle stream;
    void* buffer; // from LoadFile, read by the library while the stream lives
};

struct SoundModule {
    plat::HMODULE library = nullptr;
    Entries fn{};
    bool noSound = false;
    std::vector<KeptBuffer> kept;
};

SoundModule g_sound;

template <typename Fn> bool Take(Fn& slot, const char* name)
{
    slot = plat::GetProcAs<Fn>(g_sound.library, name);
    return slot != nullptr;
}

bool TakeEntries()
{
    Entries& f = g_sound.fn;
    bool ok = true;
    ok &= Take(f.getVersion, snd::kGetVersion);
    ok &= Take(f.init, snd::kInit);
    ok &= Take(f.free, snd::kFree);
    ok &= Take(f.stop, snd::kStop);
    ok &= Take(f.setConfig, snd::kSetConfig);
    ok &= Take(f.sampleLoad, snd::kSampleLoad);
    ok &= Take(f.sampleCreate, snd::kSampleCreate);
    ok &= Take(f.sampleCreateDone, snd::kSampleCreateDone);
    ok &= Take(f.sampleGetInfo, snd::kSampleGetInfo);
    ok &= Take(f.sampleGetChannel, snd::kSampleGetChannel);
    ok &= Take(f.sampleFree, snd::kSampleFree);
    ok &= Take(f.streamCreateFile, snd::kStreamCreateFile);
    ok &= Take(f.streamFree, snd::kStreamFree);
    ok &= Take(f.channelGetInfo, snd::kChannelGetInfo);
    ok &= Take(f.channelGetLength, snd::kChannelGetLength);
    ok &= Take(f.channelGetData, snd::kChannelGetData);
    ok &= Take(f.channelSetAttributes, snd::kChannelSetAttributes);
    ok &= Take(f.channelSetFlags, snd::kChannelSetFlags);
    ok &= Take(f.channelPlay, snd::kChannelPlay);
    return ok;
}

void Unload()
{
    plat::FreeLibrary(g_sound.library);
    g_sound.library = nullptr;
    g_sound.fn = Entries{};
    g_sound.noSound = false;
}

bool Usable()
{
    return g_sound.library != nullptr && !g_sound.noSound;
}

// The bytes of fileOrData: a block as given, or the whole file (owned, freed
// by the caller with FreeFileData). False for a missing file.
bool SourceBytes(const void* fileOrData, std::uint32_t size, const char*& bytes, std::uint32_t& length, void*& owned)
{
    owned = nullptr;
    if (fileOrData == nullptr) return false;
    if (size != 0) {
        bytes = static_cast<const char*>(fileOrData);
        length = size;
        return true;
    }
    unsigned got = 0;
    owned = LoadFile(static_cast<const char*>(fileOrData), &got, false);
    if (owned == nullptr) return false;
    bytes = static_cast<const char*>(owned);
    length = got;
    return true;
}

void LogEffectFailure(const void* fileOrData, std::uint32_t size)
{
    if (size == 0) {
        LogPrintf(LOG_INFO, "Can't load effect! filename = %s", static_cast<const char*>(fileOrData));
    } else {
        LogPrintf(LOG_INFO, "Can't load effect! memory size = %d", static_cast<int>(size));
    }
}

// A sound the library takes only as a stream: decoded whole into a new
// sample with the stream's own frequency and channel count (a mono sound
// made into a two-channel sample would play at twice its speed).
SoundHandle DecodeEffect(const char* bytes, std::uint32_t length, const void* fileOrData, std::uint32_t size)
{
    const Entries& f = g_sound.fn;
    SoundHandle stream = f.streamCreateFile(1, bytes, 0, length, snd::kFlagDecodeOnly);
    if (stream == 0) return 0;
    snd::ChannelInfo info{};
    std::uint64_t decoded = f.channelGetLength(stream);
    // An unknown or oversized length is no buffer the library could give.
    char* buffer = nullptr;
    if (f.channelGetInfo(stream, &info) && decoded <= std::numeric_limits<std::uint32_t>::max()) {
        buffer = static_cast<char*>(f.sampleCreate(static_cast<std::uint32_t>(decoded), info.freq, info.chans,
            kEffectPlaybacks, info.flags | snd::kFlagOverPos));
    }
    if (buffer == nullptr) {
        f.streamFree(stream);
        LogPrintf(LOG_INFO, "Can't create sound effect: Not enough memory!");
        return 0;
    }
    auto total = static_cast<std::uint32_t>(decoded);
    std::uint32_t done = 0;
    while (done < total) {
        std::uint32_t got = f.channelGetData(stream, buffer + done, total - done);
        if (got == 0 || got == std::numeric_limits<std::uint32_t>::max()) break;
        done += got;
    }
    SoundHandle sample = f.sampleCreateDone();
    f.streamFree(stream);
    if (sample == 0) LogEffectFailure(fileOrData, size);
    return sample;
}

} // namespace

int InitSound(const char* libraryFile, int frequency)
{
    if (g_sound.library != nullptr) return 1;
    const char* name = libraryFile != nullptr && libraryFile[0] != '\0' ? libraryFile : kDefaultLibrary;
    g_sound.library = plat::LoadLibraryA(name);
    if (g_sound.library == nullptr) {
        LogPrintf(LOG_INFO, "Can't load sound module %s!", name);
        return 0;
    }
    auto getVersion = plat::GetProcAs<snd::GetVersionFn>(g_sound.library, snd::kGetVersion);
    if (getVersion == nullptr || (getVersion() >> 16) != 0x0203) {
        LogPrintf(LOG_INFO, "Incorrect sound module %s version!", name);
        Unload();
        return 0;
    }
    // A library of the right version that lacks an entry point could only
    // crash later: it is refused like one of another version.
    if (!TakeEntries()) {
        LogPrintf(LOG_INFO, "Incorrect sound module %s version!", name);
        Unload();
        return 0;
    }
    const Entries& f = g_sound.fn;
    auto freq = static_cast<std::uint32_t>(frequency);
    if (!f.init(snd::kDeviceDefault, freq, 0, nullptr, nullptr)) {
        LogPrintf(LOG_INFO, "Sound system init failed, using no sound!");
        f.init(snd::kDeviceNoSound, freq, 0, nullptr, nullptr);
        g_sound.noSound = true;
    }
    f.setConfig(snd::kConfigSampleVolume, 100);
    f.setConfig(snd::kConfigStreamVolume, 100);
    return 1;
}

int ShutdownSound()
{
    if (g_sound.library != nullptr) {
        g_sound.fn.stop();
        g_sound.fn.free();
        Unload();
    }
    // The library is gone: nothing reads the buffers any more.
    for (KeptBuffer& k : g_sound.kept)
        FreeFileData(k.buffer);
    g_sound.kept.clear();
    return 1;
}

SoundHandle LoadSoundEffect(const void* fileOrData, std::uint32_t size)
{
    if (!Usable()) return 0;
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    void* owned = nullptr;
    if (!SourceBytes(fileOrData, size, bytes, length, owned)) return 0;
    const Entries& f = g_sound.fn;
    SoundHandle sample = f.sampleLoad(1, bytes, 0, length, kEffectPlaybacks, snd::kFlagOverPos);
    if (sample == 0) sample = DecodeEffect(bytes, length, fileOrData, size);
    FreeFileData(owned);
    return sample;
}

void FreeSoundEffect(SoundHandle sample)
{
    if (g_sound.library == nullptr) return;
    g_sound.fn.sampleFree(sample);
}

SoundHandle PlaySoundEffect(SoundHandle sample)
{
    if (g_sound.library == nullptr) return 0;
    SoundHandle channel = g_sound.fn.sampleGetChannel(sample, 0);
    g_sound.fn.channelPlay(channel, 1);
    return channel;
}

SoundHandle PlaySoundEffectEx(SoundHandle sample, int volume, int pan, float rate, int loop)
{
    if (g_sound.library == nullptr) return 0;
    const Entries& f = g_sound.fn;
    snd::SampleInfo info{};
    f.sampleGetInfo(sample, &info);
    SoundHandle channel = f.sampleGetChannel(sample, 0);
    // Held to the range of an int: a wild rate must not make the conversion
    // undefined (NaN gives 0, the library's "default frequency").
    double freq = static_cast<double>(info.freq) * rate;
    int hz = std::isnan(freq) ? 0 : static_cast<int>(std::clamp(freq, -2147483648.0, 2147483647.0));
    f.channelSetAttributes(channel, hz, volume, pan);
    f.channelSetFlags(channel, loop != 0 ? snd::kFlagLoop : 0);
    f.channelPlay(channel, 1);
    return channel;
}

SoundHandle CreateSoundStream(const void* fileOrData, std::uint32_t size)
{
    if (!Usable()) return 0;
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    void* owned = nullptr;
    if (!SourceBytes(fileOrData, size, bytes, length, owned)) return 0;
    SoundHandle stream = g_sound.fn.streamCreateFile(1, bytes, 0, length, 0);
    if (stream == 0) {
        if (owned != nullptr) {
            LogPrintf(LOG_INFO, "Can't load stream! filename = %s", static_cast<const char*>(fileOrData));
            FreeFileData(owned);
        } else {
            LogPrintf(LOG_INFO, "Can't load stream! memory size = %d", static_cast<int>(size));
        }
        return 0;
    }
    if (owned != nullptr) g_sound.kept.push_back(KeptBuffer{stream, owned});
    return stream;
}

int FreeSoundStream(SoundHandle stream)
{
    if (g_sound.library == nullptr) return 0;
    int answer = g_sound.fn.streamFree(stream);
    // The library has let go of the stream: its buffer may go now.
    for (auto it = g_sound.kept.begin(); it != g_sound.kept.end(); ++it) {
        if (it->stream == stream) {
            FreeFileData(it->buffer);
            g_sound.kept.erase(it);
            break;
        }
    }
    return answer;
}

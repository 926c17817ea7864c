// The audio library ("Sound.dll"): samples, streams and their channels, mixed
// into one SDL2 audio device.
//
// Every call takes the library's lock; so does SDL's audio thread while it
// mixes. Samples hold their data decoded in their own format (8-bit, 16-bit
// or float); streams decode as they play. Each playing channel is stepped by
// its frequency over the device's, volume and pan applied, and summed into
// 16-bit stereo. Without a device (device 0) everything can be made and
// decoded, but nothing plays.
#include "platform/sound/Decoder.h"
#include "platform/sound/SoundApi.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#ifndef KV_SOUND_VERSION
// The build can define its own value; BASS_GetVersion answers whichever is set.
#define KV_SOUND_VERSION 0x02030000u
#endif

#define SND_EXPORT extern "C" __attribute__((visibility("default")))

namespace snd {
namespace {

// Sample data and decode buffers above this size are refused (a damaged header
// may claim any length).
constexpr std::uint64_t kMaxDataBytes = 256ull << 20;
// Frames decoded at a time, about 93 ms at 44100 Hz. StreamFrame, BASS_SampleLoad and
// BASS_ChannelGetData size their buffers by it, times the channel count.
constexpr int kStreamChunkFrames = 4096;
constexpr int kDeviceBufferFrames = 1024;
constexpr std::uint32_t kMinFrequency = 100;
constexpr std::uint32_t kMaxFrequency = 1000000;
// Failure answer of the length and position calls, where 0 is a valid result.
constexpr std::uint64_t kNoLength = ~std::uint64_t{0};
// Failure answer of BASS_ChannelGetData, where 0 bytes is a success for a buffer shorter than one
// frame.
constexpr std::uint32_t kNoData = ~0u;

enum class Format { U8, S16, F32 };

// The float flag wins when both are set; 16-bit is what remains when neither is.
Format FormatOf(std::uint32_t flags)
{
    if (flags & kFlagFloat) return Format::F32;
    if (flags & kFlag8Bits) return Format::U8;
    return Format::S16;
}

std::uint32_t BytesOf(Format f)
{
    return f == Format::U8 ? 1 : f == Format::S16 ? 2 : 4;
}

std::uint32_t BitsOf(Format f)
{
    return BytesOf(f) * 8;
}

// Turns one stored value into a float around 0. Unsigned 8-bit data has its silence at 128, so 0
// gives -1.0, 128 gives 0.0 and 255 about 0.99. memcpy is used because p need not be aligned for
// the wider types.
float Load(const std::uint8_t* p, Format f)
{
    switch (f) {
    case Format::U8:
        return (static_cast<int>(*p) - 128) / 128.0f;
    case Format::S16: {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case Format::F32: {
        float v;
        std::memcpy(&v, p, 4);
        return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    }
    return 0.0f;
}

// The inverse of Load. Full scale needs the clamp after rounding: 1.0 in 16 bits becomes 32768,
// one too many, and is held at 32767; in 8 bits it becomes 256 and is held at 255. Floats are
// stored as given.
void Store(float v, std::uint8_t* p, Format f)
{
    if (f != Format::F32) v = std::clamp(v, -1.0f, 1.0f);
    switch (f) {
    case Format::U8:
        *p = static_cast<std::uint8_t>(std::clamp(std::lrint(v * 128.0f) + 128, 0l, 255l));
        break;
    case Format::S16: {
        auto s = static_cast<std::int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768l, 32767l));
        std::memcpy(p, &s, 2);
        break;
    }
    case Format::F32:
        std::memcpy(p, &v, 4);
        break;
    }
}

// One code for the whole library, not one per thread: the last call that sets it wins. It is
// atomic because BASS_ErrorGetCode reads it without the lock.
std::atomic<int> g_error{kOk};

// Records the reason and passes the failure answer through, so that a call can fail in a single
// return. The answer's type becomes the return type, hence Handle{0} where a handle is expected.
template <typename T> T Fail(int code, T answer)
{
    g_error = code;
    return answer;
}

template <typename T> T Ok(T answer)
{
    g_error = kOk;
    return answer;
}

// Sound data decoded once and shared by its playbacks. Channels point at the sample without owning
// it, so they must be freed before it is, as BASS_SampleFree and BASS_Free do.
struct Sample {
    std::vector<std::uint8_t> data;
    Format format = Format::S16;
    std::uint32_t chans = 1;
    std::uint32_t freq = 44100;
    std::uint32_t volume = 100;
    int pan = 0;
    std::uint32_t flags = 0;
    std::uint32_t origres = 16;
    std::vector<Handle> slots; // one per simultaneous playback, 0 = free

    // Rounds down, so an incomplete last frame does not count: 10 bytes of 16-bit stereo are 2
    // frames. chans is known to be at least 1 before a sample is made.
    std::uint64_t Frames() const { return data.size() / (chans * BytesOf(format)); }
};

struct Stream {
    // The decoder reads from these bytes without copying them. Members are destroyed last to
    // first, so file must stay declared before decoder.
    std::vector<std::uint8_t> file; // the bytes of a stream opened from a path
    std::unique_ptr<Decoder> decoder;
    Format format = Format::S16;
    std::vector<float> chunk; // decoded frames [chunkStart, chunkStart + chunkFrames)
    std::int64_t chunkStart = 0;
    std::int64_t chunkFrames = 0;
    std::int64_t decoded = 0; // frames the decoder has handed out
};

// One playback, with either sample or stream set and the other null. Volume, pan and frequency are
// its own copies, so changing them leaves the sample and its other playbacks alone.
struct Channel {
    std::uint32_t type = kTypeSample;
    Sample* sample = nullptr; // the sample a sample channel plays
    Handle sampleHandle = 0;
    std::unique_ptr<Stream> stream;
    std::uint32_t chans = 1;
    std::uint32_t defaultFreq = 44100;
    std::uint32_t freq = 44100;
    std::uint32_t volume = 100;
    int pan = 0;
    std::uint32_t flags = 0;
    bool playing = false;
    // Fractional, because a channel slower than the device advances by less than a frame: 22050 Hz
    // on a 44100 Hz device moves 0.5 per output frame.
    double pos = 0.0; // in source frames
};

// The state shared by callers and SDL's audio thread. The member functions do not take the lock
// themselves; whoever calls the lookups, FreeChannel or Mix must hold it. After a device fails to
// open, audioUp is true while initialised and output stay false.
struct Library {
    std::mutex lock;
    bool initialised = false;
    bool output = false; // a real device plays
    bool audioUp = false; // SDL's audio is initialised, with or without a device
    SDL_AudioDeviceID device = 0;
    std::uint32_t deviceFreq = 44100;
    std::uint32_t sampleVolume = 100;
    std::uint32_t streamVolume = 100;
    Handle nextHandle = 1;
    std::map<Handle, std::unique_ptr<Sample>> samples;
    std::map<Handle, std::unique_ptr<Channel>> channels;
    std::unique_ptr<Sample> pending; // made by SampleCreate, waiting for SampleCreateDone
    std::vector<float> mix;

    ~Library();
    Handle NewHandle()
    {
        // Samples and channels draw from one counter. When it wraps to 0 the next value is taken,
        // as 0 means no handle.
        Handle h = nextHandle++;
        return h != 0 ? h : nextHandle++;
    }
    Channel* FindChannel(Handle h)
    {
        auto it = channels.find(h);
        return it == channels.end() ? nullptr : it->second.get();
    }
    Sample* FindSample(Handle h)
    {
        auto it = samples.find(h);
        return it == samples.end() ? nullptr : it->second.get();
    }
    void FreeChannel(Handle h);
    void Mix(std::int16_t* out, int frames);
};

Library& Lib()
{
    static Library lib;
    return lib;
}

// ALSA keeps its parsed configuration in a global cache that SDL's ALSA
// backend never frees, and SDL unloads libasound as soon as the backend
// fails (no sound card): the cache is then lost memory. Holding libasound
// while SDL's audio lives lets the cache be freed when it ends.
// Its error lines (every probe of a missing card) stay quiet meanwhile: the
// library answers failures through its error code.
void* g_alsa = nullptr;

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandlerFn = int (*)(AlsaErrorHandler);

void QuietAlsa(const char*, int, const char*, int, const char*, ...) { }

void SetAlsaErrorHandler(AlsaErrorHandler handler)
{
    // g_alsa must not be null here, which both callers see to. A null handler gives ALSA its
    // default one back.
    if (auto set = reinterpret_cast<AlsaSetErrorHandlerFn>(dlsym(g_alsa, "snd_lib_error_set_handler"))) set(handler);
}

void HoldAlsa()
{
    if (g_alsa != nullptr) return;
    // When SDL loads the library too, both share one copy, so the quiet handler works for SDL's
    // calls. Without libasound the handle stays null and ReleaseAlsa does nothing.
    g_alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (g_alsa != nullptr) SetAlsaErrorHandler(QuietAlsa);
}

void ReleaseAlsa()
{
    if (g_alsa == nullptr) return;
    SetAlsaErrorHandler(nullptr);
    using FreeGlobalFn = int (*)();
    if (auto freeGlobal = reinterpret_cast<FreeGlobalFn>(dlsym(g_alsa, "snd_config_update_free_global"))) {
        freeGlobal();
    }
    dlclose(g_alsa);
    g_alsa = nullptr;
}

// Ends the audio subsystem; SDL as a whole only when nothing else of the
// process uses it (its hints live until then).
void QuitAudio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    // Last, because SDL may still use ALSA until its audio has ended.
    ReleaseAlsa();
}

void CloseDevice(SDL_AudioDeviceID device)
{
    // A device of 0 means that none was opened; the subsystem still has to be ended, as after a
    // failed open in BASS_Init.
    if (device != 0) SDL_CloseAudioDevice(device);
    QuitAudio();
}

// Unloading the library with a device still open would leave SDL's audio
// thread calling into freed code.
Library::~Library()
{
    // This body runs before the members are destroyed, so a callback that is still mixing finds
    // its channels until the device is closed.
    if (audioUp) CloseDevice(device);
}

void Library::FreeChannel(Handle h)
{
    auto it = channels.find(h);
    if (it == channels.end()) return;
    // Gives the sample's slot back as free, so that no slot keeps a handle that names nothing.
    if (Sample* s = it->second->sample) std::replace(s->slots.begin(), s->slots.end(), h, Handle{0});
    channels.erase(it);
}

// The next frame of a stream, decoding as needed; false at its end.
bool StreamFrame(Stream& s, std::int64_t index, std::uint32_t chans, float& l, float& r)
{
    // Reads forward until the chunk covers index, dropping whole chunks if the step is that large.
    // With chunkStart and chunkFrames both 4096, index 8192 is the first outside and triggers the
    // next read, where it lands at offset 0. Going back to the start takes RewindStream.
    while (index >= s.chunkStart + s.chunkFrames) {
        s.chunk.resize(static_cast<std::size_t>(kStreamChunkFrames) * chans);
        s.chunkStart = s.decoded;
        s.chunkFrames = s.decoder->Read(s.chunk.data(), kStreamChunkFrames);
        s.decoded += s.chunkFrames;
        // Read gives 0 at the end and on a decoding error alike, so a damaged stream simply ends
        // there.
        if (s.chunkFrames == 0) return false;
    }
    const float* f = &s.chunk[static_cast<std::size_t>(std::max<std::int64_t>(index - s.chunkStart, 0)) * chans];
    l = f[0];
    // Mono feeds both sides; of more than two channels only the first two are heard.
    r = chans > 1 ? f[1] : f[0];
    return true;
}

void RewindStream(Stream& s)
{
    s.decoder->Rewind();
    // An empty window at 0 makes the next StreamFrame decode from the start. The channel's pos is
    // separate and is the caller's to reset.
    s.chunkStart = s.chunkFrames = s.decoded = 0;
}

// The channel's frame at its position; false when it has played out.
bool FrameAt(Channel& ch, float& l, float& r)
{
    // The second attempt follows a jump back to the start. Limiting it to two makes a looping
    // stream that yields nothing after its rewind end, instead of holding the audio thread for
    // ever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto index = static_cast<std::int64_t>(ch.pos);
        if (ch.sample != nullptr) {
            const Sample& s = *ch.sample;
            auto frames = static_cast<std::int64_t>(s.Frames());
            if (index < frames) {
                std::uint32_t bytes = BytesOf(s.format);
                const std::uint8_t* p = &s.data[static_cast<std::size_t>(index) * s.chans * bytes];
                l = Load(p, s.format);
                r = s.chans > 1 ? Load(p + bytes, s.format) : l;
                return true;
            }
            if (!(ch.flags & kFlagLoop) || frames == 0) return false;
            // Keeps the overshoot, so that loops stay in time: position 1000.5 in a sample of 1000
            // frames goes on at 0.5. The test above has ruled out 0 frames, for which fmod gives
            // NaN.
            ch.pos = std::fmod(ch.pos, static_cast<double>(frames));
            continue;
        }
        if (StreamFrame(*ch.stream, index, ch.chans, l, r)) return true;
        if (!(ch.flags & kFlagLoop) || index == 0) return false;
        // Drops the whole frames and keeps the fraction: 8200.25 goes on at 0.25. The length is
        // not used, since a stream's header may not tell it. Index 0 was refused above because a
        // stream without a first frame is empty.
        ch.pos -= static_cast<double>(index);
        RewindStream(*ch.stream);
    }
    return false;
}

// Steps each playing channel through the output frames and adds it to a float sum, which becomes
// 16-bit at the end. There is no interpolation: an output frame takes the source frame its
// position falls in, so at step 0.5 each source frame is used twice.
void Library::Mix(std::int16_t* out, int frames)
{
    mix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    for (auto& [handle, chp] : channels) {
        Channel& ch = *chp;
        if (!ch.playing) continue;
        // A channel at 80 under a global volume of 50 gets 0.4. It is worked out once per buffer,
        // so a volume change is heard from the next buffer on.
        float gain = ch.volume / 100.0f * (ch.type == kTypeStream ? streamVolume : sampleVolume) / 100.0f;
        // Pan only turns down the far side: at pan 40 the left gets 0.6 of the gain and the right
        // all of it.
        float left = gain * (ch.pan > 0 ? (100 - ch.pan) / 100.0f : 1.0f);
        float right = gain * (ch.pan < 0 ? (100 + ch.pan) / 100.0f : 1.0f);
        double step = static_cast<double>(ch.freq) / deviceFreq;
        for (int i = 0; i < frames; ++i) {
            float l, r;
            if (!FrameAt(ch, l, r)) {
                // The channel adds nothing to the rest of the buffer. It stays in the map, so its
                // handle remains valid.
                ch.playing = false;
                break;
            }
            mix[2 * i] += l * left;
            mix[2 * i + 1] += r * right;
            ch.pos += step;
        }
    }
    for (int i = 0; i < frames * 2; ++i) {
        // Clipping comes after the summing: two channels at 0.75 add up to 1.5, which is held at
        // 1.0 and written as 32767.
        float v = std::clamp(mix[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::clamp(std::lrint(v * 32768.0f), -32768l, 32767l));
    }
}

void AudioCallback(void*, Uint8* stream, int len)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    // A frame is two 16-bit values, 4 bytes, so a buffer of 4096 bytes holds 1024 frames.
    lib.Mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

// Bytes of a sample or stream source: a block in memory or a whole file.
bool ReadSource(int mem, const void* file, std::uint64_t offset, std::uint64_t length,
    std::vector<std::uint8_t>& owned, const std::uint8_t*& data, std::uint64_t& size)
{
    if (file == nullptr) return false;
    if (mem) {
        if (length == 0) return false;
        // Points into the caller's block without a copy. A stream goes on reading from it, so the
        // caller must keep it until the stream is freed; a sample is decoded whole before
        // BASS_SampleLoad returns.
        data = static_cast<const std::uint8_t*>(file) + offset;
        size = length;
        return true;
    }
    std::ifstream in(static_cast<const char*>(file), std::ios::binary);
    if (!in) return false;
    owned.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (offset >= owned.size()) return false;
    std::uint64_t rest = owned.size() - offset;
    // Length 0 means up to the end, and a length beyond the end is cut: in a file of 1000 bytes
    // with offset 200, both 0 and 900 give 800.
    size = length == 0 ? rest : std::min(length, rest);
    data = owned.data() + offset;
    return true;
}

// The slot must be free, or its old channel already freed, because its handle is overwritten here.
// Of the sample's flags only looping passes to the playback.
Handle NewSampleChannel(Library& lib, Handle sh, Sample& s, std::size_t slot)
{
    auto ch = std::make_unique<Channel>();
    ch->type = kTypeSample;
    ch->sample = &s;
    ch->sampleHandle = sh;
    ch->chans = s.chans;
    ch->defaultFreq = ch->freq = s.freq;
    ch->volume = s.volume;
    ch->pan = s.pan;
    ch->flags = s.flags & kFlagLoop;
    Handle h = lib.NewHandle();
    lib.channels[h] = std::move(ch);
    s.slots[slot] = h;
    return h;
}

// Runs f(library, channel) under the lock; a handle that is no channel
// answers fail.
template <typename T, typename F> T OnChannel(Handle h, T fail, F&& f)
{
    Library& lib = Lib();
    // std::mutex is not recursive, so f must not call an exported function that locks. Holding it
    // throughout keeps the audio thread from mixing, and other callers from freeing the channel,
    // while f works on it.
    std::lock_guard<std::mutex> g(lib.lock);
    Channel* ch = lib.FindChannel(h);
    if (ch == nullptr) return Fail(kErrorHandle, fail);
    return f(lib, *ch);
}

} // namespace
} // namespace snd

using namespace snd;

SND_EXPORT std::uint32_t BASS_GetVersion()
{
    return KV_SOUND_VERSION;
}

SND_EXPORT int BASS_ErrorGetCode()
{
    // Reading the code does not clear it; the next call that succeeds or fails through Ok or Fail
    // replaces it.
    return g_error;
}

SND_EXPORT int BASS_Init(int device, std::uint32_t freq, std::uint32_t, void*, const void*)
{
    Library& lib = Lib();
    std::unique_lock<std::mutex> g(lib.lock);
    if (lib.initialised) return Fail(kErrorAlready, 0);
    if (freq == 0) freq = 44100;
    if (freq < kMinFrequency || freq > kMaxFrequency) return Fail(kErrorParam, 0);
    if (device != kDeviceNoSound && device != kDeviceDefault && device != 1) return Fail(kErrorParam, 0);
    lib.deviceFreq = freq;
    // Counts as initialised, so samples and streams can be made, but output stays false and
    // BASS_ChannelPlay answers kErrorNoOutput.
    if (device == kDeviceNoSound) {
        lib.initialised = true;
        lib.output = false;
        return Ok(1);
    }
    // Already up when an earlier call failed to open a device; a retry then goes straight to
    // opening one.
    if (!lib.audioUp) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        HoldAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            QuitAudio();
            return Fail(kErrorDriver, 0);
        }
        lib.audioUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(freq);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceBufferFrames;
    want.callback = AudioCallback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Without a device SDL's audio stays up until BASS_Free: ending it now
    // would wait up to a tenth of a second for its device-watching thread,
    // in the middle of the program's start.
    if (dev == 0) return Fail(kErrorDriver, 0);
    lib.device = dev;
    lib.initialised = true;
    lib.output = true;
    // Unpausing takes SDL's device lock, which the audio thread holds while it
    // waits for ours in the callback.
    g.unlock();
    SDL_PauseAudioDevice(dev, 0);
    return Ok(1);
}

SND_EXPORT int BASS_Free()
{
    Library& lib = Lib();
    SDL_AudioDeviceID dev;
    bool audioUp, initialised;
    {
        std::lock_guard<std::mutex> g(lib.lock);
        initialised = lib.initialised;
        dev = lib.device;
        // Taken out under the lock, so that neither a second BASS_Free nor the destructor closes
        // the device again.
        lib.device = 0;
        audioUp = lib.audioUp;
        lib.audioUp = false;
    }
    // Closing waits for the audio thread, which takes the lock to mix. SDL's
    // audio kept from a failed BASS_Init ends here too.
    if (audioUp) CloseDevice(dev);
    if (!initialised) return Fail(kErrorInit, 0);
    std::lock_guard<std::mutex> g(lib.lock);
    // Channels go before the samples they point at. Handles given out so far, and a block from
    // BASS_SampleCreate, are void from here on.
    lib.channels.clear();
    lib.samples.clear();
    lib.pending.reset();
    lib.initialised = false;
    lib.output = false;
    return Ok(1);
}

SND_EXPORT int BASS_Stop()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.initialised) return Fail(kErrorInit, 0);
    for (auto& [h, ch] : lib.channels)
        ch->playing = false;
    return Ok(1);
}

SND_EXPORT std::uint32_t BASS_SetConfig(std::uint32_t option, std::uint32_t value)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    // Values above 100 are cut to 100, and the call answers the volume now in force, not the
    // previous one.
    std::uint32_t v = std::min<std::uint32_t>(value, 100);
    if (option == kConfigSampleVolume) return Ok(lib.sampleVolume = v);
    if (option == kConfigStreamVolume) return Ok(lib.streamVolume = v);
    return Fail(kErrorParam, ~0u);
}

SND_EXPORT std::uint32_t BASS_GetConfig(std::uint32_t option)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (option == kConfigSampleVolume) return Ok(lib.sampleVolume);
    if (option == kConfigStreamVolume) return Ok(lib.streamVolume);
    return Fail(kErrorParam, ~0u);
}

SND_EXPORT Handle BASS_SampleLoad(
    int mem, const void* file, std::uint64_t offset, std::uint32_t length, std::uint32_t max, std::uint32_t flags)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.initialised) return Fail(kErrorInit, Handle{0});
    if (max < 1 || max > 65535) return Fail(kErrorParam, Handle{0});
    std::vector<std::uint8_t> owned;
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    if (!ReadSource(mem, file, offset, length, owned, data, size)) return Fail(kErrorFileOpen, Handle{0});
    std::unique_ptr<Decoder> dec = Decoder::Open(data, size);
    // Samples load from plain wave files; anything compressed is a stream's job.
    if (!dec || !dec->IsPlainWave()) return Fail(kErrorFileForm, Handle{0});
    auto s = std::make_unique<Sample>();
    // The format follows the caller's flags, not the file: a 24-bit WAV loaded without flags is
    // held as 16-bit, while origres still says 24.
    s->format = FormatOf(flags);
    s->chans = static_cast<std::uint32_t>(dec->Channels());
    s->freq = static_cast<std::uint32_t>(dec->Rate());
    s->flags = flags & (kFlagLoop | kFlagOverPos | kFlag8Bits | kFlagFloat);
    s->origres = static_cast<std::uint32_t>(dec->Bits());
    s->slots.assign(max, 0);
    std::uint32_t frameBytes = s->chans * BytesOf(s->format);
    std::vector<float> buf(static_cast<std::size_t>(kStreamChunkFrames) * s->chans);
    // A read of 0 ends the loop, at the end or on a decoding error, so a damaged file keeps the
    // frames decoded up to there.
    while (std::int64_t got = dec->Read(buf.data(), kStreamChunkFrames)) {
        if (s->data.size() + got * frameBytes > kMaxDataBytes) return Fail(kErrorMemory, Handle{0});
        std::size_t at = s->data.size();
        s->data.resize(at + got * frameBytes);
        for (std::int64_t i = 0; i < got * s->chans; ++i)
            Store(buf[i], &s->data[at + i * BytesOf(s->format)], s->format);
    }
    if (s->data.empty()) return Fail(kErrorFileForm, Handle{0});
    Handle h = lib.NewHandle();
    lib.samples[h] = std::move(s);
    return Ok(h);
}

// First half of making a sample by hand: the caller writes its data into the returned block and
// then calls BASS_SampleCreateDone. Calling this again before that frees the waiting block, so the
// earlier pointer must not be used any more.
SND_EXPORT void* BASS_SampleCreate(
    std::uint32_t length, std::uint32_t freq, std::uint32_t chans, std::uint32_t max, std::uint32_t flags)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.initialised) return Fail(kErrorInit, static_cast<void*>(nullptr));
    if (length == 0 || chans < 1 || chans > 8 || max < 1 || max > 65535 || freq < kMinFrequency ||
        freq > kMaxFrequency) {
        return Fail(kErrorParam, static_cast<void*>(nullptr));
    }
    if (length > kMaxDataBytes) return Fail(kErrorMemory, static_cast<void*>(nullptr));
    auto s = std::make_unique<Sample>();
    s->format = FormatOf(flags);
    s->chans = chans;
    s->freq = freq;
    s->flags = flags & (kFlagLoop | kFlagOverPos | kFlag8Bits | kFlagFloat);
    s->origres = BitsOf(s->format);
    s->slots.assign(max, 0);
    // Starts as silence, which in unsigned 8-bit data is 128.
    s->data.assign(length, s->format == Format::U8 ? 128 : 0);
    lib.pending = std::move(s);
    return Ok(static_cast<void*>(lib.pending->data.data()));
}

SND_EXPORT Handle BASS_SampleCreateDone()
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.initialised) return Fail(kErrorInit, Handle{0});
    if (!lib.pending) return Fail(kErrorHandle, Handle{0});
    // A length that is no whole number of frames keeps only its whole frames.
    Sample& s = *lib.pending;
    // 10 bytes of 16-bit stereo shrink to 8; less than one frame leaves nothing and is refused
    // below.
    s.data.resize(s.Frames() * s.chans * BytesOf(s.format));
    if (s.data.empty()) {
        lib.pending.reset();
        return Fail(kErrorParam, Handle{0});
    }
    Handle h = lib.NewHandle();
    lib.samples[h] = std::move(lib.pending);
    return Ok(h);
}

SND_EXPORT int BASS_SampleGetInfo(Handle sample, SampleInfo* info)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    Sample* s = lib.FindSample(sample);
    if (s == nullptr) return Fail(kErrorHandle, 0);
    if (info == nullptr) return Fail(kErrorParam, 0);
    *info = SampleInfo{s->freq, s->volume, s->pan, s->flags, static_cast<std::uint32_t>(s->data.size()),
        static_cast<std::uint32_t>(s->slots.size()), s->origres, s->chans};
    return Ok(1);
}

// Looks for a slot in three passes: an empty one, then one whose channel is not playing, and last,
// if the sample has kFlagOverPos and onlyNew is 0, the one furthest on. A replaced channel is
// freed, so its old handle stops working, even if it was handed out and never played.
SND_EXPORT Handle BASS_SampleGetChannel(Handle sample, int onlyNew)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    Sample* s = lib.FindSample(sample);
    if (s == nullptr) return Fail(kErrorHandle, Handle{0});
    for (std::size_t i = 0; i < s->slots.size(); ++i) {
        if (s->slots[i] == 0) return Ok(NewSampleChannel(lib, sample, *s, i));
    }
    for (std::size_t i = 0; i < s->slots.size(); ++i) {
        Channel* ch = lib.FindChannel(s->slots[i]);
        if (ch == nullptr || !ch->playing) {
            lib.FreeChannel(s->slots[i]);
            return Ok(NewSampleChannel(lib, sample, *s, i));
        }
    }
    if (onlyNew || !(s->flags & kFlagOverPos)) return Fail(kErrorNoChannel, Handle{0});
    std::size_t longest = 0;
    for (std::size_t i = 1; i < s->slots.size(); ++i) {
        // Each slot holds a playing channel by now, so FindChannel cannot answer null. Longest is
        // judged by position: with 300, 900 and 500, slot 1 is taken; between equals the lower
        // slot.
        if (lib.FindChannel(s->slots[i])->pos > lib.FindChannel(s->slots[longest])->pos) longest = i;
    }
    lib.FreeChannel(s->slots[longest]);
    return Ok(NewSampleChannel(lib, sample, *s, longest));
}

SND_EXPORT int BASS_SampleFree(Handle sample)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    Sample* s = lib.FindSample(sample);
    if (s == nullptr) return Fail(kErrorHandle, 0);
    // Runs over a copy because FreeChannel writes zeros into the slots. Free slots need no test,
    // as handle 0 finds no channel.
    for (Handle h : std::vector<Handle>(s->slots))
        lib.FreeChannel(h);
    lib.samples.erase(sample);
    return Ok(1);
}

SND_EXPORT Handle BASS_StreamCreateFile(
    int mem, const void* file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    if (!lib.initialised) return Fail(kErrorInit, Handle{0});
    auto st = std::make_unique<Stream>();
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;
    // A file's bytes go into the stream itself, as the decoder keeps reading them. Moving st later
    // moves only the pointer to the stream, so data stays valid.
    if (!ReadSource(mem, file, offset, length, st->file, data, size)) return Fail(kErrorFileOpen, Handle{0});
    st->decoder = Decoder::Open(data, size);
    if (!st->decoder) return Fail(kErrorFileForm, Handle{0});
    st->format = FormatOf(flags);
    auto ch = std::make_unique<Channel>();
    ch->type = kTypeStream;
    ch->chans = static_cast<std::uint32_t>(st->decoder->Channels());
    ch->defaultFreq = ch->freq = static_cast<std::uint32_t>(st->decoder->Rate());
    ch->flags = flags & (kFlagLoop | kFlag8Bits | kFlagFloat | kFlagDecodeOnly);
    ch->stream = std::move(st);
    Handle h = lib.NewHandle();
    lib.channels[h] = std::move(ch);
    return Ok(h);
}

SND_EXPORT int BASS_StreamFree(Handle stream)
{
    Library& lib = Lib();
    std::lock_guard<std::mutex> g(lib.lock);
    Channel* ch = lib.FindChannel(stream);
    if (ch == nullptr || ch->type != kTypeStream) return Fail(kErrorHandle, 0);
    lib.FreeChannel(stream);
    return Ok(1);
}

SND_EXPORT int BASS_ChannelGetInfo(Handle channel, ChannelInfo* info)
{
    return OnChannel(channel, 0, [&](Library&, Channel& ch) {
        if (info == nullptr) return Fail(kErrorParam, 0);
        auto origres = ch.sample ? ch.sample->origres : static_cast<std::uint32_t>(ch.stream->decoder->Bits());
        *info = ChannelInfo{ch.defaultFreq, ch.chans, ch.flags, ch.type, origres};
        return Ok(1);
    });
}

SND_EXPORT std::uint64_t BASS_ChannelGetLength(Handle channel)
{
    return OnChannel(channel, kNoLength, [&](Library&, Channel& ch) {
        if (ch.sample != nullptr) return Ok(static_cast<std::uint64_t>(ch.sample->data.size()));
        std::int64_t frames = ch.stream->decoder->Frames();
        if (frames < 0) return Fail(kErrorFileForm, kNoLength);
        // Counted in the format the stream was opened with, not the file's: 44100 stereo frames
        // are 176400 bytes in 16 bits and 352800 as floats.
        return Ok(static_cast<std::uint64_t>(frames) * ch.chans * BytesOf(ch.stream->format));
    });
}

SND_EXPORT std::uint64_t BASS_ChannelGetPosition(Handle channel)
{
    return OnChannel(channel, kNoLength, [&](Library&, Channel& ch) {
        Format f = ch.sample ? ch.sample->format : ch.stream->format;
        // Cut to whole frames before scaling, so that the answer falls on a frame boundary: 10.75
        // in 16-bit stereo gives 40.
        return Ok(static_cast<std::uint64_t>(ch.pos) * ch.chans * BytesOf(f));
    });
}

SND_EXPORT std::uint32_t BASS_ChannelGetData(Handle channel, void* buffer, std::uint32_t length)
{
    return OnChannel(channel, kNoData, [&](Library&, Channel& ch) {
        // Only a decoding stream hands out its data; played channels belong to the mixer.
        if (!ch.stream || !(ch.flags & kFlagDecodeOnly)) return Fail(kErrorNoChannel, kNoData);
        if (buffer == nullptr) return Fail(kErrorParam, kNoData);
        Stream& s = *ch.stream;
        std::uint32_t bytes = BytesOf(s.format);
        // Rounds down to whole frames: 4099 bytes of 16-bit stereo take 1024 frames, and 4096 is
        // answered.
        std::int64_t frames = length / (ch.chans * bytes);
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::vector<float> buf(static_cast<std::size_t>(kStreamChunkFrames) * ch.chans);
        std::int64_t done = 0;
        while (done < frames) {
            // Reads straight from the decoder, past the chunk that StreamFrame keeps. The two do
            // not meet on one stream, because BASS_ChannelPlay refuses those that are decode-only.
            std::int64_t got = s.decoder->Read(buf.data(), std::min<std::int64_t>(frames - done, kStreamChunkFrames));
            if (got == 0) break;
            for (std::int64_t i = 0; i < got * ch.chans; ++i)
                Store(buf[i], out + (done * ch.chans + i) * bytes, s.format);
            done += got;
        }
        ch.pos += static_cast<double>(done);
        // The end is reported only when nothing was read; a last, shorter block still succeeds
        // with its own length.
        if (done == 0 && frames > 0) return Fail(kErrorEnded, kNoData);
        return Ok(static_cast<std::uint32_t>(done * ch.chans * bytes));
    });
}

SND_EXPORT int BASS_ChannelSetAttributes(Handle channel, int freq, int volume, int pan)
{
    return OnChannel(channel, 0, [&](Library&, Channel& ch) {
        if (freq == 0) {
            ch.freq = ch.defaultFreq;
        } else if (freq != kKeepFrequency) {
            // Other values, negative ones included, are held within 100..1000000: 50 becomes 100.
            // Likewise for the volume below, where only -1 keeps it and -5 becomes 0.
            ch.freq = static_cast<std::uint32_t>(std::clamp<long>(freq, kMinFrequency, kMaxFrequency));
        }
        if (volume != kKeepVolume) ch.volume = static_cast<std::uint32_t>(std::clamp(volume, 0, 100));
        if (pan != kKeepPan) ch.pan = std::clamp(pan, -100, 100);
        return Ok(1);
    });
}

SND_EXPORT int BASS_ChannelGetAttributes(Handle channel, std::uint32_t* freq, std::uint32_t* volume, int* pan)
{
    return OnChannel(channel, 0, [&](Library&, Channel& ch) {
        if (freq) *freq = ch.freq;
        if (volume) *volume = ch.volume;
        if (pan) *pan = ch.pan;
        return Ok(1);
    });
}

SND_EXPORT int BASS_ChannelSetFlags(Handle channel, std::uint32_t flags)
{
    return OnChannel(channel, 0, [&](Library&, Channel& ch) {
        // Only looping can change after creation; the format and decode-only flags stay as the
        // channel was made.
        ch.flags = (ch.flags & ~kFlagLoop) | (flags & kFlagLoop);
        return Ok(1);
    });
}

SND_EXPORT int BASS_ChannelPlay(Handle channel, int restart)
{
    return OnChannel(channel, 0, [&](Library& lib, Channel& ch) {
        if (ch.flags & kFlagDecodeOnly) return Fail(kErrorDecode, 0);
        if (!lib.output) return Fail(kErrorNoOutput, 0);
        // A sample's playback that has ended starts again from the beginning.
        if (restart || (ch.sample != nullptr && !ch.playing)) {
            ch.pos = 0.0;
            // The decoder has to go back together with pos, or StreamFrame would hand out later
            // frames as the first. Without restart, a stopped stream goes on where it stood.
            if (ch.stream) RewindStream(*ch.stream);
        }
        ch.playing = true;
        return Ok(1);
    });
}

SND_EXPORT int BASS_ChannelStop(Handle channel)
{
    return OnChannel(channel, 0, [&](Library&, Channel& ch) {
        // pos is left alone, so a stream can resume from here, whereas a sample starts over at the
        // next play.
        ch.playing = false;
        return Ok(1);
    });
}

SND_EXPORT std::uint32_t BASS_ChannelIsActive(Handle channel)
{
    // A handle that is no channel also answers kStopped; only the error code tells the two apart.
    return OnChannel(channel, kStopped, [&](Library&, Channel& ch) { return Ok(ch.playing ? kPlaying : kStopped); });
}

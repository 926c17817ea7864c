// The exports of the audio library ("Sound.dll"), the shared object that the
// sound module loads at run time and reaches only through these names.
//
// The library mixes every playing channel into one SDL2 audio device and
// decodes WAV, AIFF, FLAC, Ogg Vorbis and MP3 through libsndfile. Handles are
// non-zero 32-bit values (0 = none); functions answer 0 (false) on failure
// and keep the reason for BASS_ErrorGetCode. No SDL or libsndfile type leaks
// through this header.
#pragma once

#include <cstdint>

namespace snd {

using Handle = std::uint32_t;

// Version word: the high word is major.minor (0x0203 = 2.3).
constexpr std::uint32_t kVersion23 = 0x02030000;

// BASS_Init devices.
constexpr int kDeviceDefault = -1;
constexpr int kDeviceNoSound = 0;

// BASS_SetConfig options: global volumes 0..100 of sample and stream channels.
constexpr std::uint32_t kConfigSampleVolume = 4;
constexpr std::uint32_t kConfigStreamVolume = 5;

// Sample, stream and channel flags.
constexpr std::uint32_t kFlag8Bits = 0x1; // unsigned 8-bit data
constexpr std::uint32_t kFlagLoop = 0x4; // start again at the end
constexpr std::uint32_t kFlagFloat = 0x100; // 32-bit float data
constexpr std::uint32_t kFlagOverPos = 0x10000; // a new playback takes the longest-played slot
constexpr std::uint32_t kFlagDecodeOnly = 0x200000; // read with ChannelGetData, never played

// ChannelSetAttributes: values that leave an attribute as it is.
constexpr int kKeepFrequency = -1;
constexpr int kKeepVolume = -1;
constexpr int kKeepPan = -101;

// ChannelIsActive answers.
constexpr std::uint32_t kStopped = 0;
constexpr std::uint32_t kPlaying = 1;
constexpr std::uint32_t kPaused = 3;

// BASS_ErrorGetCode values.
enum Error : int {
    kOk = 0,
    kErrorMemory = 1,
    kErrorFileOpen = 2,
    kErrorDriver = 3,
    kErrorHandle = 5,
    kErrorFormat = 6,
    kErrorInit = 8,
    kErrorAlready = 14,
    kErrorNoChannel = 18,
    kErrorParam = 20,
    kErrorDecode = 38,
    kErrorFileForm = 41,
    kErrorEnded = 45,
    kErrorNoOutput = 46,
};

struct SampleInfo {
    std::uint32_t freq; // default frequency (Hz)
    std::uint32_t volume; // default volume 0..100
    std::int32_t pan; // default pan -100..100
    std::uint32_t flags;
    std::uint32_t length; // bytes of data
    std::uint32_t max; // simultaneous playbacks
    std::uint32_t origres; // bits per sample of the data
    std::uint32_t chans;
};

struct ChannelInfo {
    std::uint32_t freq; // default frequency (Hz)
    std::uint32_t chans;
    std::uint32_t flags;
    std::uint32_t ctype; // 1 sample channel, 2 stream
    std::uint32_t origres; // bits per sample of the source
};

constexpr std::uint32_t kTypeSample = 1;
constexpr std::uint32_t kTypeStream = 2;

// Entry points, as the module takes them by name.
extern "C" {
using GetVersionFn = std::uint32_t (*)();
using ErrorGetCodeFn = int (*)();
using InitFn = int (*)(int device, std::uint32_t freq, std::uint32_t flags, void* window, const void* guid);
using FreeFn = int (*)();
using StopFn = int (*)();
using SetConfigFn = std::uint32_t (*)(std::uint32_t option, std::uint32_t value);
using GetConfigFn = std::uint32_t (*)(std::uint32_t option);
using SampleLoadFn = Handle (*)(
    int mem, const void* file, std::uint64_t offset, std::uint32_t length, std::uint32_t max, std::uint32_t flags);
using SampleCreateFn = void* (*)(std::uint32_t length, std::uint32_t freq, std::uint32_t chans, std::uint32_t max,
    std::uint32_t flags);
using SampleCreateDoneFn = Handle (*)();
using SampleGetInfoFn = int (*)(Handle sample, SampleInfo* info);
using SampleGetChannelFn = Handle (*)(Handle sample, int onlyNew);
using SampleFreeFn = int (*)(Handle sample);
using StreamCreateFileFn = Handle (*)(
    int mem, const void* file, std::uint64_t offset, std::uint64_t length, std::uint32_t flags);
using StreamFreeFn = int (*)(Handle stream);
using ChannelGetInfoFn = int (*)(Handle channel, ChannelInfo* info);
using ChannelGetLengthFn = std::uint64_t (*)(Handle channel);
using ChannelGetPositionFn = std::uint64_t (*)(Handle channel);
using ChannelGetDataFn = std::uint32_t (*)(Handle channel, void* buffer, std::uint32_t length);
using ChannelSetAttributesFn = int (*)(Handle channel, int freq, int volume, int pan);
using ChannelGetAttributesFn = int (*)(Handle channel, std::uint32_t* freq, std::uint32_t* volume, int* pan);
using ChannelSetFlagsFn = int (*)(Handle channel, std::uint32_t flags);
using ChannelPlayFn = int (*)(Handle channel, int restart);
using ChannelStopFn = int (*)(Handle channel);
using ChannelIsActiveFn = std::uint32_t (*)(Handle channel);
}

// Export names.
inline constexpr const char* kGetVersion = "BASS_GetVersion";
inline constexpr const char* kErrorGetCode = "BASS_ErrorGetCode";
inline constexpr const char* kInit = "BASS_Init";
inline constexpr const char* kFree = "BASS_Free";
inline constexpr const char* kStop = "BASS_Stop";
inline constexpr const char* kSetConfig = "BASS_SetConfig";
inline constexpr const char* kGetConfig = "BASS_GetConfig";
inline constexpr const char* kSampleLoad = "BASS_SampleLoad";
inline constexpr const char* kSampleCreate = "BASS_SampleCreate";
inline constexpr const char* kSampleCreateDone = "BASS_SampleCreateDone";
inline constexpr const char* kSampleGetInfo = "BASS_SampleGetInfo";
inline constexpr const char* kSampleGetChannel = "BASS_SampleGetChannel";
inline constexpr const char* kSampleFree = "BASS_SampleFree";
inline constexpr const char* kStreamCreateFile = "BASS_StreamCreateFile";
inline constexpr const char* kStreamFree = "BASS_StreamFree";
inline constexpr const char* kChannelGetInfo = "BASS_ChannelGetInfo";
inline constexpr const char* kChannelGetLength = "BASS_ChannelGetLength";
inline constexpr const char* kChannelGetPosition = "BASS_ChannelGetPosition";
inline constexpr const char* kChannelGetData = "BASS_ChannelGetData";
inline constexpr const char* kChannelSetAttributes = "BASS_ChannelSetAttributes";
inline constexpr const char* kChannelGetAttributes = "BASS_ChannelGetAttributes";
inline constexpr const char* kChannelSetFlags = "BASS_ChannelSetFlags";
inline constexpr const char* kChannelPlay = "BASS_ChannelPlay";
inline constexpr const char* kChannelStop = "BASS_ChannelStop";
inline constexpr const char* kChannelIsActive = "BASS_ChannelIsActive";

} // namespace snd

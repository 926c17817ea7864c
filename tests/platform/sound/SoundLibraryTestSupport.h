// Shared pieces of the audio library's tests and the sound module's: the
// library's files, its exports for looking at what was played, the SDL driver
// a test runs on, and sound files made in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Modules.h"
#include "platform/sound/SoundApi.h"
#include "platform/sound/SoundEncoder.h"

namespace soundtest {

// The program's directory in the platform's form, with a trailing '\'.
std::string ProgramDirectory();
// "Sound.dll" beside the program, and the same library built as version 2.4.
std::string LibraryPath();
std::string OtherVersionPath();
// A library of version 2.3 that exports nothing else.
std::string PartialLibraryPath();

// Picks SDL's audio driver for the library's next start: "dummy" plays in
// real time into nothing, "disk" writes the mixed output to file (a path of
// the host system), any unknown name leaves the library without a device,
// null names none (SDL tries the real ones).
void UseAudioDriver(const char* driver, const std::string& file = "");

// The library's exports, through a reference of its own to the loaded module.
struct Library {
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool Loaded() const { return module != nullptr; }
    // Waits (at most ms) until the channel has stopped playing.
    bool WaitUntilStopped(snd::Handle channel, int ms = 2000) const;

    plat::HMODULE module = nullptr;
    snd::InitFn init = nullptr;
    snd::FreeFn free = nullptr;
    snd::ErrorGetCodeFn errorCode = nullptr;
    snd::SetConfigFn setConfig = nullptr;
    snd::GetConfigFn getConfig = nullptr;
    snd::SampleLoadFn sampleLoad = nullptr;
    snd::SampleCreateFn sampleCreate = nullptr;
    snd::SampleCreateDoneFn sampleCreateDone = nullptr;
    snd::SampleGetInfoFn sampleGetInfo = nullptr;
    snd::SampleGetChannelFn sampleGetChannel = nullptr;
    snd::SampleFreeFn sampleFree = nullptr;
    snd::StreamCreateFileFn streamCreateFile = nullptr;
    snd::StreamFreeFn streamFree = nullptr;
    snd::ChannelGetInfoFn channelGetInfo = nullptr;
    snd::ChannelGetLengthFn channelGetLength = nullptr;
    snd::ChannelGetDataFn channelGetData = nullptr;
    snd::ChannelSetAttributesFn channelSetAttributes = nullptr;
    snd::ChannelGetAttributesFn channelGetAttributes = nullptr;
    snd::ChannelSetFlagsFn channelSetFlags = nullptr;
    snd::ChannelPlayFn channelPlay = nullptr;
    snd::ChannelStopFn channelStop = nullptr;
    snd::ChannelIsActiveFn channelIsActive = nullptr;
};

// frames frames of a square wave of amplitude in every channel (never 0, so
// every played frame shows in the output).
std::vector<std::int16_t> Square(int frames, int chans, std::int16_t amplitude, int period = 20);

std::vector<std::uint8_t> Encode(
    snd::SoundFileKind kind, int chans, int freq, const std::vector<std::int16_t>& frames);

// A fresh host-system path under the temporary directory, unique to this
// test process.
std::string TempPath(const std::string& name);
// The same path in the platform's form ("Z:\...").
std::string PlatformPath(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const std::vector<std::uint8_t>& bytes);
std::vector<std::int16_t> ReadCapture(const std::string& hostPath);

// Frames of 16-bit stereo output that are not silent in either channel.
struct Span {
    std::size_t first = 0;
    std::size_t count = 0; // frames from the first to the last non-silent one
    std::size_t loud = 0; // non-silent frames
};
Span LoudFrames(const std::vector<std::int16_t>& stereo);

// The largest magnitude on each side of 16-bit stereo output.
struct Peaks {
    int left = 0;
    int right = 0;
};
Peaks PeakLevels(const std::vector<std::int16_t>& stereo);

} // namespace soundtest

// The sound module: sound effects (short samples) and streams played through
// the audio library that is loaded at run time ("Sound.dll" for the game,
// "BASS.DLL" by default). Without the library, or without a sound device, the
// program runs silently: every function then answers 0 and does nothing.
//
// Effects and streams are the library's handles, handed out unchanged
// (0 = none). Called from the user-interface thread only.
#pragma once

#include <cstdint>

using SoundHandle = std::uint32_t;

// Loads the library (null or empty: "BASS.DLL"), checks that it is version
// 2.3 and starts it on the default device at frequency Hz; without a device
// it starts silent. 1 when a library is loaded (also when it was already),
// 0 when none could be.
int InitSound(const char* libraryFile, int frequency);

// Stops and frees the library and every stream buffer it kept. Always 1.
int ShutdownSound();

// fileOrData is a file path when size is 0, else a block of size bytes
// (the library keeps its own copy). A sample, or 0.
[[nodiscard]] SoundHandle LoadSoundEffect(const void* fileOrData, std::uint32_t size);
void FreeSoundEffect(SoundHandle sample);

// Plays the sample from its start on one of its channels; the channel or 0.
SoundHandle PlaySoundEffect(SoundHandle sample);

// volume 0..100, pan -100 (left) .. 100 (right), rate multiplies the sample's
// own frequency (1.0 = unchanged), loop 0/1. The channel or 0.
SoundHandle PlaySoundEffectEx(SoundHandle sample, int volume, int pan, float rate, int loop);

// fileOrData as for LoadSoundEffect. A stream from a file keeps the file's
// bytes until FreeSoundStream; a stream from a caller's block reads that
// block for as long as it lives. The stream or 0.
[[nodiscard]] SoundHandle CreateSoundStream(const void* fileOrData, std::uint32_t size);

// The library's answer; 0 without a library.
int FreeSoundStream(SoundHandle stream);

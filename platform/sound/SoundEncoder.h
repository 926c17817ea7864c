// Writes small sound files into memory: the fixtures of the sound tests
// (WAV, FLAC, Ogg Vorbis, MP3), made through libsndfile so that no test needs a
// sample file from elsewhere.
#pragma once

#include <cstdint>
#include <vector>

namespace snd {

enum class SoundFileKind { Wav16, Wav8, Flac, OggVorbis, Mp3 };

// frames holds interleaved 16-bit values, chans per frame. Answers the file's
// bytes, empty when libsndfile refuses.
std::vector<std::uint8_t> EncodeSound(
    SoundFileKind kind, int chans, int freq, const std::vector<std::int16_t>& frames);

} // namespace snd

// Decoding of sound files held in memory, over libsndfile's virtual I/O.
// Used inside the audio library only: samples decode whole, streams read
// their frames as the mixer needs them.
#pragma once

#include <cstdint>
#include <memory>

namespace snd {

class Decoder {
public:
    // The bytes stay the caller's and must outlive the decoder.
    // Answers null when the bytes are no sound file libsndfile can read.
    static std::unique_ptr<Decoder> Open(const void* data, std::uint64_t size);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    int Channels() const { return m_chans; }
    int Rate() const { return m_rate; }
    // Frames of the whole file as its header tells them; -1 when unknown.
    std::int64_t Frames() const { return m_frames; }
    // Bits per sample of the source (0 for compressed data).
    int Bits() const { return m_bits; }
    // A WAV or AIFF file: the kinds a sample may be loaded from directly.
    bool IsPlainWave() const { return m_plainWave; }

    // Reads up to frames interleaved frames as floats in [-1, 1]; answers the
    // frames read (0 at the end or on a decoding error).
    std::int64_t Read(float* dst, std::int64_t frames);
    bool Rewind();

    struct Source;

private:
    Decoder() = default;
    std::unique_ptr<Source> m_src;
    void* m_file = nullptr; // SNDFILE*
    int m_chans = 0;
    int m_rate = 0;
    std::int64_t m_frames = -1;
    int m_bits = 0;
    bool m_plainWave = false;
};

} // namespace snd

// libsndfile reads from a block of memory through its virtual I/O callbacks.
#include "platform/sound/Decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace snd {

// libsndfile keeps a raw pointer to this cursor while the file is open. It lives on the heap in
// m_src, and ~Decoder closes the file before m_src goes, so no callback meets a freed cursor.
struct Decoder::Source {
    const unsigned char* data;
    sf_count_t size;
    sf_count_t pos;
};

namespace {

using Source = Decoder::Source;

sf_count_t SourceLength(void* user)
{
    return static_cast<Source*>(user)->size;
}

// Offsets count from the start for any whence other than SEEK_CUR or SEEK_END. A target outside
// 0..size is refused with -1 and leaves pos alone, so SourceRead can count on pos lying within the
// data.
sf_count_t SourceSeek(sf_count_t offset, int whence, void* user)
{
    auto* s = static_cast<Source*>(user);
    sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    sf_count_t to = base + offset;
    if (to < 0 || to > s->size) return -1;
    s->pos = to;
    return s->pos;
}

sf_count_t SourceRead(void* ptr, sf_count_t count, void* user)
{
    auto* s = static_cast<Source*>(user);
    // Near the end the count shrinks to what is left: with size 100 and pos 90, a request for 64
    // gives 10, and the next gives 0.
    sf_count_t n = std::clamp<sf_count_t>(s->size - s->pos, 0, count < 0 ? 0 : count);
    std::copy_n(s->data + s->pos, n, static_cast<unsigned char*>(ptr));
    s->pos += n;
    return n;
}

sf_count_t SourceWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t SourceTell(void* user)
{
    return static_cast<Source*>(user)->pos;
}

int BitsOf(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        return 8;
    case SF_FORMAT_PCM_16:
        return 16;
    case SF_FORMAT_PCM_24:
        return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 32;
    case SF_FORMAT_DOUBLE:
        return 64;
    default:
        return 0;
    }
}

} // namespace

std::unique_ptr<Decoder> Decoder::Open(const void* data, std::uint64_t size)
{
    if (data == nullptr || size == 0 || size > static_cast<std::uint64_t>(INT64_MAX)) return nullptr;
    std::unique_ptr<Decoder> d(new Decoder);
    d->m_src =
        std::make_unique<Source>(Source{static_cast<const unsigned char*>(data), static_cast<sf_count_t>(size), 0});
    SF_VIRTUAL_IO io{SourceLength, SourceSeek, SourceRead, SourceWrite, SourceTell};
    SF_INFO info{};
    SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, d->m_src.get());
    if (f == nullptr) return nullptr;
    // Stored before the checks below, so that an early return lets ~Decoder close the file.
    d->m_file = f;
    // A header may claim anything: refuse what no mixer could play.
    if (info.channels < 1 || info.channels > 8 || info.samplerate < 1 || info.samplerate > 1000000) {
        return nullptr;
    }
    // Normalised floats bring integer data to the scale of 1.0: a 16-bit 16384 reads as 0.5.
    sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    d->m_chans = info.channels;
    d->m_rate = info.samplerate;
    // A count of SF_COUNT_MAX carries no real length, so it is answered as -1, like a negative
    // one.
    d->m_frames = info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
    d->m_bits = BitsOf(info.format);
    int major = info.format & SF_FORMAT_TYPEMASK;
    d->m_plainWave =
        major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_AIFF;
    return d;
}

Decoder::~Decoder()
{
    if (m_file != nullptr) sf_close(static_cast<SNDFILE*>(m_file));
}

std::int64_t Decoder::Read(float* dst, std::int64_t frames)
{
    if (frames <= 0) return 0;
    sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(m_file), dst, frames);
    if (got <= 0) return 0;
    // Lossy decoders may overshoot full scale; NaN from a damaged file is silence.
    for (sf_count_t i = 0; i < got * m_chans; ++i) {
        float v = dst[i];
        dst[i] = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    }
    return got;
}

bool Decoder::Rewind()
{
    // sf_seek answers the new frame position, or -1 when it fails, so only 0 counts as success.
    return sf_seek(static_cast<SNDFILE*>(m_file), 0, SEEK_SET) == 0;
}

} // namespace snd

/*
 * Encodes 16-bit frames into a file image held in memory. EncodeSound picks the libsndfile format
 * for the requested kind and opens a virtual file whose callbacks work on a Sink: a growing byte
 * vector with one position shared by reading, writing and seeking. The bytes are moved out only
 * after the file has closed without error.
 */
#include "platform/sound/SoundEncoder.h"

#include <sndfile.h>

#include <algorithm>

namespace snd {

namespace {

struct Sink {
    std::vector<std::uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t SinkLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<Sink*>(user)->bytes.size());
}

sf_count_t SinkSeek(sf_count_t offset, int whence, void* user)
{
    auto* s = static_cast<Sink*>(user);
    sf_count_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? SinkLength(user) : 0;
    // Only a negative target is refused; after a seek past the end, SinkWrite fills the gap with
    // zeros.
    if (base + offset < 0) return -1;
    s->pos = base + offset;
    return s->pos;
}

sf_count_t SinkRead(void* ptr, sf_count_t count, void* user)
{
    auto* s = static_cast<Sink*>(user);
    sf_count_t n = std::clamp<sf_count_t>(SinkLength(user) - s->pos, 0, count);
    std::copy_n(s->bytes.begin() + s->pos, n, static_cast<std::uint8_t*>(ptr));
    s->pos += n;
    return n;
}

sf_count_t SinkWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* s = static_cast<Sink*>(user);
    if (s->pos + count > SinkLength(user)) s->bytes.resize(static_cast<std::size_t>(s->pos + count));
    std::copy_n(static_cast<const std::uint8_t*>(ptr), count, s->bytes.begin() + s->pos);
    s->pos += count;
    return count;
}

sf_count_t SinkTell(void* user)
{
    return static_cast<Sink*>(user)->pos;
}

int FormatOf(SoundFileKind kind)
{
    switch (kind) {
    case SoundFileKind::Wav16:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileKind::Wav8:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case SoundFileKind::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFileKind::OggVorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileKind::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

} // namespace

std::vector<std::uint8_t> EncodeSound(
    SoundFileKind kind, int chans, int freq, const std::vector<std::int16_t>& frames)
{
    Sink sink;
    SF_VIRTUAL_IO io{SinkLength, SinkSeek, SinkRead, SinkWrite, SinkTell};
    SF_INFO info{};
    info.samplerate = freq;
    info.channels = chans;
    info.format = FormatOf(kind);
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    if (f == nullptr) return {};
    // Values that do not fill a last frame are left out: 5 values in stereo give 2 frames.
    sf_count_t n = static_cast<sf_count_t>(frames.size()) / chans;
    bool ok = sf_writef_short(f, frames.data(), n) == n;
    // Closing completes the file, so it must come before sink.bytes is used; it stands first in
    // the expression so that it also runs after a short write.
    ok = sf_close(f) == 0 && ok;
    if (!ok) return {};
    return std::move(sink.bytes);
}

} // namespace snd

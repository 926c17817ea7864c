// The audio library on its own: samples, decoding streams, channels and
// their attributes, on SDL's dummy driver (real time, no sound card).
#include <gtest/gtest.h>

#include <cstring>

#include "SoundLibraryTestSupport.h"
#include "platform/Threads.h"

using namespace soundtest;
using snd::Handle;
using snd::SoundFileKind;

namespace {

// Drives the audio library through the function pointers in Library, with sound files encoded in
// memory, and checks both the answers and the error code behind each kind of failure. The fixture
// starts the library on the dummy driver and frees it after the test, while the
// SoundLibraryNoDevice tests do their own init and free because the start itself is what they
// vary. A typical path loads a sample, asks it for a channel, plays that and polls its state;
// streams are handles that play or decode directly. The error code is read right after the call
// that should have set it, since a later call may change it.
constexpr std::uint64_t kNoLength = ~std::uint64_t{0};
// The 32-bit failure answer of channelGetData. It is all ones rather than 0, so it can't be
// mistaken for a count of bytes delivered.
constexpr std::uint32_t kNoData = ~0u;

// Waits in wall-clock time. The dummy driver plays in real time, so a playback moves on by about
// as many milliseconds as the test sleeps.
void Pause(int ms)
{
    plat::Sleep(static_cast<plat::DWORD>(ms));
}

// GoogleTest builds a new fixture object for each test, so handles, the loaded module reference
// and the wave bytes are not shared between tests.
class SoundLibrary : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before init, because the driver choice takes effect at the library's next
        // start.
        UseAudioDriver("dummy");
        // Stops here if the module is missing, before init is called through a pointer that may be
        // null. A fatal failure in SetUp also skips the test body.
        ASSERT_TRUE(lib.Loaded());
        ASSERT_EQ(lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr), 1);
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, hence the second check for the module. The result
        // is left unchecked.
        if (lib.Loaded()) lib.free();
    }

    // Builds a 16-bit square wave and loads it from memory, returning the sample handle or 0. max
    // is the number of playbacks the sample may have at once. A second call in the same test
    // replaces the bytes in wave while the earlier sample still exists.
    Handle LoadWave(int frames, int chans, int freq, std::uint32_t flags = 0, std::uint32_t max = 4)
    {
        wave = Encode(SoundFileKind::Wav16, chans, freq, Square(frames, chans, 8000));
        return lib.sampleLoad(1, wave.data(), 0, static_cast<std::uint32_t>(wave.size()), max, flags);
    }

    Library lib;
    std::vector<std::uint8_t> wave;
};

TEST_F(SoundLibrary, starts_once_and_frees_once)
{
    // SetUp has already started the library, so this second init must be refused and leave the
    // first one working, as the free below shows.
    EXPECT_EQ(lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorAlready);
    EXPECT_EQ(lib.free(), 1);
    EXPECT_EQ(lib.free(), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorInit);
    // Loading between free and init fails with the same code as a second free, so kErrorInit
    // stands for any of these calls made while the library is not started.
    EXPECT_EQ(LoadWave(100, 1, 44100), 0u);
    EXPECT_EQ(lib.errorCode(), snd::kErrorInit);
    // Shows that the library can start again after a free, and gives TearDown a started library to
    // end.
    EXPECT_EQ(lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr), 1);
}

TEST_F(SoundLibrary, wave_sample_keeps_the_file_frequency_and_channels)
{
    struct Case {
        SoundFileKind kind;
        int chans;
        int freq;
        std::uint32_t origres;
    };
    // Two of the three rates differ from the 44100 passed to init, so a sample converted to the
    // output rate on loading would be noticed.
    const Case cases[] = {
        {SoundFileKind::Wav16, 2, 22050, 16},
        {SoundFileKind::Wav16, 1, 44100, 16},
        {SoundFileKind::Wav8, 1, 11025, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freq);
        auto bytes = Encode(c.kind, c.chans, c.freq, Square(300, c.chans, 8000));
        Handle s = lib.sampleLoad(1, bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 4, snd::kFlagOverPos);
        ASSERT_NE(s, 0u);
        snd::SampleInfo info{};
        ASSERT_EQ(lib.sampleGetInfo(s, &info), 1);
        EXPECT_EQ(info.freq, static_cast<std::uint32_t>(c.freq));
        EXPECT_EQ(info.chans, static_cast<std::uint32_t>(c.chans));
        // The length is in bytes: 300 stereo frames give 300 * 2 * 2 = 1200. The 8-bit mono file
        // gives 600, not 300, because its data is widened, while origres still reports 8.
        EXPECT_EQ(info.length, 300u * c.chans * 2); // kept as 16-bit data
        EXPECT_EQ(info.max, 4u);
        EXPECT_EQ(info.origres, c.origres);
        EXPECT_EQ(info.volume, 100u);
        EXPECT_EQ(info.pan, 0);
        EXPECT_TRUE(info.flags & snd::kFlagOverPos);
        EXPECT_EQ(lib.sampleFree(s), 1);
    }
}

TEST_F(SoundLibrary, compressed_files_are_no_samples_but_decode_as_streams)
{
    auto pcm = Square(5000, 1, 8000);
    auto flac = Encode(SoundFileKind::Flac, 1, 22050, pcm);
    // The refusal is about the format, not about damage: the same bytes open as a stream just
    // below.
    EXPECT_EQ(lib.sampleLoad(1, flac.data(), 0, static_cast<std::uint32_t>(flac.size()), 4, 0), 0u);
    EXPECT_EQ(lib.errorCode(), snd::kErrorFileForm);

    Handle st = lib.streamCreateFile(1, flac.data(), 0, flac.size(), snd::kFlagDecodeOnly);
    ASSERT_NE(st, 0u);
    snd::ChannelInfo info{};
    ASSERT_EQ(lib.channelGetInfo(st, &info), 1);
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.chans, 1u);
    EXPECT_EQ(info.ctype, snd::kTypeStream);
    EXPECT_TRUE(info.flags & snd::kFlagDecodeOnly);
    // Lengths count decoded bytes, not file bytes: 5000 mono frames of 2 bytes make 10000.
    ASSERT_EQ(lib.channelGetLength(st), pcm.size() * 2);

    // Lossless: the decoded data is the encoded data, read in two pieces.
    std::vector<std::int16_t> out(pcm.size());
    // The count is in bytes while out holds 16-bit values, so 4000 bytes fill 2000 elements and
    // the next read continues at out.data() + 2000.
    std::uint32_t first = lib.channelGetData(st, out.data(), 4000);
    ASSERT_EQ(first, 4000u);
    // Asks for all 10000 bytes with 6000 left. The call must come back short with 6000 instead of
    // failing.
    std::uint32_t rest = lib.channelGetData(st, out.data() + 2000, static_cast<std::uint32_t>(pcm.size() * 2));
    EXPECT_EQ(rest, pcm.size() * 2 - 4000);
    EXPECT_EQ(out, pcm);
    // Once everything has been read, the next read answers kNoData with its own error code, so a
    // caller can tell the end of a stream from a bad handle.
    EXPECT_EQ(lib.channelGetData(st, out.data(), 100), kNoData);
    EXPECT_EQ(lib.errorCode(), snd::kErrorEnded);
    EXPECT_EQ(lib.streamFree(st), 1);
}

TEST_F(SoundLibrary, lossy_files_decode_as_streams_to_about_their_length)
{
    struct Case {
        const char* name;
        SoundFileKind kind;
        int chans;
        int freq;
        int frames;
        int slackFrames; // an encoder may pad the end, never cut it
    };
    const Case cases[] = {
        {"ogg vorbis", SoundFileKind::OggVorbis, 2, 44100, 8820, 0},
        {"ogg vorbis mono", SoundFileKind::OggVorbis, 1, 22050, 4000, 0},
        {"mp3", SoundFileKind::Mp3, 2, 44100, 44100, 1900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = Encode(c.kind, c.chans, c.freq, Square(c.frames, c.chans, 8000));
        EXPECT_EQ(lib.sampleLoad(1, bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 4, 0), 0u);
        Handle st = lib.streamCreateFile(1, bytes.data(), 0, bytes.size(), snd::kFlagDecodeOnly);
        ASSERT_NE(st, 0u);
        snd::ChannelInfo info{};
        ASSERT_EQ(lib.channelGetInfo(st, &info), 1);
        EXPECT_EQ(info.chans, static_cast<std::uint32_t>(c.chans));
        EXPECT_EQ(info.freq, static_cast<std::uint32_t>(c.freq));
        std::uint64_t frameBytes = 2u * c.chans;
        std::uint64_t length = lib.channelGetLength(st);
        // For the mp3 row the length must lie between 44100 * 4 = 176400 and 46000 * 4 = 184000
        // bytes. The Ogg rows have no slack, so their length must be exact.
        EXPECT_GE(length, c.frames * frameBytes);
        EXPECT_LE(length, (c.frames + c.slackFrames) * frameBytes);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
        std::uint32_t got = lib.channelGetData(st, out.data(), static_cast<std::uint32_t>(length));
        // Fewer bytes than the reported length may arrive, but by no more than the slack. Adding
        // the slack to got avoids an unsigned subtraction that could wrap.
        EXPECT_GE(got + c.slackFrames * frameBytes, length);
        EXPECT_EQ(lib.streamFree(st), 1);
    }
}

TEST_F(SoundLibrary, damaged_bytes_are_refused)
{
    auto good = Encode(SoundFileKind::Wav16, 1, 44100, Square(1000, 1, 8000));
    // A plain PCM WAV header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the
    // data chunk's header. Cutting there leaves no samples, and cutting at 30 ends inside the
    // format chunk.
    std::vector<std::uint8_t> header(good.begin(), good.begin() + 44);
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 30);
    std::vector<std::uint8_t> noise(4096);
    // Computed rather than random, so a failure repeats with the same bytes. The product is
    // shifted first and then cut to 8 bits: i = 1 gives 7919 >> 3 = 989, stored as 221.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919u >> 3);
    // The format chunk claims 0x7fffffff bytes, though the buffer ends right after that size
    // field. A reader that believed it would run far past the data.
    std::vector<std::uint8_t> riff = {
        'R', 'I', 'F', 'F', 0xff, 0xff, 0xff, 0xff, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0xff, 0xff, 0xff, 0x7f};
    std::vector<std::uint8_t> ogg = Encode(SoundFileKind::OggVorbis, 1, 44100, Square(4000, 1, 8000));
    ogg.resize(60);
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"header without data", header}, {"cut header", cut}, {"noise", noise}, {"bad RIFF", riff}, {"cut ogg", ogg}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(lib.sampleLoad(1, bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()), 4, 0), 0u);
        Handle st = lib.streamCreateFile(1, bytes.data(), 0, bytes.size(), snd::kFlagDecodeOnly);
        if (st != 0) {
            // Whatever a damaged file's header makes of it, reading stops at its end.
            std::vector<std::uint8_t> out(65536);
            // Adding 1 on both sides lets kNoData pass: 0xFFFFFFFF + 1 wraps to 0 in 32 bits. A
            // real count passes up to 65536, and 65537 would fail.
            EXPECT_LE(lib.channelGetData(st, out.data(), static_cast<std::uint32_t>(out.size())) + 1, out.size() + 1);
            lib.streamFree(st);
        }
    }
    // Null data with a length, then real data with length 0: both must answer 0.
    EXPECT_EQ(lib.sampleLoad(1, nullptr, 0, 100, 4, 0), 0u);
    EXPECT_EQ(lib.sampleLoad(1, good.data(), 0, 0, 4, 0), 0u);
    EXPECT_EQ(lib.streamCreateFile(0, "/nonexistent/kv.wav", 0, 0, 0), 0u);
    EXPECT_EQ(lib.errorCode(), snd::kErrorFileOpen);
}

TEST_F(SoundLibrary, a_sample_plays_on_at_most_its_playbacks)
{
    // 2000 frames last about 45 ms, so the loop flag keeps the playbacks busy for as long as the
    // test needs both of them taken.
    Handle plain = LoadWave(2000, 1, 44100, snd::kFlagLoop, 2);
    ASSERT_NE(plain, 0u);
    Handle a = lib.sampleGetChannel(plain, 0);
    ASSERT_EQ(lib.channelPlay(a, 1), 1);
    Handle b = lib.sampleGetChannel(plain, 0);
    ASSERT_EQ(lib.channelPlay(b, 1), 1);
    EXPECT_NE(a, b);
    EXPECT_EQ(lib.sampleGetChannel(plain, 0), 0u);
    EXPECT_EQ(lib.errorCode(), snd::kErrorNoChannel);

    // With the take-over flag the playback that has played longest makes room.
    Handle over = LoadWave(20000, 1, 44100, snd::kFlagOverPos | snd::kFlagLoop, 2);
    Handle first = lib.sampleGetChannel(over, 0);
    ASSERT_EQ(lib.channelPlay(first, 1), 1);
    // The sample lasts about 453 ms, so after 60 ms the first playback has not wrapped round yet
    // and its position still shows that it is the older one.
    Pause(60); // the first playback is ahead of the next one
    Handle second = lib.sampleGetChannel(over, 0);
    ASSERT_EQ(lib.channelPlay(second, 1), 1);
    Handle third = lib.sampleGetChannel(over, 0);
    ASSERT_NE(third, 0u);
    // kStopped is the answer for a stopped channel and for an unknown handle alike. The error code
    // on the next line tells which of the two it is.
    EXPECT_EQ(lib.channelIsActive(first), snd::kStopped);
    EXPECT_EQ(lib.errorCode(), snd::kErrorHandle); // the taken-over channel is gone
    EXPECT_EQ(lib.channelIsActive(second), snd::kPlaying);
    ASSERT_EQ(lib.channelPlay(third, 1), 1);
    EXPECT_EQ(lib.sampleGetChannel(over, 1), 0u); // only a free playback would do
}

TEST_F(SoundLibrary, attributes_keep_default_and_clamp)
{
    Handle s = LoadWave(1000, 2, 22050);
    Handle ch = lib.sampleGetChannel(s, 0);
    ASSERT_NE(ch, 0u);
    struct Case {
        int freq, volume, pan;
        std::uint32_t wantFreq, wantVolume;
        int wantPan;
    };
    // The rows run in order on one channel, so the second row's keep values must return what the
    // first row set. A frequency of 0 goes back to the file's 22050. Out-of-range values are
    // clamped: 10 becomes 100 and 5000000 becomes 1000000, volume stays within 0 to 100 and pan
    // within -100 to 100.
    const Case cases[] = {
        {44100, 50, -100, 44100, 50, -100},
        {snd::kKeepFrequency, snd::kKeepVolume, snd::kKeepPan, 44100, 50, -100},
        {0, 0, 100, 22050, 0, 100},
        {10, 150, -300, 100, 100, -100},
        {5000000, -5, 250, 1000000, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freq);
        ASSERT_EQ(lib.channelSetAttributes(ch, c.freq, c.volume, c.pan), 1);
        std::uint32_t f = 0, v = 0;
        int p = 0;
        ASSERT_EQ(lib.channelGetAttributes(ch, &f, &v, &p), 1);
        EXPECT_EQ(f, c.wantFreq);
        EXPECT_EQ(v, c.wantVolume);
        EXPECT_EQ(p, c.wantPan);
    }
}

TEST_F(SoundLibrary, channels_play_out_stop_and_loop)
{
    Handle s = LoadWave(8820, 1, 44100); // 200 ms
    Handle ch = lib.sampleGetChannel(s, 0);
    ASSERT_EQ(lib.channelPlay(ch, 1), 1);
    EXPECT_EQ(lib.channelIsActive(ch), snd::kPlaying);
    EXPECT_TRUE(lib.WaitUntilStopped(ch));

    // The handle outlives its playback: after playing out, the same channel takes a new flag and
    // plays again.
    ASSERT_EQ(lib.channelSetFlags(ch, snd::kFlagLoop), 1);
    ASSERT_EQ(lib.channelPlay(ch, 1), 1);
    Pause(300); // past its end: only the loop keeps it going
    EXPECT_EQ(lib.channelIsActive(ch), snd::kPlaying);
    EXPECT_EQ(lib.channelStop(ch), 1);
    EXPECT_EQ(lib.channelIsActive(ch), snd::kStopped);

    // The channel still loops, so it can't run out by itself, and the stop seen below must come
    // from freeing the sample.
    ASSERT_EQ(lib.channelPlay(ch, 1), 1);
    EXPECT_EQ(lib.sampleFree(s), 1); // its channels go with it
    EXPECT_EQ(lib.channelIsActive(ch), snd::kStopped);
    EXPECT_EQ(lib.errorCode(), snd::kErrorHandle);
}

TEST_F(SoundLibrary, streams_play_from_memory_and_from_files)
{
    auto flac = Encode(SoundFileKind::Flac, 2, 44100, Square(8820, 2, 8000)); // 200 ms
    Handle st = lib.streamCreateFile(1, flac.data(), 0, flac.size(), 0);
    ASSERT_NE(st, 0u);
    ASSERT_EQ(lib.channelPlay(st, 1), 1);
    EXPECT_TRUE(lib.WaitUntilStopped(st));
    // Played out: again from the start.
    ASSERT_EQ(lib.channelPlay(st, 1), 1);
    EXPECT_EQ(lib.channelIsActive(st), snd::kPlaying);
    // Frees the stream while it is playing. flac is still alive here, so the stream's source bytes
    // outlast it.
    EXPECT_EQ(lib.streamFree(st), 1);
    EXPECT_EQ(lib.streamFree(st), 0);

    std::string path = TempPath("stream.flac");
    WriteHostFile(path, Encode(SoundFileKind::Flac, 2, 44100, Square(2205, 2, 8000))); // 50 ms
    // The first argument 0 means that the second is a path and not a block of bytes. The path is
    // in the host system's form.
    Handle fromFile = lib.streamCreateFile(0, path.c_str(), 0, 0, snd::kFlagLoop);
    ASSERT_NE(fromFile, 0u);
    ASSERT_EQ(lib.channelPlay(fromFile, 0), 1);
    // Three times the length of the sound, so a stream that had ignored the loop flag would have
    // stopped by now.
    Pause(150);
    EXPECT_EQ(lib.channelIsActive(fromFile), snd::kPlaying); // looping past its 50 ms
    EXPECT_EQ(lib.streamFree(fromFile), 1);
}

TEST_F(SoundLibrary, decoding_streams_never_play_and_played_channels_give_no_data)
{
    auto flac = Encode(SoundFileKind::Flac, 1, 44100, Square(1000, 1, 8000));
    Handle st = lib.streamCreateFile(1, flac.data(), 0, flac.size(), snd::kFlagDecodeOnly);
    ASSERT_NE(st, 0u);
    EXPECT_EQ(lib.channelPlay(st, 1), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorDecode);

    Handle s = LoadWave(1000, 1, 44100);
    Handle ch = lib.sampleGetChannel(s, 0);
    std::uint8_t buf[64];
    EXPECT_EQ(lib.channelGetData(ch, buf, sizeof buf), kNoData);
    // The length is available even though the data is not: 1000 mono frames of 2 bytes.
    EXPECT_EQ(lib.channelGetLength(ch), 2000u);
}

TEST_F(SoundLibrary, made_samples_take_the_data_written_into_them)
{
    // 4001 bytes is one more than 2000 mono frames of 2 bytes. The loop below fills exactly the
    // 4000 bytes that count.
    auto* buf = static_cast<std::int16_t*>(lib.sampleCreate(4001, 8000, 1, 1, 0));
    ASSERT_NE(buf, nullptr);
    for (int i = 0; i < 2000; ++i)
        buf[i] = 1000;
    // Takes no handle: it completes the sample begun by the last sampleCreate. That makes the two
    // calls a pair, and a second call has nothing to finish.
    Handle s = lib.sampleCreateDone();
    ASSERT_NE(s, 0u);
    snd::SampleInfo info{};
    ASSERT_EQ(lib.sampleGetInfo(s, &info), 1);
    EXPECT_EQ(info.length, 4000u); // whole frames only
    EXPECT_EQ(info.freq, 8000u);
    EXPECT_EQ(info.max, 1u);
    EXPECT_EQ(lib.sampleCreateDone(), 0u); // nothing pending any more

    struct Bad {
        std::uint32_t length, freq, chans, max;
    };
    // Each row breaks one rule: a zero length, rate, channel count or playback limit, nine
    // channels, a huge length, and 1 byte where a stereo frame needs 4.
    const Bad bad[] = {{0, 44100, 1, 1}, {100, 0, 1, 1}, {100, 44100, 0, 1}, {100, 44100, 9, 1}, {100, 44100, 1, 0},
        {0xFFFFFFFFu, 44100, 2, 4}, {1, 44100, 2, 1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.length);
        void* p = lib.sampleCreate(b.length, b.freq, b.chans, b.max, 0);
        // A bad request may be refused at either step: a null buffer from sampleCreate, or a
        // buffer whose completion then answers 0.
        if (p != nullptr) {
            EXPECT_EQ(lib.sampleCreateDone(), 0u); // less than one frame
        }
    }
}

TEST_F(SoundLibrary, unknown_handles_answer_failure)
{
    // No sample or stream is made in this test, so no handle has been handed out that this value
    // could match.
    const Handle h = 0x7fff1234;
    snd::SampleInfo si{};
    snd::ChannelInfo ci{};
    std::uint8_t buf[16];
    EXPECT_EQ(lib.sampleGetInfo(h, &si), 0);
    EXPECT_EQ(lib.sampleGetChannel(h, 0), 0u);
    EXPECT_EQ(lib.sampleFree(h), 0);
    EXPECT_EQ(lib.streamFree(h), 0);
    EXPECT_EQ(lib.channelGetInfo(h, &ci), 0);
    // Failure looks different from call to call: 0 for most, all ones for length and data, and
    // kStopped for the activity query.
    EXPECT_EQ(lib.channelGetLength(h), kNoLength);
    EXPECT_EQ(lib.channelGetData(h, buf, sizeof buf), kNoData);
    EXPECT_EQ(lib.channelSetAttributes(h, 0, 0, 0), 0);
    EXPECT_EQ(lib.channelSetFlags(h, 0), 0);
    EXPECT_EQ(lib.channelPlay(h, 1), 0);
    EXPECT_EQ(lib.channelStop(h), 0);
    EXPECT_EQ(lib.channelIsActive(h), snd::kStopped);
    EXPECT_EQ(lib.errorCode(), snd::kErrorHandle);
    EXPECT_EQ(lib.channelPlay(0, 1), 0);
    EXPECT_EQ(lib.setConfig(99, 1), ~0u);
    // A volume above the range leaves the setting at 100, as the getConfig below confirms.
    EXPECT_EQ(lib.setConfig(snd::kConfigSampleVolume, 500), 100u);
    EXPECT_EQ(lib.getConfig(snd::kConfigSampleVolume), 100u);
}

TEST(SoundLibraryNoDevice, things_load_but_nothing_plays)
{
    UseAudioDriver("dummy");
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    // Without a sound device init still succeeds. Samples and channels can be made as usual, and
    // the lack of output shows up when a channel is played.
    ASSERT_EQ(lib.init(snd::kDeviceNoSound, 44100, 0, nullptr, nullptr), 1);
    auto wav = Encode(SoundFileKind::Wav16, 1, 44100, Square(100, 1, 8000));
    Handle s = lib.sampleLoad(1, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), 4, 0);
    ASSERT_NE(s, 0u);
    Handle ch = lib.sampleGetChannel(s, 0);
    EXPECT_EQ(lib.channelPlay(ch, 1), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorNoOutput);
    EXPECT_EQ(lib.free(), 1);
}

TEST(SoundLibraryNoDevice, an_unknown_driver_gives_no_default_device)
{
    UseAudioDriver("kv-no-such-driver");
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    EXPECT_EQ(lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorDriver);
    // A failed init doesn't block the next one: the library starts without sound, with no free in
    // between.
    EXPECT_EQ(lib.init(snd::kDeviceNoSound, 44100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(lib.free(), 1);
}

// The program's own case: no driver named. Without a sound card the
// default device fails (and the leak checker sees nothing lost in ALSA);
// with one it opens.
TEST(SoundLibraryNoDevice, the_default_driver_opens_or_fails_cleanly)
{
    UseAudioDriver(nullptr);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    if (lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr)) {
        EXPECT_EQ(lib.free(), 1);
    } else {
        EXPECT_EQ(lib.errorCode(), snd::kErrorDriver);
    }
    // Reached from both branches, so it covers a start after a normal free as well as one after a
    // failed init.
    EXPECT_EQ(lib.init(snd::kDeviceNoSound, 44100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(lib.free(), 1);
}

// Without a card the failed attempt keeps SDL's audio until the library is
// freed: a second attempt fails the same way, and a free without a working
// init still ends it (the leak checker sees ALSA's cache released).
TEST(SoundLibraryNoDevice, after_a_failed_default_device_a_retry_fails_alike_and_a_free_ends_it)
{
    UseAudioDriver(nullptr);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    // With a working sound card the failure can't be produced, so the test frees the library and
    // ends here.
    if (lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr)) {
        EXPECT_EQ(lib.free(), 1);
        return;
    }
    EXPECT_EQ(lib.errorCode(), snd::kErrorDriver);
    EXPECT_EQ(lib.init(snd::kDeviceDefault, 44100, 0, nullptr, nullptr), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorDriver);
    // Answers 0 because no init succeeded, though the call still has the clean-up effect described
    // above. The start without sound that follows shows the library is usable afterwards.
    EXPECT_EQ(lib.free(), 0);
    EXPECT_EQ(lib.errorCode(), snd::kErrorInit);
    EXPECT_EQ(lib.init(snd::kDeviceNoSound, 44100, 0, nullptr, nullptr), 1);
    EXPECT_EQ(lib.free(), 1);
}

} // namespace

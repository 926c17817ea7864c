// What reaches the speakers: SDL's disk driver writes the library's mixed
// output (16-bit stereo at the module's 44,100 Hz) to a file, which the test
// reads back frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "SoundTestSupport.h"
#include "engine/sound/Sound.h"

using namespace soundtest;
using snd::SoundFileKind;

namespace {

struct OutputCase {
    const char* name;
    SoundFileKind kind;
    int chans;
    int freq;
    int frames;
    // A negative volume picks PlaySoundEffect, which is given no volume, pan or rate, so pan and
    // rate go unused in such a row.
    int volume; // -1: PlaySoundEffect
    int pan;
    float rate;
    bool muted; // global sample volume 0
    // Loud frames expected at the output's rate: frames * 44100 / freq / rate. The mono flac row's
    // 2205 frames at 22050 Hz become 4410, and 4410 frames at rate 2.0 become 2205; a muted row
    // expects 0.
    std::size_t wantFrames;
    // The test wave peaks at 8000, so volume 50 gives 8000 * 50 / 100 = 4000. Pan -100 leaves the
    // right side at 0, pan 100 the left, and pan 0 gives both sides the full peak, for a mono
    // effect too.
    int wantLeft; // peak of each output side
    int wantRight;
};

const OutputCase kCases[] = {
    {"plain", SoundFileKind::Wav16, 2, 44100, 4410, -1, 0, 1.0f, false, 4410, 8000, 8000},
    {"half volume left twice as fast", SoundFileKind::Wav16, 2, 44100, 4410, 50, -100, 2.0f, false, 2205, 4000, 0},
    {"right", SoundFileKind::Wav16, 1, 44100, 4410, 100, 100, 1.0f, false, 4410, 0, 8000},
    // Decoded through a stream: one channel stays one channel, at its speed.
    {"mono flac at 22050 Hz", SoundFileKind::Flac, 1, 22050, 2205, -1, 0, 1.0f, false, 4410, 8000, 8000},
    {"stereo flac", SoundFileKind::Flac, 2, 44100, 3000, 100, 0, 1.0f, false, 3000, 8000, 8000},
    {"muted", SoundFileKind::Wav16, 2, 44100, 4410, -1, 0, 1.0f, true, 0, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in OutputCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class SoundOutput : public testing::TestWithParam<OutputCase> { };

TEST_P(SoundOutput, played_effect_reaches_the_output)
{
    const OutputCase& c = GetParam();
    std::string capture = TempPath("out.raw");
    // SDL picks its audio driver when its audio starts, so the driver and the file are set before
    // InitSound.
    UseAudioDriver("disk", capture);
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    {
        Library lib;
        ASSERT_TRUE(lib.Loaded());
        if (c.muted) lib.setConfig(snd::kConfigSampleVolume, 0);
        auto bytes = Encode(c.kind, c.chans, c.freq, Square(c.frames, c.chans, 8000));
        SoundHandle effect = LoadSoundEffect(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(effect, 0u);
        SoundHandle ch =
            c.volume < 0 ? PlaySoundEffect(effect) : PlaySoundEffectEx(effect, c.volume, c.pan, c.rate, 0);
        ASSERT_NE(ch, 0u);
        EXPECT_TRUE(lib.WaitUntilStopped(ch));
    }
    ShutdownSound();

    std::vector<std::int16_t> out = ReadCapture(capture);
    // Two samples make a frame. The strict comparison also wants samples beyond the effect itself,
    // and for the muted row, where wantFrames is 0, it rejects an empty capture that would
    // otherwise pass as silence.
    ASSERT_GT(out.size(), 2 * c.wantFrames);
    Span span = LoudFrames(out);
    EXPECT_EQ(span.loud, c.wantFrames);
    EXPECT_EQ(span.count, c.wantFrames);
    Peaks peaks = PeakLevels(out);
    EXPECT_EQ(peaks.left, c.wantLeft);
    EXPECT_EQ(peaks.right, c.wantRight);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundOutput, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n) {
        // GoogleTest allows only letters, digits and underscores here, so "mono flac at 22050 Hz"
        // becomes "mono_flac_at_22050_Hz". The cast matters because isalnum is undefined for
        // negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return n;
});

TEST(SoundOutputMix, two_effects_at_once_add_up)
{
    std::string capture = TempPath("mix.raw");
    UseAudioDriver("disk", capture);
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    {
        Library lib;
        // A constant level makes the sum independent of how the two effects line up in time; two
        // waves could cancel each other instead.
        std::vector<std::int16_t> dc(4410 * 2, 3000);
        auto bytes = Encode(SoundFileKind::Wav16, 2, 44100, dc);
        SoundHandle effect = LoadSoundEffect(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(effect, 0u);
        // However the mixer cuts them, the two overlap for most of their length.
        SoundHandle a = PlaySoundEffectEx(effect, 100, -100, 1.0f, 0);
        SoundHandle b = PlaySoundEffectEx(effect, 100, 0, 1.0f, 0);
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        EXPECT_TRUE(lib.WaitUntilStopped(a));
        EXPECT_TRUE(lib.WaitUntilStopped(b));
    }
    ShutdownSound();
    std::vector<std::int16_t> out = ReadCapture(capture);
    Peaks peaks = PeakLevels(out);
    // Effect a, panned fully left, adds 3000 to the left side only, and b adds 3000 to both: 3000
    // + 3000 = 6000 left, 3000 right.
    EXPECT_EQ(peaks.left, 6000);
    EXPECT_EQ(peaks.right, 3000);
}

// Streams go through the same mixer, under their own global volume.
TEST(SoundOutputStream, stream_reaches_the_output_with_its_volume_and_pan)
{
    struct Case {
        const char* name;
        bool muted; // global stream volume 0
        std::size_t wantFrames;
        int wantRight;
    };
    const Case cases[] = {{"half volume right", false, 3000, 4000}, {"muted", true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string capture = TempPath(std::string(c.muted ? "muted" : "plain") + ".raw");
        UseAudioDriver("disk", capture);
        ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
        // Declared outside the inner block, so the encoded bytes outlive the stream that is made
        // from them.
        auto flac = Encode(SoundFileKind::Flac, 2, 44100, Square(3000, 2, 8000));
        {
            Library lib;
            if (c.muted) lib.setConfig(snd::kConfigStreamVolume, 0);
            SoundHandle stream = CreateSoundStream(flac.data(), static_cast<std::uint32_t>(flac.size()));
            ASSERT_NE(stream, 0u);
            ASSERT_EQ(lib.channelSetAttributes(stream, snd::kKeepFrequency, 50, 100), 1);
            ASSERT_EQ(lib.channelPlay(stream, 1), 1);
            EXPECT_TRUE(lib.WaitUntilStopped(stream));
            EXPECT_EQ(FreeSoundStream(stream), 1);
        }
        ShutdownSound();
        std::vector<std::int16_t> out = ReadCapture(capture);
        ASSERT_GT(out.size(), 2 * c.wantFrames);
        EXPECT_EQ(LoudFrames(out).loud, c.wantFrames);
        Peaks peaks = PeakLevels(out);
        EXPECT_EQ(peaks.left, 0);
        EXPECT_EQ(peaks.right, c.wantRight);
    }
}

} // namespace

// The sound module over the audio library: loading and refusing libraries,
// effects and streams, the silent modes, damaged sound files.
#include <gtest/gtest.h>

#include <algorithm>

#include "SoundTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/sound/Sound.h"

using namespace soundtest;
using snd::SoundFileKind;

namespace {

// Each test starts with the "dummy" audio driver and an empty captured log, but with the module
// not yet started, so it can choose the library or replace the driver before calling InitSound.
// The helpers build WAV data and load it from memory.
class SoundModule : public testing::Test {
protected:
    void SetUp() override
    {
        UseAudioDriver("dummy");
        StartLogCapture();
    }
    void TearDown() override
    {
        // Comes before the log is closed and its file deleted. Tests that have already shut the
        // module down are fine, since a repeated ShutdownSound also answers 1.
        ShutdownSound();
        StopLogCapture();
    }

    // The defaults give 4410 frames at 22050 a second, a sound of 200 ms.
    std::vector<std::uint8_t> Wave(int frames = 4410, int chans = 1, int freq = 22050)
    {
        return Encode(SoundFileKind::Wav16, chans, freq, Square(frames, chans, 8000));
    }
    SoundHandle LoadBytes(const std::vector<std::uint8_t>& bytes)
    {
        // The size tells the module what the pointer is: a byte count means a block in memory, 0
        // means a file name. The same holds for streams.
        return LoadSoundEffect(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    SoundHandle StreamBytes(const std::vector<std::uint8_t>& bytes)
    {
        return CreateSoundStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
};

TEST_F(SoundModule, loads_the_library_once_and_plays_effects)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
    auto wav = Wave();
    SoundHandle effect = LoadBytes(wav);
    ASSERT_NE(effect, 0u);

    // A second start answers 1 and keeps what the first one made.
    ASSERT_EQ(InitSound(OtherVersionPath().c_str(), 22050), 1);
    // The effect made before the second InitSound is still known to the library, so that call
    // neither reloaded it nor restarted the device, although it named another file and rate.
    Library lib;
    snd::SampleInfo info{};
    ASSERT_EQ(lib.sampleGetInfo(effect, &info), 1);
    EXPECT_EQ(lib.getConfig(snd::kConfigSampleVolume), 100u);
    EXPECT_EQ(lib.getConfig(snd::kConfigStreamVolume), 100u);

    SoundHandle ch = PlaySoundEffect(effect);
    ASSERT_NE(ch, 0u);
    EXPECT_EQ(lib.channelIsActive(ch), snd::kPlaying);
    std::uint32_t freq = 0, volume = 0;
    // Starts at 1 so that the expected 0 must have been written by the library.
    int pan = 1;
    ASSERT_EQ(lib.channelGetAttributes(ch, &freq, &volume, &pan), 1);
    EXPECT_EQ(freq, 22050u);
    EXPECT_EQ(volume, 100u);
    EXPECT_EQ(pan, 0);
    // A plain play does not loop, so the channel ends by itself.
    EXPECT_TRUE(lib.WaitUntilStopped(ch));
}

TEST_F(SoundModule, a_library_of_another_version_is_unloaded_and_the_program_runs_silent)
{
    std::string path = OtherVersionPath();
    EXPECT_EQ(InitSound(path.c_str(), 44100), 0);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Incorrect sound module " + path + " version!"});
    // No module handle means the refused library was unloaded again and not just left unused.
    EXPECT_EQ(plat::GetModuleHandleA(path.c_str()), nullptr);

    auto wav = Wave();
    EXPECT_EQ(LoadBytes(wav), 0u);
    EXPECT_EQ(StreamBytes(wav), 0u);
    // No effect was ever loaded, so 1 is just a handle other than 0. The calls must answer with
    // failure without reaching into a library that is gone.
    EXPECT_EQ(PlaySoundEffect(1), 0u);
    EXPECT_EQ(PlaySoundEffectEx(1, 100, 0, 1.0f, 0), 0u);
    EXPECT_EQ(FreeSoundStream(1), 0);
    FreeSoundEffect(1);
    // Shutting down with nothing loaded counts as success.
    EXPECT_EQ(ShutdownSound(), 1);

    // The module stayed without a library: the right one loads afterwards.
    EXPECT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    EXPECT_NE(LoadBytes(wav), 0u);
}

TEST_F(SoundModule, a_library_without_every_entry_point_is_refused)
{
    std::string path = PartialLibraryPath();
    EXPECT_EQ(InitSound(path.c_str(), 44100), 0);
    // A missing entry point is reported with the same text as a wrong version, so the log does not
    // tell the two apart.
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Incorrect sound module " + path + " version!"});
    EXPECT_EQ(plat::GetModuleHandleA(path.c_str()), nullptr);
    auto wav = Wave();
    EXPECT_EQ(LoadBytes(wav), 0u);
    EXPECT_EQ(PlaySoundEffect(1), 0u);
    EXPECT_EQ(ShutdownSound(), 1);
}

TEST_F(SoundModule, without_a_library_the_program_runs_silent)
{
    struct Case {
        const char* file;
        std::string logged;
    };
    // A null or empty file name is reported under the default name BASS.DLL, any other name as it
    // was given.
    const Case cases[] = {
        {nullptr, "Can't load sound module BASS.DLL!"},
        {"", "Can't load sound module BASS.DLL!"},
        {"NoSuchSound.dll", "Can't load sound module NoSuchSound.dll!"},
    };
    auto wav = Wave();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // Drops the lines of earlier rows, so the comparison below sees only what this InitSound
        // logged.
        ClearLog();
        EXPECT_EQ(InitSound(c.file, 44100), 0);
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.logged});
        EXPECT_EQ(LoadBytes(wav), 0u);
        EXPECT_EQ(StreamBytes(wav), 0u);
        EXPECT_EQ(PlaySoundEffect(1), 0u);
        EXPECT_EQ(FreeSoundStream(1), 0);
        EXPECT_EQ(ShutdownSound(), 1);
    }
}

TEST_F(SoundModule, without_a_device_effects_and_streams_never_load)
{
    // Replaces the driver chosen in SetUp, which has to happen before InitSound opens the device.
    UseAudioDriver("kv-no-such-driver");
    // A failed device is not a failed start: the library stays loaded and the answer is 1, unlike
    // the cases where no library could be used.
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Sound system init failed, using no sound!"});
    auto wav = Wave();
    EXPECT_EQ(LoadBytes(wav), 0u);
    EXPECT_EQ(StreamBytes(wav), 0u);
    // 0 is what the failed loads above returned, so callers may pass a failed handle straight on
    // to a play call.
    EXPECT_EQ(PlaySoundEffect(0), 0u);
    EXPECT_EQ(PlaySoundEffectEx(0, 100, 0, 1.0f, 0), 0u);
    Library lib;
    // The volumes are set even though the device did not open.
    EXPECT_EQ(lib.getConfig(snd::kConfigSampleVolume), 100u);
}

TEST_F(SoundModule, effects_play_with_volume_pan_rate_and_loop)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    Library lib;
    auto wav = Wave(11025, 1, 22050); // 500 ms: none of them ends before the test looks
    SoundHandle effect = LoadBytes(wav);
    ASSERT_NE(effect, 0u);

    // The arguments after the effect are volume, pan, rate factor and loop. The factor multiplies
    // the effect's own frequency: 22050 * 2.0 = 44100.
    SoundHandle ch = PlaySoundEffectEx(effect, 50, -100, 2.0f, 1);
    ASSERT_NE(ch, 0u);
    std::uint32_t freq = 0, volume = 0;
    int pan = 0;
    ASSERT_EQ(lib.channelGetAttributes(ch, &freq, &volume, &pan), 1);
    EXPECT_EQ(freq, 44100u);
    EXPECT_EQ(volume, 50u);
    EXPECT_EQ(pan, -100);
    EXPECT_FALSE(lib.WaitUntilStopped(ch, 200)); // looping: still playing after four rounds

    // Every play starts a playback; with four busy the longest-played one is taken.
    SoundHandle more[4];
    // An effect has four playbacks. The looping channel and the first three plays here fill them,
    // so the fourth play takes over the looping one, which has run longest.
    for (SoundHandle& m : more) {
        m = PlaySoundEffectEx(effect, 100, 0, 1.0f, 0);
        EXPECT_NE(m, 0u);
    }
    EXPECT_EQ(lib.channelIsActive(ch), snd::kStopped);

    // A wild rate still gives a frequency the library accepts.
    SoundHandle wild = PlaySoundEffectEx(effect, 100, 0, 1e30f, 0);
    // 22050 * 1e30 is far beyond a 32-bit frequency, so the module has to limit the product before
    // handing it over; the result is 1000000.
    ASSERT_NE(wild, 0u);
    ASSERT_EQ(lib.channelGetAttributes(wild, &freq, nullptr, nullptr), 1);
    EXPECT_EQ(freq, 1000000u);

    // Freeing the effect also stops the channels still playing it, and its handle cannot be played
    // afterwards.
    FreeSoundEffect(effect);
    for (SoundHandle m : more)
        EXPECT_EQ(lib.channelIsActive(m), snd::kStopped);
    EXPECT_EQ(PlaySoundEffect(effect), 0u);
}

TEST_F(SoundModule, a_decoded_effect_keeps_its_frequency_and_channel_count)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    Library lib;
    struct Case {
        SoundFileKind kind;
        int chans;
        int freq;
    };
    const Case cases[] = {{SoundFileKind::Flac, 1, 22050}, {SoundFileKind::Flac, 2, 44100},
        {SoundFileKind::OggVorbis, 1, 32000}, {SoundFileKind::OggVorbis, 2, 44100}};
    for (const Case& c : cases) {
        // Packs both numbers into one for the failure message: 2 channels at 44100 show as 244100.
        SCOPED_TRACE(c.chans * 100000 + c.freq);
        auto bytes = Encode(c.kind, c.chans, c.freq, Square(3000, c.chans, 8000));
        SoundHandle effect = LoadBytes(bytes);
        ASSERT_NE(effect, 0u);
        snd::SampleInfo info{};
        ASSERT_EQ(lib.sampleGetInfo(effect, &info), 1);
        EXPECT_EQ(info.chans, static_cast<std::uint32_t>(c.chans));
        EXPECT_EQ(info.freq, static_cast<std::uint32_t>(c.freq));
        // The length is in bytes of decoded 16-bit samples: 3000 frames * 2 channels * 2 bytes =
        // 12000 for stereo, 6000 for mono.
        EXPECT_EQ(info.length, 3000u * c.chans * 2);
        // Four playbacks per effect, and the flag below makes a fifth play replace the one that
        // has played longest instead of failing.
        EXPECT_EQ(info.max, 4u);
        EXPECT_TRUE(info.flags & snd::kFlagOverPos);
        FreeSoundEffect(effect);
    }
    EXPECT_EQ(LogLines(), std::vector<std::string>{});
}

TEST_F(SoundModule, effects_load_from_files)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    std::string wav = TempPath("click.wav");
    std::string ogg = TempPath("click.ogg");
    // Files are written under their host path, while the module opens them under the platform form
    // of the same path, hence the PlatformPath calls below.
    WriteHostFile(wav, Wave());
    WriteHostFile(ogg, Encode(SoundFileKind::OggVorbis, 1, 22050, Square(2000, 1, 8000)));
    EXPECT_NE(LoadSoundEffect(PlatformPath(wav).c_str(), 0), 0u);
    EXPECT_NE(LoadSoundEffect(PlatformPath(ogg).c_str(), 0), 0u);
    EXPECT_EQ(LoadSoundEffect(PlatformPath(TempPath("missing.wav")).c_str(), 0), 0u);
}

TEST_F(SoundModule, streams_play_with_volume_and_pan_and_stop_when_freed)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    Library lib;
    // 44100 frames at 44100 a second make one second of sound, long enough to be still playing
    // when checked.
    auto ogg = Encode(SoundFileKind::OggVorbis, 2, 44100, Square(44100, 2, 8000));
    const auto original = ogg;
    SoundHandle fromMemory = StreamBytes(ogg);
    ASSERT_NE(fromMemory, 0u);
    // Sets volume 30 and pan 60 and leaves the playback rate as it is.
    ASSERT_EQ(lib.channelSetAttributes(fromMemory, snd::kKeepFrequency, 30, 60), 1);
    ASSERT_EQ(lib.channelPlay(fromMemory, 0), 1);
    EXPECT_EQ(lib.channelIsActive(fromMemory), snd::kPlaying);

    // From a file the module keeps the bytes the library reads while it plays.
    std::string path = TempPath("music.flac");
    WriteHostFile(path, Encode(SoundFileKind::Flac, 1, 22050, Square(2205, 1, 8000)));
    SoundHandle fromFile = CreateSoundStream(PlatformPath(path).c_str(), 0);
    ASSERT_NE(fromFile, 0u);
    ASSERT_EQ(lib.channelPlay(fromFile, 0), 1);
    // Playing to the end makes the library read through the buffer the module kept, well after
    // CreateSoundStream has returned.
    EXPECT_TRUE(lib.WaitUntilStopped(fromFile));
    EXPECT_EQ(FreeSoundStream(fromFile), 1);
    EXPECT_EQ(FreeSoundStream(fromFile), 0); // the library's answer for a freed stream

    // Freeing a stream stops it too, with no separate stop call.
    EXPECT_EQ(FreeSoundStream(fromMemory), 1);
    EXPECT_EQ(lib.channelIsActive(fromMemory), snd::kStopped);
    // The caller's block is still the caller's.
    EXPECT_EQ(ogg, original);
}

TEST_F(SoundModule, shutdown_stops_everything_and_frees_kept_buffers)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    std::string path = TempPath("loop.flac");
    WriteHostFile(path, Encode(SoundFileKind::Flac, 2, 44100, Square(4410, 2, 8000)));
    SoundHandle st = CreateSoundStream(PlatformPath(path).c_str(), 0);
    ASSERT_NE(st, 0u);
    {
        // The inner block ends this Library object before the shutdown, after which the library is
        // expected to be out of the process.
        Library lib;
        // Looping keeps the stream from ending on its own, so ShutdownSound meets one that is
        // still playing and whose buffer is still in use.
        ASSERT_EQ(lib.channelSetFlags(st, snd::kFlagLoop), 1);
        ASSERT_EQ(lib.channelPlay(st, 1), 1);
    }
    EXPECT_EQ(ShutdownSound(), 1);
    EXPECT_EQ(plat::GetModuleHandleA(LibraryPath().c_str()), nullptr);
    // The old handle is refused once the library is gone, and a second shutdown still answers 1.
    EXPECT_EQ(FreeSoundStream(st), 0);
    EXPECT_EQ(ShutdownSound(), 1);
}

TEST_F(SoundModule, damaged_sound_files_are_refused)
{
    ASSERT_EQ(InitSound(LibraryPath().c_str(), 44100), 1);
    std::vector<std::uint8_t> noise(4096);
    // Fills the block with scattered but repeatable bytes, taking bits 24 to 31 of each product:
    // for i = 1 the product is 0x9E3779B1 and the byte 0x9E. Every run tests the same noise.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    // Keeping the first third leaves the start of the file intact, so the damage is met only while
    // decoding.
    auto cut = Encode(SoundFileKind::OggVorbis, 1, 22050, Square(4000, 1, 8000));
    cut.resize(cut.size() / 3);

    // An effect the library cannot read at all: 0, and nothing logged.
    EXPECT_EQ(LoadBytes(noise), 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});

    // Unlike effects, a refused stream is logged: with its size when it came from memory, with its
    // file name when it came from a file.
    EXPECT_EQ(StreamBytes(noise), 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Can't load stream! memory size = 4096"});

    std::string path = TempPath("broken.ogg");
    WriteHostFile(path, noise);
    ClearLog();
    EXPECT_EQ(CreateSoundStream(PlatformPath(path).c_str(), 0), 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Can't load stream! filename = " + PlatformPath(path)});
    ClearLog();
    EXPECT_EQ(LoadSoundEffect(PlatformPath(path).c_str(), 0), 0u);
    EXPECT_EQ(LogLines(), std::vector<std::string>{});

    // A cut file decodes as far as it goes, or not at all; it never crashes.
    SoundHandle partial = LoadBytes(cut);
    // Either outcome is accepted, but if a handle is given, it must play and come to an end.
    if (partial != 0) {
        Library lib;
        SoundHandle ch = PlaySoundEffect(partial);
        EXPECT_NE(ch, 0u);
        EXPECT_TRUE(lib.WaitUntilStopped(ch));
    }
    // A null pointer is refused both as a file name, with size 0, and as a block with a size.
    EXPECT_EQ(LoadSoundEffect(nullptr, 0), 0u);
    EXPECT_EQ(CreateSoundStream(nullptr, 10), 0u);
}

// The engine starts the module when its start-up record asks for sound and
// runs on whatever the module answers; its release unloads the library.
TEST_F(SoundModule, the_engine_runs_on_with_or_without_the_library)
{
    // The services are shared by the whole process, so they are kept here and put back at the end
    // of the test.
    const EngineServices saved = GetEngineServices();
    EngineServices services;
    services.initSound = InitSound;
    // Wrapped in a lambda that drops the answer, as the engine's service does not use one.
    services.shutdownSound = [] { (void)ShutdownSound(); };
    SetEngineServices(services);
    struct Case {
        std::string file;
        bool loads;
        std::string logged; // "" for nothing from the module
    };
    const Case cases[] = {
        {LibraryPath(), true, ""},
        {OtherVersionPath(), false, "Incorrect sound module " + OtherVersionPath() + " version!"},
        {"", false, "Can't load sound module BASS.DLL!"},
    };
    auto wav = Wave();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Opens a new log for each row, so lines from an earlier engine run are not counted.
        StartLogCapture();
        EngineInitParams params;
        params.flags = ENGINE_FLAG_SOUND;
        // Points into the row's own string, which outlives the EngineInit call.
        params.soundModuleFile = c.file.c_str();
        // The engine starts in all three rows. Whether sound came up shows only in the two checks
        // that follow.
        ASSERT_EQ(EngineInit(ENGINE_VERSION, nullptr, &params, nullptr), 1);
        EXPECT_EQ(plat::GetModuleHandleA(LibraryPath().c_str()) != nullptr, c.loads);
        EXPECT_EQ(LoadBytes(wav) != 0, c.loads);
        std::vector<std::string> lines = LogLines();
        // Counts the expected text instead of comparing the whole log, so other lines written
        // during start-up do not matter.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.logged), c.logged.empty() ? 0 : 1);
        EXPECT_EQ(EngineRelease(nullptr), 1);
        // Holds for the refused libraries as well as for the one that EngineRelease had to unload.
        EXPECT_EQ(plat::GetModuleHandleA(LibraryPath().c_str()), nullptr);
    }
    SetEngineServices(saved);
}

} // namespace

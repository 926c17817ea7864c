// Sound resources: effects and streams declared by lists or added from
// files and memory, loaded through the sound module on the audio library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundTestSupport.h"

namespace {

// A short 16-bit mono WAV file of frames frames.
std::string WavSound(int frames = 2205) {
    // At 22050 frames a second the default 2205 frames last 100 ms.
    const std::vector<std::uint8_t> bytes =
        soundtest::Encode(snd::SoundFileKind::Wav16, 1, 22050, soundtest::Square(frames, 1, 8000));
    // Built from iterators, not from a C string, so zero bytes inside the WAV data are kept.
    return std::string(bytes.begin(), bytes.end());
}

using restest::LogWatch;
using restest::RecordingPlayer;
using restest::ScratchDirectory;
using restest::TgaImage;

// The sound module is started once for the whole suite, while each test gets its own directory and
// resource manager. Sounds are therefore released per test, with the library still loaded.
class ResourceSoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        soundtest::UseAudioDriver("dummy");
        ASSERT_EQ(InitSound(soundtest::LibraryPath().c_str(), 44100), 1);
    }
    static void TearDownTestSuite() { ShutdownSound(); }

    // Runs before the members are destroyed and before the suite shuts the sound module down, so
    // the handles are released while both the directory and the library still exist.
    ~ResourceSoundTest() override { manager.ReleaseAll(); }

    // Declared before the manager, so it is destroyed after it.
    ScratchDirectory dir;
    ResourceManager manager;
};

TEST_F(ResourceSoundTest, listed_effects_and_streams_load_on_first_lookup) {
    dir.Write("sfx/click.wav", WavSound());
    dir.Write("sfx/music.wav", WavSound(4410));
    const std::string list = "<resources name=\"snd\">"
                             "<effect resname=\"click\" filename=\"sfx/click.wav\"/>"
                             "<stream resname=\"music\" filename=\"sfx/music.wav\"/>"
                             "<effect resname=\"lost\" filename=\"sfx/none.wav\"/>"
                             "</resources>";
    // The list's name becomes the namespace of its entries: "click" is looked up as "snd.click".
    ASSERT_EQ(manager.LoadList(list.data(), static_cast<unsigned>(list.size()), nullptr, 0), 1);
    EXPECT_EQ(manager.GetPendingCount(), 0) << "sounds are not queued";
    EXPECT_EQ(manager.Exists(RESOURCE_EFFECT, "snd.click"), 1);
    // The first lookup reads the file; until then the entry is only a declaration.
    const ResourceObject click = manager.GetObject(RESOURCE_EFFECT, "snd.click");
    ASSERT_NE(click, 0u);
    EXPECT_NE(PlaySoundEffect(static_cast<SoundHandle>(click)), 0u);
    EXPECT_NE(manager.GetObject(RESOURCE_STREAM, "snd.music"), 0u);
    EXPECT_EQ(manager.GetObject(RESOURCE_EFFECT, "snd.music"), 0u) << "kinds are apart";
    // The file is missing, so the lookup gives 0, yet the failure does not drop the declaration.
    EXPECT_EQ(manager.GetObject(RESOURCE_EFFECT, "snd.lost"), 0u);
    EXPECT_EQ(manager.Exists(RESOURCE_EFFECT, "snd.lost"), 1) << "still declared";
    EXPECT_EQ(manager.Remove(RESOURCE_STREAM, "snd.music"), 1);
    EXPECT_EQ(manager.Remove(RESOURCE_EFFECT, "snd.click"), 1);
    // The WAV file is still on disk, so a 0 here shows that Remove took away the declaration too
    // and nothing is left to load again.
    EXPECT_EQ(manager.GetObject(RESOURCE_EFFECT, "snd.click"), 0u);
}

TEST_F(ResourceSoundTest, sounds_given_in_memory_load_at_once) {
    const std::string effect = WavSound();
    // A size other than 0 makes the pointer a block of sound data instead of a file name.
    ASSERT_EQ(manager.AddFromFile(RESOURCE_EFFECT, "mem.click", effect.data(), static_cast<unsigned>(effect.size())), 1);
    EXPECT_EQ(manager.Find(RESOURCE_EFFECT, "mem.click")->path, ResourceEntry::kMemoryTag);
    // A stream reads the caller's block while it lives: this one outlives
    // the stream.
    const std::string stream = WavSound(4410);
    ASSERT_EQ(manager.AddFromFile(RESOURCE_STREAM, "mem.music", stream.data(), static_cast<unsigned>(stream.size())), 1);
    EXPECT_NE(manager.GetObject(RESOURCE_STREAM, "mem.music"), 0u);

    const LogWatch log;
    const std::string noise = "not a sound at all";
    // Data in memory is decoded during the call, so a bad block fails here and not at a later
    // lookup. The logged file name is empty because there is no file.
    EXPECT_EQ(manager.AddFromFile(RESOURCE_EFFECT, "mem.noise", noise.data(), static_cast<unsigned>(noise.size())), 0);
    EXPECT_TRUE(log.Saw("为 Resname = \"mem.noise\", FileName = \"\" 创建资源指针时失败!"));
    // The local strings die at the end of this body, before the fixture's destructor runs.
    // Releasing here ends the stream while its block still exists.
    manager.ReleaseResources();
}

TEST_F(ResourceSoundTest, frame_effects_resolve_to_their_samples_when_bound) {
    dir.Write("tex.tga", TgaImage(4, 4));
    dir.Write("bang.wav", WavSound());
    dir.Write("boom.xml", "<animation><aniframe texture=\"fx.tex\" effect=\"fx.bang\" alpha=\"255\"/>"
                          "<aniframe texture=\"fx.tex\" effect=\"fx.none\"/></animation>");
    const std::string list = "<resources name=\"fx\"><texture resname=\"tex\" filename=\"tex.tga\"/>"
                             "<animation resname=\"boom\" filename=\"boom.xml\"/>"
                             "<effect resname=\"bang\" filename=\"bang.wav\"/></resources>";
    ASSERT_EQ(manager.LoadList(list.data(), static_cast<unsigned>(list.size()), nullptr, 0), 1);
    // Loads the queued texture and animation. The last argument is 0, so the declared effect is
    // left for its first lookup.
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 0), 1);
    RecordingPlayer player;
    ASSERT_EQ(manager.CreateAnimation(&player, "fx.boom", 0, 0), 1);
    ASSERT_EQ(player.frames.size(), 2u);
    // The frame holds the same handle the manager gives out for that name, so the sample is shared
    // and not loaded twice.
    EXPECT_EQ(player.frames[0]->effect, static_cast<std::uint32_t>(manager.GetObject(RESOURCE_EFFECT, "fx.bang")));
    EXPECT_NE(player.frames[0]->effect, 0u);
    // "fx.none" is declared nowhere. The frame is still created, with 0 as its effect.
    EXPECT_EQ(player.frames[1]->effect, 0u);
}

TEST_F(ResourceSoundTest, load_all_loads_every_declared_sound_and_ignores_failures) {
    dir.Write("a.wav", WavSound());
    const std::string list = "<resources><effect resname=\"a\" filename=\"a.wav\"/>"
                             "<effect resname=\"b\" filename=\"b.wav\"/></resources>";
    ASSERT_EQ(manager.LoadList(list.data(), static_cast<unsigned>(list.size()), nullptr, 0), 1);
    // The last argument of 1 loads the declared sounds as well. The missing b.wav does not change
    // the answer.
    ASSERT_EQ(manager.LoadAllPending(nullptr, 0, 1), 1);
    // Loaded before the first lookup: the file is no longer needed.
    std::filesystem::remove(dir.Native() / "a.wav");
    EXPECT_NE(manager.Find(RESOURCE_EFFECT, "a"), nullptr);
    // Find gives null for a sound that failed to load, even though the list declared it.
    EXPECT_EQ(manager.Find(RESOURCE_EFFECT, "b"), nullptr);
}

}  // namespace

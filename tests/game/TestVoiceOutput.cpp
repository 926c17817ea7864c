// A play's voice as it reaches the speakers: the real audio library as the
// sound module, SDL's disk driver writing the mixed output to a file, and
// the game area receiving the server's 1036 of a man at chair 0 leading an
// ace. The voice "game.snd_m_1_one_1" in the game pack is a 100 ms square
// wave; its frames are read back from the output. A program of its own,
// since the sound module is started once per process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/sound/Sound.h"
#include "framework/shell/GameArea.h"
#include "game/GameAreaTestSupport.h"
#include "game/GameTickHarness.h"
#include "platform/sound/SoundLibraryTestSupport.h"

namespace {

constexpr int kVoiceFrames = 4410;
constexpr std::int16_t kAmplitude = 8000;

// The game area's kit without its stand-in sounds (their bytes are names,
// which a real library does not take), with one real voice.
const gametest::GameResourceKit& VoiceKit()
{
    static const gametest::GameResourceKit kit = [] {
        gametest::GameResourceKit k;
        k.AddCards().AddClock().AddPanels().AddTable();
        for (const char* sound : {"snd_r0", "snd_r1", "snd_r2", "snd_r3", "snd_r4", "snd_r5", "snd_selected", "sndbutton"})
            k.Without(sound);
        const std::vector<std::uint8_t> wave = soundtest::Encode(
            snd::SoundFileKind::Wav16, 2, 44100, soundtest::Square(kVoiceFrames, 2, kAmplitude));
        k.AddFile("voice_one_1.wav", std::string(wave.begin(), wave.end()));
        k.Declare("effect", "snd_m_1_one_1", "voice_one_1.wav");
        return k;
    }();
    return kit;
}

TEST(VoiceOutput, the_voice_of_a_led_ace_is_heard_whole_on_the_output)
{
    const std::string capture = soundtest::TempPath("voice.raw");
    soundtest::UseAudioDriver("disk", capture);
    gametest::UseSoundLibrary(soundtest::LibraryPath());
    {
        areatest::GameAreaBench bench(1024, 768, &VoiceKit());
        bench.SeatOwn(2);
        bench.Seat(2000, 0, 0, "man");
        GameUI* area = bench.Attach(805, 560);
        ASSERT_NE(area, nullptr);
        SetGameArea(area); // the player's sex code is read through the game area
        bench.harness.Frames(1);

        PlayMsg lead{};
        lead.chair = 0;
        lead.count = 1;
        lead.handType = HT_ONE;
        lead.cards[0] = 1;
        EXPECT_EQ(areatest::Deliver(area, lead), 1);
        // The output runs in real time: the voice lasts 100 ms. Waits (at
        // most 5 s) until the output has gone on past it.
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::vector<std::int16_t> sofar = soundtest::ReadCapture(capture);
            const soundtest::Span span = soundtest::LoudFrames(sofar);
            if (span.loud >= kVoiceFrames && sofar.size() / 2 > span.first + span.count + kVoiceFrames) break;
        }
        SetGameArea(nullptr);
    }
    ShutdownSound(); // the driver's file is complete once the device is closed

    const std::vector<std::int16_t> out = soundtest::ReadCapture(capture);
    ASSERT_GT(out.size(), 2u * kVoiceFrames);
    const soundtest::Span span = soundtest::LoudFrames(out);
    EXPECT_EQ(span.loud, static_cast<std::size_t>(kVoiceFrames));
    EXPECT_EQ(span.count, static_cast<std::size_t>(kVoiceFrames)) << "once, without a gap";
    const soundtest::Peaks peaks = soundtest::PeakLevels(out);
    EXPECT_EQ(peaks.left, kAmplitude);
    EXPECT_EQ(peaks.right, kAmplitude);
}

} // namespace

// The kit's sounds.
#include "tools/kit/Sounds.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/sound/SoundEncoder.h"
#include "tools/kit/Phrases.h"

namespace kvkit {

namespace {

// A small generator with a fixed seed: the same noise on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1) {}
    float Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>((m_state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }

private:
    std::uint32_t m_state;
};

using Wave = std::vector<float>;

Wave Silence(double seconds) { return Wave(static_cast<size_t>(seconds * kSoundRate), 0.0f); }

// Adds a tone that glides from f0 to f1 Hz, with an attack and an
// exponential decay, at offset seconds into w.
void Tone(Wave& w, double at, double seconds, double f0, double f1, double amp, double attack = 0.005,
          double decay = 4.0, bool square = false)
{
    const size_t start = static_cast<size_t>(at * kSoundRate);
    const size_t n = static_cast<size_t>(seconds * kSoundRate);
    if (w.size() < start + n) w.resize(start + n, 0.0f);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double f = f0 + (f1 - f0) * (t / seconds);
        phase += 2 * M_PI * f / kSoundRate;
        double env = std::min(1.0, t / attack) * std::exp(-decay * t / seconds);
        const double tail = (seconds - t) / 0.01;
        if (tail < 1) env *= std::max(0.0, tail);
        const double s = square ? (std::sin(phase) >= 0 ? 0.6 : -0.6) : std::sin(phase) + 0.25 * std::sin(2 * phase);
        w[start + i] += static_cast<float>(amp * env * s);
    }
}

// Adds noise through a one-pole low-pass (cut 0..1, lower is darker) whose
// cut may glide, with an envelope.
void Burst(Wave& w, double at, double seconds, double amp, double cut0, double cut1, double attack, double decay,
           std::uint32_t seed)
{
    Noise noise(seed);
    const size_t start = static_cast<size_t>(at * kSoundRate);
    const size_t n = static_cast<size_t>(seconds * kSoundRate);
    if (w.size() < start + n) w.resize(start + n, 0.0f);
    double y = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double cut = cut0 + (cut1 - cut0) * (t / seconds);
        y += cut * (noise.Next() - y);
        double env = std::min(1.0, t / attack) * std::exp(-decay * t / seconds);
        const double tail = (seconds - t) / 0.01;
        if (tail < 1) env *= std::max(0.0, tail);
        w[start + i] += static_cast<float>(amp * env * y * 2.5);
    }
}

void Normalise(Wave& w, float peak)
{
    float top = 0;
    for (float s : w) top = std::max(top, std::fabs(s));
    if (top <= 0) return;
    for (float& s : w) s *= peak / top;
}

std::uint32_t Seed(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// --- speech -----------------------------------------------------------

Wave* g_speech = nullptr;

int Collect(short* wav, int numsamples, espeak_EVENT*)
{
    if (wav && g_speech) {
        for (int i = 0; i < numsamples; ++i) g_speech->push_back(wav[i] / 32768.0f);
    }
    return 0;
}

struct Voice {
    const char* name;  // espeak-ng voice and variant
    int pitch;         // 0..100
};

// Cuts the silence around the speech and softens both ends.
Wave Trim(const Wave& in)
{
    float top = 0;
    for (float s : in) top = std::max(top, std::fabs(s));
    const float floor = top * 0.02f;
    size_t a = 0, b = in.size();
    while (a < b && std::fabs(in[a]) < floor) ++a;
    while (b > a && std::fabs(in[b - 1]) < floor) --b;
    const size_t pad = kSoundRate / 100;
    a = a > pad ? a - pad : 0;
    b = std::min(in.size(), b + pad);
    Wave out(in.begin() + static_cast<long>(a), in.begin() + static_cast<long>(b));
    const size_t fade = std::min<size_t>(out.size() / 2, kSoundRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        out[i] *= static_cast<float>(i) / fade;
        out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    return out;
}

bool Speak(const std::string& text, const Voice& voice, int rate, Wave& out)
{
    Wave collected;
    g_speech = &collected;
    bool ok = espeak_SetVoiceByName(voice.name) == EE_OK;
    ok = ok && espeak_SetParameter(espeakRATE, rate, 0) == EE_OK;
    ok = ok && espeak_SetParameter(espeakPITCH, voice.pitch, 0) == EE_OK;
    ok = ok && espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr) ==
                   EE_OK;
    ok = ok && espeak_Synchronize() == EE_OK;
    g_speech = nullptr;
    if (!ok || collected.empty()) return false;
    out = Trim(collected);
    Normalise(out, 0.85f);
    return true;
}

// Speaks the text, faster until it lasts less than limit seconds (0: any).
bool SpeakWithin(const std::string& text, const Voice& voice, double limit, Wave& out)
{
    for (int rate = 175; rate <= 400; rate += 45) {
        if (!Speak(text, voice, rate, out)) return false;
        if (limit <= 0 || out.size() < static_cast<size_t>(limit * kSoundRate)) return true;
    }
    return false;
}

} // namespace

std::string WavBytes(const std::vector<float>& samples)
{
    std::vector<std::int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const float s = std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32000.0f));
    }
    const std::vector<std::uint8_t> bytes = snd::EncodeSound(snd::SoundFileKind::Wav16, 1, kSoundRate, pcm);
    return std::string(bytes.begin(), bytes.end());
}

void AddSoundEffects(Kit& kit)
{
    auto add = [&kit](const std::string& name, Wave w, float peak = 0.8f) {
        Normalise(w, peak);
        kit.AddEffect("game", name, name + ".wav", WavBytes(w));
    };
    Wave w;
    // A card picked up: a dry tick.
    w = Silence(0.05);
    Burst(w, 0, 0.04, 1, 0.9, 0.5, 0.001, 6, Seed("selected"));
    Tone(w, 0, 0.03, 2400, 1800, 0.4, 0.001, 5);
    add("snd_selected", w, 0.6f);
    // A button: a soft click.
    w = Silence(0.07);
    Tone(w, 0, 0.06, 1200, 900, 1, 0.001, 6);
    Burst(w, 0, 0.02, 0.4, 0.8, 0.8, 0.001, 4, Seed("button"));
    add("sndbutton", w, 0.55f);
    // The game starts: a rising chime of three notes.
    w = Silence(0.8);
    Tone(w, 0.0, 0.35, 523, 523, 1, 0.005, 3);
    Tone(w, 0.12, 0.35, 659, 659, 1, 0.005, 3);
    Tone(w, 0.24, 0.5, 784, 784, 1, 0.005, 3);
    add("snd_start", w);
    // The own side lost: three falling notes.
    w = Silence(1.0);
    Tone(w, 0.0, 0.3, 392, 380, 1, 0.01, 2);
    Tone(w, 0.25, 0.3, 330, 318, 1, 0.01, 2);
    Tone(w, 0.5, 0.5, 262, 240, 1, 0.01, 2.5);
    add("snd_lost", w);
    // Someone sits down: a two-tone bell.
    w = Silence(0.7);
    Tone(w, 0.0, 0.4, 880, 880, 1, 0.002, 4);
    Tone(w, 0.18, 0.5, 698, 698, 1, 0.002, 4);
    add("snd_Enter", w);
    // A card laid on the table: a short slap.
    w = Silence(0.14);
    Burst(w, 0, 0.13, 1, 0.6, 0.15, 0.001, 7, Seed("out"));
    Tone(w, 0, 0.06, 180, 120, 0.6, 0.001, 5);
    add("snd_out", w, 0.7f);
    // The airplane: an engine hum that passes by.
    w = Silence(1.6);
    Tone(w, 0, 1.6, 110, 90, 0.6, 0.4, 0.8, true);
    Burst(w, 0, 1.6, 0.6, 0.05, 0.12, 0.5, 0.7, Seed("plane"));
    add("snd_plane", w);
    // The rocket: a rising roar.
    w = Silence(1.3);
    Burst(w, 0, 1.3, 1, 0.05, 0.5, 0.05, 1.2, Seed("rocket"));
    Tone(w, 0, 1.2, 200, 1600, 0.4, 0.05, 1.5);
    add("snd_rocket", w);
    // "Jiefeng": a whoosh of wind.
    w = Silence(0.9);
    Burst(w, 0, 0.9, 1, 0.03, 0.35, 0.35, 2.5, Seed("jiefeng"));
    add("snd_jiefeng", w);
    // The chick: three chirps.
    w = Silence(0.7);
    for (int i = 0; i < 3; ++i) Tone(w, 0.18 * i, 0.12, 2600, 3400, 1, 0.004, 3);
    add("snd_chick", w);
    // Five-ten-king: a little fanfare.
    w = Silence(0.9);
    Tone(w, 0.0, 0.2, 587, 587, 1, 0.004, 2, true);
    Tone(w, 0.15, 0.2, 740, 740, 1, 0.004, 2, true);
    Tone(w, 0.3, 0.5, 880, 880, 1, 0.004, 2.5, true);
    add("snd_510k", w);
    // A run of pairs: a blade's swish.
    w = Silence(0.5);
    Burst(w, 0, 0.45, 1, 0.2, 0.9, 0.08, 4, Seed("dao"));
    Tone(w, 0.05, 0.3, 3000, 5000, 0.2, 0.05, 3);
    add("snd_dao", w);
    // A bomb: a deep burst.
    w = Silence(1.2);
    Burst(w, 0, 1.2, 1, 0.12, 0.02, 0.002, 4, Seed("bomb1"));
    Tone(w, 0, 0.5, 90, 40, 0.8, 0.002, 3);
    add("snd_bomb1", w, 0.9f);
    // "Hema": a low boing.
    w = Silence(0.7);
    Tone(w, 0, 0.6, 160, 320, 1, 0.005, 3);
    Tone(w, 0, 0.6, 240, 480, 0.4, 0.005, 3);
    add("snd_hema", w);
    // A run of bombs lands: explosions one after another.
    w = Silence(1.6);
    for (int i = 0; i < 4; ++i) {
        Burst(w, 0.28 * i, 0.7, 1.0 - 0.12 * i, 0.14, 0.02, 0.002, 4, Seed("lianzha") + i);
        Tone(w, 0.28 * i, 0.35, 80, 40, 0.6, 0.002, 3);
    }
    add("snd_lianzha", w, 0.9f);
    // The clock's last seconds: a tick that rises as the time runs out
    // (snd_r5 the lowest, snd_r0 a longer, higher alarm).
    for (int n = 0; n <= 5; ++n) {
        w = Silence(n == 0 ? 0.6 : 0.15);
        const double f = 900 + (5 - n) * 180;
        if (n == 0) {
            Tone(w, 0, 0.25, f, f, 1, 0.002, 2, true);
            Tone(w, 0.3, 0.25, f, f, 1, 0.002, 2, true);
        } else {
            Tone(w, 0, 0.12, f, f, 1, 0.002, 4);
        }
        add(std::string("snd_r") + std::to_string(n), w, 0.6f);
    }
}

bool AddVoices(Kit& kit, const std::vector<std::vector<std::string>>& words,
               const std::vector<std::vector<std::string>>& phrases, std::vector<std::string>& errors)
{
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate != kSoundRate) {
        errors.push_back("espeak-ng did not start at 22050 Hz");
        if (rate > 0) espeak_Terminate();
        return false;
    }
    espeak_SetSynthCallback(Collect);
    const Voice mandarin[2] = {{"cmn", 38}, {"cmn+f3", 68}};
    const Voice cantonese[2] = {{"yue", 38}, {"yue+f3", 68}};
    bool ok = true;

    // Each word once per voice; the four chairs share the file.
    for (const auto& row : words) {
        if (row.size() < 2) continue;
        const std::string& word = row[0];
        const bool beep = word.size() > 5 && word.compare(word.size() - 5, 5, "_beep") == 0;
        for (int female = 0; female < 2; ++female) {
            Wave speech;
            if (!SpeakWithin(row[1], mandarin[female], beep ? 1.6 : 1.85, speech)) {
                errors.push_back("cannot speak '" + word + "' within its time");
                ok = false;
                continue;
            }
            Wave w;
            if (beep) {
                w = Silence(0.2);
                Tone(w, 0, 0.12, 1320, 1320, 0.7, 0.003, 1);
            }
            w.insert(w.end(), speech.begin(), speech.end());
            const std::string file = std::string(female ? "g_" : "m_") + word + ".wav";
            const std::string bytes = WavBytes(w);
            for (int chair = 1; chair <= 4; ++chair) {
                kit.AddEffect("game", std::string("snd_") + (female ? "g_" : "m_") + std::to_string(chair) + "_" + word,
                              file, bytes);
            }
        }
    }

    // The quick phrases, numbered in each table.
    std::map<std::string, int> counts;
    for (const auto& row : phrases) {
        if (row.size() < 3) continue;
        const int n = ++counts[row[0] + "/" + row[1]];
        const bool female = row[1] == "woman";
        const Voice& voice = row[0] == "dialect" ? cantonese[female] : mandarin[female];
        Wave w;
        if (!SpeakWithin(row[2], voice, 0, w)) {
            errors.push_back("cannot speak the phrase '" + row[2] + "'");
            ok = false;
            continue;
        }
        const std::string name = PhraseSoundName(row[0], row[1], n);
        kit.AddEffect("game", name, name + ".wav", WavBytes(w));
    }
    espeak_Terminate();
    return ok;
}

} // namespace kvkit

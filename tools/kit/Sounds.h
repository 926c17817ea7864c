// The kit's sounds: short effects made from tones and noise, and the
// voices spoken by espeak-ng (Mandarin for the seats' words and the
// Mandarin phrases, Cantonese for the dialect phrases), a man's and a
// woman's, written as 16-bit mono WAV by the project's sound writer.
#pragma once

#include <string>
#include <vector>

#include "tools/kit/Kit.h"

namespace kvkit {

constexpr int kSoundRate = 22050;

// The effects game.snd_* (clicks, chimes, sweeps, bursts, the clock's ticks).
void AddSoundEffects(Kit& kit);

// The seats' voices game.snd_m_N_<word> and game.snd_g_N_<word> for chairs
// 1 to 4 (one file per word and voice), and the quick phrases' sounds.
// False (with lines in errors) when the speech synthesiser cannot start or
// a word cannot be made short enough.
bool AddVoices(Kit& kit, const std::vector<std::vector<std::string>>& words,
               const std::vector<std::vector<std::string>>& phrases, std::vector<std::string>& errors);

// Samples to WAV bytes.
std::string WavBytes(const std::vector<float>& samples);

} // namespace kvkit

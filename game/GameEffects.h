// What a play at the table shows and says: the effect chosen by its hand
// type and the word of its voice. Plain choices without controls; the game
// area (GameEffects.cpp) plays what they choose.
#pragma once

#include <cstdint>
#include <string>

#include "rules/HandInfo.h"

enum class PlayEffect {
    None,
    Airplane, // a run of nine or more triples' cards
    Hema,     // a run of two triples
    PairRun,
    FiveTenKing,
    Bomb,     // five or more of a kind
    BombRun,
    Rocket,   // the four jokers
};

// The rank 1 (A) to 13 (K) whose card has the key card's rank value; 0 for
// a joker; -1 for a byte that is neither (no card, a card back, garbage).
int VoiceRank(std::uint8_t keyCard);

// The type a play is shown and voiced as: a run of triples declared as a
// run of pairs (jokers let the cards be read both ways) counts as a run of
// pairs.
HandType ShownHandType(HandType classified, int declaredType);

// The effect of a play of the shown type with n cards and its key.
PlayEffect ChoosePlayEffect(HandType type, int count, std::uint32_t key);

// The word of a play's voice (empty: no voice) and whether it is a plain
// word, always said; a word that is not plain is said only on a free lead,
// otherwise replaced by "ya" or the plain "game.snd_out".
struct PlayVoiceWord {
    std::string word;
    bool plain = true;
};
PlayVoiceWord ChoosePlayVoice(HandType type, int count, std::uint32_t key);

// The word of a special voice (message 1052) of kind 1 to 5; null for any
// other kind.
const char* SpecialVoiceWord(int kind);

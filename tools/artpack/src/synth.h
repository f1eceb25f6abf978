// Sound effects rendered from their scores with FluidSynth and a General MIDI SoundFont.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "score.h"

namespace artpack {

constexpr int kSampleRate = 44100;

// Plays the score into exactly `seconds` of 16-bit mono samples (the stereo output mixed
// down, with a short fade at the end so a cut note does not click). False with a message when
// the SoundFont cannot be loaded.
bool renderScore(const Score& score, double seconds, const std::string& soundFont, std::vector<int16_t>& out,
                 std::string& error);

}  // namespace artpack

// Short synthesised sound effects: soft clicks, chimes, coin showers and little fanfares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace artpack {

constexpr int kSampleRate = 44100;

// The named voice rendered to exactly `seconds` of mono 16-bit samples, peaking well below
// full scale with soft edges. Voices: click, thump, chime, coins, bell, arpeggio, fanfare, spin.
// An unknown voice gives false.
bool synthesize(const std::string& voice, double seconds, std::vector<int16_t>& out);

}  // namespace artpack

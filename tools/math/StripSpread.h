// How the strip-dependent figures vary over the strips the game may build: the game shuffles
// new strips every time its screen opens, so each session plays one of them.
#pragma once

#include <cstdint>

namespace mathreport {

struct Spread {
  double min = 0, mean = 0, max = 0;
};

struct StripSpread {
  int samples = 0;
  std::uint64_t firstSeed = 0;
  Spread baseReturn;         // the same for every strip order
  Spread hitFrequency;
  Spread winStdDev;
  Spread bigWinWithFreeSpins;
  Spread totalReturn;
};

// Exact figures for the game's shuffle with strip seeds firstSeed, firstSeed + 1, ...
StripSpread sampleStrips(std::uint64_t firstSeed, int samples);

}  // namespace mathreport

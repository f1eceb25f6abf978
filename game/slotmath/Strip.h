// Reel strip shuffle and reel stop draw, each fed by an injected 32-bit random source.
#pragma once

#include <cstdint>
#include <numeric>
#include <utility>

#include "slotmath/Lines.h"

namespace slotmath {

// The game's strip shuffle: start from ids 0 to 11 in order; for each position j draw
// r = random() mod 12 and exchange entries j and r unless r is 0. `random` is any callable
// returning a uniform 32-bit number (the game passes its platform source).
template <class Random>
Strip shuffledStrip(Random&& random) {
  Strip strip;
  std::iota(strip.begin(), strip.end(), 0);
  for (int j = 0; j < kStripLength; ++j) {
    const int r = static_cast<int>(static_cast<std::uint32_t>(random()) % kStripLength);
    if (r != 0) std::swap(strip[j], strip[r]);
  }
  return strip;
}

// Five strips, reel 1 to 5, each shuffled with its own draws in that order.
template <class Random>
Strips shuffledStrips(Random&& random) {
  Strips strips;
  for (Strip& s : strips) s = shuffledStrip(random);
  return strips;
}

// A reel's stop from its 32-bit draw: the reel scrolls to target t = draw mod 12 and comes to
// rest with strip entry t - 1 (11 for t = 0) in its bottom row.
inline int stopFromDraw(std::uint32_t draw) {
  const int t = static_cast<int>(draw % kStripLength);
  return t == 0 ? kStripLength - 1 : t - 1;
}

}  // namespace slotmath

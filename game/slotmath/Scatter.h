// Scatter count over the visible window and the free-spin award it gives.
#pragma once

#include "slotmath/Lines.h"

namespace slotmath {

struct ScatterAward {
  int spins = 0;       // free spins awarded, 0 for none
  int multiplier = 0;  // win multiplier of those spins, 0 for none

  bool awarded() const { return spins > 0; }
  bool operator==(const ScatterAward&) const = default;
};

// Scatter symbols among the fifteen visible positions (three rows of every reel).
int countScatters(const Strips& strips, const Stops& stops);

// 4 or more scatters award free spins: 10 at x3 for exactly five, otherwise 5 at x2.
ScatterAward scatterAward(int scatterCount);

}  // namespace slotmath

// Scatter counting and the free-spin award table.
#include "slotmath/Scatter.h"

namespace slotmath {

// Counts the scatters showing on the stopped reels and turns that count into free spins.
int countScatters(const Strips& strips, const Stops& stops) {
  int n = 0;
  for (int r = 0; r < kReelCount; ++r) {
    for (int row : {kRowMiddle, kRowBottom, kRowTop}) {
      if (symbolAt(strips[r], stops[r], row) == kScatterSymbol) ++n;
    }
  }
  return n;
}

ScatterAward scatterAward(int scatterCount) {
  if (scatterCount < 4) return {};
  if (scatterCount == 5) return {10, 3};
  // Reached by a count of 4 and by anything above 5.
  return {5, 2};
}

}  // namespace slotmath

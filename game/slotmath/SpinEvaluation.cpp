// One spin's evaluation over the twenty lines and the scatter window.
#include "slotmath/SpinEvaluation.h"

namespace slotmath {

// Sums the pay of each line and tests the window for free spins, then separately routes the
// resulting coins to one destination.
SpinResult evaluateSpin(const Strips& strips, const Stops& stops, bool bonusEnabled) {
  SpinResult result;
  for (int line = 0; line < kLineCount; ++line) {
    const LineWin w = evaluateLine(lineSymbols(strips, stops, line));
    result.lines[line] = w;
    result.linePays += w.pay;
    if (w.bigWin()) result.bigWin = true;
  }
  if (bonusEnabled) {
    result.scatters = countScatters(strips, stops);
    result.award = scatterAward(result.scatters);
  }
  return result;
}

// The Big Win test comes first, so a win of 900 with both flags set fills only bigWinPopupCoins.
WinCredit planCredit(int win, bool bigWin, bool freeSpinsAwarded) {
  WinCredit credit;
  if (bigWin) {
    credit.bigWinPopupCoins = win;
  } else if (freeSpinsAwarded) {
    credit.freeSpinPopupCoins = win;
  } else {
    credit.creditNow = win;
  }
  return credit;
}

}  // namespace slotmath

// Evaluation of one spin's result (`GameScene::determinWin` without its side effects), and
// which popup credits the win.
#pragma once

#include <array>

#include "slotmath/LineEvaluation.h"
#include "slotmath/Lines.h"
#include "slotmath/Scatter.h"

namespace slotmath {

struct SpinResult {
  std::array<LineWin, kLineCount> lines;  // zero-based line index
  int linePays = 0;       // sum of the line pays, coins per coin of line bet
  int scatters = 0;       // scatters in the window (0 when the bonus switch is off)
  ScatterAward award;     // free spins won, if any
  bool bigWin = false;    // a line paid 5000

  // The total win c of the spin: every line pay times the bet per line and the multiplier.
  int win(int bet, int multiplier) const { return linePays * bet * multiplier; }
};

// Pays every line, then (only while `bonusEnabled`) counts scatters for free spins.
SpinResult evaluateSpin(const Strips& strips, const Stops& stops, bool bonusEnabled = true);

// Where a spin's win c goes. A Big Win and a free-spin award on the same spin both open a
// popup; the win is credited once, by the Big Win popup.
struct WinCredit {
  int creditNow = 0;          // add to the balance at once (no popup carries the win)
  int bigWinPopupCoins = 0;   // pass to the Big Win popup (type 2)
  int freeSpinPopupCoins = 0; // pass to the free-spin popup (type 4)
};
WinCredit planCredit(int win, bool bigWin, bool freeSpinsAwarded);

}  // namespace slotmath

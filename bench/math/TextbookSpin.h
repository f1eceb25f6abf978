// The textbook way to evaluate a spin, kept beside the spin table as the yardstick its speed
// is measured against: draw five stops, fill the 3 x 5 window, walk the twenty lines with
// wild substitution, count the scatters. Same rules as the game (matches anywhere on the
// line, wilds complete every other symbol, the wild's own row when nothing else pays).
#pragma once

#include <cstdint>

#include "slotmath/SlotMath.h"

namespace mathbench {

struct TextbookSpin {
  int linePays = 0;
  int scatters = 0;
  bool bigWin = false;
};

inline int textbookLinePay(const int (&ids)[slotmath::kReelCount]) {
  using namespace slotmath;
  int counts[kSymbolCount] = {};
  int wilds = 0;
  for (int id : ids) {
    if (id == kWildSymbol)
      ++wilds;
    else
      ++counts[id];
  }
  int best = 0;
  for (int v = 0; v < kSymbolCount; ++v)
    if (counts[v] > 0 && kPayByCount[v][counts[v] + wilds] > best) best = kPayByCount[v][counts[v] + wilds];
  if (best == 0 && wilds > 0) best = kPayByCount[kWildSymbol][wilds];
  return best;
}

// One spin from five 32-bit draws of `random`, each taken modulo 12 as the reels take theirs.
template <class Random>
TextbookSpin textbookSpin(const slotmath::Strips& strips, Random& random) {
  using namespace slotmath;
  int window[kRowCount][kReelCount];  // rows: middle, bottom, top codes
  for (int r = 0; r < kReelCount; ++r) {
    const int stop = stopFromDraw(random());
    for (int row = 0; row < kRowCount; ++row) window[row][r] = symbolAt(strips[r], stop, row);
  }
  TextbookSpin spin;
  for (int line = 0; line < kLineCount; ++line) {
    int ids[kReelCount];
    for (int r = 0; r < kReelCount; ++r) ids[r] = window[lineRow(line, r)][r];
    const int pay = textbookLinePay(ids);
    spin.linePays += pay;
    spin.bigWin |= pay >= kBigWinPay;
  }
  for (int row = 0; row < kRowCount; ++row)
    for (int r = 0; r < kReelCount; ++r) spin.scatters += window[row][r] == kScatterSymbol;
  return spin;
}

// The same spin from the spin table: the same five draws, one lookup.
template <class Random>
slotmath::SpinSummary tableSpin(const slotmath::SpinTable& table, Random& random) {
  slotmath::Stops stops;
  for (int& s : stops) s = slotmath::stopFromDraw(random());
  return table.evaluate(slotmath::stopCombination(stops));
}

}  // namespace mathbench

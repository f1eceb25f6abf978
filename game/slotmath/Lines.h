// The twenty bet lines and how a reel's stop maps to the symbol a line reads on it.
#pragma once

#include <array>
#include <span>

#include "slotmath/Symbols.h"

namespace slotmath {

using Strip = std::array<int, kStripLength>;       // symbol ids, strip order
using Strips = std::array<Strip, kReelCount>;      // reels left to right
using Stops = std::array<int, kReelCount>;         // each reel's stopIndex: entry in its bottom row

// The line table, line by line, 5 row codes per line (the screen's `arrIndex`).
// Line n (1 to 20, picture "Lines/Line<n>.png") is index n - 1 here.
extern const std::array<int, kLineCount * kReelCount> kLineTable;

// Row code of zero-based `line` on zero-based `reel`.
inline int lineRow(int line, int reel) { return kLineTable[line * kReelCount + reel]; }

// How many strip entries above the stop a row shows: bottom 0, middle 1, top 2; any other
// code reads the stop entry itself.
inline constexpr int rowOffset(int rowCode) {
  return rowCode == kRowMiddle ? 1 : rowCode == kRowTop ? 2 : 0;
}

// Strip index shown in `rowCode` when the reel stopped at `stopIndex`, wrapped into the strip.
inline constexpr int stripIndexAt(int stopIndex, int rowCode, int stripLength = kStripLength) {
  int i = stopIndex - rowOffset(rowCode);
  if (i >= 0 && i < stripLength) return i;       // a stop on the strip: no division needed
  if (i < 0 && i >= -stripLength) return i + stripLength;
  i %= stripLength;
  return i < 0 ? i + stripLength : i;
}

// Symbol id shown in `rowCode` of a reel with this strip stopped at `stopIndex`
// (`GameScene::getIndex` with the line's row code on that reel). -1 for an empty strip.
inline int symbolAt(std::span<const int> strip, int stopIndex, int rowCode) {
  if (strip.empty()) return -1;
  return strip[stripIndexAt(stopIndex, rowCode, static_cast<int>(strip.size()))];
}

// The five symbol ids zero-based `line` crosses, reel 1 to 5.
std::array<int, kReelCount> lineSymbols(const Strips& strips, const Stops& stops, int line);

}  // namespace slotmath

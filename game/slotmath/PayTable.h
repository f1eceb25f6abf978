// The pay table: coins paid per coin of line bet for a symbol matched on 2 to 5 positions.
#pragma once

#include <span>

#include "slotmath/Symbols.h"

namespace slotmath {

struct PayEntry {
  int count;  // matching positions on a line, 2 to 5
  int pay;    // coins per coin of line bet
};

// A line of five wilds pays this; it is the Big Win.
inline constexpr int kBigWinPay = 5000;

// Pay per symbol and count (index 0 to 5), 0 where the table has no entry.
inline constexpr int kPayByCount[kSymbolCount][6] = {
    {0, 0, 0, 4, 8, 40},       {0, 0, 0, 10, 50, 100},    {0, 0, 0, 12, 75, 125},
    {0, 0, 0, 15, 100, 250},   {0, 0, 0, 30, 150, 500},   {0, 0, 0, 20, 200, 1000},
    {0, 0, 12, 50, 350, 2500}, {0, 0, 15, 100, 400, 3000}, {0, 0, 20, 200, 1000, 5000},
    {0, 0, 10, 30, 300, 2000}, {0, 0, 0, 8, 25, 70},      {0, 0, 0, 0, 0, 0},
};

// Pay for `count` matches of `symbol`; 0 where the table has no entry (or for a bad id).
// The wild's own row (5000, 1000, 200, 20) is included: the line evaluation decides when
// it applies.
inline int linePay(int symbol, int count) {
  if (!isSymbolId(symbol) || count < 0 || count > 5) return 0;
  return kPayByCount[symbol][count];
}

// The symbol's entries from the highest count down, as the screen's `winCounts` lists
// hold them; empty for symbol 11 and for a bad id.
std::span<const PayEntry> payEntries(int symbol);

}  // namespace slotmath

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

// Pay for `count` matches of `symbol`; 0 where the table has no entry (or for a bad id).
// The wild's own row (5000, 1000, 200, 20) is included: the line evaluation decides when
// it applies.
int linePay(int symbol, int count);

// The symbol's entries from the highest count down, as the screen's `winCounts` lists
// hold them; empty for symbol 11 and for a bad id.
std::span<const PayEntry> payEntries(int symbol);

}  // namespace slotmath

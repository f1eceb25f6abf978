// Builds the tuple-to-award table from the game's own line evaluation. A line's award depends
// only on which symbols it holds, not on their order, so each of the 4,368 sorted tuples is
// evaluated once and every other tuple takes the award of its sorted form.
#include "slotmath/LineAwardTable.h"

#include <algorithm>

#include "slotmath/LineEvaluation.h"

namespace slotmath {
namespace {

inline void order(int& a, int& b) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  a = lo;
  b = hi;
}

}  // namespace

LineAwardTable::LineAwardTable() : codes_(kTupleCount + kRowWidth), tuplePays_(kTupleCount + kRowWidth) {
  for (int c = 1; c < kAwardCodeCount; ++c) pays_[c] = linePay(awardSymbol(c), awardCount(c));
  for (int a = 0; a < 12; ++a)
    for (int b = a; b < 12; ++b)
      for (int c = b; c < 12; ++c)
        for (int d = c; d < 12; ++d)
          for (int e = d; e < 12; ++e) {
            const LineWin w = evaluateLine(a, b, c, d, e);
            codes_[tupleIndex(a, b, c, d, e)] = static_cast<std::uint8_t>(w.pay > 0 ? awardCode(w.symbol, w.count) : 0);
          }
  int i = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
          for (int e = 0; e < 12; ++e, ++i) {
            int s[5] = {a, b, c, d, e};
            // Sorting network for five.
            order(s[0], s[1]);
            order(s[3], s[4]);
            order(s[2], s[4]);
            order(s[2], s[3]);
            order(s[0], s[3]);
            order(s[0], s[2]);
            order(s[1], s[4]);
            order(s[1], s[3]);
            order(s[1], s[2]);
            codes_[i] = codes_[tupleIndex(s[0], s[1], s[2], s[3], s[4])];
            tuplePays_[i] = static_cast<std::uint16_t>(pays_[codes_[i]]);
          }
}

}  // namespace slotmath

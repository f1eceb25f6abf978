// Builds the tuple-to-award table from the game's own line evaluation.
#include "slotmath/LineAwardTable.h"

#include "slotmath/LineEvaluation.h"

namespace slotmath {

LineAwardTable::LineAwardTable() : codes_(kTupleCount) {
  for (int c = 1; c < kAwardCodeCount; ++c) pays_[c] = linePay(awardSymbol(c), awardCount(c));
  int i = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
          for (int e = 0; e < 12; ++e, ++i) {
            const LineWin w = evaluateLine(a, b, c, d, e);
            codes_[i] = static_cast<std::uint8_t>(w.pay > 0 ? awardCode(w.symbol, w.count) : 0);
          }
}

}  // namespace slotmath

// Line pay: best symbol with wild completion, the wild's own row as the fallback.
#include "slotmath/LineEvaluation.h"

namespace slotmath {

LineWin evaluateLine(int s1, int s2, int s3, int s4, int s5) {
  const int ids[kReelCount] = {s1, s2, s3, s4, s5};
  int counts[kSymbolCount] = {};
  for (int id : ids) {
    if (isSymbolId(id)) ++counts[id];
  }
  const int wilds = counts[kWildSymbol];

  LineWin best;
  for (int v = 0; v < kSymbolCount; ++v) {
    if (v == kWildSymbol || counts[v] == 0) continue;
    const int n = wilds + counts[v];
    const int pay = linePay(v, n);
    if (pay > best.pay) {
      best.symbol = v;
      best.pay = pay;
      best.count = n;
    }
  }
  // Wilds alone, or beside symbols that pay nothing at their count, pay the wild's row.
  if (best.pay == 0 && wilds > 0) {
    const int pay = linePay(kWildSymbol, wilds);
    if (pay > 0) {
      best.symbol = kWildSymbol;
      best.pay = pay;
      best.count = wilds;
    }
  }
  if (best.pay > 0) {
    for (int r = 0; r < kReelCount; ++r) {
      best.positions[r] = (ids[r] == kWildSymbol || ids[r] == best.symbol) ? 1 : 0;
    }
  }
  return best;
}

}  // namespace slotmath

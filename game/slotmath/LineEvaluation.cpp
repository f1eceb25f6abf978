// Line pay: best symbol with wild completion, the wild's own row as the fallback.
#include "slotmath/LineEvaluation.h"

namespace slotmath {
namespace {

// Pays a symbol earns by matching on the line; the wild earns none here (its own row is the
// fallback below).
struct MatchPays {
  int pay[kSymbolCount][6] = {};
  constexpr MatchPays() {
    for (int v = 0; v < kSymbolCount; ++v)
      for (int n = 0; n <= 5; ++n) pay[v][n] = v == kWildSymbol ? 0 : kPayByCount[v][n];
  }
};
constexpr MatchPays kMatchPays;

}  // namespace

LineWin evaluateLine(int s1, int s2, int s3, int s4, int s5) {
  const int ids[kReelCount] = {s1, s2, s3, s4, s5};
  int counts[kSymbolCount] = {};
  for (int id : ids) {
    if (isSymbolId(id)) ++counts[id];
  }
  const int wilds = counts[kWildSymbol];
  counts[kWildSymbol] = 0;  // the wild never matches itself: it only completes the others

  // Written without data-dependent branches: the analysis tools evaluate every line tuple.
  int bestPay = 0, bestSymbol = -1, bestCount = 0;
  for (int v = 0; v < kSymbolCount; ++v) {
    const int n = wilds + counts[v];  // at most 5: wilds and v share the five positions
    const int pay = kMatchPays.pay[v][n] * (counts[v] != 0);
    const bool better = pay > bestPay;
    bestPay = better ? pay : bestPay;
    bestSymbol = better ? v : bestSymbol;
    bestCount = better ? n : bestCount;
  }
  LineWin best;
  best.symbol = bestSymbol;
  best.pay = bestPay;
  best.count = bestCount;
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

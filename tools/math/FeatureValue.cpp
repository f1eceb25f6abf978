// The free-spin chain, award by award. Awards are played oldest first. Every spin of an award
// but its last pays with the award's multiplier; its last spin pays with the next award's
// multiplier when that award was won before the last spin started, otherwise with 1. So what
// matters for an award is N, the number of spins played after the spin that won it and before
// its own last spin: the next award exists in time if one of those N spins retriggers. If the
// first retrigger is j spins after the award was won (j <= N), the next award's own N is
// N + spins(next) - j.
#include "FeatureValue.h"

#include <cmath>
#include <vector>

namespace mathreport {
namespace {

constexpr int kMaxBacklog = 160;  // the chance of reaching it is far below double precision
constexpr int kWatched = 16;      // the values a base-game award starts from

// U(N): expected multiplier sum (or spin count) of an award's last spin and everything after
// it. With multipliers all 1 it counts spins.
std::vector<double> solveChain(const AwardChance (&c)[2], bool countSpins) {
  const double q = c[0].probability + c[1].probability;
  double own[2], m[2];
  int s[2];
  for (int t = 0; t < 2; ++t) {
    s[t] = c[t].award.spins;
    m[t] = countSpins ? 1.0 : c[t].award.multiplier;
    own[t] = (s[t] - 1) * m[t];  // every spin of the award but its last
  }
  std::vector<double> u(kMaxBacklog + 1, 0.0), next(kMaxBacklog + 1, 0.0);
  auto at = [&](int n) { return u[n > kMaxBacklog ? kMaxBacklog : n]; };
  for (int iter = 0; iter < 5000; ++iter) {
    double change = 0;
    for (int n = 0; n <= kMaxBacklog; ++n) {
      double v = 0, stay = 1.0;  // stay = (1 - q)^(j - 1)
      for (int j = 1; j <= n; ++j) {
        for (int t = 0; t < 2; ++t) v += stay * c[t].probability * (m[t] + own[t] + at(n + s[t] - j));
        stay *= 1.0 - q;
      }
      // No award in time: the last spin pays 1 and may itself start a new award.
      double fresh = 1.0;
      for (int t = 0; t < 2; ++t) fresh += c[t].probability * (own[t] + at(s[t] - 1));
      v += stay * fresh;
      if (n < kWatched) change = std::fmax(change, std::fabs(v - u[n]) / std::fmax(1.0, v));
      next[n] = v;
    }
    u.swap(next);
    if (change < 1e-15) break;
  }
  return u;
}

}  // namespace

FeatureValue featureValue(const AwardChance (&chances)[2]) {
  FeatureValue f;
  const std::vector<double> mult = solveChain(chances, false);
  const std::vector<double> spins = solveChain(chances, true);
  for (int t = 0; t < 2; ++t) {
    const slotmath::ScatterAward a = chances[t].award;
    f.awards[t] = a;
    f.triggerProbability[t] = chances[t].probability;
    // Won on a paid spin: its first spin is the next one, so N = spins - 1.
    f.multiplierSum[t] = (a.spins - 1) * a.multiplier + mult[a.spins - 1];
    f.spins[t] = (a.spins - 1) + spins[a.spins - 1];
  }
  return f;
}

}  // namespace mathreport

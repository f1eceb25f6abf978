// The free-spin chain, award by award. Every spin of an award pays with that award's own
// multiplier, and each free spin may win a further award (a retrigger), played after the ones
// queued before it. The order does not change the sums: the spins form a branching process
// in which an award of type t contributes spins(t) x multiplier(t) and every one of its spins
// starts, with probability p(u), a fresh award of type u. So with
//   a = E[multiplier sum that one free spin's retrigger brings] = sum_u p(u) E(u),
//   E(t) = spins(t) x (multiplier(t) + a),
// a solves a = sum_u p(u) spins(u) (multiplier(u) + a), one linear equation.
#include "FeatureValue.h"

namespace mathreport {
namespace {

// E per award type of the multiplier sum (or, with every multiplier 1, of the spin count).
void solveChain(const AwardChance (&c)[2], bool countSpins, double (&out)[2]) {
  double mu = 0;     // free spins won per free spin
  double gain = 0;   // multiplier sum won per free spin, retriggers of retriggers aside
  for (const AwardChance& chance : c) {
    const double m = countSpins ? 1.0 : chance.award.multiplier;
    mu += chance.probability * chance.award.spins;
    gain += chance.probability * chance.award.spins * m;
  }
  // mu < 1 for every award table the game can have (a finite feature); the guard keeps a
  // hypothetical table from dividing by zero.
  const double a = mu < 1 ? gain / (1 - mu) : 0;
  for (int t = 0; t < 2; ++t) {
    const double m = countSpins ? 1.0 : c[t].award.multiplier;
    out[t] = c[t].award.spins * (m + a);
  }
}

}  // namespace

FeatureValue featureValue(const AwardChance (&chances)[2]) {
  FeatureValue f;
  solveChain(chances, false, f.multiplierSum);
  solveChain(chances, true, f.spins);
  for (int t = 0; t < 2; ++t) {
    f.awards[t] = chances[t].award;
    f.triggerProbability[t] = chances[t].probability;
  }
  return f;
}

}  // namespace mathreport

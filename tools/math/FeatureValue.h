// Exact value of the free-spin feature: the expected sum of the multipliers its spins pay with,
// retriggers included, and the expected number of free spins.
#pragma once

#include "slotmath/Scatter.h"

namespace mathreport {

struct AwardChance {
  slotmath::ScatterAward award;
  double probability;  // per spin
};

struct FeatureValue {
  // Per award that starts a feature from the base game.
  double multiplierSum[2] = {};   // E[sum of multipliers over all its free spins]
  double spins[2] = {};           // E[free spins played]
  slotmath::ScatterAward awards[2];
  double triggerProbability[2] = {};
};

// `chances` are the two free-spin awards (4 and 5 scatters) with their per-spin probability.
// Every free spin is an independent spin of the same reels, so its line win does not depend
// on the multiplier it is paid with; the feature's win is E[line pays] x multiplierSum.
FeatureValue featureValue(const AwardChance (&chances)[2]);

}  // namespace mathreport

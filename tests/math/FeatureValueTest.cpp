// The free-spin value against an explicit simulation of the award queue's probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FeatureValue.h"
#include "slotmath/FreeSpins.h"

using mathreport::AwardChance;
using mathreport::FeatureValue;

namespace {

// Value iteration over explicit queue states: the front award's remaining spins and type, and
// the types of up to kBehind full awards behind it. Each step plays one free spin exactly as
// the queue does (spend, multiplier, then a possible retrigger appended at the end).
struct QueueChain {
  static constexpr int kBehind = 9;
  AwardChance c[2];

  int index(int remaining, int type, int behind, int bits) const {
    return ((remaining * 2 + type) * (kBehind + 1) + behind) * (1 << kBehind) + bits;
  }

  // Expected multiplier sum (or spin count) from a fresh award of `start` type.
  double solve(int start, bool countSpins) const {
    const int size = index(11, 0, 0, 0);
    std::vector<double> v(static_cast<std::size_t>(size), 0.0);
    for (int iter = 0; iter < 100000; ++iter) {
      double change = 0;
      for (int rem = 1; rem <= 10; ++rem)
        for (int type = 0; type < 2; ++type) {
          if (rem > c[type].award.spins) continue;
          for (int behind = 0; behind <= kBehind; ++behind)
            for (int bits = 0; bits < (1 << behind); ++bits) {
              const double nv = step(v, rem, type, behind, bits, countSpins);
              double& slot = v[static_cast<std::size_t>(index(rem, type, behind, bits))];
              change = std::fmax(change, std::fabs(nv - slot));
              slot = nv;
            }
        }
      if (change < 1e-15) break;
    }
    return v[static_cast<std::size_t>(index(c[start].award.spins, start, 0, 0))];
  }

  double step(const std::vector<double>& v, int rem, int type, int behind, int bits, bool countSpins) const {
    // Spend one spin: it pays with its own award's multiplier.
    const double mult = countSpins ? 1.0 : c[type].award.multiplier;
    int fRem = rem - 1, fType = type, fBehind = behind, fBits = bits;
    bool empty = false;
    if (fRem == 0) {
      if (fBehind == 0) {
        empty = true;
      } else {
        fType = fBits & 1;
        fRem = c[fType].award.spins;
        fBits >>= 1;
        --fBehind;
      }
    }
    double value = mult;
    const double q = c[0].probability + c[1].probability;
    auto valueOf = [&](bool e, int r, int t, int b, int bt) {
      return e ? 0.0 : v[static_cast<std::size_t>(index(r, t, b, bt))];
    };
    value += (1 - q) * valueOf(empty, fRem, fType, fBehind, fBits);
    for (int t = 0; t < 2; ++t) {
      if (empty) {
        value += c[t].probability * valueOf(false, c[t].award.spins, t, 0, 0);
      } else if (fBehind < kBehind) {
        value += c[t].probability * valueOf(false, fRem, fType, fBehind + 1, fBits | (t << fBehind));
      } else {
        value += c[t].probability * valueOf(false, fRem, fType, fBehind, fBits);  // truncated
      }
    }
    return value;
  }
};

}  // namespace

TEST(FeatureValue, MatchesTheExplicitQueueChain) {
  struct Case {
    double p4, p5, tolerance;
  };
  // The game's odds, and retriggers made far more frequent to exercise long queues.
  for (const Case k : {Case{15.0 / 1024, 1.0 / 1024, 1e-9}, Case{0.03, 0.01, 1e-5}}) {
    const AwardChance chances[2] = {{{5, 2}, k.p4}, {{10, 3}, k.p5}};
    const FeatureValue f = mathreport::featureValue(chances);
    const QueueChain chain{{chances[0], chances[1]}};
    const double mu = k.p4 * 5 + k.p5 * 10;  // free spins won per free spin
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(t);
      EXPECT_NEAR(f.multiplierSum[t], chain.solve(t, false), k.tolerance * f.multiplierSum[t]);
      EXPECT_NEAR(f.spins[t], chain.solve(t, true), k.tolerance * f.spins[t]);
      // Every free spin may retrigger: the spins form a branching process.
      EXPECT_NEAR(f.spins[t], chances[t].award.spins / (1 - mu), 1e-12 * f.spins[t]);
    }
  }
}

TEST(FeatureValue, WithoutRetriggersEverySpinPaysItsAwardsMultiplier) {
  const AwardChance chances[2] = {{{5, 2}, 0.0}, {{10, 3}, 0.0}};
  const FeatureValue f = mathreport::featureValue(chances);
  EXPECT_DOUBLE_EQ(f.multiplierSum[0], 5 * 2);
  EXPECT_DOUBLE_EQ(f.multiplierSum[1], 10 * 3);
  EXPECT_DOUBLE_EQ(f.spins[0], 5);
  EXPECT_DOUBLE_EQ(f.spins[1], 10);
}

// Exact enumeration over many shuffled strip sets.
#include "StripSpread.h"

#include <algorithm>

#include "Enumeration.h"
#include "FeatureValue.h"
#include "StripArgs.h"
#include "slotmath/LineAwardTable.h"

namespace mathreport {
namespace {

// Enumerates one shuffled strip set per consecutive seed and folds its figures into running
// spreads. While the loop runs, `mean` holds a plain sum; sampleStrips divides it by the sample
// count at the end. Index 0 overwrites min and max, so their initial zeros never count as samples.
void add(Spread& s, double v, int i) {
  s.min = i == 0 ? v : std::min(s.min, v);
  s.max = i == 0 ? v : std::max(s.max, v);
  s.mean += v;
}

}  // namespace

StripSpread sampleStrips(std::uint64_t firstSeed, int samples) {
  StripSpread out;
  out.samples = samples;
  out.firstSeed = firstSeed;
  if (samples <= 0) return out;
  const slotmath::LineAwardTable awards;
  const slotmath::ScatterAward four = slotmath::scatterAward(4), five = slotmath::scatterAward(5);
  for (int i = 0; i < samples; ++i) {
    const ExactFigures f = enumerate(SpinTables(gameStrips(firstSeed + static_cast<std::uint64_t>(i)), awards));
    const AwardChance chances[2] = {{four, f.awardProbability(four.spins, four.multiplier)},
                                    {five, f.awardProbability(five.spins, five.multiplier)}};
    const FeatureValue fv = featureValue(chances);
    const double base = f.baseReturn();
    add(out.baseReturn, base, i);
    add(out.hitFrequency, f.hitFrequency(), i);
    add(out.winStdDev, f.winStdDev(), i);
    add(out.bigWinWithFreeSpins, f.probability(f.bigWinsWithFreeSpins), i);
    // Each free-spin award adds its chance times its multiplier sum, scaled by the base return.
    // Base 0.9, chances 0.01 and 0.001 and sums 10 and 20 give 0.9 * (1 + 0.1 + 0.02) = 1.008.
    add(out.totalReturn, base * (1 + chances[0].probability * fv.multiplierSum[0] + chances[1].probability * fv.multiplierSum[1]), i);
  }
  for (Spread* s : {&out.baseReturn, &out.hitFrequency, &out.winStdDev, &out.bigWinWithFreeSpins, &out.totalReturn})
    s->mean /= samples;
  return out;
}

}  // namespace mathreport

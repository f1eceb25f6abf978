// JSON layout of the report; numbers are written with full precision.
#include "ReportJson.h"

namespace mathreport {
namespace {

// 17 significant digits let a reader get back the identical double. Pass comma = false for the
// last member of an object, since JSON allows no trailing comma.
void num(std::FILE* o, const char* key, double v, bool comma = true) {
  std::fprintf(o, "\"%s\": %.17g%s", key, v, comma ? ", " : "");
}
// Counters stay integers all the way; passing them through num would round values above 2^53.
void cnt(std::FILE* o, const char* key, unsigned long long v, bool comma = true) {
  std::fprintf(o, "\"%s\": %llu%s", key, v, comma ? ", " : "");
}

}  // namespace

// The punctuation is written by hand: a section's closing brackets usually share a format string
// with the opening of the next one. Adding or moving a member therefore means checking the comma
// before it and the bracket after it.
void printJson(const Report& r, std::FILE* o) {
  const ExactFigures& e = r.exact;
  std::fprintf(o, "{\n  \"strips\": {\"source\": \"%s\", \"reels\": [", r.stripSource.c_str());
  for (int reel = 0; reel < kReelCount; ++reel) {
    // List separators go before each element except the first, so the closing bracket needs no
    // special case.
    std::fprintf(o, "%s[", reel ? ", " : "");
    for (int i = 0; i < kStripLength; ++i) std::fprintf(o, "%s%d", i ? ", " : "", r.strips[reel][i]);
    std::fprintf(o, "]");
  }
  std::fprintf(o, "]},\n  \"base\": {");
  cnt(o, "combinations", e.combinations);
  num(o, "return", e.baseReturn());
  num(o, "hitFrequency", e.hitFrequency());
  num(o, "winStdDev", e.winStdDev());
  cnt(o, "maxLinePays", static_cast<unsigned long long>(r.maxLinePays));
  num(o, "bigWinProbability", e.probability(e.bigWins));
  num(o, "bigWinWithFreeSpinsProbability", e.probability(e.bigWinsWithFreeSpins));
  std::fprintf(o, "\"scatterCounts\": [");
  // The position in the array is the number of scatters, from 0 up to and including kMaxScatters.
  for (int c = 0; c <= kMaxScatters; ++c) std::fprintf(o, "%s%llu", c ? ", " : "", static_cast<unsigned long long>(e.scatterCounts[c]));
  std::fprintf(o, "]},\n  \"awards\": [\n");
  // Line awards and free-spin awards share this list. The latter have symbol -1, and their pay,
  // line probability and return stay 0.
  for (std::size_t i = 0; i < r.awards.size(); ++i) {
    const AwardOdds& a = r.awards[i];
    std::fprintf(o, "    {\"name\": \"%s\", ", a.name.c_str());
    std::fprintf(o, "\"symbol\": %d, \"count\": %d, \"pay\": %d, ", a.symbol, a.count, a.pay);
    num(o, "spinProbability", a.spinProbability);
    num(o, "lineProbability", a.lineProbability);
    num(o, "return", a.returnShare);
    // num has already written the comma before this member, which closes the object. Only the
    // comma between objects depends on the position.
    std::fprintf(o, "\"passes\": %s}%s\n", a.passes ? "true" : "false", i + 1 < r.awards.size() ? "," : "");
  }
  std::fprintf(o, "  ],\n  \"allAwardsPass\": %s,\n  \"buckets\": [\n", r.allAwardsPass ? "true" : "false");
  for (std::size_t i = 0; i < r.buckets.size(); ++i) {
    const WinBucket& b = r.buckets[i];
    // The open-ended last bucket goes out with maxLinePays -1, so a reader has to treat -1 as no
    // upper end.
    std::fprintf(o, "    {\"label\": \"%s\", \"minLinePays\": %d, \"maxLinePays\": %d, ", b.label.c_str(), b.minLinePays, b.maxLinePays);
    num(o, "probability", b.probability);
    num(o, "return", b.returnShare, false);
    std::fprintf(o, "}%s\n", i + 1 < r.buckets.size() ? "," : "");
  }
  // Pairs of line pays and number of stop combinations, as exact integers rather than
  // probabilities.
  std::fprintf(o, "  ],\n  \"distribution\": [");
  for (std::size_t i = 0; i < e.distribution.size(); ++i)
    std::fprintf(o, "%s[%d, %llu]", i ? ", " : "", e.distribution[i].first,
                 static_cast<unsigned long long>(e.distribution[i].second));
  std::fprintf(o, "],\n  \"freeSpins\": {\"awards\": [");
  for (int t = 0; t < 2; ++t) {
    std::fprintf(o, "%s{\"spins\": %d, \"multiplier\": %d, ", t ? ", " : "", r.feature.awards[t].spins, r.feature.awards[t].multiplier);
    num(o, "triggerProbability", r.feature.triggerProbability[t]);
    num(o, "expectedFreeSpins", r.feature.spins[t]);
    num(o, "expectedMultiplierSum", r.feature.multiplierSum[t]);
    // What one trigger is worth in stakes: base return 0.6 and multiplier sum 30 give 18. Weighted
    // by the trigger probabilities, the two values add up to this object's "return".
    num(o, "valueTimesStake", e.baseReturn() * r.feature.multiplierSum[t], false);
    std::fprintf(o, "}");
  }
  std::fprintf(o, "], ");
  num(o, "return", r.featureReturn, false);
  std::fprintf(o, "},\n  ");
  // No comma here, because the next section may be absent. The Monte Carlo, strip spread and
  // timing sections each begin with their own comma, so any combination of them stays valid.
  num(o, "totalReturn", r.totalReturn, false);
  if (r.hasMonteCarlo) {
    const MonteCarloResult& m = r.monteCarlo;
    std::fprintf(o, ",\n  \"monteCarlo\": {");
    cnt(o, "rounds", m.rounds);
    cnt(o, "seed", r.monteCarloSeed);
    // Named only when not the default, so that a default report reads as it always has.
    if (r.monteCarloDraws != SpinDraws::Combination)
      std::fprintf(o, "\"draws\": \"%s\", ", spinDrawsName(r.monteCarloDraws));
    cnt(o, "threads", static_cast<unsigned long long>(m.threads));
    num(o, "totalReturn", m.totalReturn());
    // The interval is symmetric around the simulated return; intervalHoldsExact tells whether the
    // exact total lies within these two ends.
    num(o, "ci95Low", m.totalReturn() - m.ciHalfWidth());
    num(o, "ci95High", m.totalReturn() + m.ciHalfWidth());
    std::fprintf(o, "\"intervalHoldsExact\": %s, ", r.intervalHoldsExact ? "true" : "false");
    num(o, "baseReturn", m.baseReturn());
    num(o, "roundStdDev", m.roundStdDev());
    cnt(o, "freeSpins", m.freeSpins);
    cnt(o, "triggers", m.triggers);
    cnt(o, "retriggers", m.retriggers);
    cnt(o, "hits", m.hits);
    cnt(o, "bigWins", m.bigWins);
    cnt(o, "baseWin", m.baseWin);
    cnt(o, "freeSpinWin", m.freeSpinWin);
    num(o, "seconds", m.seconds);
    // Counts paid and free spins together. A run with no measured time reports 0 instead of
    // dividing by zero.
    num(o, "evaluationsPerSecond", m.seconds > 0 ? m.evaluations() / m.seconds : 0, false);
    std::fprintf(o, "}");
  }
  if (r.hasStripSpread) {
    const StripSpread& s = r.stripSpread;
    // Ends without a comma, since `field` puts one in front of each member it writes.
    std::fprintf(o, ",\n  \"stripSpread\": {\"samples\": %d, \"firstSeed\": %llu", s.samples,
                 static_cast<unsigned long long>(s.firstSeed));
    auto field = [&](const char* name, const Spread& v) {
      std::fprintf(o, ", \"%s\": {\"min\": %.17g, \"mean\": %.17g, \"max\": %.17g}", name, v.min, v.mean, v.max);
    };
    field("baseReturn", s.baseReturn);
    field("totalReturn", s.totalReturn);
    field("hitFrequency", s.hitFrequency);
    field("winStdDev", s.winStdDev);
    field("bigWinWithFreeSpinsProbability", s.bigWinWithFreeSpins);
    std::fprintf(o, "}");
  }
  // Written on every run, so the root object is always closed here, whichever optional sections
  // came before.
  std::fprintf(o, ",\n  \"timing\": {");
  num(o, "tablesMs", r.tableMs);
  num(o, "enumerationMs", r.enumerationMs);
  num(o, "featureMs", r.featureMs, false);
  std::fprintf(o, "}\n}\n");
}

}  // namespace mathreport

// Assembles the report: award table, exact enumeration, feature value, Monte Carlo.
#include "Report.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "slotmath/LineAwardTable.h"
#include "slotmath/PayTable.h"

namespace mathreport {
namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sorts the exact win distribution into ranges. Each range ends one below the next bound, so they
// meet without gap or overlap: the third holds 20 to 39, and a win of 40 falls in the fourth.
// Bounds and labels are matched by position and have to change together.
std::vector<WinBucket> makeBuckets(const ExactFigures& f) {
  // Bounds in line pays per coin of line bet; the stake is 20 of them.
  const int bounds[] = {0, 1, 20, 40, 100, 200, 400, 1000, 2000, 5000};
  const char* labels[] = {"no win", "under 1x", "1x to 2x", "2x to 5x", "5x to 10x",
                          "10x to 20x", "20x to 50x", "50x to 100x", "100x to 250x", "250x and more"};
  std::vector<WinBucket> b;
  const int n = static_cast<int>(sizeof(bounds) / sizeof(bounds[0]));
  for (int i = 0; i < n; ++i) {
    WinBucket w;
    w.minLinePays = bounds[i];
    w.maxLinePays = i + 1 < n ? bounds[i + 1] - 1 : -1;
    if (i == 0) w.maxLinePays = 0;
    w.label = labels[i];
    b.push_back(w);
  }
  for (const auto& [pays, count] : f.distribution) {
    for (WinBucket& w : b) {
      if (pays >= w.minLinePays && (w.maxLinePays < 0 || pays <= w.maxLinePays)) {
        w.probability += f.probability(count);
        // Pays are per coin of line bet, so dividing by the 20 lines turns them into stakes: a pay
        // of 40 at probability 0.01 adds 0.02.
        w.returnShare += f.probability(count) * pays / kLineCount;
        break;
      }
    }
  }
  return b;
}

}  // namespace

std::string oddsText(double probability) {
  if (probability <= 0) return "never";
  char buf[64];
  const double odds = 1.0 / probability;
  // Odds below 100 keep two decimals: 0.04 gives "1 in 25.00", while 0.001 gives "1 in 1000".
  std::snprintf(buf, sizeof buf, odds < 100 ? "1 in %.2f" : "1 in %.0f", odds);
  return buf;
}

// The tables feed the enumeration, and its figures feed the feature value, the returns and the
// award odds. The Monte Carlo comes last because its interval is compared with the exact total.
// The strip spread keeps its defaults here.
Report makeReport(const slotmath::Strips& strips, const std::string& stripSource,
                  const MonteCarloOptions& monteCarlo) {
  Report r;
  r.strips = strips;
  r.stripSource = stripSource;

  auto t0 = std::chrono::steady_clock::now();
  // SpinTables keeps a reference to this table, so it has to outlive `tables`.
  const slotmath::LineAwardTable awards;
  const SpinTables tables(strips, awards);
  r.tableMs = msSince(t0);

  t0 = std::chrono::steady_clock::now();
  r.exact = enumerate(tables);
  r.enumerationMs = msSince(t0);

  t0 = std::chrono::steady_clock::now();
  const slotmath::ScatterAward four = slotmath::scatterAward(4), five = slotmath::scatterAward(5);
  // Index 0 is four scatters and index 1 is five; the loops over t here and in the printers count
  // on this order.
  const AwardChance chances[2] = {{four, r.exact.awardProbability(four.spins, four.multiplier)},
                                  {five, r.exact.awardProbability(five.spins, five.multiplier)}};
  r.feature = featureValue(chances);
  r.featureMs = msSince(t0);

  const double base = r.exact.baseReturn();
  r.featureReturn = 0;
  // A free spin is worth the base return times its multiplier: trigger probability 0.01, base 0.6
  // and multiplier sum 30 add 0.18.
  for (int t = 0; t < 2; ++t) r.featureReturn += r.feature.triggerProbability[t] * base * r.feature.multiplierSum[t];
  r.totalReturn = base + r.featureReturn;
  // Takes the last entry as the largest win, so the distribution has to be in ascending order.
  r.maxLinePays = r.exact.distribution.empty() ? 0 : r.exact.distribution.back().first;
  r.buckets = makeBuckets(r.exact);

  r.allAwardsPass = true;
  for (int s = 0; s < slotmath::kSymbolCount; ++s)
    for (const slotmath::PayEntry& e : slotmath::payEntries(s)) {
      AwardOdds a;
      const int code = slotmath::awardCode(s, e.count);
      a.name = std::to_string(e.count) + " x symbol " + std::to_string(s);
      a.symbol = s;
      a.count = e.count;
      a.pay = e.pay;
      a.spinProbability = r.exact.probability(r.exact.awardReach[code]);
      a.lineProbability = r.exact.lineAwardProbability[code];
      a.returnShare = a.lineProbability * e.pay;  // 20 lines, 20 coins staked
      // Testing for 0 first makes an unreachable award fail without a division. A probability of
      // 5e-9 is 1 in 200 million and fails as well.
      a.passes = a.spinProbability > 0 && 1.0 / a.spinProbability <= kRarestAllowedOdds;
      r.allAwardsPass = r.allAwardsPass && a.passes;
      r.awards.push_back(a);
    }
  for (int t = 0; t < 2; ++t) {
    AwardOdds a;
    const slotmath::ScatterAward w = r.feature.awards[t];
    a.name = std::to_string(t == 0 ? 4 : 5) + " scatters: " + std::to_string(w.spins) + " free spins x" +
             std::to_string(w.multiplier);
    a.count = t == 0 ? 4 : 5;
    a.spinProbability = r.feature.triggerProbability[t];
    a.passes = a.spinProbability > 0 && 1.0 / a.spinProbability <= kRarestAllowedOdds;
    r.allAwardsPass = r.allAwardsPass && a.passes;
    r.awards.push_back(a);
  }

  if (monteCarlo.rounds > 0) {
    r.hasMonteCarlo = true;
    r.monteCarloSeed = monteCarlo.seed;
    r.monteCarloDraws = monteCarlo.draws;
    r.monteCarlo = runMonteCarlo(tables, monteCarlo);
    // A 95% interval misses the true value in about one run of twenty, so a single false is no
    // proof of an error.
    r.intervalHoldsExact = std::fabs(r.monteCarlo.totalReturn() - r.totalReturn) <= r.monteCarlo.ciHalfWidth();
  }
  return r;
}

}  // namespace mathreport

// Plain-text layout of the report.
#include "ReportText.h"

#include <cmath>

namespace mathreport {
namespace {

// Returns and probabilities are held as fractions, so 0.95 prints as 95.
double pct(double x) { return 100.0 * x; }

}  // namespace

// Prints the figures makeReport has stored and derives only simple ratios from them. The Monte
// Carlo and strip spread sections appear only when their flags are set; the free-spin tables read
// entries 0 and 1 as four and five scatters.
void printText(const Report& r, std::FILE* o) {
  const ExactFigures& e = r.exact;
  std::fprintf(o, "Quenvar slot math report\n========================\n\n");
  std::fprintf(o, "Strips (%s), reel 1 to 5, strip order:\n", r.stripSource.c_str());
  for (int reel = 0; reel < kReelCount; ++reel) {
    std::fprintf(o, "  reel %d:", reel + 1);
    for (int id : r.strips[reel]) std::fprintf(o, " %2d", id);
    std::fprintf(o, "\n");
  }
  std::fprintf(o, "Stake: 20 lines x bet; every figure below is per coin staked (bet 1 = 20 coins).\n\n");

  std::fprintf(o, "Base game, exact over all %llu stop combinations\n", static_cast<unsigned long long>(e.combinations));
  std::fprintf(o, "  return (line wins)          %9.5f %%\n", pct(e.baseReturn()));
  std::fprintf(o, "  hit frequency               %9.5f %%   (%s)\n", pct(e.hitFrequency()), oddsText(e.hitFrequency()).c_str());
  std::fprintf(o, "  standard deviation of win   %9.5f x stake\n", e.winStdDev());
  // The divisor is the stake of 20 coins, written as a double to keep fractions: 30 per coin of
  // line bet prints as 1.50 x stake.
  std::fprintf(o, "  largest spin win            %9.2f x stake (%d per coin of line bet)\n", r.maxLinePays / 20.0, r.maxLinePays);
  // Seven decimals instead of five, so that a rare event does not print as zero; the odds beside
  // it stay readable at any size.
  std::fprintf(o, "  Big Win (a line of 5 wilds) %11.7f %%   (%s)\n", pct(e.probability(e.bigWins)), oddsText(e.probability(e.bigWins)).c_str());
  std::fprintf(o, "  Big Win with free spins     %11.7f %%   (%s)\n", pct(e.probability(e.bigWinsWithFreeSpins)),
               oddsText(e.probability(e.bigWinsWithFreeSpins)).c_str());
  for (int t = 0; t < 2; ++t) {
    const auto a = r.feature.awards[t];
    std::fprintf(o, "  %d scatters: %2d spins x%d     %9.5f %%   (%s)\n", t == 0 ? 4 : 5, a.spins, a.multiplier,
                 pct(r.feature.triggerProbability[t]), oddsText(r.feature.triggerProbability[t]).c_str());
  }
  std::fprintf(o, "\nReturn by symbol and count (line probability on one line; 20 lines)\n");
  std::fprintf(o, "  %-7s %5s %6s %14s %14s %11s\n", "symbol", "count", "pay", "per line", "per spin", "return %");
  double sum = 0;
  for (const AwardOdds& a : r.awards) {
    // Free-spin awards sit in the same list with symbol -1. They have no line probability or pay,
    // so they are left out of this table and its total.
    if (a.symbol < 0) continue;
    sum += a.returnShare;
    std::fprintf(o, "  %-7d %5d %6d %14s %14s %11.5f\n", a.symbol, a.count, a.pay, oddsText(a.lineProbability).c_str(),
                 oddsText(a.spinProbability).c_str(), pct(a.returnShare));
  }
  // The empty strings fill the unused columns, which keeps the total under the return column.
  std::fprintf(o, "  %-7s %5s %6s %14s %14s %11.5f\n", "total", "", "", "", "", pct(sum));

  std::fprintf(o, "\nDistribution of the spin's win (base game)\n");
  std::fprintf(o, "  %-14s %12s %14s %11s\n", "win", "probability", "odds", "return %");
  for (const WinBucket& b : r.buckets)
    std::fprintf(o, "  %-14s %11.5f%% %14s %11.5f\n", b.label.c_str(), pct(b.probability), oddsText(b.probability).c_str(),
                 pct(b.returnShare));
  std::fprintf(o, "  (%zu distinct win amounts; --json lists them all)\n", e.distribution.size());

  std::fprintf(o, "\nFree spins, exact (multiplier sequence and retriggers as played)\n");
  std::fprintf(o, "  %-24s %12s %12s %14s %16s\n", "award", "free spins", "mult. sum", "mean mult.", "value x stake");
  for (int t = 0; t < 2; ++t) {
    const auto a = r.feature.awards[t];
    char name[64];
    std::snprintf(name, sizeof name, "%d spins x%d", a.spins, a.multiplier);
    // The mean multiplier is the multiplier sum over the expected free spins: 30 over 12 spins
    // gives 2.5. The last column is the worth of one trigger in stakes, before its probability is
    // applied.
    std::fprintf(o, "  %-24s %12.6f %12.6f %14.6f %16.6f\n", name, r.feature.spins[t], r.feature.multiplierSum[t],
                 r.feature.multiplierSum[t] / r.feature.spins[t], e.baseReturn() * r.feature.multiplierSum[t]);
  }
  std::fprintf(o, "  return from free spins      %9.5f %%\n", pct(r.featureReturn));
  std::fprintf(o, "  total return                %9.5f %%\n", pct(r.totalReturn));

  if (r.hasMonteCarlo) {
    const MonteCarloResult& m = r.monteCarlo;
    std::fprintf(o, "\nMonte Carlo of the game loop: %llu paid spins, seed %llu, %d threads\n",
                 static_cast<unsigned long long>(m.rounds), static_cast<unsigned long long>(r.monteCarloSeed), m.threads);
    // Named only when not the default, so that a default report reads as it always has.
    if (r.monteCarloDraws == SpinDraws::Game)
      std::fprintf(o, "  draws                       the game's: five 32-bit draws modulo 12 per spin\n");
    // The half width and both ends are in percent, like the return itself: 95 +- 0.5 gives [94.5,
    // 95.5].
    std::fprintf(o, "  total return                %9.5f %% +- %.5f %% (95%%)  [%.5f, %.5f]\n", pct(m.totalReturn()),
                 pct(m.ciHalfWidth()), pct(m.totalReturn() - m.ciHalfWidth()), pct(m.totalReturn() + m.ciHalfWidth()));
    std::fprintf(o, "  exact total return inside    %s\n", r.intervalHoldsExact ? "yes" : "NO");
    std::fprintf(o, "  base return                 %9.5f %%\n", pct(m.baseReturn()));
    // Hits are counted on paid spins only, so the divisor is the rounds and not all evaluations.
    // The cast prevents an integer division, which would give 0 for any share below 1.
    std::fprintf(o, "  hit frequency               %9.5f %%\n", pct(static_cast<double>(m.hits) / m.rounds));
    // Free spins per trigger include those won by retriggers, so the figure can exceed the spins
    // first awarded. Without a trigger the odds read "never" and the average is 0.
    std::fprintf(o, "  free-spin triggers          %s, %.4f free spins each, %llu retriggers\n",
                 oddsText(static_cast<double>(m.triggers) / m.rounds).c_str(),
                 m.triggers ? static_cast<double>(m.freeSpins) / m.triggers : 0.0, static_cast<unsigned long long>(m.retriggers));
    std::fprintf(o, "  standard deviation of round  %8.5f x stake\n", m.roundStdDev());
  }

  if (r.hasStripSpread) {
    const StripSpread& s = r.stripSpread;
    // The seeds are consecutive and the last one is inclusive, hence the - 1: 100 samples from
    // seed 1 end at seed 100.
    std::fprintf(o, "\nOver %d strip sets of the game's shuffle (strip seeds %llu to %llu), exact each\n", s.samples,
                 static_cast<unsigned long long>(s.firstSeed), static_cast<unsigned long long>(s.firstSeed + s.samples - 1));
    std::fprintf(o, "  %-26s %12s %12s %12s\n", "", "min", "mean", "max");
    // The scale turns fractions into percent; the standard deviation is already in stakes and
    // takes 1.
    auto row = [&](const char* name, const Spread& v, double scale) {
      std::fprintf(o, "  %-26s %12.6f %12.6f %12.6f\n", name, v.min * scale, v.mean * scale, v.max * scale);
    };
    row("base return %", s.baseReturn, 100);
    row("total return %", s.totalReturn, 100);
    row("hit frequency %", s.hitFrequency, 100);
    row("std. deviation x stake", s.winStdDev, 1);
    row("Big Win with free spins %", s.bigWinWithFreeSpins, 100);
  }

  std::fprintf(o, "\nEvery advertised award reachable, none rarer than 1 in 100 million spins: %s\n",
               r.allAwardsPass ? "PASS" : "FAIL");
  // Free-spin awards are listed whether they pass or not, line awards only when they fail, so a
  // passing report stays short.
  for (const AwardOdds& a : r.awards)
    if (!a.passes || a.symbol < 0)
      std::fprintf(o, "  %-32s %16s  %s\n", a.name.c_str(), oddsText(a.spinProbability).c_str(), a.passes ? "ok" : "FAIL");
  // Awards with probability 0 are skipped, as they would otherwise win the comparison and print as
  // "never". On a tie the first in the list stays, and with no reachable award the line is left
  // out.
  const AwardOdds* rarest = nullptr;
  for (const AwardOdds& a : r.awards)
    if (a.spinProbability > 0 && (!rarest || a.spinProbability < rarest->spinProbability)) rarest = &a;
  if (rarest) std::fprintf(o, "  rarest: %s, %s spins\n", rarest->name.c_str(), oddsText(rarest->spinProbability).c_str());

  std::fprintf(o, "\nSpeed\n");
  std::fprintf(o, "  award table and reel tables %8.2f ms\n", r.tableMs);
  std::fprintf(o, "  exact enumeration           %8.2f ms\n", r.enumerationMs);
  std::fprintf(o, "  free-spin value             %8.2f ms\n", r.featureMs);
  // The rate covers paid and free spins: 40 million evaluations in 2 s on 8 threads print as 20.0
  // M per second and 2.5 M per thread. Without a measured time the line is dropped.
  if (r.hasMonteCarlo && r.monteCarlo.seconds > 0) {
    const MonteCarloResult& m = r.monteCarlo;
    const double rate = m.evaluations() / m.seconds;
    std::fprintf(o, "  Monte Carlo                 %8.2f s, %.1f M spin evaluations/s (%.1f M per thread)\n", m.seconds,
                 rate / 1e6, rate / 1e6 / m.threads);
  }
}

}  // namespace mathreport

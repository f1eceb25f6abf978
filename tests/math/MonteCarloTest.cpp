// The seeded Monte Carlo: bit-for-bit reproducible, and in agreement with the exact figures.
#include <gtest/gtest.h>

#include <cmath>

#include "Enumeration.h"
#include "FeatureValue.h"
#include "MonteCarlo.h"
#include "StripArgs.h"
#include "slotmath/LineAwardTable.h"

using namespace mathreport;

namespace {

const slotmath::LineAwardTable& awards() {
  static const slotmath::LineAwardTable table;
  return table;
}

MonteCarloResult run(const SpinTables& t, std::uint64_t rounds, std::uint64_t seed, int threads) {
  MonteCarloOptions o;
  o.rounds = rounds;
  o.seed = seed;
  o.threads = threads;
  return runMonteCarlo(t, o);
}

void expectSame(const MonteCarloResult& a, const MonteCarloResult& b) {
  EXPECT_EQ(a.rounds, b.rounds);
  EXPECT_EQ(a.freeSpins, b.freeSpins);
  EXPECT_EQ(a.triggers, b.triggers);
  EXPECT_EQ(a.retriggers, b.retriggers);
  EXPECT_EQ(a.hits, b.hits);
  EXPECT_EQ(a.bigWins, b.bigWins);
  EXPECT_EQ(a.baseWin, b.baseWin);
  EXPECT_EQ(a.freeSpinWin, b.freeSpinWin);
  EXPECT_TRUE(a.sumRoundWinSq == b.sumRoundWinSq);
}

}  // namespace

TEST(MonteCarlo, SeededRunsAreReproducibleForAnyThreadCount) {
  const SpinTables t(gameStrips(1), awards());
  // 150,000 rounds: three chunks, the last one partial.
  const MonteCarloResult one = run(t, 150'000, 9, 1);
  expectSame(one, run(t, 150'000, 9, 1));
  expectSame(one, run(t, 150'000, 9, 3));
  EXPECT_EQ(one.rounds, 150'000u);
  EXPECT_GT(one.triggers, 0u);
  const MonteCarloResult other = run(t, 150'000, 10, 2);
  EXPECT_NE(one.baseWin, other.baseWin);
}

// The default draws' figures are the report's: these counts are what the tool printed for
// seed 1 before the game's draws were added beside them, and stay so to the last digit.
TEST(MonteCarlo, DefaultDrawsKeepTheReportsFigures) {
  const SpinTables t(gameStrips(1), awards());
  const MonteCarloResult m = run(t, 150'000, 1, 3);
  EXPECT_EQ(m.baseWin, 46767515u);
  EXPECT_EQ(m.freeSpinWin, 9090929u);
  EXPECT_EQ(m.freeSpins, 13560u);
  EXPECT_EQ(m.triggers, 2346u);
  EXPECT_EQ(m.retriggers, 208u);
  EXPECT_EQ(m.hits, 147701u);
  EXPECT_EQ(m.bigWins, 17u);
}

TEST(MonteCarlo, AgreesWithTheExactFigures) {
  const SpinTables t(gameStrips(3), awards());
  const ExactFigures f = enumerate(t);
  const AwardChance chances[2] = {{{5, 2}, f.awardProbability(5, 2)}, {{10, 3}, f.awardProbability(10, 3)}};
  const FeatureValue fv = featureValue(chances);
  const double base = f.baseReturn();
  const double total = base * (1 + chances[0].probability * fv.multiplierSum[0] + chances[1].probability * fv.multiplierSum[1]);
  const double triggerP = chances[0].probability + chances[1].probability;

  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const MonteCarloResult m = run(t, 400'000, seed, 2);
    const double n = static_cast<double>(m.rounds);
    const double se = m.roundStdDev() / std::sqrt(n);
    EXPECT_NEAR(m.ciHalfWidth(), 1.959963984540054 * se, 1e-12);
    // Four standard errors: a systematic fault in the game loop shows, chance almost never.
    EXPECT_LT(std::fabs(m.totalReturn() - total), 4 * se) << m.totalReturn() << " vs " << total;
    const double hitSe = std::sqrt(f.hitFrequency() * (1 - f.hitFrequency()) / n);
    EXPECT_LT(std::fabs(m.hits / n - f.hitFrequency()), 4 * hitSe);
    const double trigSe = std::sqrt(triggerP * (1 - triggerP) / n);
    EXPECT_LT(std::fabs(m.triggers / n - triggerP), 4 * trigSe);
    const double spinsPerTrigger = (chances[0].probability * fv.spins[0] + chances[1].probability * fv.spins[1]) / triggerP;
    EXPECT_NEAR(static_cast<double>(m.freeSpins) / m.triggers, spinsPerTrigger, 0.15);
  }
}

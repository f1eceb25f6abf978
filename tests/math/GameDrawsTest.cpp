// The Monte Carlo's game draws: the game generator gives the standard library's mt19937
// values on both vector paths, the draws stop the reels where the game's reels stop, and a
// run on them keeps the game's order of rounds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "GameDraws.h"
#include "GameGenerator.h"
#include "MonteCarlo.h"
#include "StripArgs.h"
#include "slotmath/FreeSpins.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/VectorPath.h"

using namespace mathreport;

namespace {

std::vector<slotmath::VectorPath> everyPath() {
  std::vector<slotmath::VectorPath> paths = {slotmath::VectorPath::Plain};
  if (slotmath::bestVectorPath() != slotmath::VectorPath::Plain) paths.push_back(slotmath::bestVectorPath());
  return paths;
}

struct PathGuard {
  ~PathGuard() { slotmath::setVectorPath(slotmath::bestVectorPath()); }
};

}  // namespace

// Three refills and then some, from plain seeds and from seed sequences (the later chunks').
TEST(GameDraws, GeneratorGivesTheStandardMersenneTwistersValues) {
  PathGuard guard;
  for (slotmath::VectorPath path : everyPath()) {
    slotmath::setVectorPath(path);
    SCOPED_TRACE(slotmath::vectorPathName(path));
    for (std::uint32_t seed : {0u, 1u, 5489u, 20240611u, 0xFFFFFFFFu}) {
      std::mt19937 reference(seed);
      GameGenerator mine(seed);
      for (int i = 0; i < 3 * 624 + 17; ++i) ASSERT_EQ(mine(), reference()) << "seed " << seed << " draw " << i;
    }
    for (std::uint32_t stream : {1u, 2u, 977u}) {
      std::seed_seq a{7u, stream, 0u}, b{7u, stream, 0u};
      std::mt19937 reference(a);
      GameGenerator mine(b);
      for (int i = 0; i < 2 * 624 + 5; ++i) ASSERT_EQ(mine(), reference()) << "stream " << stream << " draw " << i;
    }
  }
}

// Chunk 0 is the generator seeded as the game seeds it; five draws a spin, reel 1 first,
// each reel at rest one entry before its target draw mod 12 (target 0: entry 11).
TEST(GameDraws, FiveDrawsModuloTwelveStopTheReelsAsTheGameDoes) {
  std::mt19937 reference(20240611u);
  GameDraws draws(20240611u, 0);
  int wrapped = 0;
  for (int spin = 0; spin < 1000; ++spin) {
    slotmath::Stops expected;
    for (int& s : expected) {
      const int target = static_cast<int>(static_cast<std::uint32_t>(reference()) % 12);
      s = target == 0 ? 11 : target - 1;
      wrapped += target == 0;
    }
    ASSERT_EQ(draws.nextStops(), expected) << "spin " << spin;
  }
  EXPECT_GT(wrapped, 0);
  // Later chunks have sequences of their own.
  GameDraws first(3, 0), second(3, 1), third(3, 2);
  EXPECT_NE(first.nextStops(), second.nextStops());
  EXPECT_NE(second.nextStops(), third.nextStops());
}

// One chunk of a run on the game's draws against the game loop written out plainly on the
// standard library's generator: a paid spin, its free spins (multiplier fixed as each one
// starts, retriggers queued), the next paid spin.
TEST(GameDraws, MonteCarloPlaysRoundsInTheGamesOrder) {
  static const slotmath::LineAwardTable awards;
  const SpinTables t(gameStrips(2), awards);
  constexpr std::uint64_t kRounds = 60'000;  // within the first chunk
  for (std::uint32_t seed : {4u, 20240611u}) {
    SCOPED_TRACE(seed);
    std::mt19937 g(seed);
    auto spin = [&] {
      slotmath::Stops stops;
      for (int& s : stops) {
        const int target = static_cast<int>(static_cast<std::uint32_t>(g()) % 12);
        s = target == 0 ? 11 : target - 1;
      }
      return t.spins().evaluate(stops);
    };
    MonteCarloResult expected;
    for (std::uint64_t r = 0; r < kRounds; ++r) {
      const slotmath::SpinSummary paid = spin();
      std::uint64_t win = static_cast<std::uint64_t>(paid.linePays);
      expected.baseWin += win;
      expected.hits += paid.linePays > 0;
      expected.bigWins += paid.bigWin;
      slotmath::FreeSpinQueue queue;
      if (slotmath::scatterAward(paid.scatters).awarded()) {
        ++expected.triggers;
        queue.add(slotmath::scatterAward(paid.scatters));
      }
      while (!queue.empty()) {
        const int multiplier = queue.spend().multiplier;
        const slotmath::SpinSummary free = spin();
        ++expected.freeSpins;
        expected.freeSpinWin += static_cast<std::uint64_t>(free.linePays) * multiplier;
        win += static_cast<std::uint64_t>(free.linePays) * multiplier;
        expected.bigWins += free.bigWin;
        if (slotmath::scatterAward(free.scatters).awarded()) {
          ++expected.retriggers;
          queue.add(slotmath::scatterAward(free.scatters));
        }
      }
      expected.sumRoundWinSq += static_cast<unsigned __int128>(win) * win;
    }
    MonteCarloOptions o;
    o.rounds = kRounds;
    o.seed = seed;
    o.draws = SpinDraws::Game;
    o.threads = 1;
    const MonteCarloResult got = runMonteCarlo(t, o);
    EXPECT_EQ(got.baseWin, expected.baseWin);
    EXPECT_EQ(got.freeSpinWin, expected.freeSpinWin);
    EXPECT_EQ(got.freeSpins, expected.freeSpins);
    EXPECT_EQ(got.triggers, expected.triggers);
    EXPECT_EQ(got.retriggers, expected.retriggers);
    EXPECT_EQ(got.hits, expected.hits);
    EXPECT_EQ(got.bigWins, expected.bigWins);
    EXPECT_TRUE(got.sumRoundWinSq == expected.sumRoundWinSq);
    EXPECT_GT(expected.retriggers, 0u);
  }
}

// On the game's draws a run reproduces itself for any thread count and differs from the
// default draws' run; both stay near each other (same game, other draws).
TEST(GameDraws, MonteCarloOnTheGamesDrawsIsReproducible) {
  static const slotmath::LineAwardTable awards;
  const SpinTables t(gameStrips(1), awards);
  MonteCarloOptions o;
  o.rounds = 150'000;
  o.seed = 9;
  o.draws = SpinDraws::Game;
  o.threads = 1;
  const MonteCarloResult one = runMonteCarlo(t, o);
  o.threads = 3;
  const MonteCarloResult three = runMonteCarlo(t, o);
  EXPECT_EQ(one.baseWin, three.baseWin);
  EXPECT_EQ(one.freeSpinWin, three.freeSpinWin);
  EXPECT_EQ(one.freeSpins, three.freeSpins);
  EXPECT_TRUE(one.sumRoundWinSq == three.sumRoundWinSq);
  EXPECT_GT(one.triggers, 0u);
  o.draws = SpinDraws::Combination;
  const MonteCarloResult combined = runMonteCarlo(t, o);
  EXPECT_NE(one.baseWin, combined.baseWin);
  // Four standard errors of the difference of two independent runs.
  EXPECT_LT(std::fabs(one.totalReturn() - combined.totalReturn()),
            4 * std::hypot(one.ciHalfWidth(), combined.ciHalfWidth()) / 1.959963984540054);
}

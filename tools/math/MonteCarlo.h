// Seeded Monte Carlo of the whole game loop: each round is one paid spin and every free spin
// it leads to (multiplier sequence and retriggers as the game plays them).
#pragma once

#include <cstdint>
#include <functional>

#include "SpinDraws.h"
#include "SpinTables.h"

namespace mathreport {

struct MonteCarloOptions {
  std::uint64_t rounds = 10'000'000;  // paid spins
  // With the game's draws the seed is the game generator's: 32 bits (taken modulo 2^32).
  std::uint64_t seed = 1;
  SpinDraws draws = SpinDraws::Combination;
  int threads = 0;                    // 0: every core
  // Called from the calling thread about ten times a second with the rounds done so far.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct MonteCarloResult {
  std::uint64_t rounds = 0;
  std::uint64_t freeSpins = 0;
  std::uint64_t triggers = 0;        // paid spins that won free spins
  std::uint64_t retriggers = 0;      // free spins that won free spins
  std::uint64_t hits = 0;            // paid spins whose own line win is above 0
  std::uint64_t bigWins = 0;         // over all spins
  std::uint64_t baseWin = 0;         // coins per coin of line bet
  std::uint64_t freeSpinWin = 0;
  unsigned __int128 sumRoundWinSq = 0;
  int threads = 0;
  double seconds = 0;

  // Adds another run's counts (not its thread count or time).
  void add(const MonteCarloResult& other);
  std::uint64_t evaluations() const { return rounds + freeSpins; }
  double totalReturn() const;        // per coin staked
  double baseReturn() const;
  double roundStdDev() const;        // of one round's win per coin staked
  double ciHalfWidth() const;        // 95% interval of totalReturn
};

// Results are the same for any thread count: rounds are cut into fixed chunks, each with its
// own random stream, and every sum is an integer.
MonteCarloResult runMonteCarlo(const SpinTables& tables, const MonteCarloOptions& options);

}  // namespace mathreport

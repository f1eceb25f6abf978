// Exact base-game figures: every one of the 12^5 stop combinations, each equally likely.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "SpinTables.h"

namespace mathreport {

inline constexpr int kCombinations = 12 * 12 * 12 * 12 * 12;
inline constexpr int kMaxScatters = kReelCount * 3;

struct ExactFigures {
  std::uint64_t combinations = 0;
  std::uint64_t sumLinePays = 0;     // over all combinations, per coin of line bet
  std::uint64_t sumLinePaysSq = 0;
  std::vector<std::pair<int, std::uint64_t>> distribution;  // (line pays, combinations), ascending
  std::array<std::uint64_t, kMaxScatters + 1> scatterCounts{};  // combinations per scatter count
  std::uint64_t bigWins = 0;
  std::uint64_t bigWinsWithFreeSpins = 0;
  // Combinations on which at least one line pays the award code (slotmath::awardCode).
  std::array<std::uint64_t, slotmath::kAwardCodeCount> awardReach{};
  // Probability that one given line pays the award code (each line reads each reel's symbols
  // with the reel's own frequencies, independently of the other reels); 0 for code 0.
  std::array<double, slotmath::kAwardCodeCount> lineAwardProbability{};

  double probability(std::uint64_t n) const { return static_cast<double>(n) / combinations; }
  double baseReturn() const;       // line pays per coin staked (20 coins of line bet per spin)
  double hitFrequency() const;     // share of spins that pay
  double winStdDev() const;        // standard deviation of the spin's win per coin staked
  double meanLinePays() const { return static_cast<double>(sumLinePays) / combinations; }
  // Probability per spin of each free-spin award (by the game's award table).
  double awardProbability(int spins, int multiplier) const;
};

ExactFigures enumerate(const SpinTables& tables);

}  // namespace mathreport

// Every spin of one set of strips precomputed: the five stops (12^5 = 248,832 combinations)
// index one 32-bit record holding the spin's total line pay, its Big Win flag and its scatter
// count, so that evaluating a spin is one lookup. The records are built from the line-by-line
// evaluation (`evaluateLine` through the line award table) when the strips are set; the game
// screen, the exact enumeration and the Monte Carlo all read them. The per-line detail (which
// line paid, which positions to highlight) stays with `evaluateSpin`.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "slotmath/LineAwardTable.h"
#include "slotmath/Lines.h"

namespace slotmath {

inline constexpr int kStopCombinationCount = 12 * 12 * 12 * 12 * 12;  // 248,832

// A stop combination as one number: reel 1's stop is the most significant base-12 digit.
inline constexpr std::uint32_t stopCombination(const Stops& stops) {
  return static_cast<std::uint32_t>((((stops[0] * 12 + stops[1]) * 12 + stops[2]) * 12 + stops[3]) * 12 + stops[4]);
}

// The whole result of a spin that the win and the free-spin award depend on.
struct SpinSummary {
  int linePays = 0;     // coins per coin of line bet, multiplier 1
  int scatters = 0;     // scatters in the window
  bool bigWin = false;  // a line paid the Big Win
};

// Combinations on which at least one line pays each award code (for the math report).
using AwardReach = std::array<std::uint64_t, kAwardCodeCount>;

class SpinTable {
 public:
  // Record layout: bits 0-16 the line pays (at most 20 x 5000 = 100,000), bit 17 the Big
  // Win, bits 18-21 the scatter count (0 to 15).
  static constexpr int kBigWinBit = 17;
  static constexpr int kScatterShift = 18;
  static constexpr std::uint32_t kLinePaysMask = (1u << kBigWinBit) - 1;

  // Built from the process's shared line award table.
  explicit SpinTable(const Strips& strips);
  // Built from the given award table; fills `reach` too when it is not null.
  SpinTable(const Strips& strips, const LineAwardTable& awards, AwardReach* reach = nullptr);

  const Strips& strips() const { return strips_; }
  const std::uint32_t* records() const { return records_.data(); }
  std::uint32_t record(std::uint32_t combination) const { return records_[combination]; }

  static int linePays(std::uint32_t record) { return static_cast<int>(record & kLinePaysMask); }
  static bool bigWin(std::uint32_t record) { return (record >> kBigWinBit) & 1u; }
  static int scatters(std::uint32_t record) { return static_cast<int>(record >> kScatterShift); }

  SpinSummary evaluate(std::uint32_t combination) const {
    const std::uint32_t r = records_[combination];
    return {linePays(r), scatters(r), bigWin(r)};
  }
  // Stops outside 0 to 11 are wrapped onto the strip, as the reels show them.
  SpinSummary evaluate(const Stops& stops) const;

 private:
  Strips strips_;
  std::vector<std::uint32_t> records_;
};

// The line award table every game screen shares (built on first use, about a millisecond).
const LineAwardTable& sharedLineAwards();

}  // namespace slotmath

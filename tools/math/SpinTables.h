// A set of strips prepared for the math report: the game's spin table (every stop
// combination's line pays, Big Win flag and scatter count, built from the game's own line
// evaluation) and, from the same build, which awards each combination reaches.
#pragma once

#include <cstdint>

#include "slotmath/LineAwardTable.h"
#include "slotmath/Lines.h"
#include "slotmath/Scatter.h"
#include "slotmath/SpinTable.h"

namespace mathreport {

using slotmath::kLineCount;
using slotmath::kReelCount;
using slotmath::kStripLength;

using FastSpin = slotmath::SpinSummary;

class SpinTables {
 public:
  SpinTables(const slotmath::Strips& strips, const slotmath::LineAwardTable& awards)
      : awards_(awards), spins_(strips, awards, &reach_) {}

  const slotmath::Strips& strips() const { return spins_.strips(); }
  const slotmath::LineAwardTable& awards() const { return awards_; }
  const slotmath::SpinTable& spins() const { return spins_; }
  // Combinations on which at least one line pays each award code.
  const slotmath::AwardReach& awardReach() const { return reach_; }

  static std::uint32_t combination(const slotmath::Stops& stops) { return slotmath::stopCombination(stops); }
  // A uniform combination from one 64-bit draw (draw x 12^5 / 2^64; bias below 2^-45), the
  // same as five stops drawn one by one.
  static std::uint32_t combinationFromDraw(std::uint64_t draw) {
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(draw) * kCombinationCount) >> 64);
  }
  static constexpr std::uint32_t kCombinationCount = slotmath::kStopCombinationCount;

  FastSpin evaluate(const slotmath::Stops& stops) const { return spins_.evaluate(stops); }
  FastSpin evaluate(std::uint32_t combination) const { return spins_.evaluate(combination); }

 private:
  const slotmath::LineAwardTable& awards_;
  slotmath::AwardReach reach_{};
  slotmath::SpinTable spins_;
};

}  // namespace mathreport

// The report's default spin draws: one 64-bit draw per spin, mapped onto the 12^5 stop
// combinations (SpinTables::combinationFromDraw).
#pragma once

#include <cstdint>

#include "Random.h"
#include "SpinTables.h"

namespace mathreport {

class CombinationDraws {
 public:
  // `stream` picks the Monte Carlo chunk's own sequence.
  CombinationDraws(std::uint64_t seed, std::uint64_t stream) : random_(seed, stream) {}

  std::uint32_t nextCombination() { return SpinTables::combinationFromDraw(random_()); }

 private:
  Random64 random_;
};

}  // namespace mathreport

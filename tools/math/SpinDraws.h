// Which random draws the Monte Carlo's spins take.
#pragma once

#include <optional>
#include <string_view>

namespace mathreport {

enum class SpinDraws {
  // One 64-bit draw per spin picks the stop combination (the report's default; paid spins
  // are drawn two at a time, each pair's free spins after them).
  Combination,
  // The game's own: five 32-bit draws of the game's generator per spin, reel 1 to 5, each
  // taken modulo 12 as the reels take theirs; every round played as the game plays it (a
  // paid spin, then its free spins, then the next paid spin).
  Game,
};

const char* spinDrawsName(SpinDraws draws);  // "combination", "game"
std::optional<SpinDraws> parseSpinDraws(std::string_view name);

}  // namespace mathreport

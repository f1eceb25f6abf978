/*
 * Turns the choice of draws into its name and back; parsing is case-sensitive and gives nullopt
 * for other names.
 */
#include "SpinDraws.h"

namespace mathreport {

const char* spinDrawsName(SpinDraws draws) { return draws == SpinDraws::Game ? "game" : "combination"; }

std::optional<SpinDraws> parseSpinDraws(std::string_view name) {
  if (name == "combination") return SpinDraws::Combination;
  if (name == "game") return SpinDraws::Game;
  return std::nullopt;
}

}  // namespace mathreport

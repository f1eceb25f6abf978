// Strips for the report: the game's own shuffle from a seed, or strips given as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "slotmath/Lines.h"

namespace mathreport {

// The game's shuffle fed by a seeded 32-bit source, reel 1 to 5.
slotmath::Strips gameStrips(std::uint64_t seed);

// "unshuffled", or five strips separated by '/', each twelve symbol ids separated by commas:
// "0,1,2,...,11/...". Each id must be 0 to 11. On failure returns nothing and sets `error`.
std::optional<slotmath::Strips> parseStrips(const std::string& text, std::string& error);

}  // namespace mathreport

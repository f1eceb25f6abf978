// Strip sources of the report.
#include "StripArgs.h"

#include <cstdlib>

#include "Random.h"
#include "slotmath/Strip.h"

namespace mathreport {

// Produces the report's strip sets, either by running the slot library's shuffle on a generator
// built from the caller's seed, or by one left-to-right pass over text that stops at the first bad
// id or separator.
slotmath::Strips gameStrips(std::uint64_t seed) {
  Random32 random(seed, 0xC0FFEE);
  return slotmath::shuffledStrips(random);
}

std::optional<slotmath::Strips> parseStrips(const std::string& text, std::string& error) {
  slotmath::Strips strips;
  if (text == "unshuffled") {
    for (slotmath::Strip& s : strips)
      for (int i = 0; i < slotmath::kStripLength; ++i) s[i] = i;
    return strips;
  }
  std::size_t pos = 0;
  for (int reel = 0; reel < slotmath::kReelCount; ++reel) {
    for (int i = 0; i < slotmath::kStripLength; ++i) {
      const char* begin = text.c_str() + pos;
      char* end = nullptr;
      const long v = std::strtol(begin, &end, 10);
      if (end == begin || v < 0 || v >= slotmath::kSymbolCount) {
        error = "reel " + std::to_string(reel + 1) + ", entry " + std::to_string(i + 1) + ": expected a symbol id 0 to 11";
        return std::nullopt;
      }
      strips[reel][i] = static_cast<int>(v);
      pos = static_cast<std::size_t>(end - text.c_str());
      // The character due after this entry. With 12 entries and 5 reels, entry 12 of reel 1 wants
      // '/', and entry 12 of reel 5 wants the closing NUL, so trailing text is refused.
      const char want = i + 1 < slotmath::kStripLength ? ',' : (reel + 1 < slotmath::kReelCount ? '/' : '\0');
      if (text.c_str()[pos] != want) {
        error = "reel " + std::to_string(reel + 1) + ": expected 12 ids separated by ',' and 5 reels separated by '/'";
        return std::nullopt;
      }
      if (want) ++pos;
    }
  }
  return strips;
}

}  // namespace mathreport

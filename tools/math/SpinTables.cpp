// Per-reel digit and scatter tables for one set of strips.
#include "SpinTables.h"

#include "slotmath/PayTable.h"
#include "slotmath/Symbols.h"

namespace mathreport {

SpinTables::SpinTables(const slotmath::Strips& strips, const slotmath::LineAwardTable& awards)
    : strips_(strips), awards_(awards), bigWinCode_(slotmath::awardCode(slotmath::kWildSymbol, 5)),
      bigWinPay_(slotmath::kBigWinPay) {
  for (int r = 0; r < kReelCount; ++r)
    for (int s = 0; s < kStripLength; ++s) {
      for (int l = 0; l < kLineCount; ++l) {
        const int sym = slotmath::symbolAt(strips[r], s, slotmath::lineRow(l, r));
        // Weighting the symbol by its reel lets entries of different reels be combined by plain
        // addition, as the pair tables below do for each line.
        digits_[r][s][l] = static_cast<std::uint32_t>(sym * slotmath::kDigitWeight[r]);
      }
      int n = 0;
      // Each comparison adds 0 or 1, so n is the number of scatters in the three rows at this
      // stop.
      for (int row : {slotmath::kRowMiddle, slotmath::kRowBottom, slotmath::kRowTop})
        n += slotmath::symbolAt(strips[r], s, row) == slotmath::kScatterSymbol;
      scatters_[r][s] = static_cast<std::uint8_t>(n);
    }
  for (int a = 0; a < kStripLength; ++a)
    for (int b = 0; b < kStripLength; ++b) {
      // The lower reel's stop is the high digit: with 12 stops, a = 3 and b = 5 give 41. Lookups
      // have to build the index the same way, and the per-reel tables must be filled first.
      const int p = a * kStripLength + b;
      for (int l = 0; l < kLineCount; ++l) {
        pair01_[p][l] = digits_[0][a][l] + digits_[1][b][l];
        pair23_[p][l] = digits_[2][a][l] + digits_[3][b][l];
      }
      scatters01_[p] = static_cast<std::uint8_t>(scatters_[0][a] + scatters_[1][b]);
      scatters23_[p] = static_cast<std::uint8_t>(scatters_[2][a] + scatters_[3][b]);
    }
}

}  // namespace mathreport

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
        digits_[r][s][l] = static_cast<std::uint32_t>(sym * slotmath::kDigitWeight[r]);
      }
      int n = 0;
      for (int row : {slotmath::kRowMiddle, slotmath::kRowBottom, slotmath::kRowTop})
        n += slotmath::symbolAt(strips[r], s, row) == slotmath::kScatterSymbol;
      scatters_[r][s] = static_cast<std::uint8_t>(n);
    }
}

}  // namespace mathreport

// Every line outcome precomputed: the award of each of the 12^5 five-symbol tuples, built
// from `evaluateLine`, for analysis tools that evaluate millions of spins.
#pragma once

#include <cstdint>
#include <vector>

#include "slotmath/Symbols.h"

namespace slotmath {

// Award codes: 0 for none, else 1 + 4 x symbol + (count - 2).
inline constexpr int kAwardCodeCount = 1 + kSymbolCount * 4;
inline constexpr int awardCode(int symbol, int count) { return 1 + symbol * 4 + (count - 2); }
inline constexpr int awardSymbol(int code) { return (code - 1) / 4; }
inline constexpr int awardCount(int code) { return (code - 1) % 4 + 2; }

inline constexpr int kTupleCount = 12 * 12 * 12 * 12 * 12;  // 248,832
// Tuple index: the reel-1 symbol is the most significant base-12 digit.
inline constexpr int tupleIndex(int s1, int s2, int s3, int s4, int s5) {
  return (((s1 * 12 + s2) * 12 + s3) * 12 + s4) * 12 + s5;
}
inline constexpr int kDigitWeight[kReelCount] = {12 * 12 * 12 * 12, 12 * 12 * 12, 12 * 12, 12, 1};

class LineAwardTable {
 public:
  LineAwardTable();  // evaluates all 248,832 tuples

  // Entries read as whole rows of twelve neighbours (one per reel-5 symbol) are padded to
  // this width, so a row's read never leaves the table.
  static constexpr int kRowWidth = 16;

  int code(int tuple) const { return codes_[tuple]; }
  const std::uint8_t* codes() const { return codes_.data(); }
  // Pay per tuple (the pay of its code), kTupleCount entries and the padding.
  const std::uint16_t* tuplePays() const { return tuplePays_.data(); }
  // Pay per award code (0 for code 0).
  const std::int32_t* pays() const { return pays_; }

 private:
  std::vector<std::uint8_t> codes_;
  std::vector<std::uint16_t> tuplePays_;
  std::int32_t pays_[64] = {};
};

}  // namespace slotmath

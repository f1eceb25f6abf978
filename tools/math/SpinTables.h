// A set of strips prepared for fast evaluation: each reel's stop adds its symbol's digit to
// every line's tuple index, and the tuple's award comes from the game's own line evaluation.
#pragma once

#include <cstdint>

#include "slotmath/LineAwardTable.h"
#include "slotmath/Lines.h"
#include "slotmath/Scatter.h"

namespace mathreport {

using slotmath::kLineCount;
using slotmath::kReelCount;
using slotmath::kStripLength;

struct FastSpin {
  int linePays;   // coins per coin of line bet, multiplier 1
  int scatters;
  bool bigWin;
};

class SpinTables {
 public:
  SpinTables(const slotmath::Strips& strips, const slotmath::LineAwardTable& awards);

  const slotmath::Strips& strips() const { return strips_; }
  const slotmath::LineAwardTable& awards() const { return awards_; }

  // Line tuple index digits of reel r stopped at s, one per line.
  const std::uint32_t* digits(int reel, int stop) const { return digits_[reel][stop]; }
  int scatters(int reel, int stop) const { return scatters_[reel][stop]; }
  int bigWinCode() const { return bigWinCode_; }

  // A stop combination as one number: reel 1's stop is the most significant base-12 digit.
  static std::uint32_t combination(const slotmath::Stops& stops) {
    return static_cast<std::uint32_t>(
        (((stops[0] * 12 + stops[1]) * 12 + stops[2]) * 12 + stops[3]) * 12 + stops[4]);
  }
  // A uniform combination from one 64-bit draw (draw x 12^5 / 2^64; bias below 2^-45), the
  // same as five stops drawn one by one.
  static std::uint32_t combinationFromDraw(std::uint64_t draw) {
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(draw) * kCombinationCount) >> 64);
  }
  static constexpr std::uint32_t kCombinationCount = 12 * 12 * 12 * 12 * 12;

  FastSpin evaluate(const slotmath::Stops& stops) const { return evaluate(combination(stops)); }

  // Reels 1-2 and 3-4 are read as pairs, so each line's tuple index takes three additions.
  FastSpin evaluate(std::uint32_t combination) const {
    const std::uint32_t p01 = combination / 1728, p23 = (combination / 12) % 144, s4 = combination % 12;
    const std::uint32_t* a = pair01_[p01];
    const std::uint32_t* b = pair23_[p23];
    const std::uint32_t* c = digits_[4][s4];
    std::uint32_t idx[kLineCount];
    for (int l = 0; l < kLineCount; ++l) idx[l] = a[l] + b[l] + c[l];
    const std::uint8_t* codes = awards_.codes();
    const std::int32_t* pays = awards_.pays();
    // Four running sums keep the additions off the critical path.
    int t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    for (int l = 0; l < kLineCount; l += 4) {
      t0 += pays[codes[idx[l]]];
      t1 += pays[codes[idx[l + 1]]];
      t2 += pays[codes[idx[l + 2]]];
      t3 += pays[codes[idx[l + 3]]];
    }
    const int total = t0 + t1 + t2 + t3;
    // Only a spin paying at least the Big Win's 5000 can hold one: look again only then.
    bool big = false;
    if (total >= bigWinPay_)
      for (int l = 0; l < kLineCount; ++l) big |= codes[idx[l]] == bigWinCode_;
    return {total, scatters01_[p01] + scatters23_[p23] + scatters_[4][s4], big};
  }

 private:
  slotmath::Strips strips_;
  const slotmath::LineAwardTable& awards_;
  alignas(64) std::uint32_t digits_[kReelCount][kStripLength][kLineCount];
  alignas(64) std::uint32_t pair01_[kStripLength * kStripLength][kLineCount];
  alignas(64) std::uint32_t pair23_[kStripLength * kStripLength][kLineCount];
  std::uint8_t scatters_[kReelCount][kStripLength];
  std::uint8_t scatters01_[kStripLength * kStripLength];
  std::uint8_t scatters23_[kStripLength * kStripLength];
  int bigWinCode_;
  int bigWinPay_;
};

}  // namespace mathreport

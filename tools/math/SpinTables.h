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

  FastSpin evaluate(const slotmath::Stops& stops) const {
    std::uint32_t idx[kLineCount];
    const std::uint32_t* d0 = digits_[0][stops[0]];
    const std::uint32_t* d1 = digits_[1][stops[1]];
    const std::uint32_t* d2 = digits_[2][stops[2]];
    const std::uint32_t* d3 = digits_[3][stops[3]];
    const std::uint32_t* d4 = digits_[4][stops[4]];
    for (int l = 0; l < kLineCount; ++l) idx[l] = d0[l] + d1[l] + d2[l] + d3[l] + d4[l];
    const std::uint8_t* codes = awards_.codes();
    const std::int32_t* pays = awards_.pays();
    int total = 0;
    for (int l = 0; l < kLineCount; ++l) total += pays[codes[idx[l]]];
    // Only a spin paying at least the Big Win's 5000 can hold one: look again only then.
    bool big = false;
    if (total >= bigWinPay_)
      for (int l = 0; l < kLineCount; ++l) big |= codes[idx[l]] == bigWinCode_;
    int sc = 0;
    for (int r = 0; r < kReelCount; ++r) sc += scatters_[r][stops[r]];
    return {total, sc, big};
  }

 private:
  slotmath::Strips strips_;
  const slotmath::LineAwardTable& awards_;
  alignas(64) std::uint32_t digits_[kReelCount][kStripLength][kLineCount];
  std::uint8_t scatters_[kReelCount][kStripLength];
  int bigWinCode_;
  int bigWinPay_;
};

}  // namespace mathreport

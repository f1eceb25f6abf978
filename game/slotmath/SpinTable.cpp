// Builds the spin records. Reel 5's digit weight in the line tuple index is 1, so for fixed
// stops of reels 1 to 4 the twelve tuples a line can read on reel 5 are twelve neighbours in
// the award table (one per reel-5 symbol). Lines that cross reel 5 in the same row see the
// same symbol there, so per row the line pays are summed over those neighbour rows (plain
// vertical additions that the compiler turns into vector code), and each of the twelve
// reel-5 stops then reads its symbol's sum in each of the three rows.
#include "slotmath/SpinTable.h"

#include <algorithm>
#include <memory>

#include "slotmath/PayTable.h"
#include "slotmath/VectorPath.h"

namespace slotmath {
namespace {

constexpr int kRows = 3;
constexpr int kRowCodes[kRows] = {kRowMiddle, kRowBottom, kRowTop};
constexpr int kWidth = LineAwardTable::kRowWidth;  // twelve symbols, padded for whole vectors

int rowSlot(int rowCode) { return rowCode == kRowMiddle ? 0 : rowCode == kRowBottom ? 1 : 2; }

// What the build reads, gathered once per set of strips.
struct BuildInput {
  const std::uint16_t* tuplePays;       // pay per line tuple (padded by kWidth)
  const std::uint8_t* codes;            // award code per line tuple
  std::uint32_t digits[4][kStripLength][kLineCount];  // tuple index digits of reels 1 to 4
  std::uint8_t rowOfLine[kLineCount];   // slot of the line's row on reel 5
  std::uint8_t scatters[kReelCount][kStripLength];
  std::uint8_t reel5Symbol[kRows][kStripLength];  // symbol in each row of reel 5 per stop
  int bigWinPay;
};

// The whole build; always inlined, so that each variant below compiles its own copy of the
// loops for its instruction set.
inline __attribute__((always_inline)) void buildRecordsBody(const BuildInput& in, std::uint32_t* records) {
  std::uint32_t b1[kLineCount], b2[kLineCount], b3[kLineCount];
  std::uint32_t combination = 0;
  for (int s0 = 0; s0 < kStripLength; ++s0) {
    for (int s1 = 0; s1 < kStripLength; ++s1) {
      for (int l = 0; l < kLineCount; ++l) b1[l] = in.digits[0][s0][l] + in.digits[1][s1][l];
      for (int s2 = 0; s2 < kStripLength; ++s2) {
        for (int l = 0; l < kLineCount; ++l) b2[l] = b1[l] + in.digits[2][s2][l];
        for (int s3 = 0; s3 < kStripLength; ++s3) {
          for (int l = 0; l < kLineCount; ++l) b3[l] = b2[l] + in.digits[3][s3][l];
          // Per reel-5 row and reel-5 symbol: the sum of those lines' pays and their best one.
          alignas(64) std::uint32_t sum[kRows][kWidth] = {};
          alignas(64) std::uint16_t best[kRows][kWidth] = {};
          for (int l = 0; l < kLineCount; ++l) {
            const std::uint16_t* pays = in.tuplePays + b3[l];
            std::uint32_t* s = sum[in.rowOfLine[l]];
            std::uint16_t* b = best[in.rowOfLine[l]];
            for (int v = 0; v < kWidth; ++v) {
              s[v] += pays[v];
              b[v] = std::max(b[v], pays[v]);
            }
          }
          const int sc = in.scatters[0][s0] + in.scatters[1][s1] + in.scatters[2][s2] + in.scatters[3][s3];
          for (int s4 = 0; s4 < kStripLength; ++s4, ++combination) {
            std::uint32_t total = 0;
            int top = 0;
            for (int r = 0; r < kRows; ++r) {
              const int v = in.reel5Symbol[r][s4];
              total += sum[r][v];
              top = std::max(top, int(best[r][v]));
            }
            const std::uint32_t big = top >= in.bigWinPay ? 1u : 0u;
            const std::uint32_t scatters = static_cast<std::uint32_t>(sc + in.scatters[4][s4]);
            records[combination] = total | big << SpinTable::kBigWinBit | scatters << SpinTable::kScatterShift;
          }
        }
      }
    }
  }
}

void buildRecordsPlain(const BuildInput& in, std::uint32_t* records) { buildRecordsBody(in, records); }
#ifdef QUENVAR_HAVE_AVX2_PATH
QUENVAR_TARGET_AVX2 void buildRecordsAvx2(const BuildInput& in, std::uint32_t* records) {
  buildRecordsBody(in, records);
}
#endif

void buildRecords(const BuildInput& in, std::uint32_t* records) {
#ifdef QUENVAR_HAVE_AVX2_PATH
  if (vectorPath() == VectorPath::Avx2) return buildRecordsAvx2(in, records);
#endif
  buildRecordsPlain(in, records);
}

// Which award codes some line pays, per combination (the math report's award odds): the same
// walk with bit masks instead of sums (per-lane shifts: AVX2 has them, SSE2 does not).
inline __attribute__((always_inline)) void tallyReachBody(const BuildInput& in, AwardReach& reach) {
  std::uint64_t counts[64] = {};
  std::uint32_t b3[kLineCount];
  for (int s0 = 0; s0 < kStripLength; ++s0)
    for (int s1 = 0; s1 < kStripLength; ++s1)
      for (int s2 = 0; s2 < kStripLength; ++s2)
        for (int s3 = 0; s3 < kStripLength; ++s3) {
          for (int l = 0; l < kLineCount; ++l)
            b3[l] = in.digits[0][s0][l] + in.digits[1][s1][l] + in.digits[2][s2][l] + in.digits[3][s3][l];
          std::uint64_t mask[kRows][kStripLength] = {};
          for (int l = 0; l < kLineCount; ++l) {
            const std::uint8_t* codes = in.codes + b3[l];
            std::uint64_t* m = mask[in.rowOfLine[l]];
            for (int v = 0; v < kStripLength; ++v) m[v] |= 1ull << codes[v];
          }
          for (int s4 = 0; s4 < kStripLength; ++s4) {
            std::uint64_t m = 0;
            for (int r = 0; r < kRows; ++r) m |= mask[r][in.reel5Symbol[r][s4]];
            m &= ~1ull;  // code 0 pays nothing
            while (m) {
              ++counts[__builtin_ctzll(m)];
              m &= m - 1;
            }
          }
        }
  for (int c = 0; c < kAwardCodeCount; ++c) reach[c] = counts[c];
}

void tallyReachPlain(const BuildInput& in, AwardReach& reach) { tallyReachBody(in, reach); }
#ifdef QUENVAR_HAVE_AVX2_PATH
QUENVAR_TARGET_AVX2 void tallyReachAvx2(const BuildInput& in, AwardReach& reach) { tallyReachBody(in, reach); }
#endif

void tallyReach(const BuildInput& in, AwardReach& reach) {
#ifdef QUENVAR_HAVE_AVX2_PATH
  if (vectorPath() == VectorPath::Avx2) return tallyReachAvx2(in, reach);
#endif
  tallyReachPlain(in, reach);
}

}  // namespace

SpinTable::SpinTable(const Strips& strips) : SpinTable(strips, sharedLineAwards()) {}

SpinTable::SpinTable(const Strips& strips, const LineAwardTable& awards, AwardReach* reach)
    : strips_(strips), records_(kStopCombinationCount) {
  auto in = std::make_unique<BuildInput>();
  in->tuplePays = awards.tuplePays();
  in->codes = awards.codes();
  in->bigWinPay = kBigWinPay;
  for (int r = 0; r < kReelCount; ++r)
    for (int s = 0; s < kStripLength; ++s) {
      if (r < 4)
        for (int l = 0; l < kLineCount; ++l)
          in->digits[r][s][l] =
              static_cast<std::uint32_t>(symbolAt(strips[r], s, lineRow(l, r)) * kDigitWeight[r]);
      int n = 0;
      for (int row : kRowCodes) n += symbolAt(strips[r], s, row) == kScatterSymbol;
      in->scatters[r][s] = static_cast<std::uint8_t>(n);
    }
  for (int l = 0; l < kLineCount; ++l) in->rowOfLine[l] = static_cast<std::uint8_t>(rowSlot(lineRow(l, 4)));
  for (int r = 0; r < kRows; ++r)
    for (int s = 0; s < kStripLength; ++s)
      in->reel5Symbol[r][s] = static_cast<std::uint8_t>(symbolAt(strips[4], s, kRowCodes[r]));
  buildRecords(*in, records_.data());
  if (reach) tallyReach(*in, *reach);
}

SpinSummary SpinTable::evaluate(const Stops& stops) const {
  Stops wrapped;
  for (int r = 0; r < kReelCount; ++r) wrapped[r] = stripIndexAt(stops[r], kRowBottom);
  return evaluate(stopCombination(wrapped));
}

const LineAwardTable& sharedLineAwards() {
  static const LineAwardTable table;
  return table;
}

}  // namespace slotmath

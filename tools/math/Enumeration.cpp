// Full enumeration of the stop combinations, reel 5 innermost so each line's 12 candidate
// tuples sit together in the award table.
#include "Enumeration.h"

#include <cmath>

#include "slotmath/PayTable.h"

namespace mathreport {

double ExactFigures::baseReturn() const { return meanLinePays() / kLineCount; }

double ExactFigures::hitFrequency() const {
  const std::uint64_t zero = !distribution.empty() && distribution.front().first == 0 ? distribution.front().second : 0;
  return 1.0 - probability(zero);
}

double ExactFigures::winStdDev() const {
  const double n = static_cast<double>(combinations);
  const double mean = static_cast<double>(sumLinePays) / n;
  const double var = static_cast<double>(sumLinePaysSq) / n - mean * mean;
  return std::sqrt(var > 0 ? var : 0) / kLineCount;
}

double ExactFigures::awardProbability(int spins, int multiplier) const {
  std::uint64_t n = 0;
  for (int c = 0; c <= kMaxScatters; ++c) {
    const slotmath::ScatterAward a = slotmath::scatterAward(c);
    if (a.spins == spins && a.multiplier == multiplier) n += scatterCounts[c];
  }
  return probability(n);
}

ExactFigures enumerate(const SpinTables& t) {
  ExactFigures f;
  const std::uint8_t* codes = t.awards().codes();
  const std::int32_t* pays = t.awards().pays();
  int maxPay = 0;
  for (int c = 0; c < slotmath::kAwardCodeCount; ++c) maxPay = pays[c] > maxPay ? pays[c] : maxPay;
  std::vector<std::uint32_t> hist(static_cast<std::size_t>(maxPay) * kLineCount + 1, 0);
  const std::uint64_t bigBit = 1ull << t.bigWinCode();
  bool awardsAt[kMaxScatters + 1];
  for (int c = 0; c <= kMaxScatters; ++c) awardsAt[c] = slotmath::scatterAward(c).awarded();

  std::uint64_t sum = 0, sumSq = 0, big = 0, bigFree = 0;
  std::array<std::uint64_t, kMaxScatters + 1> scat{};
  std::array<std::uint64_t, 64> reach{};
  std::uint32_t b1[kLineCount], b2[kLineCount], b3[kLineCount];
  for (int s0 = 0; s0 < 12; ++s0) {
    const std::uint32_t* d0 = t.digits(0, s0);
    for (int s1 = 0; s1 < 12; ++s1) {
      const std::uint32_t* d1 = t.digits(1, s1);
      for (int l = 0; l < kLineCount; ++l) b1[l] = d0[l] + d1[l];
      for (int s2 = 0; s2 < 12; ++s2) {
        const std::uint32_t* d2 = t.digits(2, s2);
        for (int l = 0; l < kLineCount; ++l) b2[l] = b1[l] + d2[l];
        for (int s3 = 0; s3 < 12; ++s3) {
          const std::uint32_t* d3 = t.digits(3, s3);
          for (int l = 0; l < kLineCount; ++l) b3[l] = b2[l] + d3[l];
          const int sc3 = t.scatters(0, s0) + t.scatters(1, s1) + t.scatters(2, s2) + t.scatters(3, s3);
          for (int s4 = 0; s4 < 12; ++s4) {
            const std::uint32_t* d4 = t.digits(4, s4);
            int total = 0;
            std::uint64_t mask = 0;
            for (int l = 0; l < kLineCount; ++l) {
              const int code = codes[b3[l] + d4[l]];
              total += pays[code];
              mask |= 1ull << code;
            }
            const int sc = sc3 + t.scatters(4, s4);
            ++hist[total];
            sum += static_cast<std::uint64_t>(total);
            sumSq += static_cast<std::uint64_t>(total) * static_cast<std::uint64_t>(total);
            ++scat[sc];
            if (mask & bigBit) {
              ++big;
              bigFree += awardsAt[sc];
            }
            mask &= ~1ull;
            while (mask) {
              ++reach[__builtin_ctzll(mask)];
              mask &= mask - 1;
            }
          }
        }
      }
    }
  }
  f.combinations = kCombinations;
  f.sumLinePays = sum;
  f.sumLinePaysSq = sumSq;
  f.scatterCounts = scat;
  f.bigWins = big;
  f.bigWinsWithFreeSpins = bigFree;
  for (int c = 0; c < slotmath::kAwardCodeCount; ++c) f.awardReach[c] = reach[c];
  for (std::size_t v = 0; v < hist.size(); ++v)
    if (hist[v]) f.distribution.emplace_back(static_cast<int>(v), hist[v]);

  // One line's award probabilities from the reels' symbol frequencies.
  double freq[kReelCount][12] = {};
  for (int r = 0; r < kReelCount; ++r)
    for (int s = 0; s < kStripLength; ++s) freq[r][t.strips()[r][s]] += 1.0 / kStripLength;
  f.lineAwardProbability.fill(0.0);
  int i = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b) {
      const double pab = freq[0][a] * freq[1][b];
      for (int c = 0; c < 12; ++c) {
        const double pabc = pab * freq[2][c];
        for (int d = 0; d < 12; ++d) {
          const double pabcd = pabc * freq[3][d];
          for (int e = 0; e < 12; ++e, ++i) f.lineAwardProbability[codes[i]] += pabcd * freq[4][e];
        }
      }
    }
  return f;
}

}  // namespace mathreport

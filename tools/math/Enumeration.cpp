// Exact figures from the spin table: one pass over the records of every stop combination.
#include "Enumeration.h"

#include <algorithm>
#include <cmath>

#include "slotmath/PayTable.h"
#include "slotmath/Scatter.h"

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

namespace {

// Line pays below this are counted directly (a 64 KiB histogram on the stack); the game's
// shuffled strips pay at most about 13,000 on one spin, designer strips up to 100,000.
constexpr std::uint32_t kDenseLinePays = 16384;

// The line pays of kDenseLinePays and more, ascending: `count` of them among the records.
std::vector<std::uint32_t> largeLinePays(const std::uint32_t* records, std::uint32_t count) {
  std::vector<std::uint32_t> large(std::size_t{count} + 1);
  std::size_t n = 0;
  for (int i = 0; i < kCombinations; ++i) {
    const auto pays = static_cast<std::uint32_t>(slotmath::SpinTable::linePays(records[i]));
    large[n] = pays;  // kept only when large: the next one overwrites it otherwise
    n += pays >= kDenseLinePays;
  }
  large.resize(n);
  std::sort(large.begin(), large.end());
  return large;
}

}  // namespace

ExactFigures enumerate(const SpinTables& t) {
  ExactFigures f;
  const std::uint8_t* codes = t.awards().codes();
  const std::uint32_t* records = t.spins().records();
  bool awardsAt[kMaxScatters + 1];
  for (int c = 0; c <= kMaxScatters; ++c) awardsAt[c] = slotmath::scatterAward(c).awarded();

  // A histogram over every pay a record can hold (2^17 counters, half a megabyte) was fresh
  // memory on the process's first call: zeroing it faulted in 128 pages, which took longer
  // than the pass over the records. The last counter here counts the large pays, which a
  // second pass collects; the first pass makes no call, so its sums stay in registers.
  std::uint32_t hist[kDenseLinePays + 1] = {};
  std::uint64_t sum = 0, sumSq = 0, big = 0, bigFree = 0;
  // Neighbouring combinations mostly share their scatter count: four sets of counters, taken
  // in turn, so that one count's increments do not wait on each other.
  std::uint32_t scat[4][16] = {};
  for (int i = 0; i < kCombinations; ++i) {
    const std::uint32_t r = records[i];
    const auto total = static_cast<std::uint32_t>(slotmath::SpinTable::linePays(r));
    const int sc = slotmath::SpinTable::scatters(r);
    ++hist[std::min(total, kDenseLinePays)];
    sum += total;
    sumSq += std::uint64_t{total} * total;
    ++scat[i & 3][sc];
    if (slotmath::SpinTable::bigWin(r)) {
      ++big;
      bigFree += awardsAt[sc];
    }
  }
  f.combinations = kCombinations;
  f.sumLinePays = sum;
  f.sumLinePaysSq = sumSq;
  for (int c = 0; c <= kMaxScatters; ++c) f.scatterCounts[c] = std::uint64_t{scat[0][c]} + scat[1][c] + scat[2][c] + scat[3][c];
  f.bigWins = big;
  f.bigWinsWithFreeSpins = bigFree;
  f.awardReach = t.awardReach();

  const std::vector<std::uint32_t> large =
      hist[kDenseLinePays] ? largeLinePays(records, hist[kDenseLinePays]) : std::vector<std::uint32_t>{};
  std::size_t values = 0;
  for (std::uint32_t v = 0; v < kDenseLinePays; ++v) values += hist[v] != 0;
  for (std::size_t k = 0; k < large.size(); ++k) values += k == 0 || large[k] != large[k - 1];
  f.distribution.reserve(values);
  for (std::uint32_t v = 0; v < kDenseLinePays; ++v)
    if (hist[v]) f.distribution.emplace_back(static_cast<int>(v), hist[v]);
  for (std::size_t k = 0; k < large.size();) {
    std::size_t end = k + 1;
    while (end < large.size() && large[end] == large[k]) ++end;
    f.distribution.emplace_back(static_cast<int>(large[k]), end - k);
    k = end;
  }

  // One line's award probabilities from the reels' symbol frequencies.
  double freq[kReelCount][12] = {};
  for (int r = 0; r < kReelCount; ++r)
    for (int s = 0; s < kStripLength; ++s) freq[r][t.strips()[r][s]] += 1.0 / kStripLength;
  // Code 0 (no award) is not summed: most tuples have it, and its one long chain of
  // additions would set the pace. Its tuples go to eight scratch sums in turn instead, so
  // that the loop needs no branch; every award code is summed in the same order as ever.
  double sums[slotmath::kAwardCodeCount + 8] = {};
  int i = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b) {
      const double pab = freq[0][a] * freq[1][b];
      for (int c = 0; c < 12; ++c) {
        const double pabc = pab * freq[2][c];
        for (int d = 0; d < 12; ++d) {
          const double pabcd = pabc * freq[3][d];
          for (int e = 0; e < 12; ++e, ++i) {
            const int code = codes[i];
            sums[code != 0 ? code : slotmath::kAwardCodeCount + (e & 7)] += pabcd * freq[4][e];
          }
        }
      }
    }
  f.lineAwardProbability.fill(0.0);
  for (int code = 1; code < slotmath::kAwardCodeCount; ++code) f.lineAwardProbability[code] = sums[code];
  return f;
}

}  // namespace mathreport

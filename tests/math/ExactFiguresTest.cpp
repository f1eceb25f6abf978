// The enumeration's figures against closed forms and the per-line independence of the reels.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "Enumeration.h"
#include "ReferenceEvaluation.h"
#include "StripArgs.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/PayTable.h"
#include "slotmath/SpinEvaluation.h"

using namespace slotmath;
using mathreport::ExactFigures;

namespace {

ExactFigures figuresFor(const Strips& strips) {
  static const LineAwardTable awards;
  return mathreport::enumerate(mathreport::SpinTables(strips, awards));
}

std::uint64_t choose(int n, int k) {
  std::uint64_t r = 1;
  for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
  return r;
}

std::uint64_t power(std::uint64_t b, int e) {
  std::uint64_t r = 1;
  while (e-- > 0) r *= b;
  return r;
}

Strips unshuffled() {
  std::string error;
  return *mathreport::parseStrips("unshuffled", error);
}

}  // namespace

// Every line reads each reel's symbols with the reel's own frequencies, independently of the
// other reels; with every symbol once per strip, one line's five ids run over all 12^5 tuples.
TEST(ExactFigures, MatchPerLineIndependenceAndClosedForms) {
  for (const Strips& strips : {mathreport::gameStrips(1), mathreport::gameStrips(77), unshuffled()}) {
    const ExactFigures f = figuresFor(strips);

    std::uint64_t tuplePays = 0;
    std::uint64_t awardTuples[kAwardCodeCount] = {};
    for (int a = 0; a < 12; ++a)
      for (int b = 0; b < 12; ++b)
        for (int c = 0; c < 12; ++c)
          for (int d = 0; d < 12; ++d)
            for (int e = 0; e < 12; ++e) {
              const reference::Line l = reference::determineLineWin(a, b, c, d, e);
              tuplePays += static_cast<std::uint64_t>(l.pay);
              if (l.pay > 0) ++awardTuples[awardCode(l.symbol, l.count)];
            }
    EXPECT_EQ(f.sumLinePays, tuplePays * kLineCount);
    double shares = 0;
    for (int code = 1; code < kAwardCodeCount; ++code) {
      EXPECT_NEAR(f.lineAwardProbability[code], awardTuples[code] / 248832.0, 1e-13) << code;
      shares += f.lineAwardProbability[code] * linePay(awardSymbol(code), awardCount(code));
    }
    EXPECT_NEAR(shares, f.baseReturn(), 1e-12 * f.baseReturn());

    // Each reel shows the scatter on 3 of its 12 stops: binomial scatter counts.
    for (int k = 0; k <= 5; ++k) EXPECT_EQ(f.scatterCounts[k], choose(5, k) * power(3, k) * power(9, 5 - k)) << k;
    EXPECT_NEAR(f.awardProbability(5, 2), 15.0 / 1024, 1e-15);
    EXPECT_NEAR(f.awardProbability(10, 3), 1.0 / 1024, 1e-15);

    // A Big Win needs the wild in a line's row on every reel: one stop per reel and line, and
    // a reel shows the wild once, so each of the twenty lines gives exactly one combination.
    EXPECT_EQ(f.bigWins, 20u);
    std::uint64_t withFree = 0;
    for (int line = 0; line < kLineCount; ++line) {
      int scatters = 0;
      for (int r = 0; r < kReelCount; ++r)
        for (int s = 0; s < 12; ++s)
          if (symbolAt(strips[r], s, lineRow(line, r)) == kWildSymbol)
            for (int row : {0, 1, 2}) scatters += symbolAt(strips[r], s, row) == kScatterSymbol;
      withFree += scatterAward(scatters).awarded();
    }
    EXPECT_EQ(f.bigWinsWithFreeSpins, withFree);

    // The distribution accounts for every combination and for the whole return.
    std::uint64_t n = 0, sum = 0;
    for (const auto& [pays, count] : f.distribution) {
      n += count;
      sum += static_cast<std::uint64_t>(pays) * count;
    }
    EXPECT_EQ(n, 248832u);
    EXPECT_EQ(sum, f.sumLinePays);
    EXPECT_GT(f.hitFrequency(), 0.9);
    EXPECT_GT(f.winStdDev(), 0.0);
  }
}

TEST(ExactFigures, StripsWithRepeatedSymbolsUseTheirFrequencies) {
  // Designer strips need not hold every symbol once: reel 1 here has three wilds and no 0.
  std::string error;
  const auto strips = mathreport::parseStrips(
      "8,1,2,3,4,5,6,7,8,9,10,8/0,1,2,3,4,5,6,7,8,9,10,11/0,1,2,3,4,5,6,7,8,9,10,11/"
      "0,1,2,3,4,5,6,7,8,9,10,11/0,0,0,3,4,5,6,7,8,9,10,11",
      error);
  ASSERT_TRUE(strips) << error;
  const ExactFigures f = figuresFor(*strips);
  double freq[5][12] = {};
  for (int r = 0; r < 5; ++r)
    for (int id : (*strips)[r]) freq[r][id] += 1.0 / 12;
  double expected = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
          for (int e = 0; e < 12; ++e) {
            const double p = freq[0][a] * freq[1][b] * freq[2][c] * freq[3][d] * freq[4][e];
            if (p > 0) expected += p * reference::determineLineWin(a, b, c, d, e).pay;
          }
  EXPECT_NEAR(f.meanLinePays() / kLineCount, expected, 1e-9 * expected);
}

// Strips rich in wilds pay several Big Wins on one spin, far more than the game's shuffled
// strips ever pay: the distribution must hold every pay up to 20 x 5000, each with its count,
// as the line-by-line evaluation of every combination gives them.
TEST(ExactFigures, DistributionHoldsEveryPayUpToTwentyBigWins) {
  Strips allWilds;
  for (Strip& s : allWilds) s.fill(kWildSymbol);
  Strips wildRich;
  for (int r = 0; r < kReelCount; ++r)
    for (int i = 0; i < kStripLength; ++i) wildRich[r][i] = i % 3 != 0 || i == 3 * r ? kWildSymbol : (i + r) % 12;
  for (const Strips& strips : {allWilds, wildRich}) {
    std::map<int, std::uint64_t> expected;
    Stops st{};
    for (st[0] = 0; st[0] < 12; ++st[0])
      for (st[1] = 0; st[1] < 12; ++st[1])
        for (st[2] = 0; st[2] < 12; ++st[2])
          for (st[3] = 0; st[3] < 12; ++st[3])
            for (st[4] = 0; st[4] < 12; ++st[4]) ++expected[evaluateSpin(strips, st).linePays];
    ASSERT_GT(expected.rbegin()->first, 20000);
    const ExactFigures f = figuresFor(strips);
    const std::map<int, std::uint64_t> enumerated(f.distribution.begin(), f.distribution.end());
    EXPECT_EQ(enumerated.size(), f.distribution.size());  // each pay once
    EXPECT_TRUE(std::is_sorted(f.distribution.begin(), f.distribution.end()));
    EXPECT_EQ(enumerated, expected);
  }
  EXPECT_EQ(figuresFor(allWilds).distribution, (std::vector<std::pair<int, std::uint64_t>>{{100000, 248832}}));
}

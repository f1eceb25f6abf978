// Line pay, pay table, line table, window reading, scatter award and strip shuffle rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "slotmath/SlotMath.h"

using namespace slotmath;

namespace {

// Pins the game's rules to values worked out by hand, from a single line up to a whole spin. Line
// cases go through evaluateLine; the tests after them cover the parts a spin is built from: pay
// entries, line patterns, strip reading, stops from draws, scatter awards and the crediting of
// wins. One test then evaluates a full window, and the last covers the shuffle. In a line case the
// ids run from reel 1 to reel 5, count includes the wilds that helped, and a line without a win
// has symbol -1, count 0 and zero positions.
struct LineCase {
  const char* what;
  std::array<int, 5> ids;
  int pay;
  int symbol;
  int count;
  std::array<int, 5> positions;
};

// Wilds add to the count of a symbol that is present, and the highest pay wins: 5, 6, 5, 6, 5
// gives 20 for three 5s against 12 for two 6s. The wild's own row is used only if nothing else
// pays, even when it is worth more: 8, 8, 8, 0, 11 pays 8 as four 0s, not 200 as three wilds.
const LineCase kLineCases[] = {
    {"five symbol 0", {0, 0, 0, 0, 0}, 40, 0, 5, {1, 1, 1, 1, 1}},
    {"symbol 0 on reels 1 and 5 only", {0, 1, 2, 3, 0}, 0, -1, 0, {0, 0, 0, 0, 0}},
    {"symbol 6 on reels 1 and 4, no adjacency needed", {6, 1, 2, 6, 3}, 12, 6, 2, {1, 0, 0, 1, 0}},
    {"two 9 and two wilds pay as four 9", {9, 8, 9, 8, 1}, 300, 9, 4, {1, 1, 1, 1, 0}},
    {"three wilds and two 0 pay as five 0", {8, 0, 8, 0, 8}, 40, 0, 5, {1, 1, 1, 1, 1}},
    {"three 5 beat two 6", {5, 6, 5, 6, 5}, 20, 5, 3, {1, 0, 1, 0, 1}},
    {"tie keeps the lower id", {2, 2, 11, 11, 8}, 12, 2, 3, {1, 1, 0, 0, 1}},
    {"five wilds pay the wild row", {8, 8, 8, 8, 8}, 5000, 8, 5, {1, 1, 1, 1, 1}},
    {"four wilds beside symbol 11", {8, 8, 11, 8, 8}, 1000, 8, 4, {1, 1, 0, 1, 1}},
    {"three wilds beside two 11", {11, 8, 8, 11, 8}, 200, 8, 3, {0, 1, 1, 0, 1}},
    {"two wilds beside three 11", {8, 11, 11, 11, 8}, 20, 8, 2, {1, 0, 0, 0, 1}},
    {"wild row yields where another symbol pays", {8, 8, 8, 0, 11}, 8, 0, 4, {1, 1, 1, 1, 0}},
    {"four wilds and one 0", {8, 8, 8, 8, 0}, 40, 0, 5, {1, 1, 1, 1, 1}},
    {"a single wild has no row of its own", {8, 0, 1, 2, 3}, 0, -1, 0, {0, 0, 0, 0, 0}},
    {"a single wild makes two of symbol 6", {8, 6, 1, 2, 3}, 12, 6, 2, {1, 1, 0, 0, 0}},
    {"symbol 11 never pays", {11, 11, 11, 11, 11}, 0, -1, 0, {0, 0, 0, 0, 0}},
    {"scatter pays as a line symbol", {7, 7, 1, 7, 2}, 100, 7, 3, {1, 1, 0, 1, 0}},
    {"out-of-range ids match nothing", {-1, 12, 0, 0, 0}, 4, 0, 3, {0, 0, 1, 1, 1}},
};

}  // namespace

TEST(SlotMathRules, LinePays) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.what);
    const LineWin w = evaluateLine(c.ids);
    EXPECT_EQ(w.pay, c.pay);
    EXPECT_EQ(w.symbol, c.symbol);
    EXPECT_EQ(w.count, c.count);
    EXPECT_EQ(w.positions, c.positions);
    // Just one entry in the pay table is worth 5000, five wilds, so the pay alone identifies a Big
    // Win line.
    EXPECT_EQ(w.bigWin(), c.pay == 5000);
  }
}

TEST(SlotMathRules, PayTableEntries) {
  const std::vector<std::vector<PayEntry>> expected = {
      {{5, 40}, {4, 8}, {3, 4}},          {{5, 100}, {4, 50}, {3, 10}},
      {{5, 125}, {4, 75}, {3, 12}},       {{5, 250}, {4, 100}, {3, 15}},
      {{5, 500}, {4, 150}, {3, 30}},      {{5, 1000}, {4, 200}, {3, 20}},
      {{5, 2500}, {4, 350}, {3, 50}, {2, 12}}, {{5, 3000}, {4, 400}, {3, 100}, {2, 15}},
      {{5, 5000}, {4, 1000}, {3, 200}, {2, 20}}, {{5, 2000}, {4, 300}, {3, 30}, {2, 10}},
      {{5, 70}, {4, 25}, {3, 8}},         {}};
  for (int s = 0; s < kSymbolCount; ++s) {
    const auto entries = payEntries(s);
    // Must stop on a size mismatch, because the loop below indexes expected by the size of entries
    // and could run past its end.
    ASSERT_EQ(entries.size(), expected[s].size()) << "symbol " << s;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].count, expected[s][i].count) << "symbol " << s;
      EXPECT_EQ(entries[i].pay, expected[s][i].pay) << "symbol " << s;
      // Looks the same pay up by symbol and count, so that the list and the lookup cannot drift
      // apart.
      EXPECT_EQ(linePay(s, entries[i].count), entries[i].pay);
    }
  }
  // A count without an entry pays 0, and ids outside 0 to 11 give no pay or an empty list.
  EXPECT_EQ(linePay(0, 2), 0);
  EXPECT_EQ(linePay(12, 5), 0);
  EXPECT_TRUE(payEntries(-1).empty());
}

TEST(SlotMathRules, LineTableAndWindowReading) {
  // Lines 1 to 3 are the middle, top and bottom rows; the twenty patterns are all different.
  for (int r = 0; r < kReelCount; ++r) {
    EXPECT_EQ(lineRow(0, r), kRowMiddle);
    EXPECT_EQ(lineRow(1, r), kRowTop);
    EXPECT_EQ(lineRow(2, r), kRowBottom);
  }
  // In the codes that the reference's getIndex reads, 2 is the top row, 0 the middle and 1 the
  // bottom, so this eighth line runs top, top, middle, bottom, bottom.
  EXPECT_EQ((std::array<int, 5>{lineRow(7, 0), lineRow(7, 1), lineRow(7, 2), lineRow(7, 3), lineRow(7, 4)}),
            (std::array<int, 5>{2, 2, 0, 1, 1}));
  // Starting b after a compares each of the 190 pairs once and keeps a line from being compared
  // with itself.
  for (int a = 0; a < kLineCount; ++a)
    for (int b = a + 1; b < kLineCount; ++b) {
      bool same = true;
      for (int r = 0; r < kReelCount; ++r) same = same && lineRow(a, r) == lineRow(b, r);
      EXPECT_FALSE(same) << a << " " << b;
    }

  // Bottom row shows the stop entry, middle the one before, top two before, wrapping.
  const Strip strip{3, 1, 4, 0, 5, 9, 2, 6, 8, 7, 11, 10};
  EXPECT_EQ(symbolAt(strip, 5, kRowBottom), 9);
  EXPECT_EQ(symbolAt(strip, 5, kRowMiddle), 5);
  EXPECT_EQ(symbolAt(strip, 5, kRowTop), 0);
  // One before entry 0 wraps to entry 11, which holds 10; two before, as checked for the top row
  // below, wraps to entry 10, which holds 11.
  EXPECT_EQ(symbolAt(strip, 0, kRowMiddle), 10);
  EXPECT_EQ(symbolAt(strip, 1, kRowTop), 10);
  EXPECT_EQ(symbolAt(strip, 0, kRowTop), 11);
  EXPECT_EQ(symbolAt(strip, 4, 7), 5);  // any other code reads the stop entry
  // An empty strip has nothing to wrap onto and gives -1, which is no symbol's id.
  EXPECT_EQ(symbolAt(std::span<const int>{}, 0, 0), -1);
}

// The draw is reduced modulo 12 to t and the stop is t - 1, with t = 0 wrapping to 11. The largest
// draw leaves 3, so its stop is 2.
TEST(SlotMathRules, ReelStopFromDraw) {
  EXPECT_EQ(stopFromDraw(0), 11);   // t = 0: bottom row shows entry 11
  EXPECT_EQ(stopFromDraw(12), 11);
  EXPECT_EQ(stopFromDraw(1), 0);
  EXPECT_EQ(stopFromDraw(11), 10);
  EXPECT_EQ(stopFromDraw(0xFFFFFFFFu), static_cast<int>(0xFFFFFFFFu % 12) - 1);
}

TEST(SlotMathRules, ScatterAwardsAndCredit) {
  for (int n = 0; n <= 3; ++n) EXPECT_FALSE(scatterAward(n).awarded()) << n;
  EXPECT_EQ(scatterAward(4).spins, 5);
  EXPECT_EQ(scatterAward(4).multiplier, 2);
  EXPECT_EQ(scatterAward(5).spins, 10);
  EXPECT_EQ(scatterAward(5).multiplier, 3);

  // Big Win with free spins credits once, through the Big Win popup.
  const WinCredit both = planCredit(5040, true, true);
  // The three parts must add up to the win, so that no coin is paid twice or lost.
  EXPECT_EQ(both.bigWinPopupCoins + both.freeSpinPopupCoins + both.creditNow, 5040);
  EXPECT_EQ(both.bigWinPopupCoins, 5040);
  // Without a Big Win the free-spin popup takes the coins and nothing is credited at once; with
  // neither popup the whole win is credited immediately.
  EXPECT_EQ(planCredit(80, false, true).freeSpinPopupCoins, 80);
  EXPECT_EQ(planCredit(80, false, true).creditNow, 0);
  EXPECT_EQ(planCredit(80, false, false).creditNow, 80);
  EXPECT_EQ(planCredit(5000, true, false).bigWinPopupCoins, 5000);
}

TEST(SlotMathRules, SpinEvaluationOfAWindow) {
  // Every reel puts the wild in the middle row and a scatter in the top row.
  Strips strips;
  Stops stops;
  for (int r = 0; r < kReelCount; ++r) {
    strips[r] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    stops[r] = 9;  // bottom 9, middle 8, top 7
  }
  const SpinResult spin = evaluateSpin(strips, stops);
  EXPECT_EQ(spin.lines[0].pay, 5000);
  EXPECT_TRUE(spin.bigWin);
  EXPECT_EQ(spin.scatters, 5);
  EXPECT_EQ(spin.award.spins, 10);
  EXPECT_EQ(spin.award.multiplier, 3);
  // The two factors multiply the line pays together, here 5 * 3 = 15.
  EXPECT_EQ(spin.win(5, 3), spin.linePays * 15);
  // Top row: five scatters pay 3000.
  EXPECT_EQ(spin.lines[1].pay, 3000);

  // Passing false withholds the free-spin award while the line pays stay as they were.
  const SpinResult off = evaluateSpin(strips, stops, false);
  EXPECT_FALSE(off.award.awarded());
  EXPECT_EQ(off.linePays, spin.linePays);
}

TEST(SlotMathRules, StripShuffle) {
  // Scripted draws: r = 0 and r = j leave the order unchanged for that position.
  std::vector<std::uint32_t> draws = {0, 1, 12 + 5, 3, 0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t next = 0;
  const Strip s = shuffledStrip([&] { return draws[next++]; });
  // One draw per position, twelve in total; a thirteenth would read past the end of the script.
  EXPECT_EQ(next, 12u);
  // j=0 r=0: none; j=1 r=1: none; j=2 r=5: swap 2,5; j=3 r=3: none.
  EXPECT_EQ(s, (Strip{0, 1, 5, 3, 4, 2, 6, 7, 8, 9, 10, 11}));

  std::uint32_t x = 12345;
  // The state is captured by reference and carries on from strip to strip, so the 200 shuffles use
  // different draws. The unsigned product wraps modulo 2^32 by design of the language.
  auto lcg = [&] { return x = x * 1664525u + 1013904223u; };
  for (int i = 0; i < 200; ++i) {
    Strip p = shuffledStrip(lcg);
    // Sorting discards the order, so the comparison shows that no id was lost or doubled by the
    // swaps.
    std::sort(p.begin(), p.end());
    EXPECT_EQ(p, (Strip{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  }
}

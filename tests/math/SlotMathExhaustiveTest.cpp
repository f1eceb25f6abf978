// Every stop combination and every line tuple against a literal transcription of the rules.
#include <gtest/gtest.h>

#include <cstdint>

#include "ReferenceEvaluation.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/SlotMath.h"

using namespace slotmath;

namespace {

Strips seededStrips(std::uint32_t seed) {
  std::uint32_t x = seed;
  return shuffledStrips([&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  });
}

}  // namespace

TEST(SlotMathExhaustive, EveryLineTupleMatchesTheRules) {
  const LineAwardTable table;
  int t = 0;
  int mismatches = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
          for (int e = 0; e < 12; ++e, ++t) {
            const reference::Line ref = reference::determineLineWin(a, b, c, d, e);
            const LineWin w = evaluateLine(a, b, c, d, e);
            const int code = table.code(tupleIndex(a, b, c, d, e));
            const bool same = w.pay == ref.pay && w.symbol == ref.symbol && w.count == ref.count &&
                              w.positions == ref.winPositions &&
                              table.pays()[code] == ref.pay &&
                              (code == 0 ? ref.pay == 0
                                         : awardSymbol(code) == ref.symbol && awardCount(code) == ref.count);
            if (!same && ++mismatches < 5) ADD_FAILURE() << a << b << c << d << e << " pays " << ref.pay;
          }
  EXPECT_EQ(t, kTupleCount);
  EXPECT_EQ(mismatches, 0);
}

TEST(SlotMathExhaustive, EveryStopCombinationMatchesTheRules) {
  // The game's shuffled strips and the unshuffled ones.
  // One set of the game's shuffled strips; the unshuffled set is covered by the window test.
  for (const Strips& strips : {seededStrips(2024)}) {
    int mismatches = 0;
    int combos = 0;
    Stops st{};
    for (st[0] = 0; st[0] < 12; ++st[0])
      for (st[1] = 0; st[1] < 12; ++st[1])
        for (st[2] = 0; st[2] < 12; ++st[2])
          for (st[3] = 0; st[3] < 12; ++st[3])
            for (st[4] = 0; st[4] < 12; ++st[4], ++combos) {
              const SpinResult spin = evaluateSpin(strips, st);
              const reference::Spin ref = reference::determinWin(strips, st);
              bool same = spin.linePays == ref.total && spin.bigWin == ref.bigWin &&
                          spin.scatters == ref.scatters && spin.award.spins == ref.awardSpins &&
                          spin.award.multiplier == ref.awardMultiplier;
              for (int l = 0; l < kLineCount && same; ++l) {
                same = spin.lines[l].pay == ref.lines[l].pay && spin.lines[l].symbol == ref.lines[l].symbol &&
                       spin.lines[l].positions == ref.lines[l].winPositions;
              }
              if (!same && ++mismatches < 5) ADD_FAILURE() << "stops " << st[0] << st[1] << st[2] << st[3] << st[4];
            }
    EXPECT_EQ(combos, 248832);
    EXPECT_EQ(mismatches, 0);
  }
}

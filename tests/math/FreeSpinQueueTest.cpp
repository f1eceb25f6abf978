// The multiplier each free spin pays with, through awards, retriggers and the last spin.
#include <gtest/gtest.h>

#include <vector>

#include "slotmath/FreeSpins.h"

using namespace slotmath;

TEST(FreeSpinQueue, RetriggerMultiplierSequence) {
  // 5 at x2, then 10 at x3 won during the third spin of the first award.
  FreeSpinQueue q;
  EXPECT_EQ(q.add({5, 2}), 2);
  std::vector<int> multipliers;
  std::vector<int> labels;
  for (int spin = 1; spin <= 15; ++spin) {
    const SpentFreeSpin s = q.spend();
    multipliers.push_back(s.multiplier);
    labels.push_back(s.labelSpins);
    EXPECT_EQ(s.last, spin == 15) << spin;
    if (spin == 3) {
      EXPECT_EQ(q.add({10, 3}), 3);
    }
  }
  // Each award's spins pay its own multiplier, its last spin and the very last one included.
  EXPECT_EQ(multipliers, (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  // The count label follows the first award until it is used up, then the second.
  EXPECT_EQ(labels, (std::vector<int>{4, 3, 2, 1, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(q.spinsLeft(), 0);
  EXPECT_TRUE(q.empty());
}

TEST(FreeSpinQueue, LastSpinRetriggerStartsAgainAndEmptyQueueIsHarmless) {
  FreeSpinQueue q;
  q.add({5, 2});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(q.spend().multiplier, 2);
  const SpentFreeSpin last = q.spend();
  EXPECT_TRUE(last.last);
  EXPECT_EQ(last.multiplier, 2);
  // Retrigger on the last spin: a fresh award, played at its own multiplier.
  q.add({10, 3});
  EXPECT_EQ(q.spinsLeft(), 10);
  EXPECT_EQ(q.spend().multiplier, 3);
  q.clear();
  const SpentFreeSpin none = q.spend();
  EXPECT_TRUE(none.last);
  EXPECT_EQ(none.multiplier, 1);
  EXPECT_EQ(q.spinsLeft(), 0);
  EXPECT_EQ(q.add({}), 0);
  EXPECT_TRUE(q.empty());
}

TEST(FreeSpinQueue, PaidSpins) {
  EXPECT_TRUE(spinIsPaid(0));
  EXPECT_FALSE(spinIsPaid(3));  // during auto spin too: free spins are played first
}

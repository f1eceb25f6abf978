// Pay of one bet line from the five symbol ids it crosses (`GameScene::determineLineWin`).
#pragma once

#include <array>

#include "slotmath/PayTable.h"
#include "slotmath/Symbols.h"

namespace slotmath {

struct LineWin {
  int symbol = -1;  // best paying symbol, -1 for none; the wild when it pays by its own row
  int count = 0;    // positions counted for it (wilds included)
  int pay = 0;      // coins per coin of line bet, 0 for none
  // Reel 1 to 5: 1 where the id is the wild or the best symbol; all 0 when the line pays
  // nothing (the screen's `winPositions` then stays empty).
  std::array<int, kReelCount> positions{};

  bool won() const { return pay > 0; }
  bool bigWin() const { return pay >= kBigWinPay; }
};

// Matches need not be adjacent: every symbol counts wherever it lies on the line, and each
// wild adds to every other symbol's count. The highest pay wins, ties keep the lower id.
// The wild pays by its own row (2 to 5 wilds) only when no other symbol pays on the line.
// Ids outside 0 to 11 match nothing.
LineWin evaluateLine(int s1, int s2, int s3, int s4, int s5);
inline LineWin evaluateLine(const std::array<int, kReelCount>& ids) {
  return evaluateLine(ids[0], ids[1], ids[2], ids[3], ids[4]);
}

}  // namespace slotmath

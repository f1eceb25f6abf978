// Bet line table and line reading.
#include "slotmath/Lines.h"

namespace slotmath {

// Keeps the lines' row codes in one flat table and reads a line by handing each reel's code, strip
// and stop to symbolAt.
const std::array<int, kLineCount * kReelCount> kLineTable{
    0, 0, 0, 0, 0,  //  1
    2, 2, 2, 2, 2,  //  2
    1, 1, 1, 1, 1,  //  3
    2, 0, 1, 0, 2,  //  4
    1, 0, 2, 0, 1,  //  5
    0, 2, 0, 2, 0,  //  6
    0, 1, 0, 1, 0,  //  7
    2, 2, 0, 1, 1,  //  8
    1, 1, 0, 2, 2,  //  9
    0, 1, 0, 2, 0,  // 10
    0, 2, 0, 1, 0,  // 11
    2, 0, 0, 0, 2,  // 12
    1, 0, 0, 0, 1,  // 13
    2, 0, 2, 0, 2,  // 14
    1, 0, 1, 0, 1,  // 15
    0, 0, 2, 0, 0,  // 16
    0, 0, 1, 0, 0,  // 17
    2, 2, 1, 2, 2,  // 18
    1, 1, 2, 1, 1,  // 19
    2, 1, 1, 1, 2,  // 20
};

// Expects `line` within 0 to 19. With every stop at 0, index 3 reads strip entries 10, 11, 0, 11,
// 10.
std::array<int, kReelCount> lineSymbols(const Strips& strips, const Stops& stops, int line) {
  std::array<int, kReelCount> ids{};
  for (int r = 0; r < kReelCount; ++r) ids[r] = symbolAt(strips[r], stops[r], lineRow(line, r));
  return ids;
}

}  // namespace slotmath

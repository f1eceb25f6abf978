// Symbol ids, row codes and the fixed dimensions of the slot machine, exactly as the
// game screen numbers them.
#pragma once

namespace slotmath {

inline constexpr int kSymbolCount = 12;  // symbol ids 0 to 11, their position in the symbol list
inline constexpr int kReelCount = 5;
inline constexpr int kRowCount = 3;
inline constexpr int kStripLength = 12;  // every strip holds each symbol once
inline constexpr int kLineCount = 20;

inline constexpr int kWildSymbol = 8;     // completes any other symbol on a line
inline constexpr int kScatterSymbol = 7;  // counted over the whole window for free spins

// Row codes shared by the reel view and the line table.
inline constexpr int kRowMiddle = 0;
inline constexpr int kRowBottom = 1;
inline constexpr int kRowTop = 2;

inline constexpr bool isSymbolId(int id) { return id >= 0 && id < kSymbolCount; }

}  // namespace slotmath

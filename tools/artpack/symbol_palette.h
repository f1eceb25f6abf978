// The reel symbols' body colours and names. Every symbol picture, its lit variant and its win
// frames draw the symbol's object with its body in this colour (unique per symbol) over the
// middle of the picture, so that a screenshot can tell the symbols apart by their dominant
// colour. Index = symbol id (0 to 11); the picture
// of symbol id i is "symbols/theme1/item1<i+1>.png".
#pragma once

#include <cstdint>

namespace quenvar::artpack {

struct SymbolColour {
    uint8_t r, g, b;
    const char* name;  // what the picture shows
};

inline constexpr SymbolColour kSymbolPalette[12] = {
    {0xE5, 0x39, 0x35, "CHERRY"},   // 0  red: a pair of cherries
    {0xFB, 0x8C, 0x00, "ORANGE"},   // 1  orange
    {0xFD, 0xD8, 0x35, "LEMON"},    // 2  yellow
    {0x7C, 0xB3, 0x42, "MELON"},    // 3  lime green: a striped melon
    {0x2E, 0x7D, 0x32, "CLOVER"},   // 4  leaf green: a four-leaf clover
    {0xFF, 0xB3, 0x00, "BELL"},     // 5  amber gold: a golden bell
    {0x1E, 0x88, 0xE5, "BAR"},      // 6  blue: a BAR plate
    {0xD8, 0x1B, 0x60, "SCATTER"},  // 7  magenta: the scatter, a starburst badge
    {0x21, 0x21, 0x21, "WILD"},     // 8  near black: the wild, a crowned medallion
    {0x8E, 0x24, 0xAA, "SEVEN"},    // 9  purple: a bold seven
    {0x4F, 0xC3, 0xF7, "GEM"},      // 10 sky blue: a cut diamond
    {0x9E, 0x9E, 0x9E, "COIN"},     // 11 silver: a coin, the symbol that pays nothing
};

}  // namespace quenvar::artpack

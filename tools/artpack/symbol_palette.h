// The reel symbols' placeholder colours and names. Every symbol picture, its alternate and its
// win frames are filled with the symbol's own colour, unique per symbol, so that a screenshot
// can tell the symbols apart by their dominant colour. Index = symbol id (0 to 11); the picture
// of symbol id i is "symbols/theme1/item1<i+1>.png".
#pragma once

#include <cstdint>

namespace quenvar::artpack {

struct SymbolColour {
    uint8_t r, g, b;
    const char* name;  // the word printed on the symbol under its number
};

inline constexpr SymbolColour kSymbolPalette[12] = {
    {0xE5, 0x39, 0x35, "CHERRY"},   // 0  red
    {0xFB, 0x8C, 0x00, "ORANGE"},   // 1  orange
    {0xFD, 0xD8, 0x35, "LEMON"},    // 2  yellow
    {0x7C, 0xB3, 0x42, "MELON"},    // 3  lime green
    {0x1B, 0x5E, 0x20, "CLOVER"},   // 4  dark green
    {0x00, 0x89, 0x7B, "BELL"},     // 5  teal
    {0x1E, 0x88, 0xE5, "BAR"},      // 6  blue
    {0xD8, 0x1B, 0x60, "SCATTER"},  // 7  magenta: the scatter symbol
    {0x21, 0x21, 0x21, "WILD"},     // 8  near black: the wild symbol
    {0x8E, 0x24, 0xAA, "SEVEN"},    // 9  purple
    {0x4F, 0xC3, 0xF7, "GEM"},      // 10 sky blue
    {0x9E, 0x9E, 0x9E, "COIN"},     // 11 grey: the symbol that pays nothing
};

}  // namespace quenvar::artpack

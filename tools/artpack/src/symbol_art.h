// The reel symbols as illustrations: each object drawn with cairo on a transparent picture,
// lit from the upper left, its body in the symbol's palette colour (symbol_palette.h).
#pragma once

#include "canvas.h"
#include "painters.h"

namespace artpack {

struct SymbolLook {
    bool lit = false;     // the highlighted state: a golden halo, a bright rim and sparkles
    float swell = 1.0f;   // drawn scale about the centre (win frames breathe)
    float sparkle = -1;   // 0..1 where a moving glint sits on the halo; < 0 none
};

// Paints symbol id (0..11) to fill the canvas (its picture is 200 x 191).
void paintSymbolArt(Canvas& c, PaintContext& ctx, int id, const SymbolLook& look);
// The symbol drawn into a box of another picture (info pages), with its shadow.
void drawSymbolInBox(Canvas& target, PaintContext& ctx, int id, float x, float y, float w, float h, bool lit);

}  // namespace artpack

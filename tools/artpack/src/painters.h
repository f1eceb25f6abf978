// Picture painters, one per manifest kind, and the shared helpers they use to read options.
#pragma once

#include <string>

#include "canvas.h"
#include "manifest.h"
#include "typeface.h"

namespace artpack {

struct PaintContext {
    Typeface& bold;     // labels and captions
    Typeface& display;  // titles, big numbers and emblem words
};

using Painter = void (*)(const Entry&, Canvas&, PaintContext&);

// Null for an unknown kind.
Painter findPainter(const std::string& kind);
// Paints the entry and then its overlay texts (text1..text9, see below).
bool paintEntry(const Entry& e, Canvas& canvas, PaintContext& ctx, std::string& error);

// Option helpers.
Rgba colourOption(const Entry& e, const std::string& key, Rgba fallback);
// "a,b,c,d" into up to n floats; returns how many were read.
int numbersOption(const Entry& e, const std::string& key, float* out, int n);
TextStyle labelStyle(const Entry& e, Rgba defaultColour);

// Painters of the individual groups (painters_*.cpp).
void paintBackground(const Entry&, Canvas&, PaintContext&);
void paintPanel(const Entry&, Canvas&, PaintContext&);
void paintOverlay(const Entry&, Canvas&, PaintContext&);
void paintButton(const Entry&, Canvas&, PaintContext&);
void paintText(const Entry&, Canvas&, PaintContext&);
void paintNineSlice(const Entry&, Canvas&, PaintContext&);
void paintStripe(const Entry&, Canvas&, PaintContext&);
void paintIcon(const Entry&, Canvas&, PaintContext&);
void paintSwitch(const Entry&, Canvas&, PaintContext&);
void paintLoading(const Entry&, Canvas&, PaintContext&);
void paintSymbol(const Entry&, Canvas&, PaintContext&);
void paintSymbolFrame(const Entry&, Canvas&, PaintContext&);
void paintBetLine(const Entry&, Canvas&, PaintContext&);
void paintSelectRect(const Entry&, Canvas&, PaintContext&);
void paintSpinButton(const Entry&, Canvas&, PaintContext&);
void paintCard(const Entry&, Canvas&, PaintContext&);
void paintCardBack(const Entry&, Canvas&, PaintContext&);
void paintInfoPage(const Entry&, Canvas&, PaintContext&);

// Small shapes shared by several painters.
void drawStar(Canvas& c, float cx, float cy, float outer, float inner, Rgba colour);
void drawCoin(Canvas& c, float cx, float cy, float r);
void drawArrow(Canvas& c, float cx, float cy, float size, bool right, Rgba colour);
void drawCross(Canvas& c, float cx, float cy, float size, float thickness, Rgba colour);

}  // namespace artpack

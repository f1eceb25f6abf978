// Painter lookup, option helpers, the overlay texts every picture may carry, and small shapes.
#include "painters.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace artpack {

// Turns a manifest entry into a picture: paintEntry looks up the painter for the entry's kind,
// runs it on the canvas, then draws the numbered overlay texts on top. The option helpers convert
// option strings into colours, numbers and text styles, falling back to defaults supplied by the
// code that calls them. The star, coin, arrow and cross are drawn from plain canvas calls, and the
// coin reuses the star.
Painter findPainter(const std::string& kind) {
    static const std::map<std::string, Painter> painters = {
        {"background", paintBackground}, {"panel", paintPanel},
        {"overlay", paintOverlay},       {"button", paintButton},
        {"text", paintText},             {"nineslice", paintNineSlice},
        {"stripe", paintStripe},         {"icon", paintIcon},
        {"switch", paintSwitch},         {"loading", paintLoading},
        {"symbol", paintSymbol},         {"symbolframe", paintSymbolFrame},
        {"betline", paintBetLine},       {"selectrect", paintSelectRect},
        {"spinbutton", paintSpinButton}, {"card", paintCard},
        {"cardback", paintCardBack},     {"infopage", paintInfoPage},
    };
    auto it = painters.find(kind);
    return it == painters.end() ? nullptr : it->second;
}

Rgba colourOption(const Entry& e, const std::string& key, Rgba fallback) {
    return parseColour(e.option(key), fallback);
}

// Slots past the returned count keep their old values, so callers fill out with defaults first.
// Parsing stops at the first piece that is not a number: "5,,7" stores 5 and returns 1.
int numbersOption(const Entry& e, const std::string& key, float* out, int n) {
    std::string v = e.option(key);
    int count = 0;
    const char* p = v.c_str();
    while (count < n && *p) {
        char* end = nullptr;
        float f = std::strtof(p, &end);
        if (end == p) break;
        out[count++] = f;
        p = *end == ',' ? end + 1 : end;
    }
    return count;
}

TextStyle labelStyle(const Entry& e, Rgba defaultColour) {
    TextStyle s;
    s.colour = colourOption(e, "textcolour", defaultColour);
    s.shadow = colourOption(e, "textshadow", Rgba{0, 0, 0, 110});
    // Alpha 0 doubles as "no outline given"; paintButton and paintText test for it and put in
    // their own outline.
    s.outline = colourOption(e, "outline", Rgba{0, 0, 0, 0});
    s.outlineWidth = e.intOption("outlinewidth", 3);
    return s;
}

namespace {

// text1..text9: extra words at pos<k>=x,y[,size[,maxWidth]] in colour<k>; used for titles and
// captions on popups, pages and panels.
void paintOverlayTexts(const Entry& e, Canvas& c, PaintContext& ctx) {
    for (int k = 1; k <= 9; ++k) {
        std::string key = std::to_string(k);
        std::string text = e.option("text" + key);
        if (text.empty()) continue;
        // Defaults are the picture's centre, size 40 and the full width, so "10,20" moves the text
        // but keeps its size and width limit.
        float pos[4] = {c.width() / 2.0f, c.height() / 2.0f, 40, float(c.width())};
        numbersOption(e, "pos" + key, pos, 4);
        TextStyle style;
        style.colour = colourOption(e, "colour" + key, Rgba{255, 255, 255, 255});
        style.shadow = colourOption(e, "shadow" + key, Rgba{0, 0, 0, 120});
        style.outline = colourOption(e, "outline" + key, Rgba{0, 0, 0, 0});
        drawText(c, ctx.bold, text, int(pos[2]), pos[0], pos[1], pos[3], pos[2] * 3, style);
    }
}

}  // namespace

bool paintEntry(const Entry& e, Canvas& canvas, PaintContext& ctx, std::string& error) {
    Painter p = findPainter(e.kind);
    // An unknown kind fails before anything is drawn, and error is written only on this path.
    if (!p) {
        error = "unknown picture kind '" + e.kind + "'";
        return false;
    }
    p(e, canvas, ctx);
    paintOverlayTexts(e, canvas, ctx);
    return true;
}

void drawStar(Canvas& c, float cx, float cy, float outer, float inner, Rgba colour) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and steps 36 degrees; even points use the
        // outer radius, odd ones the inner.
        float a = -3.14159265f / 2 + i * 3.14159265f / 5;
        float r = i % 2 ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.polygon(pts, colour);
}

void drawCoin(Canvas& c, float cx, float cy, float r) {
    // Painted first and slightly lower, so only a crescent stays visible under the face.
    c.circle(cx, cy + r * 0.06f, r, Rgba{0xB2, 0x76, 0x00, 255});  // rim shadow
    c.circle(cx, cy, r, Rgba{0xF9, 0xA8, 0x25, 255});
    c.circle(cx, cy, r * 0.78f, Rgba{0xFF, 0xD5, 0x4F, 255});
    c.ring(cx, cy, r * 0.78f, std::max(1.5f, r * 0.07f), Rgba{0xE0, 0x90, 0x10, 255});
    drawStar(c, cx, cy, r * 0.45f, r * 0.2f, Rgba{0xF5, 0x9E, 0x0B, 255});
    c.radialGlow(cx - r * 0.35f, cy - r * 0.4f, r * 0.5f, Rgba{255, 255, 255, 150});
}

void drawArrow(Canvas& c, float cx, float cy, float size, bool right, Rgba colour) {
    // Mirrors the x offsets. With size 100 the tip lies 55 ahead of cx and the base 35 behind.
    float d = right ? 1.0f : -1.0f;
    c.polygon({{cx + d * size * 0.55f, cy},
               {cx - d * size * 0.35f, cy - size * 0.6f},
               {cx - d * size * 0.35f, cy + size * 0.6f}},
              colour);
}

void drawCross(Canvas& c, float cx, float cy, float size, float thickness, Rgba colour) {
    // size is the side of the square around the cross, so each diagonal is about 1.4 times longer.
    float h = size / 2;
    c.line(cx - h, cy - h, cx + h, cy + h, thickness, colour);
    c.line(cx - h, cy + h, cx + h, cy - h, thickness, colour);
}

}  // namespace artpack

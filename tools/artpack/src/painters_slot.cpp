// Painters for the reels: symbols in their palette colours, their win frames, the twenty bet
// lines, the win-row frame and the spin button with its idle animation.
#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "drawing.h"
#include "painters.h"
#include "symbol_art.h"

namespace artpack {

namespace {

constexpr float kPi = 3.14159265f;

}  // namespace

namespace {

// Row codes of the twenty bet lines, reel 1 to 5: 0 middle row, 1 bottom row, 2 top row.
constexpr int kLineRows[20][5] = {
    {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {2, 0, 1, 0, 2}, {1, 0, 2, 0, 1},
    {0, 2, 0, 2, 0}, {0, 1, 0, 1, 0}, {2, 2, 0, 1, 1}, {1, 1, 0, 2, 2}, {0, 1, 0, 2, 0},
    {0, 2, 0, 1, 0}, {2, 0, 0, 0, 2}, {1, 0, 0, 0, 1}, {2, 0, 2, 0, 2}, {1, 0, 1, 0, 1},
    {0, 0, 2, 0, 0}, {0, 0, 1, 0, 0}, {2, 2, 1, 2, 2}, {1, 1, 2, 1, 1}, {2, 1, 1, 1, 2},
};

Rgba hueColour(float hue) {
    float h6 = std::fmod(hue, 360.0f) / 60.0f;
    float x = 1 - std::fabs(std::fmod(h6, 2.0f) - 1);
    float r = 0, g = 0, b = 0;
    switch (int(h6)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    auto ch = [](float v) { return uint8_t(60 + v * 195); };
    return Rgba{ch(r), ch(g), ch(b), 255};
}

}  // namespace

// symbol: number=1..12 (symbol id + 1); variant=alt is the lit state.
void paintSymbol(const Entry& e, Canvas& c, PaintContext& ctx) {
    SymbolLook look;
    look.lit = e.option("variant") == "alt";
    paintSymbolArt(c, ctx, e.intOption("number", 1) - 1, look);
}

// symbolframe: number=1..12, frame=1..frames: the lit symbol breathes (swells and settles
// once per cycle) while two glints circle it, so every frame differs from the next.
void paintSymbolFrame(const Entry& e, Canvas& c, PaintContext& ctx) {
    int frame = e.intOption("frame", 1), frames = std::max(1, e.intOption("frames", 44));
    float t = float(frame - 1) / frames;
    SymbolLook look;
    look.lit = true;
    look.swell = 1.0f + 0.07f * (0.5f - 0.5f * std::cos(2 * kPi * t));
    look.sparkle = t;
    paintSymbolArt(c, ctx, e.intOption("number", 1) - 1, look);
}

// betline: line=1..20 drawn through the row centres of the five reels, as seen from the line
// picture's place over the reels, with the line's number at both ends.
void paintBetLine(const Entry& e, Canvas& c, PaintContext& ctx) {
    int n = std::clamp(e.intOption("line", 1), 1, 20);
    float rowY[3] = {299, 490, 108};  // middle, bottom, top row centres in the picture
    std::vector<Point> pts;
    pts.push_back({26, rowY[kLineRows[n - 1][0]]});
    for (int i = 0; i < 5; ++i) pts.push_back({97.0f + 204 * i, rowY[kLineRows[n - 1][i]]});
    pts.push_back({c.width() - 26.0f, rowY[kLineRows[n - 1][4]]});
    Rgba col = hueColour((n - 1) * 360.0f / 20 * 7);  // neighbouring lines get far-apart hues
    for (size_t i = 1; i < pts.size(); ++i) {
        c.line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 14, Rgba{0, 0, 0, 150});
    }
    for (size_t i = 1; i < pts.size(); ++i) c.line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 8, col);
    for (size_t i = 1; i < pts.size(); ++i) {
        c.line(pts[i - 1].x, pts[i - 1].y - 1.5f, pts[i].x, pts[i].y - 1.5f, 2.5f, shade(col, 0.55f));
    }
    TextStyle st;
    st.colour = Rgba{255, 255, 255, 255};
    st.shadow = Rgba{0, 0, 0, 0};
    for (const Point& p : {pts.front(), pts.back()}) {
        c.circle(p.x, p.y, 23, Rgba{0, 0, 0, 160});
        c.circle(p.x, p.y, 21, col);
        c.ring(p.x, p.y, 21, 3, Rgba{255, 255, 255, 255});
        drawText(c, ctx.bold, std::to_string(n), 24, p.x, p.y, 34, 30, st);
    }
}

// selectrect: the golden frame around a winning cell.
void paintSelectRect(const Entry&, Canvas& c, PaintContext&) {
    float w = float(c.width()), h = float(c.height());
    c.roundRectGlow(10, 10, w - 20, h - 20, 26, 9, Rgba{0xFF, 0xE0, 0x82, 200});
    c.roundRectStroke(10, 10, w - 20, h - 20, 26, 7, Rgba{0xFF, 0xC1, 0x07, 255});
    c.roundRectStroke(12, 12, w - 24, h - 24, 24, 2, Rgba{0xFF, 0xF8, 0xE1, 255});
}

// spinbutton: state=spin|stop; phase/frames animate a breathing glow and a moving shine.
// The word sits a little above the middle: the game puts the auto-spin count below it.
void paintSpinButton(const Entry& e, Canvas& c, PaintContext& ctx) {
    bool stop = e.option("state") == "stop";
    int frames = e.intOption("frames", 0), phase = e.intOption("phase", 0);
    float t = frames ? float(phase) / frames : 0;
    float pulse = frames ? 0.5f - 0.5f * std::cos(2 * kPi * t) : 0;
    Rgba fill = stop ? Rgba{0xE5, 0x39, 0x35, 255} : Rgba{0x43, 0xA0, 0x47, 255};
    fill = shade(fill, 0.12f * pulse);
    float w = float(c.width()), h = float(c.height()), r = h / 2 - 6;
    c.roundRectGlow(8, 8, w - 16, h - 18, r, 8, Rgba{0xFF, 0xE0, 0x82, uint8_t(40 + 160 * pulse)});
    c.roundRect(8, 12, w - 16, h - 18, r, shade(fill, -0.5f));
    c.roundRectGradient(8, 8, w - 16, h - 18, r, shade(fill, 0.3f), shade(fill, -0.1f));
    c.roundRectStroke(8, 8, w - 16, h - 18, r, 4, Rgba{0xFF, 0xD5, 0x4F, 255});
    c.roundRectGradient(8 + w * 0.08f, 12, w * 0.84f - 16, (h - 18) * 0.4f, r * 0.7f, Rgba{255, 255, 255, 90},
                        Rgba{255, 255, 255, 0});
    if (frames) {
        // The shine: a soft diagonal band crossing the face once per cycle.
        cairo_t* cr = c.cr();
        cairo_save(cr);
        roundRectPath(cr, 8, 8, w - 16, h - 18, r);
        cairo_clip(cr);
        float bandX = 20 + t * (w - 40);
        useSource(cr, linearGradient(bandX - 26, 0, bandX + 26, -40,
                                     {{0.0, Rgba{255, 255, 255, 0}}, {0.5, Rgba{255, 255, 255, 80}},
                                      {1.0, Rgba{255, 255, 255, 0}}}));
        cairo_paint(cr);
        cairo_restore(cr);
    }
    TextStyle st;
    st.outline = shade(fill, -0.55f);
    st.outlineWidth = 3;
    // STOP stands higher and smaller: the auto spins left are counted below it on the face.
    if (stop)
        drawText(c, ctx.bold, "STOP", int(h * 0.34f), w / 2, h * 0.3f, w * 0.7f, h * 0.38f, st);
    else
        drawText(c, ctx.bold, "SPIN", int(h * 0.42f), w / 2, h * 0.4f, w * 0.7f, h * 0.5f, st);
    if (!stop) {
        TextStyle hint;
        hint.colour = Rgba{255, 255, 255, 200};
        hint.shadow = Rgba{0, 0, 0, 0};
        drawText(c, ctx.bold, "HOLD FOR AUTO", int(h * 0.13f), w / 2, h * 0.72f, w * 0.6f, h * 0.2f, hint);
    }
}

}  // namespace artpack

// Painters for the screen furniture: backgrounds, panels, buttons, captions, edit boxes,
// list rows, small icons, the sound switch and the loading dots.
#include <algorithm>
#include <cmath>
#include <vector>

#include <cairo.h>

#include "drawing.h"
#include "painters.h"
#include "symbol_art.h"

namespace artpack {

namespace {

constexpr float kPi = 3.14159265f;

// The five reel windows of the slot machine: reel i shows its symbols centred at x = 303 + 204 i
// between y = 92 and 667 of the 1422 x 800 layout.
void drawReelWindows(Canvas& c, Rgba frame) {
    cairo_t* cr = c.cr();
    // The cabinet: a soft shadow, a bevelled golden frame and a dark inner bezel.
    c.roundRectGlow(188, 84, 1046, 592, 26, 22, Rgba{0, 0, 0, 150});
    roundRectPath(cr, 188, 84, 1046, 592, 26);
    useSource(cr, linearGradient(0, 84, 0, 676, {{0.0, shade(frame, 0.55f)}, {0.08, shade(frame, 0.15f)}, {0.5, frame},
                                                 {0.92, shade(frame, -0.3f)}, {1.0, shade(frame, -0.55f)}}));
    cairo_fill(cr);
    roundRectPath(cr, 189.5, 85.5, 1043, 589, 25);
    setColour(cr, Rgba{255, 255, 255, 110});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundRectPath(cr, 198, 92, 1026, 576, 19);
    setColour(cr, shade(frame, -0.6f));
    cairo_fill(cr);
    c.roundRectGradient(200, 94, 1022, 572, 18, Rgba{0x1a, 0x12, 0x30, 255}, Rgba{0x10, 0x0a, 0x20, 255});
    for (int i = 0; i < 5; ++i) {
        float x = 303 + 204 * i - 97;
        // Each reel is a lit drum sunk into the bezel: bright across its middle, shaded at the
        // top and bottom where it turns away, with the bezel's shadow falling on it.
        roundRectPath(cr, x, 100, 194, 560, 14);
        useSource(cr, linearGradient(0, 100, 0, 660, {{0.0, Rgba{0xC9, 0xBF, 0xAA, 255}}, {0.1, Rgba{0xF3, 0xEC, 0xDC, 255}},
                                                     {0.5, Rgba{0xFF, 0xFB, 0xF0, 255}}, {0.9, Rgba{0xF0, 0xE8, 0xD6, 255}},
                                                     {1.0, Rgba{0xBF, 0xB4, 0x9E, 255}}}));
        cairo_fill(cr);
        innerShadow(c, x, 100, 194, 560, 14, 10, Rgba{0, 0, 0, 170}, 6);
        roundRectPath(cr, x - 1, 99, 196, 562, 15);
        useSource(cr, linearGradient(0, 99, 0, 661, {{0.0, Rgba{0, 0, 0, 200}}, {1.0, Rgba{255, 255, 255, 70}}}));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Deterministic soft light spots for a calm background.
void drawBokeh(Canvas& c, int count, Rgba colour, int seed) {
    uint32_t s = 2463534242u + uint32_t(seed) * 7919u;
    auto next = [&]() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s % 10000) / 10000.0f;
    };
    for (int i = 0; i < count; ++i) {
        float x = next() * c.width(), y = next() * c.height();
        float r = 30 + next() * std::min(c.width(), c.height()) * 0.18f;
        c.radialGlow(x, y, r, withAlpha(colour, uint8_t(colour.a * (0.4f + 0.6f * next()))));
    }
}

// Diagonal light beams that slide with the frame number: the spinning background animation.
void drawBeams(Canvas& c, int phase, int frames, Rgba colour) {
    constexpr double kPeriod = 260;
    const double shift = kPeriod * phase / std::max(1, frames);
    // Along the axis (1, 0.6): a soft bright band once per period, repeated over the picture.
    const double len = std::hypot(1.0, 0.6);
    const double ux = 1.0 / len, uy = 0.6 / len, span = kPeriod / len;
    const double x0 = -shift * ux / len, y0 = -shift * uy / len;
    cairo_pattern_t* p = linearGradient(x0, y0, x0 + ux * span, y0 + uy * span,
                                        {{0.0, withAlpha(colour, 0)}, {0.35, withAlpha(colour, 0)},
                                         {0.5, colour}, {0.65, withAlpha(colour, 0)}, {1.0, withAlpha(colour, 0)}});
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    useSource(c.cr(), p);
    cairo_paint(c.cr());
}

}  // namespace

// background: top/bottom gradient, optional bokeh=N spots, beams with phase/frames, reels=1.
void paintBackground(const Entry& e, Canvas& c, PaintContext&) {
    Rgba top = colourOption(e, "top", Rgba{0x23, 0x1a, 0x4e, 255});
    Rgba bottom = colourOption(e, "bottom", Rgba{0x0e, 0x0b, 0x24, 255});
    c.verticalGradient(top, bottom);
    c.radialGlow(c.width() / 2.0f, c.height() * 0.45f, std::max(c.width(), c.height()) * 0.6f,
                 colourOption(e, "glow", Rgba{255, 255, 255, 40}));
    if (e.option("beams") == "1") {
        drawBeams(c, e.intOption("phase", 0), e.intOption("frames", 1),
                  colourOption(e, "beamcolour", Rgba{255, 255, 255, 36}));
    }
    int bokeh = e.intOption("bokeh", 0);
    if (bokeh) drawBokeh(c, bokeh, colourOption(e, "bokehcolour", Rgba{255, 255, 255, 28}), e.line);
    if (e.option("reels") == "1") drawReelWindows(c, colourOption(e, "frame", Rgba{0xE0, 0xA8, 0x2E, 255}));
}

// panel: a framed rounded box at box=x,y,w,h (default: the whole picture) with a title band.
void paintPanel(const Entry& e, Canvas& c, PaintContext& ctx) {
    float box[4] = {0, 0, float(c.width()), float(c.height())};
    numbersOption(e, "box", box, 4);
    float radius = float(e.numberOption("radius", std::min(box[2], box[3]) * 0.08));
    Rgba fill = colourOption(e, "fill", Rgba{0x2c, 0x23, 0x5e, 255});
    Rgba fill2 = colourOption(e, "fill2", shade(fill, -0.3f));
    Rgba border = colourOption(e, "border", Rgba{0xF2, 0xC1, 0x4E, 255});
    float bw = float(e.numberOption("borderwidth", std::max(2.0, std::min(box[2], box[3]) * 0.025)));
    if (e.option("shadow", "1") == "1" && (box[0] > 8 || box[1] > 8)) {
        c.roundRectGlow(box[0], box[1], box[2], box[3], radius, 24, Rgba{0, 0, 0, 140});
    }
    c.roundRectGradient(box[0], box[1], box[2], box[3], radius, fill, fill2);
    cairo_t* cr = c.cr();
    if (e.option("hardware") == "1") {
        // A solid bar: fine brushed lines, a lit top edge and a shaded foot.
        for (float y = box[1] + 3; y < box[1] + box[3]; y += 3) {
            cairo_rectangle(cr, box[0], y, box[2], 1);
        }
        setColour(cr, Rgba{255, 255, 255, 9});
        cairo_fill(cr);
        cairo_rectangle(cr, box[0], box[1] + bw, box[2], box[3] * 0.5);
        useSource(cr, linearGradient(0, box[1] + bw, 0, box[1] + box[3] * 0.5,
                                     {{0.0, Rgba{255, 255, 255, 70}}, {0.12, Rgba{255, 255, 255, 24}}, {1.0, Rgba{255, 255, 255, 0}}}));
        cairo_fill(cr);
        cairo_rectangle(cr, box[0], box[1] + box[3] * 0.7, box[2], box[3] * 0.3);
        useSource(cr, linearGradient(0, box[1] + box[3] * 0.7, 0, box[1] + box[3], {{0.0, Rgba{0, 0, 0, 0}}, {1.0, Rgba{0, 0, 0, 90}}}));
        cairo_fill(cr);
    } else if (e.option("recess") == "1") {
        // A display well: the surface sinks in under its rim.
        innerShadow(c, box[0], box[1], box[2], box[3], radius, 9, Rgba{0, 0, 0, 200}, 5);
    } else if (fill.a > 0) {
        // A lit surface: a sheen over the upper half (none on a see-through panel of words).
        c.roundRectGradient(box[0] + bw, box[1] + bw, box[2] - 2 * bw, box[3] * 0.45f, radius,
                            Rgba{255, 255, 255, 40}, Rgba{255, 255, 255, 0});
    }
    if (bw > 0 && border.a > 0) {
        // A bevelled metal rim: light along the top, darker at the foot, a fine dark inner line.
        float t = bw / 2;
        roundRectPath(cr, box[0] + t, box[1] + t, box[2] - bw, box[3] - bw, std::max(0.0f, radius - t));
        useSource(cr, linearGradient(0, box[1], 0, box[1] + box[3],
                                     {{0.0, shade(border, 0.45f)}, {0.5, border}, {1.0, shade(border, -0.4f)}}));
        cairo_set_line_width(cr, bw);
        cairo_stroke(cr);
        roundRectPath(cr, box[0] + bw + 0.5, box[1] + bw + 0.5, box[2] - 2 * bw - 1, box[3] - 2 * bw - 1,
                      std::max(0.0f, radius - bw));
        setColour(cr, Rgba{0, 0, 0, 90});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    std::string title = e.option("title");
    if (!title.empty()) {
        float th = float(e.numberOption("titleheight", std::min(110.0, box[3] * 0.2)));
        Rgba band = colourOption(e, "titlefill", Rgba{0xFF, 0xB3, 0x00, 255});
        // The band rides on the top edge, or sits just inside when the box has no room above it.
        float tw = box[2] * float(e.numberOption("titlewidth", 0.76));
        float tx = box[0] + (box[2] - tw) / 2, ty = box[1] - th * 0.3f;
        if (ty < 0) ty = box[1] + bw + 10;
        c.roundRectGradient(tx, ty, tw, th, th / 2, shade(band, 0.4f), shade(band, -0.15f));
        c.roundRectStroke(tx, ty, tw, th, th / 2, 3, shade(band, -0.45f));
        TextStyle st;
        st.colour = colourOption(e, "titlecolour", Rgba{255, 255, 255, 255});
        st.outline = shade(band, -0.55f);
        st.outlineWidth = 3;
        drawText(c, ctx.bold, title, int(th * 0.62f), tx + tw / 2, ty + th / 2, tw * 0.9f, th * 0.9f, st);
    }
    std::string label = e.option("label");
    if (!label.empty()) {
        drawText(c, ctx.bold, label, e.intOption("textsize", int(box[3] * 0.3f)), box[0] + box[2] / 2,
                 box[1] + box[3] / 2, box[2] * 0.85f, box[3] * 0.85f,
                 labelStyle(e, Rgba{255, 255, 255, 255}));
    }
}

// overlay: one flat colour, usually translucent (the dimming backdrop of popups).
void paintOverlay(const Entry& e, Canvas& c, PaintContext&) {
    c.clear(colourOption(e, "fill", Rgba{0, 0, 0, 150}));
}

namespace {

void drawButtonIcon(Canvas& c, const std::string& icon, float cx, float cy, float s, Rgba col,
                    PaintContext& ctx) {
    float t = std::max(3.0f, s * 0.16f);
    if (icon == "plus") {
        c.line(cx - s / 2, cy, cx + s / 2, cy, t, col);
        c.line(cx, cy - s / 2, cx, cy + s / 2, t, col);
    } else if (icon == "minus") {
        c.line(cx - s / 2, cy, cx + s / 2, cy, t, col);
    } else if (icon == "left" || icon == "right") {
        drawArrow(c, cx, cy, s, icon == "right", col);
    } else if (icon == "close") {
        drawCross(c, cx, cy, s * 0.7f, t, col);
    } else if (icon == "info") {
        TextStyle st;
        st.colour = col;
        drawText(c, ctx.bold, "i", int(s * 1.1f), cx, cy, s * 2, s * 2, st);
    } else if (icon == "gear") {
        for (int i = 0; i < 8; ++i) {
            float a = i * kPi / 4;
            c.line(cx + std::cos(a) * s * 0.3f, cy + std::sin(a) * s * 0.3f, cx + std::cos(a) * s * 0.52f,
                   cy + std::sin(a) * s * 0.52f, s * 0.2f, col);
        }
        c.ring(cx, cy, s * 0.3f, s * 0.16f, col);
    } else if (icon == "share") {
        float r = s * 0.13f;
        Point a{cx + s * 0.3f, cy - s * 0.32f}, b{cx - s * 0.3f, cy}, d{cx + s * 0.3f, cy + s * 0.32f};
        c.line(a.x, a.y, b.x, b.y, t * 0.7f, col);
        c.line(d.x, d.y, b.x, b.y, t * 0.7f, col);
        c.circle(a.x, a.y, r, col);
        c.circle(b.x, b.y, r, col);
        c.circle(d.x, d.y, r, col);
    } else if (icon == "home") {
        c.polygon({{cx, cy - s * 0.5f}, {cx + s * 0.5f, cy}, {cx - s * 0.5f, cy}}, col);
        c.roundRect(cx - s * 0.33f, cy - 1, s * 0.66f, s * 0.45f, 2, col);
    } else if (icon == "speaker") {
        c.polygon({{cx - s * 0.45f, cy - s * 0.15f}, {cx - s * 0.2f, cy - s * 0.15f}, {cx + s * 0.1f, cy - s * 0.42f},
                   {cx + s * 0.1f, cy + s * 0.42f}, {cx - s * 0.2f, cy + s * 0.15f}, {cx - s * 0.45f, cy + s * 0.15f}},
                  col);
        c.ring(cx + s * 0.1f, cy, s * 0.3f, t * 0.5f, col);
    }
}

}  // namespace

// button: a raised rounded (or round, shape=circle) button; state=normal|pressed|disabled|
// selected; the word in label= and/or a drawn icon= (plus, minus, left, right, close, info,
// gear, share, home, speaker) on the left when both are given; textend= (fraction of the
// width) keeps the word clear of something the game draws over the button's right end.
void paintButton(const Entry& e, Canvas& c, PaintContext& ctx) {
    std::string state = e.option("state", "normal");
    Rgba fill = colourOption(e, "fill", Rgba{0x2E, 0x7D, 0x32, 255});
    Rgba text = colourOption(e, "textcolour", Rgba{255, 255, 255, 255});
    if (state == "pressed") fill = shade(fill, -0.18f);
    if (state == "selected") fill = shade(fill, 0.2f);
    if (state == "disabled") {
        fill = greyed(fill);
        text = Rgba{0xE0, 0xE0, 0xE0, 255};
    }
    float w = float(c.width()), h = float(c.height());
    bool round = e.option("shape") == "circle";
    float radius = round ? std::min(w, h) / 2 : float(e.numberOption("radius", std::min(w, h) * 0.3));
    const bool pressed = state == "pressed", disabled = state == "disabled";
    // The face sits on a darker base (its side): raised 5 px when up, pressed down to 1 px.
    float inset = 2;
    float bx = inset, bw = w - 2 * inset, bh = h - 2 * inset - 5;
    float push = pressed ? 4.0f : 0.0f, by = inset + push;
    float rr = round ? bh / 2 : radius;
    cairo_t* cr = c.cr();
    roundRectPath(cr, bx, inset + 5, bw, bh, rr);
    setColour(cr, shade(fill, disabled ? -0.25f : -0.55f));
    cairo_fill(cr);
    roundRectPath(cr, bx, by, bw, bh, rr);
    if (disabled) {
        useSource(cr, linearGradient(0, by, 0, by + bh, {{0.0, shade(fill, 0.1f)}, {1.0, shade(fill, -0.05f)}}));
    } else {
        useSource(cr, linearGradient(0, by, 0, by + bh, {{0.0, shade(fill, pressed ? 0.05f : 0.35f)},
                                                         {0.5, fill}, {1.0, shade(fill, pressed ? -0.25f : -0.12f)}}));
    }
    cairo_fill(cr);
    if (pressed) {
        innerShadow(c, bx, by, bw, bh, rr, 5, Rgba{0, 0, 0, 150}, 4);
    } else if (!disabled) {
        // A bright rim along the top edge and a gloss over the upper half.
        roundRectPath(cr, bx + 1.5, by + 1.5, bw - 3, bh - 3, std::max(0.0f, rr - 1.5f));
        useSource(cr, linearGradient(0, by, 0, by + bh * 0.5, {{0.0, Rgba{255, 255, 255, 170}}, {1.0, Rgba{255, 255, 255, 0}}}));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        roundRectPath(cr, bx + bw * 0.06f, by + 3, bw * 0.88f, bh * 0.42f, std::min(rr * 0.8f, bh * 0.21f));
        useSource(cr, linearGradient(0, by, 0, by + bh * 0.45, {{0.0, Rgba{255, 255, 255, 110}}, {1.0, Rgba{255, 255, 255, 8}}}));
        cairo_fill(cr);
    }
    roundRectPath(cr, bx, by, bw, bh, rr);
    setColour(cr, shade(fill, disabled ? -0.3f : -0.5f));
    cairo_set_line_width(cr, std::max(1.5f, h * 0.03f));
    cairo_stroke(cr);
    float cy = by + bh / 2;
    std::string label = e.option("label"), icon = e.option("icon");
    float iconSize = float(e.numberOption("iconsize", std::min(bw, bh) * 0.55));
    float textLeft = bx + bw * 0.08f, textWidth = bw * 0.84f;
    if (!icon.empty()) {
        float icx = label.empty() ? w / 2 : bx + bh * 0.55f;
        drawButtonIcon(c, icon, icx, cy, iconSize, text, ctx);
        if (!label.empty()) {
            textLeft = bx + bh * 0.95f;
            textWidth = bx + bw * float(e.numberOption("textend", 0.9)) - textLeft;
        }
    }
    if (!label.empty()) {
        TextStyle st = labelStyle(e, text);
        if (disabled) st.shadow = Rgba{0, 0, 0, 0};
        if (st.outline.a == 0 && !disabled) {
            st.outline = withAlpha(shade(fill, -0.6f), 200);
            st.outlineWidth = 2;
        }
        drawText(c, ctx.bold, label, e.intOption("textsize", int(bh * 0.5f)), textLeft + textWidth / 2, cy,
                 textWidth, bh * 0.8f, st);
    }
}

// text: a caption on transparent ground (label, textcolour, outline), optionally on a pill.
void paintText(const Entry& e, Canvas& c, PaintContext& ctx) {
    float w = float(c.width()), h = float(c.height());
    if (e.option("pill") == "1") {
        Rgba fill = colourOption(e, "fill", Rgba{0, 0, 0, 120});
        c.roundRect(1, 1, w - 2, h - 2, h / 2, fill);
    }
    TextStyle st = labelStyle(e, Rgba{0xFF, 0xD5, 0x4F, 255});
    if (st.outline.a == 0) st.outline = Rgba{0x5D, 0x2E, 0x00, 255};
    drawText(c, ctx.bold, e.option("label"), e.intOption("textsize", int(h * 0.7f)), w / 2, h / 2,
             w - 8, h, st);
}

// nineslice: a rounded box whose corners stay inside the outer thirds, so that the engine's
// default middle-third insets stretch it cleanly to any size. groove=x,y,w,h cuts a recessed
// track into it (where a progress bar runs, so that its empty part shows too).
void paintNineSlice(const Entry& e, Canvas& c, PaintContext&) {
    float w = float(c.width()), h = float(c.height());
    float radius = float(e.numberOption("radius", std::min(w, h) / 4));
    Rgba fill = colourOption(e, "fill", Rgba{255, 255, 255, 255});
    Rgba border = colourOption(e, "border", Rgba{0x7A, 0x6A, 0xB0, 255});
    c.roundRect(0, 0, w, h, radius, fill);
    if (e.option("recess") == "1") innerShadow(c, 0, 0, w, h, radius, 5, Rgba{0, 0, 0, 190}, 3);
    float bw = float(e.numberOption("borderwidth", 3));
    if (bw > 0) {
        roundRectPath(c.cr(), bw / 2, bw / 2, w - bw, h - bw, std::max(0.0f, radius - bw / 2));
        useSource(c.cr(), linearGradient(0, 0, 0, h, {{0.0, shade(border, 0.4f)}, {1.0, shade(border, -0.35f)}}));
        cairo_set_line_width(c.cr(), bw);
        cairo_stroke(c.cr());
    }
    float groove[4] = {0, 0, 0, 0};
    if (numbersOption(e, "groove", groove, 4) == 4 && groove[2] > 2 && groove[3] > 2) {
        const float gr = groove[3] / 2;
        c.roundRect(groove[0], groove[1], groove[2], groove[3], gr, shade(fill, -0.45f));
        innerShadow(c, groove[0], groove[1], groove[2], groove[3], gr, 4, Rgba{0, 0, 0, 200}, 2);
        // A thin light edge along the bottom: the groove's lower lip catches the light.
        roundRectPath(c.cr(), groove[0] + 0.5, groove[1] + 0.5, groove[2] - 1, groove[3] - 1, gr - 0.5);
        useSource(c.cr(), linearGradient(0, groove[1], 0, groove[1] + groove[3],
                                         {{0.0, Rgba{255, 255, 255, 0}}, {0.7, Rgba{255, 255, 255, 0}},
                                          {1.0, Rgba{255, 255, 255, 70}}}));
        cairo_set_line_width(c.cr(), 1);
        cairo_stroke(c.cr());
    }
}

// stripe: a list row: flat fill with a thin line at the bottom.
void paintStripe(const Entry& e, Canvas& c, PaintContext&) {
    Rgba fill = colourOption(e, "fill", Rgba{0xF3, 0xEE, 0xFF, 255});
    c.roundRect(0, 0, float(c.width()), float(c.height()), 8, fill);
    c.line(10, c.height() - 1.5f, c.width() - 10.0f, c.height() - 1.5f, 2, shade(fill, -0.15f));
}

// icon: shape=coin|star|close|logo|starbadge drawn to fill the picture.
void paintIcon(const Entry& e, Canvas& c, PaintContext& ctx) {
    float w = float(c.width()), h = float(c.height()), r = std::min(w, h) / 2 - 2;
    std::string shape = e.option("shape");
    if (shape == "coin") {
        drawCoin(c, w / 2, h / 2, r);
    } else if (shape == "star") {
        drawStar(c, w / 2, h / 2 + 2, r + 1, r * 0.48f, Rgba{0xB2, 0x76, 0x00, 255});
        drawStar(c, w / 2, h / 2, r, r * 0.45f, Rgba{0xFF, 0xC1, 0x07, 255});
        drawStar(c, w / 2, h / 2 - r * 0.08f, r * 0.6f, r * 0.27f, Rgba{0xFF, 0xE0, 0x82, 255});
    } else if (shape == "close") {
        c.circle(w / 2, h / 2 + 2, r, Rgba{0x7F, 0x00, 0x00, 255});
        c.circle(w / 2, h / 2, r, Rgba{0xE5, 0x39, 0x35, 255});
        c.ring(w / 2, h / 2, r, 4, Rgba{255, 255, 255, 255});
        drawCross(c, w / 2, h / 2, r * 0.8f, r * 0.2f, Rgba{255, 255, 255, 255});
    } else if (shape == "burst") {
        // Soft golden rays around an empty middle (the popup's panel sits there), fading out.
        cairo_t* cr = c.cr();
        const double cx = w / 2, cy = h / 2, R = std::min(w, h) / 2;
        cairo_save(cr);
        for (int i = 0; i < 24; ++i) {
            const double a = i * 2 * M_PI / 24, half = M_PI / 24 * 0.55;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, R, a - half, a + half);
            cairo_close_path(cr);
        }
        useSource(cr, radialGradient(cx, cy, 0, cx, cy, R, {{0.0, Rgba{0xFF, 0xF3, 0xB0, 0}}, {0.45, Rgba{0xFF, 0xF3, 0xB0, 0}},
                                                             {0.6, Rgba{0xFF, 0xE0, 0x82, 210}}, {0.8, Rgba{0xFF, 0xC1, 0x07, 110}},
                                                             {1.0, Rgba{0xFF, 0xA0, 0x00, 0}}}));
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (shape == "app") {
        // The application icon: a lit seven on a purple tile framed in gold.
        cairo_t* cr = c.cr();
        roundRectPath(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.2);
        useSource(cr, linearGradient(0, 0, 0, h, {{0.0, Rgba{0x7E, 0x57, 0xC2, 255}}, {1.0, Rgba{0x1A, 0x0F, 0x4A, 255}}}));
        cairo_fill(cr);
        c.radialGlow(w * 0.5f, h * 0.45f, w * 0.5f, Rgba{0xFF, 0xE0, 0x82, 120});
        roundRectPath(cr, w * 0.04 + 4, h * 0.04 + 4, w * 0.92 - 8, h * 0.92 - 8, w * 0.2 - 4);
        useSource(cr, linearGradient(0, 0, 0, h, {{0.0, Rgba{0xFF, 0xF1, 0x9E, 255}}, {1.0, Rgba{0xB2, 0x76, 0x00, 255}}}));
        cairo_set_line_width(cr, w * 0.035);
        cairo_stroke(cr);
        drawSymbolInBox(c, ctx, 9, w * 0.1f, h * 0.12f, w * 0.8f, h * 0.76f, true);
    } else if (shape == "logo") {
        c.roundRectGradient(4, 4, w - 8, h - 8, (h - 8) / 2, Rgba{0xFF, 0xD5, 0x4F, 255}, Rgba{0xF5, 0x7F, 0x17, 255});
        c.roundRectStroke(4, 4, w - 8, h - 8, (h - 8) / 2, 4, Rgba{0x6D, 0x2E, 0x00, 255});
        TextStyle st;
        st.outline = Rgba{0x6D, 0x2E, 0x00, 255};
        drawText(c, ctx.bold, e.option("label", "QUENVAR"), int(h * 0.45f), w / 2, h / 2, w * 0.85f, h * 0.7f, st);
    }
}

// switch: the sound switch, state=on (green, knob right) or off (grey, knob left).
void paintSwitch(const Entry& e, Canvas& c, PaintContext& ctx) {
    bool on = e.option("state") == "on";
    float w = float(c.width()), h = float(c.height());
    Rgba track = on ? Rgba{0x43, 0xA0, 0x47, 255} : Rgba{0x75, 0x75, 0x75, 255};
    c.roundRectGradient(2, 2, w - 4, h - 4, (h - 4) / 2, shade(track, -0.2f), shade(track, 0.15f));
    c.roundRectStroke(2, 2, w - 4, h - 4, (h - 4) / 2, 2, shade(track, -0.45f));
    float kr = (h - 4) / 2 - 3, kx = on ? w - 4 - kr - 3 : 5 + kr;
    TextStyle st;
    st.shadow = Rgba{0, 0, 0, 80};
    // The word fills the track beside the knob, never under it.
    const float roomLeft = on ? 4 : kx + kr + 3, roomRight = on ? kx - kr - 3 : w - 4;
    drawText(c, ctx.bold, on ? "ON" : "OFF", int(h * 0.42f), (roomLeft + roomRight) / 2, h / 2, roomRight - roomLeft,
             h * 0.6f, st);
    c.circle(kx, h / 2 + 1.5f, kr, Rgba{0, 0, 0, 70});
    c.circle(kx, h / 2, kr, Rgba{0xFA, 0xFA, 0xFA, 255});
}

// loading: frame n of a row of four dots, dot n lit.
void paintLoading(const Entry& e, Canvas& c, PaintContext&) {
    int lit = e.intOption("frame", 1);
    float w = float(c.width()), h = float(c.height());
    c.roundRect(0, h * 0.2f, w, h * 0.6f, h * 0.3f, Rgba{0, 0, 0, 90});
    for (int i = 1; i <= 4; ++i) {
        float cx = w * (i - 0.5f) / 4, r = h * (i == lit ? 0.24f : 0.16f);
        Rgba col = i == lit ? Rgba{0xFF, 0xD5, 0x4F, 255} : Rgba{0xFF, 0xFF, 0xFF, 150};
        if (i == lit) c.radialGlow(cx, h / 2, r * 2.2f, Rgba{0xFF, 0xD5, 0x4F, 120});
        c.circle(cx, h / 2, r, col);
    }
}

}  // namespace artpack

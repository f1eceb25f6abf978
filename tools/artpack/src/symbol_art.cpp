// The twelve reel symbols. Every drawing works in a 200 x 191 box centred at (100, 95) and
// keeps the middle of the object in its palette colour (the light falls from the upper left,
// highlights and shade stay towards the rims), so that each symbol reads by its colour from a
// distance and by its shape from close by.
#include "symbol_art.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "drawing.h"
#include "symbol_palette.h"

namespace artpack {

namespace {

// An id outside 0..11 takes the nearest end of the palette, and the colour is opaque; painters
// that want transparency apply withAlpha to it later.
Rgba paletteColour(int id) {
    const auto& p = quenvar::artpack::kSymbolPalette[std::clamp(id, 0, 11)];
    return Rgba{p.r, p.g, p.b, 255};
}

const Rgba kGold{0xFF, 0xD5, 0x4F, 255};
const Rgba kGoldDark{0xB2, 0x76, 0x00, 255};
const Rgba kLeaf{0x43, 0xA0, 0x47, 255};

// Fills the current path with a lit body and strokes its outline in a deep tone of the colour.
void litFill(cairo_t* cr, double cx, double cy, double r, Rgba base, double outline = 5) {
    // The caller builds the path first and gives cx, cy and r in the coordinates in force at this
    // call, which is why lemon passes 0, 0 from inside its own transform.
    bodyGradient(cr, cx, cy, r, shade(base, 0.55f), base, shade(base, -0.45f));
    // The path has to survive the fill because the outline uses it again. The stroke then empties
    // it, so the next shape starts clean, and a caller that needs the path afterwards must copy it
    // beforehand, as melon does.
    cairo_fill_preserve(cr);
    setColour(cr, shade(base, -0.62f));
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A soft white gloss: an ellipse near the upper left of an object of radius r.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = -0.6, double alpha = 0.75) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Scaling comes last, so the ellipse is stretched along its own turned axes. The gradient and
    // the arc below are both given for a unit circle, which makes the white fade out exactly at
    // the ellipse's edge, whatever rx and ry are.
    cairo_scale(cr, rx, ry);
    useSource(cr, radialGradient(0, 0, 0, 0, 0, 1, {{0.0, Rgba{255, 255, 255, uint8_t(255 * alpha)}},
                                                     {1.0, Rgba{255, 255, 255, 0}}}));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Lays the leaf along the x axis from its base at (x, y), then turns it by angle in radians. With
// y pointing down, a negative angle lifts the tip: -0.25 points right and slightly up.
void leafPath(cairo_t* cr, double x, double y, double len, double width, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -width, len * 0.75, -width, len, 0);
    cairo_curve_to(cr, len * 0.75, width, len * 0.3, width, 0, 0);
    cairo_close_path(cr);
    // Restoring brings back the matrix but keeps the path, which cairo does not count as saved
    // state. The leaf therefore stays in place for drawLeaf to fill and stroke in the caller's
    // coordinates, with an undistorted line width.
    cairo_restore(cr);
}

void drawLeaf(cairo_t* cr, double x, double y, double len, double width, double angle) {
    leafPath(cr, x, y, len, width, angle);
    useSource(cr, linearGradient(x, y - width, x + std::cos(angle) * len, y + std::sin(angle) * len + width,
                                 {{0.0, shade(kLeaf, 0.35f)}, {1.0, shade(kLeaf, -0.35f)}}));
    cairo_fill_preserve(cr);
    setColour(cr, shade(kLeaf, -0.6f));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The midrib.
    cairo_move_to(cr, x, y);
    // Recomputes the leaf's direction by hand, as the rotation from leafPath is gone by now. The
    // factor 0.85 ends the midrib short of the tip.
    cairo_line_to(cr, x + std::cos(angle) * len * 0.85, y + std::sin(angle) * len * 0.85);
    setColour(cr, shade(kLeaf, 0.45f));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void cherry(cairo_t* cr, Rgba c) {
    // Stems first, behind the fruit, meeting at a leafy joint.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first pass lays down a dark stroke 9 wide and the second a bright one 5 wide on top,
    // which leaves 2 units of dark edge on either side. The curves are built again in each pass
    // because cairo_stroke clears the path.
    for (int pass = 0; pass < 2; ++pass) {
        setColour(cr, pass == 0 ? Rgba{0x33, 0x4d, 0x12, 255} : Rgba{0x7c, 0xb3, 0x42, 255});
        cairo_set_line_width(cr, pass == 0 ? 9 : 5);
        cairo_move_to(cr, 70, 78);
        cairo_curve_to(cr, 78, 50, 98, 30, 122, 22);
        cairo_move_to(cr, 132, 74);
        cairo_curve_to(cr, 128, 52, 124, 36, 122, 22);
        cairo_stroke(cr);
    }
    drawLeaf(cr, 122, 22, 50, 15, -0.25);
    // The centres are about 64 apart and the radius is 42, so the fruits overlap; the right one is
    // drawn second and lies in front.
    const double balls[2][2] = {{68, 116}, {132, 110}};
    for (const auto& b : balls) {
        cairo_arc(cr, b[0], b[1], 42, 0, 2 * M_PI);
        litFill(cr, b[0], b[1], 42, c);
        gloss(cr, b[0] - 16, b[1] - 17, 13, 8);
    }
}

void orange(cairo_t* cr, Rgba c) {
    cairo_arc(cr, 100, 102, 72, 0, 2 * M_PI);
    litFill(cr, 100, 102, 72, c);
    // The peel's dimples.
    uint32_t s = 7;
    for (int i = 0; i < 34; ++i) {
        // The fixed seed gives the same dimples in each drawing. A random one would make the peel
        // flicker when the symbol is painted frame by frame. The unsigned arithmetic wraps around
        // by definition.
        s = s * 1103515245u + 12345u;
        // The angle runs from 0 to 6.27 radians and the distance from 8 to 67. With the dot's
        // radius of 1.8 a dimple reaches 68.8 at most, just inside the outline, whose inner edge
        // is at 72 - 2.5 = 69.5.
        double a = (s >> 8) % 628 / 100.0, d = ((s >> 4) % 60) + 8;
        double x = 100 + std::cos(a) * d, y = 102 + std::sin(a) * d;
        cairo_arc(cr, x, y, 1.8, 0, 2 * M_PI);
        setColour(cr, withAlpha(shade(c, -0.3f), 110));
        cairo_fill(cr);
    }
    gloss(cr, 72, 70, 24, 12);
    // The stem end with two leaves.
    drawLeaf(cr, 102, 34, 46, 14, -0.35);
    drawLeaf(cr, 98, 34, 36, 11, -2.7);
    // Drawn after both leaves so that the knob covers the point where their bases meet.
    cairo_arc(cr, 100, 34, 6, 0, 2 * M_PI);
    setColour(cr, Rgba{0x5d, 0x40, 0x37, 255});
    cairo_fill(cr);
}

void lemon(cairo_t* cr, Rgba c) {
    cairo_save(cr);
    cairo_translate(cr, 100, 100);
    cairo_rotate(cr, -0.32);
    // An ellipse pulled out to two nubs.
    cairo_move_to(cr, -88, 0);
    // The four curves mirror each other about both axes, with nubs at x = -88 and 88 and a half
    // height of 58. A changed control point needs its three counterparts changed too.
    cairo_curve_to(cr, -80, -8, -72, -58, 0, -58);
    cairo_curve_to(cr, 72, -58, 80, -8, 88, 0);
    cairo_curve_to(cr, 80, 8, 72, 58, 0, 58);
    cairo_curve_to(cr, -72, 58, -80, 8, -88, 0);
    cairo_close_path(cr);
    litFill(cr, 0, 0, 80, c);
    gloss(cr, -26, -28, 28, 10, -0.1);
    cairo_restore(cr);
    // The transform has been restored, so this leaf is placed in the symbol's box and does not
    // tilt with the fruit.
    drawLeaf(cr, 150, 58, 40, 12, -0.9);
}

void melon(cairo_t* cr, Rgba c) {
    cairo_save(cr);
    cairo_translate(cr, 100, 98);
    cairo_scale(cr, 1.0, 0.86);
    cairo_arc(cr, 0, 0, 80, 0, 2 * M_PI);
    // The matrix goes back before anything is stroked. The path keeps its flattened shape, 80 by
    // 68.8, while the outline gets an even width that the 0.86 scale would have thinned at top and
    // bottom.
    cairo_restore(cr);
    // litFill uses up the path, but the rind is needed again for the clip and for the second
    // outline. The copy belongs to this function and is freed with cairo_path_destroy once the
    // outline is done.
    cairo_path_t* body = cairo_copy_path(cr);
    litFill(cr, 100, 98, 80, c);
    // Darker wavy stripes, clipped to the rind.
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    setColour(cr, shade(c, -0.38f));
    cairo_set_line_width(cr, 7);
    for (int i = -3; i <= 3; ++i) {
        double x = 100 + i * 26;
        cairo_move_to(cr, x - i * 6, 20);
        // k % 2 swings the stripe 4 units to either side, and i * k * 1.4 spreads the outer
        // stripes as they descend, while the middle one (i = 0) stays around x = 100. The stripes
        // run from y = 20 to 180, past the rind's 29 to 167, and the clip trims them.
        for (int k = 1; k <= 8; ++k) cairo_line_to(cr, x + (k % 2 ? 4 : -4) - i * 6 + i * k * 1.4, 20 + k * 20);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The stripes have painted over the inner half of the first outline, so it is stroked again
    // once the clip is lifted.
    cairo_append_path(cr, body);
    setColour(cr, shade(c, -0.62f));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_path_destroy(body);
    gloss(cr, 70, 60, 26, 11);
    // The stalk.
    cairo_move_to(cr, 100, 30);
    cairo_curve_to(cr, 100, 20, 108, 14, 116, 14);
    setColour(cr, Rgba{0x5d, 0x40, 0x37, 255});
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void clover(cairo_t* cr, Rgba c) {
    // The stem curls out of the lower right.
    cairo_move_to(cr, 104, 100);
    cairo_curve_to(cr, 124, 130, 128, 160, 150, 176);
    setColour(cr, shade(c, -0.5f));
    cairo_set_line_width(cr, 10);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Four heart-shaped leaves around the centre.
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 100, 92);
        // The extra quarter of pi sets the leaves on the diagonals: 45, 135, 225 and 315 degrees.
        cairo_rotate(cr, k * M_PI / 2 + M_PI / 4);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -8, -14, -44, -22, -40, -50);
        cairo_curve_to(cr, -36, -74, -6, -72, 0, -54);
        cairo_curve_to(cr, 6, -72, 36, -74, 40, -50);
        cairo_curve_to(cr, 44, -22, 8, -14, 0, 0);
        cairo_close_path(cr);
        cairo_restore(cr);
        // Filled after the rotation is undone, with the same centre and radius for the four
        // leaves, so that one shading runs across the whole clover. Inside the rotation the light
        // would turn with the leaves.
        litFill(cr, 100, 92, 78, c, 4);
        cairo_save(cr);
        cairo_translate(cr, 100, 92);
        cairo_rotate(cr, k * M_PI / 2 + M_PI / 4);
        // The vein runs up the leaf's own axis, which is why the rotation is set again. It ends at
        // -50, just short of the notch between the lobes at -54.
        cairo_move_to(cr, 0, -4);
        cairo_line_to(cr, 0, -50);
        setColour(cr, withAlpha(shade(c, 0.5f), 200));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    gloss(cr, 74, 62, 16, 8);
}

void bell(cairo_t* cr, Rgba c) {
    // The clapper peeps out below the lip.
    cairo_arc(cr, 100, 162, 16, 0, 2 * M_PI);
    // Painted before the body, whose lip reaches down to about 157 in the middle and hides the
    // upper part of this circle; the part down to 178 stays visible.
    litFill(cr, 100, 162, 16, shade(c, -0.15f), 4);
    // Top loop.
    cairo_arc(cr, 100, 22, 11, 0, 2 * M_PI);
    setColour(cr, shade(c, -0.62f));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_arc(cr, 100, 22, 11, 0, 2 * M_PI);
    setColour(cr, shade(c, -0.1f));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // The body: dome, waist and flared lip.
    cairo_move_to(cr, 100, 30);
    cairo_curve_to(cr, 52, 30, 48, 76, 46, 108);
    cairo_curve_to(cr, 44, 130, 30, 140, 22, 150);
    cairo_curve_to(cr, 60, 160, 140, 160, 178, 150);
    cairo_curve_to(cr, 170, 140, 156, 130, 154, 108);
    cairo_curve_to(cr, 152, 76, 148, 30, 100, 30);
    cairo_close_path(cr);
    litFill(cr, 100, 95, 75, c);
    // A band around the lip and the shine down its left side.
    cairo_move_to(cr, 34, 140);
    cairo_curve_to(cr, 70, 150, 130, 150, 166, 140);
    setColour(cr, shade(c, -0.35f));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    gloss(cr, 72, 76, 10, 34, 0.12, 0.8);
}

void bar(Canvas& canvas, cairo_t* cr, Rgba c, PaintContext& ctx) {
    roundRectPath(cr, 18, 48, 164, 96, 22);
    // The shading radius of 130 is larger than the plate's half diagonal of about 95, which
    // stretches the tones across the wide shape.
    litFill(cr, 100, 96, 130, c, 6);
    roundRectPath(cr, 30, 59, 140, 74, 14);
    setColour(cr, withAlpha(shade(c, 0.6f), 200));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    gloss(cr, 62, 64, 34, 8, -0.05, 0.55);
    TextStyle st;
    st.colour = Rgba{255, 255, 255, 255};
    st.outline = shade(c, -0.65f);
    st.outlineWidth = 1;
    st.shadow = Rgba{0, 0, 0, 90};
    drawText(canvas, ctx.display, "BAR", 42, 100, 97, 112, 44, st);
}

void scatter(cairo_t* cr, Rgba c) {
    // A starburst badge with a golden rim and a white star.
    starPath(cr, 100, 95, 84, 66, 14);
    // This star is 4 units larger at its points than the gradient one drawn over it, so what
    // remains visible is a thin dark edge.
    setColour(cr, kGoldDark);
    cairo_fill(cr);
    starPath(cr, 100, 95, 80, 63, 14);
    useSource(cr, linearGradient(40, 30, 160, 170, {{0.0, Rgba{0xFF, 0xF1, 0x9E, 255}}, {1.0, kGoldDark}}));
    cairo_fill(cr);
    cairo_arc(cr, 100, 95, 60, 0, 2 * M_PI);
    // The disc's outline ends at 62, inside the golden star's inner radius of 63, so the gold
    // still closes around it at the notches.
    litFill(cr, 100, 95, 60, c, 4);
    starPath(cr, 100, 95, 28, 12, 5);
    useSource(cr, linearGradient(80, 70, 120, 120, {{0.0, Rgba{255, 255, 255, 255}}, {1.0, Rgba{0xFF, 0xE0, 0x82, 255}}}));
    cairo_fill_preserve(cr);
    setColour(cr, shade(c, -0.6f));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    gloss(cr, 78, 66, 18, 8);
}

void wild(Canvas& canvas, cairo_t* cr, Rgba c, PaintContext& ctx) {
    // A dark medallion with a golden rim and a crown above the word.
    cairo_arc(cr, 100, 95, 82, 0, 2 * M_PI);
    useSource(cr, linearGradient(30, 20, 170, 175, {{0.0, Rgba{0xFF, 0xF1, 0x9E, 255}}, {0.5, kGold}, {1.0, kGoldDark}}));
    cairo_fill(cr);
    cairo_arc(cr, 100, 95, 70, 0, 2 * M_PI);
    // Uses the gradient without litFill, because the gold left between the radii 70 and 82 already
    // serves as the outline.
    bodyGradient(cr, 100, 95, 70, shade(c, 0.12f), c, shade(c, -0.4f));
    cairo_fill(cr);
    // Crown.
    cairo_move_to(cr, 72, 66);
    cairo_line_to(cr, 66, 36);
    cairo_line_to(cr, 84, 50);
    cairo_line_to(cr, 100, 28);
    cairo_line_to(cr, 116, 50);
    cairo_line_to(cr, 134, 36);
    cairo_line_to(cr, 128, 66);
    cairo_close_path(cr);
    useSource(cr, linearGradient(0, 28, 0, 66, {{0.0, Rgba{0xFF, 0xF8, 0xE1, 255}}, {1.0, kGoldDark}}));
    cairo_fill(cr);
    TextStyle st;
    st.colour = kGold;
    st.outline = Rgba{0x5d, 0x2e, 0x00, 255};
    st.outlineWidth = 2;
    drawText(canvas, ctx.display, "WILD", 44, 100, 104, 118, 48, st);
    gloss(cr, 70, 60, 22, 9, -0.6, 0.35);
}

void seven(cairo_t* cr, Rgba c) {
    // A bold slanted seven.
    cairo_move_to(cr, 38, 26);
    cairo_line_to(cr, 168, 26);
    cairo_line_to(cr, 168, 58);
    cairo_curve_to(cr, 134, 92, 114, 128, 106, 172);
    cairo_line_to(cr, 56, 172);
    cairo_curve_to(cr, 66, 128, 92, 92, 118, 68);
    cairo_line_to(cr, 64, 68);
    cairo_line_to(cr, 58, 80);
    cairo_line_to(cr, 38, 80);
    cairo_close_path(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    setColour(cr, Rgba{0x3e, 0x0a, 0x4e, 255});
    cairo_set_line_width(cr, 16);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Two strokes are stacked under the fill added last. The dark one reaches 8 units outwards and
    // the gold one 4.5, so 3.5 units of dark frame the gold. The fill then hides the inner halves
    // of both, which is why it has to come after them.
    cairo_stroke_preserve(cr);
    useSource(cr, linearGradient(40, 20, 160, 180, {{0.0, Rgba{0xFF, 0xF1, 0x9E, 255}}, {1.0, kGoldDark}}));
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    bodyGradient(cr, 100, 90, 90, shade(c, 0.5f), c, shade(c, -0.4f));
    cairo_fill(cr);
    cairo_path_destroy(path);
    gloss(cr, 80, 36, 34, 5, 0, 0.6);
}

void gem(cairo_t* cr, Rgba c) {
    // A brilliant: table and crown facets above the girdle, the pavilion down to a point.
    constexpr float gy = 72, top = 34, tip = 172;  // float like Point: no narrowing in its braces
    const Point crown[] = {{30, gy}, {62, top}, {138, top}, {170, gy}};
    cairo_move_to(cr, crown[0].x, crown[0].y);
    // Visits crown[0] a second time, which adds a segment of no length and leaves the outline
    // unchanged.
    for (const Point& p : crown) cairo_line_to(cr, p.x, p.y);
    cairo_line_to(cr, 100, tip);
    cairo_close_path(cr);
    setColour(cr, shade(c, -0.62f));
    cairo_set_line_width(cr, 8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_fill(cr);
    // Facets, lighter towards the light.
    auto facet = [&](std::initializer_list<Point> pts, float tone) {
        auto it = pts.begin();
        cairo_move_to(cr, it->x, it->y);
        for (++it; it != pts.end(); ++it) cairo_line_to(cr, it->x, it->y);
        cairo_close_path(cr);
        setColour(cr, shade(c, tone));
        cairo_fill_preserve(cr);
        setColour(cr, withAlpha(shade(c, 0.7f), 180));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    };
    // The six facets tile the silhouette exactly and share the corners at x = 80 and 120 on the
    // girdle. A moved corner must move in each facet that uses it and, if it lies on the rim, in
    // crown as well. The tones fall from left to right to match the light.
    facet({{62, top}, {138, top}, {120, gy}, {80, gy}}, 0.45f);
    facet({{30, gy}, {62, top}, {80, gy}}, 0.3f);
    facet({{138, top}, {170, gy}, {120, gy}}, -0.1f);
    facet({{30, gy}, {80, gy}, {100, tip}}, 0.1f);
    facet({{80, gy}, {120, gy}, {100, tip}}, 0.0f);
    facet({{120, gy}, {170, gy}, {100, tip}}, -0.3f);
    gloss(cr, 84, 48, 20, 6, -0.2, 0.9);
    starPath(cr, 132, 44, 12, 2.5, 4);
    setColour(cr, Rgba{255, 255, 255, 230});
    cairo_fill(cr);
}

void coin(cairo_t* cr, Rgba c) {
    cairo_arc(cr, 100, 97, 74, 0, 2 * M_PI);
    litFill(cr, 100, 97, 74, shade(c, -0.12f), 5);
    cairo_arc(cr, 100, 97, 58, 0, 2 * M_PI);
    bodyGradient(cr, 100, 97, 58, shade(c, 0.45f), c, shade(c, -0.3f));
    cairo_fill_preserve(cr);
    setColour(cr, shade(c, -0.45f));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Milled edge marks and an embossed star.
    for (int i = 0; i < 36; ++i) {
        // Steps of 10 degrees give 36 marks. They run from 62 to 70, within the rim between the
        // face at 58 and the edge at 74, and are gathered in one path for a single stroke.
        double a = i * M_PI / 18;
        cairo_move_to(cr, 100 + std::cos(a) * 62, 97 + std::sin(a) * 62);
        cairo_line_to(cr, 100 + std::cos(a) * 70, 97 + std::sin(a) * 70);
    }
    setColour(cr, withAlpha(shade(c, -0.4f), 160));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The darker star lies 2 units right of and 3 below the lighter one painted next, so its lower
    // right edge shows as a shadow and the star looks raised.
    starPath(cr, 101, 99, 32, 14, 5);
    setColour(cr, shade(c, -0.25f));
    cairo_fill(cr);
    starPath(cr, 99, 96, 32, 14, 5);
    setColour(cr, shade(c, 0.14f));
    cairo_fill(cr);
    gloss(cr, 72, 66, 22, 10);
}

// Golden sparkle: a four-pointed glint.
void glint(cairo_t* cr, double x, double y, double r) {
    starPath(cr, x, y, r, r * 0.18, 4);
    setColour(cr, Rgba{255, 255, 255, 240});
    cairo_fill(cr);
    cairo_arc(cr, x, y, r * 0.3, 0, 2 * M_PI);
    setColour(cr, Rgba{0xFF, 0xF8, 0xE1, 255});
    cairo_fill(cr);
}

}  // namespace

// Draws the symbol first and then derives glow and shadow from what is on the canvas, so the
// canvas should hold nothing else beforehand. The glints come last and get neither glow nor
// shadow.
void paintSymbolArt(Canvas& c, PaintContext& ctx, int id, const SymbolLook& look) {
    id = std::clamp(id, 0, 11);
    const Rgba colour = paletteColour(id);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    const double sx = c.width() / 200.0, sy = c.height() / 191.0;
    cairo_scale(cr, sx, sy);
    cairo_translate(cr, 100, 95);
    // Points pass through these calls from last to first: the centre moves to the origin, is
    // scaled, moves back, and is then fitted to the canvas. The symbol thus swells about its
    // middle. The 0.92 leaves a margin, and at the animation's peak swell of 1.07 the scale is
    // 0.984, still within the box.
    cairo_scale(cr, look.swell * 0.92, look.swell * 0.92);
    cairo_translate(cr, -100, -95);
    switch (id) {
        case 0: cherry(cr, colour); break;
        case 1: orange(cr, colour); break;
        case 2: lemon(cr, colour); break;
        case 3: melon(cr, colour); break;
        case 4: clover(cr, colour); break;
        case 5: bell(cr, colour); break;
        case 6: bar(c, cr, colour, ctx); break;
        case 7: scatter(cr, colour); break;
        case 8: wild(c, cr, colour, ctx); break;
        case 9: seven(cr, colour); break;
        case 10: gem(cr, colour); break;
        default: coin(cr, colour); break;
    }
    cairo_restore(cr);
    // The box scale has been undone, so the sizes below are in pixels and are multiplied by sx or
    // sy to keep their proportion at any canvas size.
    if (look.lit) {
        // A bright rim light over the silhouette, then a warm halo behind it.
        outerGlow(c, 7 * float(sx), 5 * float(sx), Rgba{0xFF, 0xF3, 0xB0, 255});
        outerGlow(c, 9 * float(sx), 3 * float(sx), Rgba{0xFF, 0xB3, 0x00, 190});
    }
    dropShadow(c, 3 * float(sx), 5 * float(sy), 5 * float(sx), Rgba{0, 0, 0, 110});
    // Zero counts as animated, since the first frame of a cycle passes 0; a negative value means
    // no moving glints.
    if (look.sparkle >= 0) {
        // Subtracting a quarter turn starts the first glint at the top, (100, 25). At sparkle =
        // 0.25 it has reached (178, 95), so it travels clockwise.
        double a = look.sparkle * 2 * M_PI - M_PI / 2;
        cairo_save(cr);
        cairo_scale(cr, sx, sy);
        glint(cr, 100 + std::cos(a) * 78, 95 + std::sin(a) * 70, 13);
        glint(cr, 100 - std::cos(a * 1.5) * 66, 95 - std::sin(a * 1.5) * 62, 8);
        cairo_restore(cr);
    } else if (look.lit) {
        cairo_save(cr);
        cairo_scale(cr, sx, sy);
        glint(cr, 40, 40, 12);
        glint(cr, 164, 150, 8);
        cairo_restore(cr);
    }
}

void drawSymbolInBox(Canvas& target, PaintContext& ctx, int id, float x, float y, float w, float h, bool lit) {
    // The symbol gets a canvas of its own because paintSymbolArt fills the whole canvas it is
    // given, and its glow and shadow would otherwise take in the panels already on the page.
    // Fractional sizes are rounded up so that nothing is cut off.
    Canvas art(int(std::ceil(w)), int(std::ceil(h)));
    SymbolLook look;
    look.lit = lit;
    paintSymbolArt(art, ctx, id, look);
    target.draw(art, int(x), int(y));
}

}  // namespace artpack

// Canvas painting on a cairo image surface.
#include "canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing.h"

namespace artpack {

namespace {

// Paints shapes, gradients, glows and coverage masks onto a cairo ARGB32 surface, and reads the
// result back as straight RGBA. The shape methods share one cairo context: each builds a path,
// sets a source and fills or strokes, which also empties the path for the next call. Glows and
// masks go through a temporary AlphaLayer that is then painted in a colour. Cairo keeps colours
// multiplied by their alpha, so pixels() and at() divide it out again. The colour helpers work on
// plain byte channels and round through clampByte.
uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

void addStop(cairo_pattern_t* p, double at, Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

// Accepts #rrggbb and #rrggbbaa; another length, a missing # or a stray character that stops the
// parse before the end gives the fallback.
Rgba parseColour(const std::string& text, Rgba fallback) {
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end) return fallback;
    // Six digits mean opaque: #102030 becomes 0x102030ff, so both forms unpack with the same
    // shifts.
    if (text.size() == 7) v = (v << 8) | 0xff;
    return Rgba{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// Blends each channel, alpha included: t = 0 gives a, t = 1 gives b, and 100 to 200 at 0.25 gives
// 125. Values pushed out of range by another t are clamped.
Rgba mix(Rgba a, Rgba b, float t) {
    return Rgba{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
                clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t)};
}

Rgba shade(Rgba c, float amount) {
    // The target carries the colour's own alpha, so only the brightness moves: a channel of 100
    // becomes 178 at 0.5 and 50 at -0.5.
    Rgba target = amount > 0 ? Rgba{255, 255, 255, c.a} : Rgba{0, 0, 0, c.a};
    return mix(c, target, std::fabs(amount));
}

Rgba withAlpha(Rgba c, uint8_t alpha) {
    c.a = alpha;
    return c;
}

Rgba greyed(Rgba c) {
    // Weighted brightness first, then halfway to mid grey, which flattens contrast: black ends at
    // 75 and white at 203.
    uint8_t l = clampByte(0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    return mix(Rgba{l, l, l, c.a}, Rgba{150, 150, 150, c.a}, 0.5f);
}

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side, or the corner arcs would overlap: a 100x40
    // box asked for 30 gets 20 and becomes a pill.
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // arcs run clockwise, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

Canvas::Canvas(int width, int height)
    : w_(width), h_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Returns a reference to one member buffer that the next call refills, so copy the data if it must
// outlive that call or later drawing.
const std::vector<uint8_t>& Canvas::pixels() const {
    // Cairo may hold drawing back; the flush makes the memory current before it is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    straight_.assign(size_t(w_) * h_ * 4, 0);
    for (int y = 0; y < h_; ++y) {
        // Rows are found by stride, which may be larger than the width times four. Each pixel is a
        // native 32-bit word with alpha on top, so shifts are used instead of byte positions.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = &straight_[size_t(y) * w_ * 4];
        for (int x = 0; x < w_; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24;
            if (a == 0) continue;
            // Undoes the multiplication with rounding: a stored 64 at alpha 128 gives (16320 + 64)
            // / 128 = 128. Alpha 0 was skipped above, which avoids a division by zero and leaves
            // the pixel at zero.
            auto un = [a](unsigned v) { return uint8_t(std::min(255u, (v * 255 + a / 2) / a)); };
            out[x * 4] = un((p >> 16) & 0xff);
            out[x * 4 + 1] = un((p >> 8) & 0xff);
            out[x * 4 + 2] = un(p & 0xff);
            out[x * 4 + 3] = uint8_t(a);
        }
    }
    return straight_;
}

// The position is not checked, so it must lie inside the canvas. The division truncates, so a
// channel may be one lower than in pixels(): 64 at alpha 128 gives 127 here.
Rgba Canvas::at(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * cairo_image_surface_get_stride(surface_))[x];
    unsigned a = p >> 24;
    if (a == 0) return Rgba{0, 0, 0, 0};
    return Rgba{uint8_t(((p >> 16) & 0xff) * 255 / a), uint8_t(((p >> 8) & 0xff) * 255 / a),
                uint8_t((p & 0xff) * 255 / a), uint8_t(a)};
}

void Canvas::clear(Rgba c) {
    cairo_save(cr_);
    // SOURCE replaces what is there, alpha included; the default operator would blend a
    // translucent colour over the old picture. The restore brings that default back for later
    // drawing.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColour(cr_, c);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h_);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    cairo_set_source(cr_, p);
    cairo_paint(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::radialGlow(float cx, float cy, float radius, Rgba c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    addStop(p, 0, c);
    // Dropping to 45% of the alpha at 45% of the radius makes the glow fall faster than a straight
    // fade, which would still have 55% there.
    addStop(p, 0.45, withAlpha(c, uint8_t(c.a * 0.45f)));
    addStop(p, 1, withAlpha(c, 0));
    cairo_set_source(cr_, p);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::roundRect(float x, float y, float w, float h, float radius, Rgba c) {
    roundRectPath(cr_, x, y, w, h, radius);
    setColour(cr_, c);
    cairo_fill(cr_);
}

void Canvas::roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(p, 0, top);
    addStop(p, 1, bottom);
    roundRectPath(cr_, x, y, w, h, radius);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::roundRectStroke(float x, float y, float w, float h, float radius, float thickness, Rgba c) {
    float t = thickness / 2;
    // Cairo centres a stroke on its path, so the path is inset by half the thickness to keep the
    // border inside the box: x = 10, w = 100 and thickness 4 run the path from 12 to 108 and paint
    // 10 to 110.
    roundRectPath(cr_, x + t, y + t, w - thickness, h - thickness, std::max(0.0f, radius - t));
    setColour(cr_, c);
    cairo_set_line_width(cr_, thickness);
    cairo_stroke(cr_);
}

void Canvas::roundRectGlow(float x, float y, float w, float h, float radius, float spread, Rgba c) {
    // A layer the box's size plus the glow's reach, not the whole picture.
    const int m = int(std::ceil(spread * 2)) + 2;
    AlphaLayer glow(int(std::ceil(w)) + 2 * m, int(std::ceil(h)) + 2 * m);
    roundRectPath(glow.cr(), m, m, w, h, radius);
    cairo_set_line_width(glow.cr(), spread);
    // The preserving stroke keeps the path for the fill; together they make a solid shape spread /
    // 2 larger on each side, which is then blurred.
    cairo_stroke_preserve(glow.cr());
    cairo_fill(glow.cr());
    glow.blur(spread / 2);
    // Keep the inside clear: a glow frames what it surrounds.
    cairo_set_operator(glow.cr(), CAIRO_OPERATOR_CLEAR);
    // Clearing must follow the blur, which would otherwise smear colour back into the box.
    roundRectPath(glow.cr(), m, m, w, h, radius);
    cairo_fill(glow.cr());
    // The box sits at (m, m) in the layer, so shifting by -m puts it back at (x, y).
    glow.paintOnto(cr_, c, x - m, y - m);
}

void Canvas::circle(float cx, float cy, float r, Rgba c) {
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
    setColour(cr_, c);
    cairo_fill(cr_);
}

void Canvas::ring(float cx, float cy, float r, float thickness, Rgba c) {
    cairo_new_path(cr_);
    // Here r is the outer radius: r = 50 with thickness 10 strokes at 45 and covers 40 to 50.
    cairo_arc(cr_, cx, cy, r - thickness / 2, 0, 2 * M_PI);
    setColour(cr_, c);
    cairo_set_line_width(cr_, thickness);
    cairo_stroke(cr_);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    setColour(cr_, c);
    cairo_set_line_width(cr_, thickness);
    // Round caps reach half the thickness past both end points. The cap is set back afterwards
    // because it would carry over to later strokes on the same context.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

void Canvas::polygon(const std::vector<Point>& pts, Rgba c) {
    // Fewer than three points enclose no area, and the check also protects pts[0] on an empty
    // list.
    if (pts.size() < 3) return;
    cairo_move_to(cr_, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr_, pts[i].x, pts[i].y);
    cairo_close_path(cr_);
    setColour(cr_, c);
    cairo_fill(cr_);
}

void Canvas::mask(const std::vector<uint8_t>& alpha, int mw, int mh, int x, int y, Rgba c) {
    // Empty masks are normal input: the font builder passes blank glyphs such as the space through
    // here.
    if (mw <= 0 || mh <= 0) return;
    AlphaLayer layer(mw, mh);
    layer.load(alpha);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    layer.paintOnto(cr_, c);
    cairo_restore(cr_);
}

void Canvas::draw(const Canvas& src, int x, int y) {
    // Pending drawing on the source has to reach its surface before it is used as a pattern. The
    // casts are there because cairo's functions take non-const pointers.
    cairo_surface_flush(const_cast<cairo_surface_t*>(src.surface()));
    cairo_set_source_surface(cr_, const_cast<cairo_surface_t*>(src.surface()), x, y);
    cairo_paint(cr_);
}

}  // namespace artpack

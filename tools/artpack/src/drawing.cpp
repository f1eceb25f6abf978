// Blurred coverage layers, silhouette shadows and glows, gradients and shared paths.
#include "drawing.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace artpack {

namespace {

// One box pass of the given radius along rows (step 1) or columns (step = stride).
void boxPass(uint8_t* data, int count, int length, int step, int lineStep, int r, std::vector<uint32_t>& tmp) {
    tmp.resize(size_t(length));
    const uint32_t div = uint32_t(2 * r + 1);
    for (int line = 0; line < count; ++line) {
        uint8_t* p = data + size_t(line) * lineStep;
        uint32_t sum = 0;
        // Positions past either end read the nearest edge byte, so coverage does not fade at the
        // border. With r = 2 the first window is byte 0 three times, then bytes 1 and 2.
        for (int i = -r; i <= r; ++i) sum += p[size_t(std::clamp(i, 0, length - 1)) * step];
        for (int i = 0; i < length; ++i) {
            // Sums wait in tmp because the window still has to subtract the original bytes behind
            // it; writing results straight back would feed blurred values into the sum.
            tmp[size_t(i)] = sum;
            int out = std::max(i - r, 0), in = std::min(i + r + 1, length - 1);
            sum += p[size_t(in) * step];
            sum -= p[size_t(out) * step];
        }
        // Adding half the divisor rounds to nearest: with r = 1 a sum of 2 gives (2 + 1) / 3 = 1,
        // and a full window of 255s stays 255.
        for (int i = 0; i < length; ++i) p[size_t(i) * step] = uint8_t((tmp[size_t(i)] + div / 2) / div);
    }
}

}  // namespace

// Cairo clears a new image surface, so the layer starts with no coverage. The opaque source makes
// shapes drawn through cr() write full coverage; its black is irrelevant, as A8 stores only alpha.
AlphaLayer::AlphaLayer(int width, int height)
    : w_(width), h_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
}

AlphaLayer::~AlphaLayer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Cairo may pad each row, so rows are copied one by one at the surface's stride. The mask must
// hold at least width times height bytes. Flush before and mark dirty after direct access keep
// cairo's own view of the pixels in step.
void AlphaLayer::load(const std::vector<uint8_t>& alpha) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y) std::memcpy(data + size_t(y) * stride, alpha.data() + size_t(y) * w_, size_t(w_));
    cairo_surface_mark_dirty(surface_);
}

void AlphaLayer::loadAlphaOf(Canvas& canvas) {
    cairo_surface_flush(surface_);
    // SOURCE replaces old coverage, transparent parts included, where OVER would add to it. The
    // constructor's operator and source are put back afterwards for later drawing.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr_, canvas.surface(), 0, 0);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
}

void AlphaLayer::blur(float radius) {
    // A radius of 10 gives lround(5.88) = 6. The minimum of 1 means even a zero radius softens a
    // little.
    int r = std::max(1, int(std::lround(radius / 1.7f)));  // three passes of r spread about 1.7 r
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, h_, w_, 1, stride, r, tmp);
        // Columns use the same pass with the roles swapped: w_ lines of h_ bytes, stepping by
        // stride.
        boxPass(data, w_, h_, stride, 1, r, tmp);
    }
    cairo_surface_mark_dirty(surface_);
}

void AlphaLayer::boost(float factor) {
    cairo_surface_flush(surface_);
    uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            uint8_t& a = data[size_t(y) * stride + x];
            // With factor 4, coverage 63 becomes 252 and 64 or more becomes 255. The factor must
            // not be negative, since only the upper end is clamped.
            a = uint8_t(std::min(255.0f, a * factor));
        }
    cairo_surface_mark_dirty(surface_);
}

// The target's operator and clip still apply, which is how the shadow functions below put the
// colour behind a picture or inside a box. The target's source is left changed unless the caller
// saves it.
void AlphaLayer::paintOnto(cairo_t* cr, Rgba c, double dx, double dy) {
    cairo_surface_flush(surface_);
    setColour(cr, c);
    cairo_mask_surface(cr, surface_, dx, dy);
}

// Call this after the picture is drawn, since the silhouette is taken from what is there.
// DEST_OVER paints beneath existing pixels, so opaque parts hide the shadow.
void dropShadow(Canvas& c, float dx, float dy, float blur, Rgba colour) {
    AlphaLayer layer(c.width(), c.height());
    layer.loadAlphaOf(c);
    layer.blur(blur);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    layer.paintOnto(cr, colour, dx, dy);
    cairo_restore(cr);
}

void outerGlow(Canvas& c, float blur, float spread, Rgba colour) {
    AlphaLayer layer(c.width(), c.height());
    layer.loadAlphaOf(c);
    if (spread > 0) {
        // Grow the silhouette first: blurred and levelled up, it reaches about `spread` out.
        layer.blur(spread);
        layer.boost(4.0f);
    }
    layer.blur(blur);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    layer.paintOnto(cr, colour);
    cairo_restore(cr);
}

void innerShadow(Canvas& c, float x, float y, float w, float h, float radius, float blur, Rgba colour, float dy) {
    // The shadow only matters inside the box: a layer the box's size plus a blur's reach.
    const int m = int(std::ceil(blur * 2)) + 2;
    // The margin leaves room for the blur: blur 6 gives m = 14, so a 100 by 40 box needs a 128 by
    // 68 layer.
    const int lw = int(std::ceil(w)) + 2 * m, lh = int(std::ceil(h)) + 2 * m;
    AlphaLayer layer(lw, lh);
    cairo_t* lc = layer.cr();
    // Even-odd leaves the rounded box as a hole in the filled rectangle, so the coverage lies
    // outside it and the blur leaks inwards.
    cairo_set_fill_rule(lc, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(lc, 0, 0, lw, lh);
    // The hole's top moves down by dy while its bottom stays at m + h, which thickens the shadow
    // along the top only.
    roundRectPath(lc, m, m + dy, w, h - dy, radius);
    cairo_fill(lc);
    layer.blur(blur);
    cairo_t* cr = c.cr();
    cairo_save(cr);
    roundRectPath(cr, x, y, w, h, radius);
    cairo_clip(cr);
    // Subtracting the margin lines the layer's hole up with the box, and the clip drops all that
    // falls outside.
    layer.paintOnto(cr, colour, x - m, y - m);
    cairo_restore(cr);
}

// The caller owns the returned pattern and must release it, normally by passing it to useSource.
cairo_pattern_t* linearGradient(double x0, double y0, double x1, double y1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    return p;
}

cairo_pattern_t* radialGradient(double cx, double cy, double r0, double fx, double fy, double r1, Stops stops) {
    // The focus circle comes first, so stop 0 lies at (fx, fy) and stop 1 on the circle round (cx,
    // cy).
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1);
    for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    return p;
}

void useSource(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Only sets the source; the caller still fills a path. For centre (50, 50) and r = 40 the
// highlight starts at (36, 34) with radius 2 and the dark end is a circle of radius 50 round (54,
// 54).
void bodyGradient(cairo_t* cr, double cx, double cy, double r, Rgba light, Rgba base, Rgba dark) {
    // The highlight sits up and left of the centre; the body keeps its base colour over its
    // middle and darkens towards the lower right rim.
    useSource(cr, radialGradient(cx + r * 0.1, cy + r * 0.1, r * 0.05, cx - r * 0.35, cy - r * 0.4, r * 1.25,
                                 {{0.0, light}, {0.28, base}, {0.72, base}, {1.0, dark}}));
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The first corner points straight up, since y grows downwards, and turn is in radians.
        // Five points give ten corners 36 degrees apart, outer and inner in turn.
        double a = -M_PI / 2 + turn + i * M_PI / points;
        double r = i % 2 ? inner : outer;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace artpack

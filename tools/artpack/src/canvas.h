// An RGBA picture being painted with cairo: anti-aliased paths, gradients and source-over
// blending on a premultiplied ARGB surface; pixels() hands the writers straight RGBA.
// The simple shape calls below cover the furniture; painters that draw illustrations take
// the cairo context itself (cr()) and the helpers of drawing.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace artpack {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// "#rrggbb" or "#rrggbbaa"; `fallback` when the text is not a colour.
Rgba parseColour(const std::string& text, Rgba fallback);
Rgba mix(Rgba a, Rgba b, float t);       // t = 0 gives a, 1 gives b
Rgba shade(Rgba c, float amount);        // > 0 towards white, < 0 towards black
Rgba withAlpha(Rgba c, uint8_t alpha);
Rgba greyed(Rgba c);                     // the disabled look of a colour

struct Point {
    float x, y;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    // Straight-alpha RGBA rows, top to bottom (made on request from the surface).
    const std::vector<uint8_t>& pixels() const;
    Rgba at(int x, int y) const;

    cairo_t* cr() { return cr_; }
    cairo_surface_t* surface() { return surface_; }
    const cairo_surface_t* surface() const { return surface_; }

    void clear(Rgba c);

    void verticalGradient(Rgba top, Rgba bottom);
    // Soft radial light: c at the centre fading to nothing at radius.
    void radialGlow(float cx, float cy, float radius, Rgba c);

    void roundRect(float x, float y, float w, float h, float radius, Rgba c);
    // Top-to-bottom gradient inside a rounded rectangle.
    void roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
    // A line of the given thickness just inside the rounded rectangle's edge.
    void roundRectStroke(float x, float y, float w, float h, float radius, float thickness, Rgba c);
    // A soft blurred band outside the rounded rectangle, strongest at its edge; inside stays clear.
    void roundRectGlow(float x, float y, float w, float h, float radius, float spread, Rgba c);
    void circle(float cx, float cy, float r, Rgba c);
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void polygon(const std::vector<Point>& pts, Rgba c);
    // Draws an 8-bit coverage mask tinted with c at (x, y).
    void mask(const std::vector<uint8_t>& alpha, int mw, int mh, int x, int y, Rgba c);
    // Source-over of another canvas at (x, y).
    void draw(const Canvas& src, int x, int y);

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
    mutable std::vector<uint8_t> straight_;
};

// cairo colour helpers.
void setColour(cairo_t* cr, Rgba c);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace artpack

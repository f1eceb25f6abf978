// An RGBA picture being painted: straight (non-premultiplied) alpha, anti-aliased shapes drawn
// from signed distances, and source-over blending.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

    int width() const { return w_; }
    int height() const { return h_; }
    const std::vector<uint8_t>& pixels() const { return px_; }
    Rgba at(int x, int y) const;

    void clear(Rgba c);
    // Blends c over pixel (x, y) with coverage 0..1 (outside pixels are ignored).
    void blend(int x, int y, Rgba c, float coverage);

    void verticalGradient(Rgba top, Rgba bottom);
    // Soft radial light: c at the centre fading to nothing at radius.
    void radialGlow(float cx, float cy, float radius, Rgba c);

    void roundRect(float x, float y, float w, float h, float radius, Rgba c);
    // Top-to-bottom gradient inside a rounded rectangle.
    void roundRectGradient(float x, float y, float w, float h, float radius, Rgba top, Rgba bottom);
    void roundRectStroke(float x, float y, float w, float h, float radius, float thickness, Rgba c);
    // A blurred outline band outside the rounded rectangle, strongest at its edge.
    void roundRectGlow(float x, float y, float w, float h, float radius, float spread, Rgba c);
    void circle(float cx, float cy, float r, Rgba c);
    void ring(float cx, float cy, float r, float thickness, Rgba c);
    void line(float x0, float y0, float x1, float y1, float thickness, Rgba c);
    void polygon(const std::vector<Point>& pts, Rgba c);
    // Draws an 8-bit coverage mask (e.g. a rendered text) tinted with c at (x, y).
    void mask(const std::vector<uint8_t>& alpha, int mw, int mh, int x, int y, Rgba c);
    // Source-over of another canvas at (x, y).
    void draw(const Canvas& src, int x, int y);

private:
    int w_, h_;
    std::vector<uint8_t> px_;
};

}  // namespace artpack

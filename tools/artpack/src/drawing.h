// Drawing helpers on top of cairo for the painters: an 8-bit coverage layer that can be blurred
// (soft shadows, glows), shadows and glows taken from a picture's own silhouette, gradient
// fills in one light direction (light from the top left), and a few shared paths.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "canvas.h"

typedef struct _cairo_pattern cairo_pattern_t;

namespace artpack {

// An A8 surface the size of a picture: draw a shape into it, blur it, paint it in a colour.
class AlphaLayer {
public:
    AlphaLayer(int width, int height);
    ~AlphaLayer();
    AlphaLayer(const AlphaLayer&) = delete;
    AlphaLayer& operator=(const AlphaLayer&) = delete;

    cairo_t* cr() { return cr_; }
    // Copies a tightly packed coverage mask of the layer's size.
    void load(const std::vector<uint8_t>& alpha);
    // Copies the alpha of a canvas of the same size.
    void loadAlphaOf(Canvas& canvas);
    // Three box passes each way: close to a Gaussian of that radius.
    void blur(float radius);
    // Multiplies every coverage by factor (clamped): a blurred shape grows and firms up.
    void boost(float factor);
    // Paints colour c through the layer onto cr at the current transformation.
    void paintOnto(cairo_t* cr, Rgba c, double dx = 0, double dy = 0);

private:
    int w_, h_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A soft shadow of everything already on the canvas, put behind it (offset dx, dy).
void dropShadow(Canvas& c, float dx, float dy, float blur, Rgba colour);
// A glow around the canvas's silhouette, put behind it.
void outerGlow(Canvas& c, float blur, float spread, Rgba colour);

// A shadow cast inwards from the edge of a rounded box (a recess), strongest along its top.
void innerShadow(Canvas& c, float x, float y, float w, float h, float radius, float blur, Rgba colour, float dy);

using Stops = std::initializer_list<std::pair<double, Rgba>>;
cairo_pattern_t* linearGradient(double x0, double y0, double x1, double y1, Stops stops);
cairo_pattern_t* radialGradient(double cx, double cy, double r0, double fx, double fy, double r1, Stops stops);
// Sets the pattern as the source of cr and hands it over (cairo keeps its own reference).
void useSource(cairo_t* cr, cairo_pattern_t* pattern);

// A shaded body in one light direction: light `light` at the upper left, `base` in the middle,
// `dark` at the lower right, over the box (cx, cy, r).
void bodyGradient(cairo_t* cr, double cx, double cy, double r, Rgba light, Rgba base, Rgba dark);

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

}  // namespace artpack

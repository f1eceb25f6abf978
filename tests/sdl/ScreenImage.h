// Test helper: a screenshot (or a picture of the art pack) in memory, and the checks the
// screenshot tests make on it: does a picture appear at a place, which reel symbol fills a
// cell, which pixels belong to a label's glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenvar::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class ScreenImage {
public:
    // Reads a PNG file as RGBA; false when it cannot.
    bool load(const std::string& path);
    int width() const { return w_; }
    int height() const { return h_; }
    // Pixel at (x, y), origin top-left; black outside the image.
    Rgb at(int x, int y) const;
    uint8_t alphaAt(int x, int y) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> rgba_;
};

bool near(Rgb a, Rgb b, int tolerance);

// Share of the picture's opaque sample points found on the screen, the picture drawn with its
// centre at screen point (cx, cy) (top-left origin) and scaled by `scale`.
double pictureMatch(const ScreenImage& screen, const ScreenImage& picture, double cx, double cy, double scale);

// Index of the palette colour that covers most of the box of half-size `half` around (cx, cy),
// or -1 when none covers at least a third of it.
int dominantColour(const ScreenImage& screen, int cx, int cy, int half, const std::vector<Rgb>& palette);

// Pixels of the box (top-left x, y, w, h) brighter than `threshold` in every channel.
std::vector<bool> brightMask(const ScreenImage& screen, int x, int y, int w, int h, int threshold);
// Intersection over union of two masks of the same box.
double overlap(const std::vector<bool>& a, const std::vector<bool>& b);

}  // namespace quenvar::test

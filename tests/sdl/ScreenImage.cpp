// Screenshot reading (libpng's simple API) and the pixel checks of the screenshot tests.
#include "ScreenImage.h"

#include <png.h>

#include <cmath>
#include <cstdlib>

namespace quenvar::test {

// Reads in libpng's two steps: the header first, which gives the size, then the pixels into a
// buffer sized from it.
bool ScreenImage::load(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the bytes from the format: four per
    // pixel, so 1422 x 800 needs 4,550,400.
    image.format = PNG_FORMAT_RGBA;
    rgba_.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba_.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w_ = int(image.width);
    h_ = int(image.height);
    return true;
}

Rgb ScreenImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    // Rows lie top to bottom without padding: in a 1422-wide image pixel (2, 1) starts at byte
    // (1422 + 2) * 4 = 5696.
    const uint8_t* p = &rgba_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

// Outside the image the alpha is 0, which makes pictureMatch treat points beside the picture's
// border as edges.
uint8_t ScreenImage::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    return rgba_[(size_t(y) * size_t(w_) + size_t(x)) * 4 + 3];
}

// Compares each channel by itself, limit included; a tolerance of 0 asks for equal colours.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

double pictureMatch(const ScreenImage& screen, const ScreenImage& picture, double cx, double cy, double scale) {
    int samples = 0, hits = 0;
    const int step = 5;
    for (int py = step / 2; py < picture.height(); py += step) {
        for (int px = step / 2; px < picture.width(); px += step) {
            if (picture.alphaAt(px, py) < 250) continue;  // edges and holes blend with what lies below
            // Skip points next to a strong edge of the picture: filtering moves them by a pixel.
            Rgb c = picture.at(px, py);
            bool edge = false;
            // d takes only the values -2 and 2, so four neighbours are looked at.
            for (int d = -2; d <= 2 && !edge; d += 4)
                edge = !near(c, picture.at(px + d, py), 40) || !near(c, picture.at(px, py + d), 40) ||
                       picture.alphaAt(px + d, py) < 250 || picture.alphaAt(px, py + d) < 250;
            if (edge) continue;
            ++samples;
            // Maps the pixel's centre: for a 100-wide picture at cx 711 and scale 0.5, px 2 lands
            // at 687.25, so column 687. floor keeps -0.5 off screen at -1, where a cast alone
            // would give column 0.
            int sx = int(std::floor(cx + (px + 0.5 - picture.width() / 2.0) * scale));
            int sy = int(std::floor(cy + (py + 0.5 - picture.height() / 2.0) * scale));
            if (near(screen.at(sx, sy), c, 24)) ++hits;
        }
    }
    // A picture with no usable sample scores 0 instead of dividing by zero.
    return samples == 0 ? 0.0 : double(hits) / samples;
}

int dominantColour(const ScreenImage& screen, int cx, int cy, int half, const std::vector<Rgb>& palette) {
    std::vector<int> counts(palette.size(), 0);
    int total = 0;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            ++total;
            Rgb p = screen.at(x, y);
            for (size_t i = 0; i < palette.size(); ++i)
                if (near(p, palette[i], 24)) ++counts[i];
        }
    }
    int best = -1;
    // With half 10 the box has 441 pixels, so a colour needs 147. On a tie the lower index stays.
    for (size_t i = 0; i < palette.size(); ++i)
        if (counts[i] * 3 >= total && (best < 0 || counts[i] > counts[size_t(best)])) best = int(i);
    return best;
}

std::vector<bool> brightMask(const ScreenImage& screen, int x, int y, int w, int h, int threshold) {
    std::vector<bool> mask(size_t(w) * size_t(h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Rgb p = screen.at(x + i, y + j);
            // Row by row, so masks compare only at equal widths.
            mask[size_t(j) * size_t(w) + size_t(i)] = p.r > threshold && p.g > threshold && p.b > threshold;
        }
    return mask;
}

double overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // Masks 1100 and 0110 share one of three set pixels, giving 0.33; two blank masks give 0, not
    // 1.
    return either == 0 ? 0.0 : double(both) / double(either);
}

}  // namespace quenvar::test

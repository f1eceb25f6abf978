// Canvas painting primitives.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artpack {

namespace {

uint8_t clampByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Signed distance from (px, py) to a rounded rectangle (negative inside).
float roundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
    r = std::min({r, w / 2, h / 2});
    float cx = x + w / 2, cy = y + h / 2;
    float qx = std::fabs(px - cx) - (w / 2 - r);
    float qy = std::fabs(py - cy) - (h / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float coverageOf(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

Rgba parseColour(const std::string& text, Rgba fallback) {
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end) return fallback;
    if (text.size() == 7) v = (v << 8) | 0xff;
    return Rgba{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return Rgba{clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
                clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t)};
}

Rgba shade(Rgba c, float amount) {
    Rgba target = amount > 0 ? Rgba{255, 255, 255, c.a} : Rgba{0, 0, 0, c.a};
    return mix(c, target, std::fabs(amount));
}

Rgba withAlpha(Rgba c, uint8_t alpha) {
    c.a = alpha;
    return c;
}

Rgba greyed(Rgba c) {
    uint8_t l = clampByte(0.3f * c.r + 0.59f * c.g + 0.11f * c.b);
    return mix(Rgba{l, l, l, c.a}, Rgba{150, 150, 150, c.a}, 0.5f);
}

Canvas::Canvas(int width, int height) : w_(width), h_(height), px_(size_t(width) * height * 4, 0) {}

Rgba Canvas::at(int x, int y) const {
    const uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r;
        px_[i + 1] = c.g;
        px_[i + 2] = c.b;
        px_[i + 3] = c.a;
    }
}

void Canvas::blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
    uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    if (p[3] == 255) {
        // Over an opaque pixel (every background) the result stays opaque: a plain mix.
        p[0] = clampByte(p[0] + (c.r - p[0]) * sa);
        p[1] = clampByte(p[1] + (c.g - p[1]) * sa);
        p[2] = clampByte(p[2] + (c.b - p[2]) * sa);
        return;
    }
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto channel = [&](uint8_t s, uint8_t d) {
        return clampByte((s * sa + d * da * (1 - sa)) / oa);
    };
    p[0] = channel(c.r, p[0]);
    p[1] = channel(c.g, p[1]);
    p[2] = channel(c.b, p[2]);
    p[3] = clampByte(oa * 255);
}

void Canvas::verticalGradient(Rgba top, Rgba bottom) {
    for (int y = 0; y < h_; ++y) {
        Rgba c = mix(top, bottom, h_ > 1 ? float(y) / (h_ - 1) : 0);
        for (int x = 0; x < w_; ++x) {
            uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
}

void Canvas::radialGlow(float cx, float cy, float radius, Rgba c) {
    int x0 = std::max(0, int(cx - radius)), x1 = std::min(w_ - 1, int(cx + radius));
    int y0 = std::max(0, int(cy - radius)), y1 = std::min(h_ - 1, int(cy + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d < 1) blend(x, y, c, (1 - d) * (1 - d));
        }
    }
}

void Canvas::roundRect(float x, float y, float w, float h, float radius, Rgba c) {
    roundRectGradient(x, y, w, h, radius, c, c);
}

void Canvas::roundRectGradient(float x, float y, float w, float h, float radius, Rgba top,
                               Rgba bottom) {
    int x0 = std::max(0, int(std::floor(x))), x1 = std::min(w_ - 1, int(std::ceil(x + w)));
    int y0 = std::max(0, int(std::floor(y))), y1 = std::min(h_ - 1, int(std::ceil(y + h)));
    for (int py = y0; py <= y1; ++py) {
        Rgba c = mix(top, bottom, h > 1 ? std::clamp((py + 0.5f - y) / h, 0.0f, 1.0f) : 0);
        for (int px = x0; px <= x1; ++px) {
            float d = roundRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            blend(px, py, c, coverageOf(d));
        }
    }
}

void Canvas::roundRectStroke(float x, float y, float w, float h, float radius, float thickness,
                             Rgba c) {
    int x0 = std::max(0, int(x - 1)), x1 = std::min(w_ - 1, int(x + w + 1));
    int y0 = std::max(0, int(y - 1)), y1 = std::min(h_ - 1, int(y + h + 1));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            float d = roundRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            // Band from the edge inwards by `thickness`.
            float band = std::fabs(d + thickness / 2) - thickness / 2;
            blend(px, py, c, coverageOf(band));
        }
    }
}

void Canvas::roundRectGlow(float x, float y, float w, float h, float radius, float spread, Rgba c) {
    int x0 = std::max(0, int(x - spread)), x1 = std::min(w_ - 1, int(x + w + spread));
    int y0 = std::max(0, int(y - spread)), y1 = std::min(h_ - 1, int(y + h + spread));
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            float d = roundRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            if (d > 0 && d < spread) {
                float t = 1 - d / spread;
                blend(px, py, c, t * t);
            }
        }
    }
}

void Canvas::circle(float cx, float cy, float r, Rgba c) {
    roundRect(cx - r, cy - r, 2 * r, 2 * r, r, c);
}

void Canvas::ring(float cx, float cy, float r, float thickness, Rgba c) {
    roundRectStroke(cx - r, cy - r, 2 * r, 2 * r, r, thickness, c);
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, Rgba c) {
    float half = thickness / 2;
    int bx0 = std::max(0, int(std::min(x0, x1) - half - 1));
    int bx1 = std::min(w_ - 1, int(std::max(x0, x1) + half + 1));
    int by0 = std::max(0, int(std::min(y0, y1) - half - 1));
    int by1 = std::min(h_ - 1, int(std::max(y0, y1) + half + 1));
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int py = by0; py <= by1; ++py) {
        for (int px = bx0; px <= bx1; ++px) {
            float qx = px + 0.5f - x0, qy = py + 0.5f - y0;
            float t = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0f, 1.0f) : 0;
            float d = std::hypot(qx - t * dx, qy - t * dy) - half;
            blend(px, py, c, coverageOf(d));
        }
    }
}

void Canvas::polygon(const std::vector<Point>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float minx = pts[0].x, maxx = minx, miny = pts[0].y, maxy = miny;
    for (const Point& p : pts) {
        minx = std::min(minx, p.x);
        maxx = std::max(maxx, p.x);
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    auto inside = [&](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x) {
                in = !in;
            }
        }
        return in;
    };
    // 4 x 4 samples per pixel are plenty for the small icons drawn with this.
    for (int py = std::max(0, int(miny)); py <= std::min(h_ - 1, int(maxy)); ++py) {
        for (int px = std::max(0, int(minx)); px <= std::min(w_ - 1, int(maxx)); ++px) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    hits += inside(px + (sx + 0.5f) / 4, py + (sy + 0.5f) / 4);
                }
            }
            if (hits) blend(px, py, c, hits / 16.0f);
        }
    }
}

void Canvas::mask(const std::vector<uint8_t>& alpha, int mw, int mh, int x, int y, Rgba c) {
    for (int my = 0; my < mh; ++my) {
        for (int mx = 0; mx < mw; ++mx) {
            uint8_t a = alpha[size_t(my) * mw + mx];
            if (a) blend(x + mx, y + my, c, a / 255.0f);
        }
    }
}

void Canvas::draw(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.h_; ++sy) {
        for (int sx = 0; sx < src.w_; ++sx) {
            Rgba c = src.at(sx, sy);
            if (c.a) blend(x + sx, y + sy, Rgba{c.r, c.g, c.b, 255}, c.a / 255.0f);
        }
    }
}

}  // namespace artpack

// The smeared picture: the copies' "over" blends worked out once per pixel.
#include "engine/platform/sdl/MotionBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::sdl {

std::array<int, kSmearCopies> smearOffsets(int smear) {
    std::array<int, kSmearCopies> offsets{};
    for (int k = 0; k < kSmearCopies; ++k)
        offsets[size_t(k)] = int(std::lround(double(smear) * (double(k) / (kSmearCopies - 1) - 0.5)));
    return offsets;
}

SmearedPicture smearPicture(const uint32_t* argb, int width, int height, int pitch, int smear, uint8_t opacity) {
    SmearedPicture out;
    if (argb == nullptr || width <= 0 || height <= 0 || pitch < width) return out;
    const std::array<int, kSmearCopies> offsets = smearOffsets(std::max(0, smear));
    const int first = offsets.front(), last = offsets.back();
    out.width = width;
    out.height = height + last - first;
    out.top = first;
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
    float share[kSmearCopies];
    for (int k = 0; k < kSmearCopies; ++k) share[k] = float(smearCopyOpacity(opacity, k)) / (255.0f * 255.0f);
    // A row at a time, each copy laid over the whole row before the next: loops the compiler
    // turns into vector code. Premultiplied colour and coverage start from nothing.
    const auto n = static_cast<size_t>(width);
    std::vector<float> r(n), g(n), b(n), a(n);
    for (int row = 0; row < out.height; ++row) {
        std::fill(r.begin(), r.end(), 0.0f);
        std::fill(g.begin(), g.end(), 0.0f);
        std::fill(b.begin(), b.end(), 0.0f);
        std::fill(a.begin(), a.end(), 0.0f);
        for (int k = 0; k < kSmearCopies; ++k) {
            const int y = row + first - offsets[size_t(k)];
            if (y < 0 || y >= height) continue;
            const uint32_t* src = argb + size_t(y) * size_t(pitch);
            const float s = share[k];
            for (int x = 0; x < width; ++x) {
                const auto p = static_cast<int32_t>(src[x] & 0x7fffffff);  // signed: faster to convert
                const float alpha = float(int32_t(src[x] >> 24)) * s;
                const float keep = 1.0f - alpha;
                r[size_t(x)] = float((p >> 16) & 0xff) * alpha + r[size_t(x)] * keep;
                g[size_t(x)] = float((p >> 8) & 0xff) * alpha + g[size_t(x)] * keep;
                b[size_t(x)] = float(p & 0xff) * alpha + b[size_t(x)] * keep;
                a[size_t(x)] = alpha + a[size_t(x)] * keep;
            }
        }
        uint32_t* line = out.pixels.data() + size_t(row) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const float coverage = a[size_t(x)];
            if (coverage <= 0) continue;
            // Every value is in [0, 255]: rounding is adding a half and cutting off.
            const float unmultiply = 1.0f / coverage;
            auto channel = [unmultiply](float premultiplied) {
                return uint32_t(std::min(premultiplied * unmultiply + 0.5f, 255.0f));
            };
            const uint32_t alpha8 = uint32_t(std::min(coverage * 255.0f + 0.5f, 255.0f));
            line[x] = alpha8 << 24 | channel(r[size_t(x)]) << 16 | channel(g[size_t(x)]) << 8 | channel(b[size_t(x)]);
        }
    }
    return out;
}

}  // namespace eng::sdl

// The smeared picture: the copies' "over" blends worked out once per pixel.
#include "engine/platform/sdl/MotionBlur.h"

#include <algorithm>
#include <cmath>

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
    for (int row = 0; row < out.height; ++row) {
        uint32_t* line = out.pixels.data() + size_t(row) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // Premultiplied colour and coverage after each copy, starting from nothing.
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < kSmearCopies; ++k) {
                const int y = row + first - offsets[size_t(k)];
                if (y < 0 || y >= height) continue;
                const uint32_t p = argb[size_t(y) * size_t(pitch) + size_t(x)];
                const float alpha = float(p >> 24) * share[k];
                if (alpha <= 0) continue;
                const float keep = 1.0f - alpha;
                r = float((p >> 16) & 0xff) * alpha + r * keep;
                g = float((p >> 8) & 0xff) * alpha + g * keep;
                b = float(p & 0xff) * alpha + b * keep;
                a = alpha + a * keep;
            }
            if (a <= 0) continue;
            auto channel = [a](float premultiplied) {
                return uint32_t(std::clamp(std::lround(premultiplied / a), 0L, 255L));
            };
            const uint32_t alpha8 = uint32_t(std::clamp(std::lround(a * 255.0f), 0L, 255L));
            line[x] = alpha8 << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        }
    }
    return out;
}

}  // namespace eng::sdl

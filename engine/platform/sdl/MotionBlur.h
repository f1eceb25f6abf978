// A picture smeared vertically as a scrolling reel shows it: kCopies copies spread evenly over
// the smear, each laid over the ones before with 1/(k+1) of the picture's opacity, so that
// together they average to the picture moving through.
//
// Drawing the copies one by one costs kCopies blends of the whole picture every frame. The
// SDL backend instead makes the smeared picture once per picture, size and smear (this
// function, on plain pixels) and blends it once: laid over any background it gives what the
// copies would have given, to within rounding of the 8-bit channels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace eng::sdl {

constexpr int kSmearCopies = 8;

// Where each copy lies, in whole pixels from the picture's own place (first copy highest).
std::array<int, kSmearCopies> smearOffsets(int smear);

// The opacity copy k is drawn with when the picture has `opacity`.
inline uint8_t smearCopyOpacity(uint8_t opacity, int k) { return uint8_t(opacity / (k + 1)); }

struct SmearedPicture {
    std::vector<uint32_t> pixels;  // ARGB, straight (not premultiplied) alpha, row after row
    int width = 0;
    int height = 0;  // the picture's height and the smear's reach
    int top = 0;     // the first row's place relative to the picture's first row (<= 0)
};

// `argb`: the picture as drawn (width x height, straight alpha, `pitch` pixels a row).
SmearedPicture smearPicture(const uint32_t* argb, int width, int height, int pitch, int smear, uint8_t opacity);

}  // namespace eng::sdl

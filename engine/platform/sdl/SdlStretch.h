// Stretching a part of the frame canvas into a window of another size, pixel for pixel as SDL's
// software renderer stretches the whole canvas (nearest pixel: window column x shows canvas
// column (inc / 2 + x * inc) >> 16, inc = (canvas width << 16) / box width, rows alike). A frame
// that changed in one place then costs the stretch of that place, not of the whole window, and
// the window holds exactly what a whole stretch would have put there.
#pragma once

#include <cstdint>
#include <vector>

namespace eng::sdl {

// For each column and row of the box the canvas lands in, the canvas column and row it shows.
struct StretchMap {
    int fromWidth = 0, fromHeight = 0, toWidth = 0, toHeight = 0;
    std::vector<int> column, row;
};
StretchMap nearestStretch(int fromWidth, int fromHeight, int toWidth, int toHeight);

// The box columns (or rows) [first, end) that show canvas columns [from, to).
struct Span {
    int first = 0, end = 0;
};
Span spanShowing(const std::vector<int>& map, int from, int to);

// Fills box columns `cols` x rows `rows` of `to` (32-bit pixels, `toPitch` pixels a row, the
// box's top-left corner at to[0]) from `part`: the canvas pixels from column `partX`, row
// `partY` on (`partPitch` pixels a row), which must hold every canvas pixel those show.
void stretchPart(const uint32_t* part, int partPitch, int partX, int partY, const StretchMap& map, Span cols,
                 Span rows, uint32_t* to, int toPitch);

}  // namespace eng::sdl

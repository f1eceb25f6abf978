/*
 * Stretches 32-bit pixels to another size by nearest neighbour, one part at a time. nearestStretch
 * records which source column and row each target place shows, spanShowing turns a source range
 * into the target places showing it, and stretchPart fills those places. Since all parts go by one
 * map, they join up without seams.
 */
#include "engine/platform/sdl/SdlStretch.h"

#include <algorithm>
#include <cstring>

namespace eng::sdl {
namespace {

// SDL's stepping: 16.16 fixed point, starting half a step in.
std::vector<int> nearestMap(int from, int to) {
    std::vector<int> map(size_t(std::max(0, to)));
    if (from <= 0 || to <= 0) return map;
    // From 3 to 6 the step is 32768 and the start 16384, giving 0, 0, 1, 1, 2, 2. The shift needs
    // `from` below 65536.
    const uint32_t step = (uint32_t(from) << 16) / uint32_t(to);
    uint32_t at = step / 2;
    for (int i = 0; i < to; ++i, at += step) map[size_t(i)] = std::min(int(at >> 16), from - 1);
    return map;
}

}  // namespace

StretchMap nearestStretch(int fromWidth, int fromHeight, int toWidth, int toHeight) {
    StretchMap m;
    m.fromWidth = fromWidth;
    m.fromHeight = fromHeight;
    m.toWidth = toWidth;
    m.toHeight = toHeight;
    m.column = nearestMap(fromWidth, toWidth);
    m.row = nearestMap(fromHeight, toHeight);
    return m;
}

// `to` is exclusive: in 0, 0, 1, 1, 2, 2 the range 1 to 2 gives places 2 to 4. When shrinking, a
// skipped source range gives an empty span.
Span spanShowing(const std::vector<int>& map, int from, int to) {
    // The map never goes down: the first place showing `from` or later, and `to` or later.
    const auto first = std::lower_bound(map.begin(), map.end(), from);
    const auto end = std::lower_bound(first, map.end(), to);
    return Span{int(first - map.begin()), int(end - map.begin())};
}

// `part` begins at source place partX, partY and must hold all that the spans show; `to` is the
// target's own corner. Pitches count pixels, not bytes.
void stretchPart(const uint32_t* part, int partPitch, int partX, int partY, const StretchMap& map, Span cols,
                 Span rows, uint32_t* to, int toPitch) {
    if (cols.end <= cols.first) return;
    const size_t width = size_t(cols.end - cols.first);
    const uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int y = rows.first; y < rows.end; ++y) {
        uint32_t* out = to + size_t(y) * size_t(toPitch) + size_t(cols.first);
        const int canvasRow = map.row[size_t(y)];
        if (canvasRow == previousRow) {  // the same canvas row again: a copy of the row above
            std::memcpy(out, previous, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* in = part + size_t(canvasRow - partY) * size_t(partPitch);
        const int* column = map.column.data();
        for (int x = cols.first; x < cols.end; ++x) *out++ = in[column[x] - partX];
        // Worked out again because `out` now stands past the row's end.
        previous = to + size_t(y) * size_t(toPitch) + size_t(cols.first);
        previousRow = canvasRow;
    }
}

}  // namespace eng::sdl

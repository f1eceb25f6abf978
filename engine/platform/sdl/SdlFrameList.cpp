// Frame comparison for drawing only what changed.
#include "engine/platform/sdl/SdlFrameList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/platform/sdl/MotionBlur.h"

namespace eng::sdl {
namespace {

// An empty operand leaves the other unchanged, so an area can be gathered starting from an empty
// rectangle without being stretched to the origin.
Rect unite(const Rect& a, const Rect& b) {
    if (a.size.width <= 0 || a.size.height <= 0) return b;
    if (b.size.width <= 0 || b.size.height <= 0) return a;
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that only touch share no pixels and count as empty, as disjoint ones do.
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Rect DrawCommand::bounds() const {
    if (kind != Kind::Quad) return Rect();
    const Vec2* c = corners;
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (smear > 0) {
        const std::array<int, kSmearCopies> offsets = smearOffsets(smear);
        // The smear reaches from the first offset to the last, so the box grows by these two at
        // its top and bottom; its width stays the same.
        y0 += float(offsets.front());
        y1 += float(offsets.back());
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect changedArea(const FrameList& shown, const FrameList& next, const Rect& whole) {
    // Commands are compared by position, so lists of different length can't be paired up.
    if (shown.size() != next.size()) return whole;
    Rect area;
    // The clips in force (intersected): a change is seen only inside them. Both frames have
    // the same clips wherever they get this far.
    std::vector<Rect> clips{whole};
    for (size_t i = 0; i < next.size(); ++i) {
        const DrawCommand& a = shown[i];
        const DrawCommand& b = next[i];
        if (a.kind != b.kind) return whole;
        if (b.kind == DrawCommand::Kind::PushClip) {
            if (!(a == b)) return whole;  // a clip that moved changes what every quad inside it shows
            // Each entry is already cut by the ones around it, so the last one alone is the clip
            // in force.
            clips.push_back(intersect(clips.back(), b.clip));
            continue;
        }
        if (b.kind == DrawCommand::Kind::PopClip) {
            // The bottom entry stays even on an unmatched pop, because clips.back() is read below.
            if (clips.size() > 1) clips.pop_back();
            continue;
        }
        if (a == b) continue;
        // The old place has to be redrawn as well as the new one: a quad moved from x 10..20 to
        // 15..25 adds 10..25, cut to the clip.
        area = unite(area, intersect(unite(a.bounds(), b.bounds()), clips.back()));
    }
    return area;
}

Rect pixelArea(const Rect& r, const Rect& whole) {
    if (r.size.width <= 0 || r.size.height <= 0) return Rect();
    // For example, a span of 10.3 to 20.6 becomes 9 to 22: rounded outwards to 10 and 21, then one
    // pixel more on each side.
    const float x0 = std::max(whole.minX(), std::floor(r.minX()) - 1);
    const float y0 = std::max(whole.minY(), std::floor(r.minY()) - 1);
    const float x1 = std::min(whole.maxX(), std::ceil(r.maxX()) + 1);
    const float y1 = std::min(whole.maxY(), std::ceil(r.maxY()) + 1);
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace eng::sdl

// The pictures of nodes kept as pictures, and which of their pixels a copy may take.
#include "engine/platform/sdl/SdlCachedLayers.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// Crossed or touching edges give the default Rect instead of a negative size, so intersecting two
// disjoint rectangles yields something opaqueParts drops by its size test.
Rect fromEdges(float x0, float y0, float x1, float y1) {
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect intersect(const Rect& a, const Rect& b) {
    return fromEdges(std::max(a.minX(), b.minX()), std::max(a.minY(), b.minY()), std::min(a.maxX(), b.maxX()),
                     std::min(a.maxY(), b.maxY()));
}

// The pixels a clip rectangle lets through: the backend hands SDL its edges rounded.
Rect clipPixels(const Rect& clip) {
    // std::round takes halves away from zero just as the lround in the backend's toPixels does, so
    // both land on the same pixel: edges 10.4 and 20.6 become 10 and 21.
    return fromEdges(std::round(clip.minX()), std::round(clip.minY()), std::round(clip.maxX()),
                     std::round(clip.maxY()));
}

// Shared edges count as inside, so of two equal rectangles the second is found inside the first.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

// The pixels an upright quad surely fills: all of them on whole pixels, else those one inside.
Rect filledPixels(const DrawCommand& c) {
    const Vec2* p = c.corners;
    // Corners run bottom-left, bottom-right, top-right, top-left with y down, so an upright,
    // unmirrored quad has u pointing right and v.y negative.
    const Vec2 u = p[1] - p[0], v = p[3] - p[0];
    const bool upright = std::fabs(u.y) < 1e-3f && u.x > 0 && std::fabs(v.x) < 1e-3f && v.y < 0;
    const Vec2 far = p[0] + u + v;
    // The third corner must close the parallelogram; a quad that is turned, mirrored or skewed
    // claims no pixels.
    if (!upright || std::fabs(far.x - p[2].x) >= 0.05f || std::fabs(far.y - p[2].y) >= 0.05f) return Rect();
    const float x0 = p[0].x, x1 = p[1].x, y0 = p[3].y, y1 = p[0].y;
    if (whole(x0) && whole(x1) && whole(y0) && whole(y1))
        return fromEdges(std::round(x0), std::round(y0), std::round(x1), std::round(y1));
    // Edges 10.5 and 20.5 give 12 to 19. A quad too narrow for this, such as 10.5 to 13.2, gives
    // 12 to 12 and so an empty rectangle.
    return fromEdges(std::ceil(x0) + 1, std::ceil(y0) + 1, std::floor(x1) - 1, std::floor(y1) - 1);
}

}  // namespace

std::vector<Rect> opaqueParts(const DrawCommand* begin, const DrawCommand* end, const Rect& canvas,
                              const std::function<bool(SDL_Texture*)>& opaque, size_t limit) {
    std::vector<Rect> parts;
    std::vector<Rect> clips{clipPixels(canvas)};
    for (const DrawCommand* c = begin; c != end; ++c) {
        switch (c->kind) {
            case DrawCommand::Kind::PushClip:
                clips.push_back(intersect(clips.back(), clipPixels(c->clip)));
                break;
            case DrawCommand::Kind::PopClip:
                // The canvas entry at the bottom stays even after an unmatched pop, so
                // clips.back() is valid throughout.
                if (clips.size() > 1) clips.pop_back();
                break;
            case DrawCommand::Kind::Quad: {
                // Translucent, smeared and text quads can let what lies below show through, so
                // they add no part.
                if (c->opacity != 255 || c->smear != 0 || c->textHash != 0) break;
                if (c->texture != nullptr && !opaque(c->texture)) break;
                const Rect filled = intersect(filledPixels(*c), clips.back());
                if (filled.size.width > 0 && filled.size.height > 0) parts.push_back(filled);
                break;
            }
            case DrawCommand::Kind::BeginLayer:
            // Quads of a nested layer count as the outer layer's own, as drawCommand also draws
            // them.
            case DrawCommand::Kind::EndLayer:
                break;
        }
    }
    // Largest first, so that one inside another is found after it and left out.
    std::stable_sort(parts.begin(), parts.end(), [](const Rect& a, const Rect& b) {
        return a.size.width * a.size.height > b.size.width * b.size.height;
    });
    std::vector<Rect> kept;
    for (const Rect& r : parts) {
        if (kept.size() >= limit) break;
        // The test is against single rectangles: one covered only by two kept ones together is
        // still kept.
        if (!insideAny(r, kept)) kept.push_back(r);
    }
    return kept;
}

Rect touchedPixels(const DrawCommand& quad) {
    const Rect b = quad.bounds();
    if (whole(b.minX()) && whole(b.minY()) && whole(b.maxX()) && whole(b.maxY()))
        return fromEdges(std::round(b.minX()), std::round(b.minY()), std::round(b.maxX()), std::round(b.maxY()));
    // Errs outward where filledPixels errs inward, so a quad passes as inside a part only when it
    // surely is. Edges 10.5 and 20.5 give 9 to 22.
    return Rect(std::floor(b.minX()) - 1, std::floor(b.minY()) - 1, std::ceil(b.maxX()) - std::floor(b.minX()) + 2,
                std::ceil(b.maxY()) - std::floor(b.minY()) + 2);
}

bool insideAny(const Rect& r, const std::vector<Rect>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const Rect& p) { return contains(p, r); });
}

CachedLayers::CachedLayers(SDL_Renderer* renderer, uint32_t format, size_t limit)
    : renderer_(renderer), format_(format), limit_(limit) {}

CachedLayers::~CachedLayers() {
    for (auto& entry : layers_)
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
}

CachedLayers::Layer* CachedLayers::find(uint64_t key, int width, int height) {
    auto it = layers_.find(key);
    if (it == layers_.end()) {
        // The limit stops new nodes only; a node that already has an entry goes on to the size
        // check below.
        if (layers_.size() >= limit_) return nullptr;
        it = layers_.emplace(key, Layer{}).first;
    }
    Layer& layer = it->second;
    int w = 0, h = 0;
    if (layer.texture) SDL_QueryTexture(layer.texture, nullptr, nullptr, &w, &h);
    if (!layer.texture || w != width || h != height) {
        if (layer.texture) SDL_DestroyTexture(layer.texture);
        // Resetting the whole entry also clears the recorded commands, the opaque parts and the
        // drawn flag, which described the destroyed texture.
        layer = Layer{};
        layer.texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!layer.texture) {
            // Without the erase, an entry with no texture would use up one of the limited places.
            layers_.erase(it);
            return nullptr;
        }
        // Copied one to one, pixels unchanged.
        SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
    }
    // Marks the layer to survive the next frameEnds. The returned pointer holds until the entry is
    // erased, as adding other entries to an unordered_map does not move it.
    layer.seen = true;
    return &layer;
}

void CachedLayers::forgetContents() {
    // Textures are kept for reuse; only their contents stop counting as valid.
    for (auto& entry : layers_) entry.second.drawn = false;
}

void CachedLayers::frameStarts() {
    // drawRecorded calls this before the frame's commands and frameEnds after them, with find
    // setting the flag again in between.
    for (auto& entry : layers_) entry.second.seen = false;
}

void CachedLayers::frameEnds() {
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        // erase returns the next entry, so the loop must not advance the iterator itself here.
        it = layers_.erase(it);
    }
}

}  // namespace eng::sdl

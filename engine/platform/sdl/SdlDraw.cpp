// Drawing into the frame canvas: quads, system-font text and clipping.
//
// A quad whose corners form a rectangle (any rotation, mirrored or not) goes through SDL's
// copy calls, which every renderer does fast; only sheared quads use triangle geometry.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/platform/sdl/MotionBlur.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlCachedLayers.h"
#include "engine/platform/sdl/SdlSmearCache.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/runtime/Texture.h"

namespace eng::sdl {
namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float length(Vec2 a) { return std::sqrt(dot(a, a)); }

SDL_Rect toPixels(const Rect& r) {
    int x0 = int(std::lround(r.minX())), y0 = int(std::lround(r.minY()));
    int x1 = int(std::lround(r.maxX())), y1 = int(std::lround(r.maxY()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The clip `c` inside `outer` (both canvas space).
Rect inside(const Rect& c, const Rect& outer) {
    float x0 = std::max(c.minX(), outer.minX()), y0 = std::max(c.minY(), outer.minY());
    float x1 = std::min(c.maxX(), outer.maxX()), y1 = std::min(c.maxY(), outer.maxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The smeared picture an upright motion-blurred quad is drawn with, when any of it shows
// inside `clip`; false for a turned or mirrored quad (drawn as its copies) or one hidden.
bool smearedPictureOf(const DrawCommand& c, const Rect& clip, SmearCache::Request& wanted) {
    const Vec2* p = c.corners;
    const Vec2 u = p[1] - p[0], v = p[3] - p[0];
    const bool upright = std::fabs(u.y) < 1e-3f && u.x > 0 && std::fabs(v.x) < 1e-3f && v.y < 0;
    if (!upright) return false;
    const Rect box = c.bounds();
    if (box.maxX() <= clip.minX() || box.minX() >= clip.maxX() || box.maxY() <= clip.minY() ||
        box.minY() >= clip.maxY() || clip.size.width <= 0 || clip.size.height <= 0)
        return false;
    wanted = SmearCache::Request{c.texture, toPixels(c.src), int(std::lround(u.x)), int(std::lround(-v.y)), c.smear,
                                 c.opacity};
    return true;
}

}  // namespace

// Quads, text and clips are recorded; endFrame draws the frame (see SdlFrameList.h).
void SdlBackend::drawQuad(const Quad& quad) {
    if (!ok() || quad.opacity == 0) return;
    SDL_Texture* texture = quad.texture ? static_cast<SDL_Texture*>(quad.texture->backendHandle()) : nullptr;
    if (quad.texture && !texture) return;  // a picture this backend never loaded
    DrawCommand& c = frame_.emplace_back();
    c.texture = texture;
    c.src = quad.src;
    for (int i = 0; i < 4; ++i) c.corners[i] = toCanvas(quad.corners[i]);
    c.textureSize = quad.texture ? quad.texture->size() : Size();
    c.color = quad.color;
    c.opacity = quad.opacity;
    if (texture && motionBlur_ >= 1) c.smear = int(std::lround(std::min(motionBlur_, 1024.0f)));
}

void SdlBackend::drawText(const TextRun& run) {
    if (!ok() || !text_ || run.opacity == 0) return;
    TextCache::Line line = text_->line(run.font, run.size, run.text);
    if (!line.texture) return;
    DrawCommand& c = frame_.emplace_back();
    c.texture = line.texture;
    c.textHash = std::hash<std::string_view>()(run.text) ^ (std::hash<std::string_view>()(run.font) * 31) ^
                 std::hash<float>()(run.size);
    c.src = Rect(0, 0, line.size.width, line.size.height);
    for (int i = 0; i < 4; ++i) c.corners[i] = toCanvas(run.corners[i]);
    c.textureSize = line.size;
    c.color = run.color;
    c.opacity = run.opacity;
}

// The smeared pictures the frame shows inside `area` that are not made yet, made together
// before drawing (a spin's first frame wants one per reel cell).
void SdlBackend::prepareSmears(const Rect& area) {
    if (!smears_) return;
    std::vector<SmearCache::Request> wanted;
    std::vector<Rect> clips{area};
    for (const DrawCommand& c : frame_) {
        SmearCache::Request r;
        if (c.kind == DrawCommand::Kind::PushClip) {
            clips.push_back(inside(c.clip, clips.back()));
        } else if (c.kind == DrawCommand::Kind::PopClip) {
            if (clips.size() > 1) clips.pop_back();
        } else if (c.smear > 0 && smearedPictureOf(c, clips.back(), r)) {
            wanted.push_back(r);
        }
    }
    // One alone is made as it is drawn. Making them drew into scratch targets.
    if (wanted.size() > 1 && smears_->prepare(wanted)) SDL_SetRenderTarget(renderer_, canvas_);
}

void SdlBackend::drawRecorded(const Rect& area) {
    target_ = canvas_;
    prepareSmears(area);
    clips_.assign(1, area);
    applyClip();
    // The area starts black, as a whole frame does.
    SDL_Rect r = toPixels(area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
    if (layers_) layers_->frameStarts();
    for (size_t i = 0; i < frame_.size(); ++i) {
        if (frame_[i].kind == DrawCommand::Kind::BeginLayer) {
            i = drawLayer(i);
        } else {
            drawCommand(frame_[i]);
        }
    }
    if (layers_) layers_->frameEnds();
    clips_.clear();
}

void SdlBackend::drawCommand(const DrawCommand& c) {
    switch (c.kind) {
        case DrawCommand::Kind::Quad:
            if (c.smear > 0) {
                drawSmeared(c);
            } else {
                drawCorners(c.texture, c.src, c.corners, c.color, c.opacity, c.textureSize);
            }
            break;
        case DrawCommand::Kind::PushClip:
            clips_.push_back(inside(c.clip, clips_.back()));
            applyClip();
            break;
        case DrawCommand::Kind::PopClip:
            if (clips_.size() > 1) clips_.pop_back();
            applyClip();
            break;
        case DrawCommand::Kind::BeginLayer:  // a layer inside a layer is drawn with it
        case DrawCommand::Kind::EndLayer:
            break;
    }
}

// An upright picture with motion blur is blended once, smeared (SdlSmearCache.h); anything else
// (turned, mirrored, or when the smeared picture cannot be made) as its copies one by one.
void SdlBackend::drawSmeared(const DrawCommand& c) {
    const Vec2* p = c.corners;
    const Vec2 u = p[1] - p[0], v = p[3] - p[0];
    const bool upright = std::fabs(u.y) < 1e-3f && u.x > 0 && std::fabs(v.x) < 1e-3f && v.y < 0;
    const std::array<int, kSmearCopies> offsets = smearOffsets(c.smear);
    if (upright && smears_) {
        const Rect bounds = clips_.empty() ? Rect(0, 0, design_.width, design_.height) : clips_.back();
        SmearCache::Request r;
        if (!smearedPictureOf(c, bounds, r)) return;  // hidden
        bool made = false;
        const SmearCache::Smeared smeared = smears_->get(r.picture, r.src, r.width, r.height, r.smear, r.opacity, made);
        if (made) {
            SDL_SetRenderTarget(renderer_, target_);
            applyClip();
        }
        if (smeared.texture) {
            ++quads_;
            SDL_SetTextureColorMod(smeared.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(smeared.texture, 255);
            const SDL_Rect at{int(std::lround(p[3].x)) + smeared.left, int(std::lround(p[3].y)) + smeared.top,
                              smeared.width, smeared.height};
            SDL_RenderCopy(renderer_, smeared.texture, nullptr, &at);
            return;
        }
    }
    for (int k = 0; k < kSmearCopies; ++k) {
        Vec2 moved[4];
        for (int i = 0; i < 4; ++i) moved[i] = {p[i].x, p[i].y + float(offsets[size_t(k)])};
        drawCorners(c.texture, c.src, moved, c.color, smearCopyOpacity(c.opacity, k), c.textureSize);
    }
}

void SdlBackend::drawCorners(SDL_Texture* texture, const Rect& src, const Vec2 (&c)[4], Color3B color,
                             uint8_t opacity, Size textureSize) {
    // Nothing to do when the quad lies wholly outside the canvas or the current clip.
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    Rect bounds = clips_.empty() ? Rect(0, 0, design_.width, design_.height) : clips_.back();
    if (maxX <= bounds.minX() || minX >= bounds.maxX() || maxY <= bounds.minY() || minY >= bounds.maxY()) return;
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
    ++quads_;

    if (texture) {
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, opacity);
        bool copy = opacity == 255 && opaque_.count(texture) > 0;
        SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, opacity);
    }

    // Corners: bottom-left, bottom-right, top-right, top-left of the picture (canvas: y down).
    Vec2 u = c[1] - c[0], v = c[3] - c[0];
    float w = length(u), h = length(v);
    if (w <= 0 || h <= 0) return;
    Vec2 far = c[0] + u + v;
    bool rectangle = std::fabs(dot(u, v)) <= 1e-3f * w * h && std::fabs(far.x - c[2].x) < 0.05f &&
                     std::fabs(far.y - c[2].y) < 0.05f;
    if (rectangle) {
        double angle = std::atan2(double(u.y), double(u.x)) * 180.0 / M_PI;
        // On screen the picture's up side lies counter-clockwise of its x axis; a quad whose
        // up side lies clockwise of it is mirrored.
        bool mirrored = cross(u, v) > 0;
        Vec2 centre = (c[0] + c[2]) * 0.5f;
        SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
        if (!texture) {
            if (std::fabs(angle) < 1e-3 || std::fabs(std::fabs(angle) - 180) < 1e-3) {
                SDL_RenderFillRectF(renderer_, &dst);
                return;
            }
        } else {
            SDL_Rect s = toPixels(src);
            bool upright = !mirrored && std::fabs(angle) < 1e-3;
            // An upright picture fills the whole pixels between its rounded edges, so pictures
            // that share an edge (the cells of a nine-slice) meet on it: no seam, no overlap,
            // and a kept corner in line with the stretched edge beside it.
            const SDL_Rect at = toPixels(Rect(dst.x, dst.y, dst.w, dst.h));
            if (upright && at.w == s.w && at.h == s.h) {
                SDL_RenderCopy(renderer_, texture, &s, &at);
                return;
            }
            if (upright && software_ && at.w > 0 && at.h > 0 && pictures_.count(texture) > 0) {
                if (SDL_Texture* pre = scaledCopy(texture, s, at.w, at.h)) {
                    SDL_SetTextureColorMod(pre, color.r, color.g, color.b);
                    SDL_SetTextureAlphaMod(pre, opacity);
                    SDL_Rect whole{0, 0, at.w, at.h};
                    SDL_RenderCopy(renderer_, pre, &whole, &at);
                    return;
                }
            }
            if (upright) {
                SDL_RenderCopyF(renderer_, texture, &s, &dst);
            } else {
                SDL_RenderCopyExF(renderer_, texture, &s, &dst, angle, nullptr,
                                  mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
            }
            return;
        }
    }
    // Sheared quads (and rotated flat colour): two triangles.
    float tw = textureSize.width > 0 ? textureSize.width : 1, th = textureSize.height > 0 ? textureSize.height : 1;
    float u0 = src.minX() / tw, u1 = src.maxX() / tw, v0 = src.minY() / th, v1 = src.maxY() / th;
    SDL_Color tint{color.r, color.g, color.b, opacity};
    SDL_Vertex vertices[4] = {
        {{c[0].x, c[0].y}, tint, {u0, v1}},
        {{c[1].x, c[1].y}, tint, {u1, v1}},
        {{c[2].x, c[2].y}, tint, {u1, v0}},
        {{c[3].x, c[3].y}, tint, {u0, v0}},
    };
    if (texture) {  // the vertices carry the tint
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, vertices, 4, kIndices, 6);
}

// The software renderer blends scaled pictures through its slowest, per-pixel general path;
// the reel symbols (drawn at 0.8) and the scaled bitmap-font glyphs would cost most of a
// frame. So each scaled size of a picture is made once and then blended unscaled.
SDL_Texture* SdlBackend::scaledCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    ScaledKey key{texture, src.x, src.y, src.w, src.h, w, h};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) return it->second;
    if (scaled_.size() >= 4096) dropScaled(nullptr);  // a bound against label texts that keep changing size
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    ++cost_.scaledCopies;
    if (copy) {
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, copy);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);  // copy the pixels, alpha included
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_RenderCopy(renderer_, texture, &src, nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(renderer_, target_);
        applyClip();
    }
    scaled_.emplace(key, copy);  // a failure is remembered: the picture is then drawn scaled
    return copy;
}

void SdlBackend::dropScaled(SDL_Texture* texture) {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (texture == nullptr || std::get<0>(it->first) == texture) {
            if (it->second) SDL_DestroyTexture(it->second);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlBackend::pushClip(const Rect& worldRect) {
    // World rectangle (bottom-left origin) to canvas rectangle (top-left origin).
    DrawCommand& c = frame_.emplace_back();
    c.kind = DrawCommand::Kind::PushClip;
    c.clip = Rect(worldRect.minX(), design_.height - worldRect.maxY(), worldRect.size.width, worldRect.size.height);
}

void SdlBackend::popClip() { frame_.emplace_back().kind = DrawCommand::Kind::PopClip; }

void SdlBackend::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip is never handed to SDL (it would mean "no clipping"): drawCorners skips.
    SDL_Rect r = toPixels(clips_.back());
    if (r.w > 0 && r.h > 0) SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace eng::sdl

// Drawing the nodes kept as pictures (see SdlCachedLayers.h): their commands go into the
// layer's picture where they changed, and onto the canvas as copies from it where the layer is
// opaque, drawn one by one elsewhere.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlCachedLayers.h"

namespace eng::sdl {
namespace {

SDL_Rect wholePixels(const Rect& r) {
    const int x0 = int(std::lround(r.minX())), y0 = int(std::lround(r.minY()));
    const int x1 = int(std::lround(r.maxX())), y1 = int(std::lround(r.maxY()));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

void SdlBackend::beginCachedLayer(const void* layer) {
    if (!ok()) return;
    DrawCommand& c = frame_.emplace_back();
    c.kind = DrawCommand::Kind::BeginLayer;
    c.textHash = uint64_t(reinterpret_cast<uintptr_t>(layer));
}

void SdlBackend::endCachedLayer() {
    if (!ok()) return;
    frame_.emplace_back().kind = DrawCommand::Kind::EndLayer;
}

void SdlBackend::setCachedLayers(bool on) {
    cacheLayers_ = on;
    redrawWhole();
}

size_t SdlBackend::cachedLayers() const { return layers_ ? layers_->count() : 0; }

size_t SdlBackend::drawLayer(size_t begin) {
    size_t end = begin + 1;
    for (int depth = 1; end < frame_.size(); ++end) {
        if (frame_[end].kind == DrawCommand::Kind::BeginLayer) ++depth;
        if (frame_[end].kind == DrawCommand::Kind::EndLayer && --depth == 0) break;
    }
    const DrawCommand* first = frame_.data() + begin + 1;
    const DrawCommand* last = frame_.data() + std::min(end, frame_.size());
    int width = 0, height = 0;
    SDL_QueryTexture(canvas_, nullptr, nullptr, &width, &height);
    CachedLayers::Layer* layer = cacheLayers_ && layers_ ? layers_->find(frame_[begin].textHash, width, height) : nullptr;
    if (layer == nullptr) {
        for (const DrawCommand* c = first; c != last; ++c) drawCommand(*c);
        return end;
    }

    // The picture, drawn again where the layer changed since it was drawn.
    const Rect canvas(0, 0, float(width), float(height));
    FrameList now(first, last);
    const Rect changed = layer->drawn ? pixelArea(changedArea(layer->commands, now, canvas), canvas) : canvas;
    if (changed.size.width > 0 && changed.size.height > 0) {
        drawIntoLayer(layer->texture, first, last, changed);
        layer->opaque = opaqueParts(first, last, canvas, [this](SDL_Texture* t) { return opaque_.count(t) > 0; });
        layer->commands = std::move(now);
        layer->drawn = true;
        ++layerPicturesDrawn_;
    }

    // The canvas: what lies wholly inside the opaque parts comes with their copies, drawn after
    // the rest so that they end as the picture has them.
    for (const DrawCommand* c = first; c != last; ++c) {
        if (c->kind == DrawCommand::Kind::Quad && insideAny(touchedPixels(*c), layer->opaque)) {
            ++quadsCopiedFromLayers_;
            continue;
        }
        drawCommand(*c);
    }
    const SDL_Rect clip = wholePixels(clips_.back());
    for (const Rect& part : layer->opaque) {
        const SDL_Rect p = wholePixels(part);
        SDL_Rect shown;
        if (SDL_IntersectRect(&p, &clip, &shown) == SDL_TRUE) SDL_RenderCopy(renderer_, layer->texture, &shown, &shown);
    }
    return end;
}

void SdlBackend::drawIntoLayer(SDL_Texture* picture, const DrawCommand* first, const DrawCommand* last,
                               const Rect& area) {
    SDL_Texture* const previous = target_;
    std::vector<Rect> outer;
    outer.swap(clips_);
    target_ = picture;
    SDL_SetRenderTarget(renderer_, picture);
    clips_.assign(1, area);
    applyClip();
    // The area starts black, as the canvas' does.
    const SDL_Rect r = wholePixels(area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &r);
    for (const DrawCommand* c = first; c != last; ++c) drawCommand(*c);
    target_ = previous;
    SDL_SetRenderTarget(renderer_, previous);
    clips_.swap(outer);
    applyClip();
}

}  // namespace eng::sdl

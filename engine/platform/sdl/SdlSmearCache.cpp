// Making a smeared picture: the picture drawn at its size into a scratch target, read back,
// smeared on the CPU and uploaded as a texture of its own.
#include "engine/platform/sdl/SdlSmearCache.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/sdl/MotionBlur.h"

namespace eng::sdl {

SmearCache::Smeared SmearCache::get(SDL_Texture* picture, const SDL_Rect& src, int width, int height, int smear,
                                    uint8_t opacity, bool& made) {
    made = false;
    const Key key{picture, src.x, src.y, src.w, src.h, width, height, smear, opacity};
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.smeared;
    }
    made = true;
    ++made_;
    if (entries_.size() >= 4096) clear();  // a bound on the failures remembered too
    Entry entry;
    entry.smeared = make(picture, src, width, height, smear, opacity);
    entry.bytes = size_t(entry.smeared.width) * size_t(entry.smeared.height) * 4;
    entry.lastUse = ++uses_;
    if (entry.smeared.texture) {
        evictFor(entry.bytes);
        bytes_ += entry.bytes;
    } else {
        entry.bytes = 0;  // remembered, so a failure is not tried again every frame
    }
    entries_.emplace(key, entry);
    return entry.smeared;
}

SmearCache::Smeared SmearCache::make(SDL_Texture* picture, const SDL_Rect& src, int width, int height, int smear,
                                     uint8_t opacity) {
    Smeared out;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || smear <= 0 || smear > 1024) return out;
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!scratch) return out;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    SDL_SetRenderTarget(renderer_, scratch);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha included
    SDL_SetTextureColorMod(picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture, 255);
    const bool read = SDL_RenderCopy(renderer_, picture, &src, nullptr) == 0 &&
                      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(scratch);
    if (!read) {
        log("sdl: cannot read a picture back to smear it: %s", SDL_GetError());
        return out;
    }
    const SmearedPicture smeared = smearPicture(pixels.data(), width, height, width, smear, opacity);
    // The box of the pixels that show: clear margins would be blended for nothing every frame.
    int x0 = smeared.width, y0 = smeared.height, x1 = -1, y1 = -1;
    for (int y = 0; y < smeared.height; ++y)
        for (int x = 0; x < smeared.width; ++x)
            if (smeared.pixels[size_t(y) * size_t(smeared.width) + size_t(x)] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0 || y1 < y0) {  // nothing shows: nothing to draw
        x0 = y0 = 0;
        x1 = y1 = 0;
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return out;
    const uint32_t* first = smeared.pixels.data() + size_t(y0) * size_t(smeared.width) + size_t(x0);
    if (SDL_UpdateTexture(texture, nullptr, first, smeared.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return out;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // always drawn at its own size
    out.texture = texture;
    out.left = x0;
    out.top = smeared.top + y0;
    out.width = w;
    out.height = h;
    return out;
}

void SmearCache::evictFor(size_t bytes) {
    while (bytes_ + bytes > limit_ && !entries_.empty()) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.smeared.texture && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        if (oldest == entries_.end()) break;
        SDL_DestroyTexture(oldest->second.smeared.texture);
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

void SmearCache::drop(SDL_Texture* picture) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::get<0>(it->first) != picture) {
            ++it;
            continue;
        }
        if (it->second.smeared.texture) SDL_DestroyTexture(it->second.smeared.texture);
        bytes_ -= it->second.bytes;
        it = entries_.erase(it);
    }
}

void SmearCache::clear() {
    for (auto& entry : entries_)
        if (entry.second.smeared.texture) SDL_DestroyTexture(entry.second.smeared.texture);
    entries_.clear();
    bytes_ = 0;
}

}  // namespace eng::sdl

// A shared picture's caption: the last frame copied onto a page of its own, a band across the
// bottom with the caption's title and line in the game's font, and the page written as a PNG.
// The canvas (what the window shows) is not touched.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlText.h"

namespace eng::sdl {
namespace {

constexpr int kBandHeight = 132;
constexpr const char* kCaptionFont = "fonts/advertregular.ttf";

// One centred line: a dark outline (eight offset copies) under the coloured text, made
// smaller until it fits the picture's width with a margin.
void drawLine(SDL_Renderer* renderer, TextCache& text, int width, float size, int centreY, SDL_Color colour,
              const std::string& words) {
    if (words.empty()) return;
    const float room = float(width) - 80;
    while (size > 12 && text.measure(kCaptionFont, size, words).width > room) size -= 2;
    const TextCache::Line line = text.line(kCaptionFont, size, words);
    if (!line.texture) return;
    const int w = int(line.size.width), h = int(line.size.height);
    const int x = (width - w) / 2, y = centreY - h / 2;
    SDL_SetTextureAlphaMod(line.texture, 255);
    SDL_SetTextureColorMod(line.texture, 20, 12, 4);
    const int o = std::max(2, int(size / 16));
    for (int dy = -o; dy <= o; dy += o) {
        for (int dx = -o; dx <= o; dx += o) {
            if (dx == 0 && dy == 0) continue;
            const SDL_Rect dst{x + dx, y + dy, w, h};
            SDL_RenderCopy(renderer, line.texture, nullptr, &dst);
        }
    }
    SDL_SetTextureColorMod(line.texture, colour.r, colour.g, colour.b);
    const SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer, line.texture, nullptr, &dst);
}

void drawCaption(SDL_Renderer* renderer, TextCache& text, int width, int height, const std::string& caption) {
    const size_t cut = caption.find('\n');
    const std::string title = caption.substr(0, cut);
    std::string second = cut == std::string::npos ? std::string() : caption.substr(cut + 1);
    second = second.substr(0, second.find('\n'));
    const int top = height - kBandHeight;
    // A band that darkens towards the bottom edge, under a gold rule.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (int row = 0; row < kBandHeight; ++row) {
        SDL_SetRenderDrawColor(renderer, 14, 8, 40, Uint8(175 + 65 * row / kBandHeight));
        SDL_RenderDrawLine(renderer, 0, top + row, width - 1, top + row);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 255, 213, 79, 255);
    const SDL_Rect rule{0, top, width, 4};
    SDL_RenderFillRect(renderer, &rule);
    const bool twoLines = !second.empty();
    drawLine(renderer, text, width, 52, twoLines ? top + 48 : top + kBandHeight / 2, SDL_Color{255, 213, 79, 255},
             title);
    drawLine(renderer, text, width, 30, top + 102, SDL_Color{255, 255, 255, 255}, second);
}

}  // namespace

bool SdlBackend::captureFrameWithCaption(const std::string& path, const std::string& caption) {
    if (!ok()) return false;
    if (caption.empty() || !text_ || !text_->ok()) return captureFrame(path);
    int w = 0, h = 0;
    SDL_QueryTexture(canvas_, nullptr, nullptr, &w, &h);
    SDL_Texture* page = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!page) return captureFrame(path);  // the plain frame rather than none
    SDL_SetRenderTarget(renderer_, page);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    drawCaption(renderer_, *text_, w, h, caption);
    SDL_SetRenderTarget(renderer_, nullptr);
    const bool written = writePicture(page, path);
    SDL_DestroyTexture(page);
    return written;
}

}  // namespace eng::sdl

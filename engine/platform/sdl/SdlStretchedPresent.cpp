// Presenting the changed part of the canvas into a software-drawn window of another size: that
// part read back from the canvas, stretched into the window's own pixels as SDL would stretch
// the whole canvas (SdlStretch.h), and only that part handed to the window system.
#include <SDL.h>

#include <cmath>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlStretch.h"

namespace eng::sdl {

bool SdlBackend::presentStretchedPart(const Rect& area, const SDL_Rect& box) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    int ww = 0, wh = 0, cw = 0, ch = 0;
    SDL_GetRendererOutputSize(renderer_, &ww, &wh);
    SDL_QueryTexture(canvas_, nullptr, nullptr, &cw, &ch);
    if (!window || window->w != ww || window->h != wh || window->format->format != canvasFormat_ ||
        window->format->BytesPerPixel != 4 || box.x < 0 || box.y < 0 || box.x + box.w > ww || box.y + box.h > wh)
        return false;  // resized, or not the canvas' pixels: the whole canvas goes
    if (!stretch_ || stretch_->fromWidth != cw || stretch_->fromHeight != ch || stretch_->toWidth != box.w ||
        stretch_->toHeight != box.h)
        stretch_ = std::make_shared<StretchMap>(nearestStretch(cw, ch, box.w, box.h));
    const int x0 = int(area.origin.x), y0 = int(area.origin.y);
    const int x1 = int(std::ceil(area.origin.x + area.size.width)), y1 = int(std::ceil(area.origin.y + area.size.height));
    const Span cols = spanShowing(stretch_->column, x0, x1), rows = spanShowing(stretch_->row, y0, y1);
    if (cols.end <= cols.first || rows.end <= rows.first) return true;  // shows nowhere
    // The canvas pixels those window pixels show (the spans may reach a pixel past the area).
    const int fromX = stretch_->column[size_t(cols.first)], toX = stretch_->column[size_t(cols.end - 1)] + 1;
    const int fromY = stretch_->row[size_t(rows.first)], toY = stretch_->row[size_t(rows.end - 1)] + 1;
    const SDL_Rect from{fromX, fromY, toX - fromX, toY - fromY};
    partPixels_.resize(size_t(from.w) * size_t(from.h));
    SDL_SetRenderTarget(renderer_, canvas_);
    const bool read = SDL_RenderReadPixels(renderer_, &from, canvasFormat_, partPixels_.data(), from.w * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    if (!read || SDL_MUSTLOCK(window)) return false;
    auto* boxPixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(window->pixels) +
                                                  size_t(box.y) * size_t(window->pitch) + size_t(box.x) * 4);
    stretchPart(partPixels_.data(), from.w, from.x, from.y, *stretch_, cols, rows, boxPixels, window->pitch / 4);
    const SDL_Rect changed{box.x + cols.first, box.y + rows.first, cols.end - cols.first, rows.end - rows.first};
    return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

}  // namespace eng::sdl

// The SDL backend's record of one frame: every quad, text line and clip the scene asked for,
// in order, in canvas coordinates. The backend draws a frame only after comparing it with
// the one on screen: an identical frame is not drawn or presented at all, and a frame that
// differs in a few quads is drawn only inside the area those quads cover (before and after).
// That is what keeps an idle window, or one where only the spin button animates, from
// redrawing the whole canvas sixty times a second.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

struct SDL_Texture;

namespace eng::sdl {

struct DrawCommand {
    // BeginLayer and EndLayer enclose what a node kept as a picture draws (SdlCachedLayers.h).
    enum class Kind : uint8_t { Quad, PushClip, PopClip, BeginLayer, EndLayer };
    Kind kind = Kind::Quad;
    SDL_Texture* texture = nullptr;  // null: a flat colour quad
    uint64_t textHash = 0;           // text lines: which text (its texture may be remade); BeginLayer: which node
    Rect src;                        // texture pixels
    Vec2 corners[4];                 // canvas space (y down): bottom-left, bottom-right, top-right, top-left
    Size textureSize;
    Color3B color = colors::white;
    uint8_t opacity = 255;
    int smear = 0;  // a quad: vertical motion blur over this many canvas pixels (MotionBlur.h)
    Rect clip;  // PushClip: the clip rectangle in canvas space (not yet intersected)

    bool operator==(const DrawCommand&) const = default;
    // Canvas area the command can touch (its corners' bounding box and its smear; a quad only).
    Rect bounds() const;
};

using FrameList = std::vector<DrawCommand>;

// The canvas area where `next` can differ from `shown` (each changed quad's old and new place,
// inside the clips in force), or `whole` when their structure (count, kinds, clips) differs;
// an empty rectangle when they are the same.
Rect changedArea(const FrameList& shown, const FrameList& next, const Rect& whole);

// The smallest whole-pixel rectangle holding `r`, widened by a pixel for filtered edges and
// kept inside `whole`.
Rect pixelArea(const Rect& r, const Rect& whole);

}  // namespace eng::sdl

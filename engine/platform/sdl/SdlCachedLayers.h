// Nodes kept as pictures (Node::setCachedAsPicture) in the SDL backend.
//
// A layer's commands are drawn into a texture of the canvas' size and pixel format, and drawn
// again there only inside the area where they changed since it was last drawn (the comparison
// the canvas makes, SdlFrameList.h). The canvas then takes from that picture, by a plain copy,
// the parts the layer covers with opaque pictures or flat colour: whatever lay under them, those
// pixels end as the layer's commands leave them, so the copy gives exactly the pixels drawing
// them one by one would, and the quads lying wholly inside those parts are not drawn at all.
// The rest of the layer (translucent pictures over what lies below) is drawn as before: the
// canvas holds straight alpha, and a stack of translucent pictures blended once as one picture
// does not round as the stack blended layer by layer does.
//
// On the game screen the panels above and below the reels are such parts: opaque bars with the
// buttons and labels on them. While the reels turn, the animated background under them changes
// every few frames and the whole canvas is drawn again, and the panels are then two copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/sdl/SdlFrameList.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

// Whole-pixel rectangles of the canvas that the commands [begin, end) cover with opaque pixels:
// upright, unsmeared quads at full opacity of a flat colour or of a picture `opaque` says has
// no transparent pixel, inside the clips in force (clips the commands push, within `canvas`).
// A quad not on whole pixels gives the pixels one inside its edges, which every renderer fills.
// Rectangles inside another are left out, and only the largest `limit` are kept.
std::vector<Rect> opaqueParts(const DrawCommand* begin, const DrawCommand* end, const Rect& canvas,
                              const std::function<bool(SDL_Texture*)>& opaque, size_t limit = 32);

// The whole pixels a quad can touch: its bounds when they lie on whole pixels, otherwise those
// widened to whole pixels and by one more on every side (renderers round edges differently).
Rect touchedPixels(const DrawCommand& quad);

// Whether `r` lies inside one of `parts`.
bool insideAny(const Rect& r, const std::vector<Rect>& parts);

// The layers' pictures, by node. A layer not drawn in a frame that drew the canvas goes with
// its texture at the end of that frame.
class CachedLayers {
public:
    struct Layer {
        SDL_Texture* texture = nullptr;  // canvas size and format, a render target
        FrameList commands;              // what the texture holds, as drawn into it
        std::vector<Rect> opaque;        // opaqueParts of those commands
        bool drawn = false;              // false: nothing valid in the texture yet
        bool seen = false;               // drawn in the current frame
    };

    // At most `limit` layers get a picture; the others are drawn as usual.
    CachedLayers(SDL_Renderer* renderer, uint32_t format, size_t limit = 8);
    ~CachedLayers();
    CachedLayers(const CachedLayers&) = delete;
    CachedLayers& operator=(const CachedLayers&) = delete;

    // The layer of node `key` with a picture of `width` x `height` pixels (made, or made again
    // at a new size, as needed); null when it has none and cannot get one.
    Layer* find(uint64_t key, int width, int height);
    // A picture came or went (a texture may now stand for another one): every layer is drawn
    // again whole when next shown.
    void forgetContents();
    void frameStarts();
    void frameEnds();  // lets go of the layers not seen since frameStarts
    size_t count() const { return layers_.size(); }

private:
    SDL_Renderer* renderer_;
    uint32_t format_;
    size_t limit_;
    std::unordered_map<uint64_t, Layer> layers_;
};

}  // namespace eng::sdl

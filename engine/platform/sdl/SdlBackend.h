// The SDL backend: the game's pictures and frames in a real window.
//
// Implements:
// - a resizable window ("Quenvar" unless told otherwise) and an SDL renderer (accelerated when
//   the machine has one, else software, see SdlRendererChoice.h; SDL_RENDER_DRIVER chooses
//   one by name);
// - a frame canvas of the game's design size (given in the options): every frame is drawn into
//   it in design points, then stretched over the whole window (the exact-fit policy: the aspect ratio is not kept);
// - pictures (PNG, JPEG through SDL_image) as SDL textures: pictures the engine releases are
//   kept (up to a byte bound) and handed back when it asks for the same file again, and the
//   next pictures of numbered frame sequences are decoded ahead on a worker thread
//   (SdlPictures.h), so that an animation's frames cost no decoding in the frame showing them;
// - quads with position, anchor, scale, rotation, mirroring, opacity and colour tint (under the
//   software renderer, scaled pictures are pre-scaled once per size: blending stays fast);
// - nested clipping rectangles (table views);
// - ".ttf" text through SDL_ttf (see SdlText.h) with matching metrics;
// - screen capture of the last frame canvas to a PNG file, with a caption band when asked;
// - the mapping from window pixels to engine coordinates for mouse input.
//
// Only this folder includes SDL headers; callers see forward declarations.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/platform/sdl/SdlFrameCost.h"
#include "engine/platform/sdl/SdlFrameList.h"
#include "engine/platform/sdl/SdlPictureBatch.h"
#include "engine/platform/sdl/SdlPictures.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;

namespace eng::sdl {

class TextCache;
class SmearCache;
struct StretchMap;
class CachedLayers;


struct WindowOptions {
    std::string title = "Quenvar";
    // The window's identity for the desktop (X11 WM_CLASS instance and class names) and its
    // icon picture (a PNG; none when empty or unreadable).
    std::string appName = "quenvar";
    std::string appClass = "Quenvar";
    std::string iconFile;
    // The game's design size: the frame canvas has it (required; the window does not open
    // without it).
    Size design;
    int width = 0;  // window size in screen pixels at start; 0: the design size
    int height = 0;
    bool hidden = false;  // benchmarks and tests under the offscreen driver may hide it
    // Pictures the engine let go of are kept as textures up to this many bytes of pixels, the
    // least recently released going first, and handed back when asked for again (0: none).
    size_t keptPictureBytes = size_t(160) << 20;  // both spinning backgrounds (17 frames each)
    // Motion-blurred pictures of the turning reels are kept up to this many bytes (SdlSmearCache.h).
    size_t smearedPictureBytes = size_t(48) << 20;
    bool decodeAhead = true;  // decode the next pictures of numbered sequences on a worker thread
    // Draw and present a frame only where it differs from the one on screen (SdlFrameList.h);
    // false: every frame whole, as benchmarks compare.
    bool drawOnlyChanges = true;
    // Nodes kept as pictures (Node::setCachedAsPicture) get one (SdlCachedLayers.h); false:
    // drawn as any other, as benchmarks compare.
    bool cacheLayers = true;
};

class SdlBackend : public Backend, public Renderer {
public:
    // Starts SDL video, opens the window and the renderer. Check `ok()` afterwards.
    explicit SdlBackend(const WindowOptions& options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool ok() const { return renderer_ != nullptr && canvas_ != nullptr; }
    const std::string& error() const { return error_; }
    const char* rendererName() const;

    // --- Backend ---------------------------------------------------------------
    const char* name() const override { return "sdl"; }
    bool loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) override;
    void releasePicture(void* handle) override;
    void preparePictures(const std::vector<std::string>& fullPaths) override;
    void preparePicturesAhead(const std::vector<std::string>& fullPaths) override;
    void beginFrame() override;
    Renderer& renderer() override { return *this; }
    void endFrame() override;  // shows the frame in the window
    bool captureFrame(const std::string& path) override;
    // The caption goes onto a copy of the canvas (SdlCaption.cpp), never onto the canvas.
    bool captureFrameWithCaption(const std::string& path, const std::string& caption) override;
    Size measureText(std::string_view font, float size, std::string_view line) override;
    void setDesignSize(Size designSize) override;

    // --- Renderer --------------------------------------------------------------
    void drawQuad(const Quad& quad) override;
    void drawText(const TextRun& run) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void beginCachedLayer(const void* layer) override;
    void endCachedLayer() override;

    // --- Window ----------------------------------------------------------------
    // Window pixel (origin top-left, y down) to engine coordinates (origin bottom-left, y up).
    // Window pixels to engine points through the letterbox (the canvas keeps its aspect,
    // centred, with black bars on the longer sides).
    Vec2 windowToEngine(int x, int y) const;
    void setMotionBlur(float worldPoints) override { motionBlur_ = worldPoints; }
    // Where the canvas lands in a window of the given size (window pixels, top-left origin).
    Rect letterbox(int windowWidth, int windowHeight) const;
    // Between a window and the desktop's full screen.
    void toggleFullscreen();
    Size designSize() const { return design_; }
    SDL_Window* window() const { return window_; }
    size_t quadsLastFrame() const { return quadsLastFrame_; }
    // Picture files decoded on the caller's thread since the window opened (benchmarks count
    // them per frame); those handed back from the kept ones; the bytes kept now.
    size_t picturesDecoded() const { return picturesDecoded_; }
    size_t picturesReused() const { return picturesReused_; }
    // Pictures decoded side by side ahead of loading (preparePictures, preparePicturesAhead).
    size_t picturesPrepared() const { return picturesPrepared_; }
    // Pictures asked for ahead that the background has not decoded yet.
    size_t picturesDecodingAhead() const { return ahead_ ? ahead_->undecoded() : 0; }
    size_t keptBytes() const { return keptBytes_; }
    // Frames left undrawn because nothing on screen changed, and frames drawn only in part.
    size_t framesUnchanged() const { return framesUnchanged_; }
    size_t framesPartial() const { return framesPartial_; }
    // Presents that handed the window system only the part of the window that changed.
    size_t partialPresents() const { return partialPresents_; }
    // The last frame's phases and the textures made so far (SdlFrameCost.h).
    FrameCost frameCost() const;
    // The window was exposed or resized: present the next frame even if nothing changed.
    void windowNeedsPresent() { presentNeeded_ = true; }
    // The canvas lost its pixels (the renderer reset its targets): draw the next frame whole.
    void redrawWhole() { redrawAll_ = presentNeeded_ = true; }
    // Nodes kept as pictures: whether they get one (from the next frame, drawn whole), how many
    // have one, how often one was drawn (whole or in part) and how many quads a copy from one
    // stood for.
    void setCachedLayers(bool on);
    size_t cachedLayers() const;
    size_t layerPicturesDrawn() const { return layerPicturesDrawn_; }
    size_t quadsCopiedFromLayers() const { return quadsCopiedFromLayers_; }

private:
    bool createCanvas();
    bool writePicture(SDL_Texture* target, const std::string& path);  // a target texture as a PNG
    static int decodingThreads();
    void finishPreparedAhead();
    static void returnFreedMemory();  // freed heap memory back to the system
    SDL_Texture* takeKept(const std::string& fullPath, Size& pixelSize);
    void keep(SDL_Texture* texture, std::string fullPath);
    void decodeNext(const std::string& fullPath);
    SDL_Texture* scaledCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    void dropScaled(SDL_Texture* texture);  // null: all
    void applyClip();
    void drawRecorded(const Rect& area);  // the recorded frame, inside `area` of the canvas
    void drawCommand(const DrawCommand& command);
    // The layer the frame's command `begin` starts (SdlLayerDraw.cpp); returns where it ends.
    size_t drawLayer(size_t begin);
    void drawIntoLayer(SDL_Texture* picture, const DrawCommand* first, const DrawCommand* last, const Rect& area);
    void present(const Rect& area);       // that part of the canvas, or all of it, to the window
    // Software renderer, canvas stretched into `box` of the window: only `area` of it, stretched
    // there as the whole would be (SdlStretchedPresent.cpp); false when the whole must go.
    bool presentStretchedPart(const Rect& area, const SDL_Rect& box);
    void drawSmeared(const DrawCommand& command);
    void prepareSmears(const Rect& area);
    // Draws `texture` (or a flat colour when null) onto the four canvas-space corners.
    void drawCorners(SDL_Texture* texture, const Rect& src, const Vec2 (&corners)[4], Color3B color,
                     uint8_t opacity, Size textureSize);
    Vec2 toCanvas(Vec2 world) const { return {world.x, design_.height - world.y}; }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* canvas_ = nullptr;  // design-size render target
    uint32_t canvasFormat_ = 0;      // its SDL pixel format
    Size design_;  // from the options, then from the director
    std::unordered_map<SDL_Texture*, std::string> pictures_;  // alive picture textures and their files
    std::unordered_map<std::string, int> livePaths_;           // files of those, and how many textures each
    std::unordered_set<SDL_Texture*> opaque_;    // those without a transparent pixel
    bool software_ = false;                      // the renderer draws on the CPU
    // Software renderer: pictures pre-scaled to the sizes they are drawn at (see scaledCopy).
    using ScaledKey = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
    std::map<ScaledKey, SDL_Texture*> scaled_;
    std::vector<Rect> clips_;                   // canvas-space clip stack (already intersected)
    std::unique_ptr<TextCache> text_;
    std::unique_ptr<SmearCache> smears_;  // motion-blurred pictures
    std::unique_ptr<CachedLayers> layers_;  // pictures of the nodes kept as pictures
    bool cacheLayers_ = true;
    size_t layerPicturesDrawn_ = 0;
    size_t quadsCopiedFromLayers_ = 0;
    SDL_Texture* target_ = nullptr;  // what is being drawn into: the canvas or a layer's picture
    size_t quads_ = 0;
    float motionBlur_ = 0;  // vertical smear of the pictures being drawn (canvas pixels)
    size_t quadsLastFrame_ = 0;
    size_t picturesDecoded_ = 0;
    size_t picturesReused_ = 0;
    // Released pictures kept for reuse, most recently released first.
    struct Kept {
        std::string path;
        SDL_Texture* texture;
        bool opaque;
        size_t bytes;
    };
    std::list<Kept> kept_;
    std::unordered_map<std::string, std::list<Kept>::iterator> keptByPath_;
    size_t keptBytes_ = 0;
    size_t keptLimit_ = 0;
    std::unique_ptr<PictureDecoder> decoder_;  // null: no decoding ahead
    std::vector<uint32_t> textureFormats_;     // the renderer's, best first
    std::unordered_map<std::string, DecodedPicture> prepared_;  // decoded, not loaded yet
    std::unique_ptr<PictureBatch> ahead_;  // being decoded in the background, not loaded yet
    size_t picturesPrepared_ = 0;
    FrameList frame_;  // the frame being recorded
    FrameList shown_;  // the frame the canvas holds
    bool onlyChanges_ = true;
    bool redrawAll_ = true;     // the canvas is new or a picture came or went
    bool presentNeeded_ = true;  // the window lost what it showed
    size_t framesUnchanged_ = 0;
    size_t framesPartial_ = 0;
    size_t partialPresents_ = 0;
    std::shared_ptr<const StretchMap> stretch_;  // canvas to window, for presentStretchedPart
    std::vector<uint32_t> partPixels_;            // the canvas part it reads back
    FrameCost cost_;
    bool videoStarted_ = false;
    std::string error_;
};

}  // namespace eng::sdl

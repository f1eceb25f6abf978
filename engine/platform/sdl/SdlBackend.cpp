// The SDL backend's window, pictures, frames and screen capture. Drawing is in SdlDraw.cpp.
//
// Every frame goes into a canvas texture of the design size (one point = one pixel), so
// the game's coordinates map to canvas pixels one to one whatever the window size; the canvas
// is then scaled into the window, keeping its aspect (letterboxed). A capture reads the canvas,
// so screenshots have the design size too.
#include "engine/platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlCachedLayers.h"
#include "engine/platform/sdl/SdlPictures.h"
#include "engine/platform/sdl/SdlRendererChoice.h"
#include "engine/platform/sdl/SdlSmearCache.h"
#include "engine/platform/sdl/SdlText.h"
#include "engine/platform/sdl/SdlWindowIdentity.h"

namespace eng::sdl {
namespace {

int softwareDriverIndex() {
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0) return i;
    }
    return -1;
}

}  // namespace

SdlBackend::SdlBackend(const WindowOptions& options) : design_(options.design) {
    if (!(design_.width >= 1 && design_.height >= 1)) {
        error_ = "no design size for the frame canvas (WindowOptions::design)";
        return;
    }
#ifdef __GLIBC__
    // Pictures' pixels (decoded on worker threads, uploaded here) come in blocks of up to 4.5 MB.
    // Each such block gets pages of its own and gives them back when freed: left to adjust
    // itself, the allocator would keep every freed one in the heap of the thread that made it,
    // and building the slot machine screen (a few hundred decoded pictures turned into textures)
    // would hold both at once, about 300 MB more at its peak. Fixing that threshold also fixes
    // the one below which freed memory stays: high, so the small blocks a frame allocates
    // (smeared cells, text lines) reuse pages already touched instead of faulting fresh ones.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    // Stretching the canvas over a bigger window looks better filtered than blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // With the software renderer the window's pixels go straight to its framebuffer; SDL would
    // otherwise hand them to a GL texture first (under the offscreen driver: a software GL).
    const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("cannot start SDL video: ") + SDL_GetError();
        return;
    }
    videoStarted_ = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The window's class (SDL names both parts after this; the class part is set apart below).
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appName.c_str(), 1);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    const int width = options.width > 0 ? options.width : int(std::lround(design_.width));
    const int height = options.height > 0 ? options.height : int(std::lround(design_.height));
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
        error_ = std::string("cannot open the window: ") + SDL_GetError();
        return;
    }
    // Render targets are needed for the canvas; the frame loop paces itself, so no vsync.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer_ && (chosen == nullptr || *chosen == '\0') && drawsOpenGlInSoftware(renderer_)) {
        // OpenGL drawn in software: SDL's software renderer does better (SdlRendererChoice.h),
        // drawing straight into the window's own pixels.
        SDL_DestroyRenderer(renderer_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, softwareDriverIndex(), SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) {
        error_ = std::string("cannot create a renderer: ") + SDL_GetError();
        return;
    }
    // After the renderer: making one may recreate the X window, which would lose its class.
    setWindowIdentity(window_, options.appName, options.appClass, options.iconFile);
    SDL_RendererInfo info;
    const bool haveInfo = SDL_GetRendererInfo(renderer_, &info) == 0;
    software_ = haveInfo && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    canvasFormat_ = SDL_PIXELFORMAT_ARGB8888;
    if (software_) {
        // Drawn on the CPU, pixels of one format are copied row by row; of two formats, one by
        // one. So the canvas takes the window's format (the present copies it, scaled or not),
        // opaque pictures the canvas' (drawing one is then a copy) and the others ARGB.
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
        if (windowFormat == SDL_PIXELFORMAT_RGB888) canvasFormat_ = windowFormat;
    }
    if (!createCanvas()) return;
    text_ = std::make_unique<TextCache>(renderer_);
    smears_ = std::make_unique<SmearCache>(renderer_, options.smearedPictureBytes);
    layers_ = std::make_unique<CachedLayers>(renderer_, canvasFormat_);
    cacheLayers_ = options.cacheLayers;
    keptLimit_ = options.keptPictureBytes;
    onlyChanges_ = options.drawOnlyChanges;
    if (software_) {
        textureFormats_ = {SDL_PIXELFORMAT_ARGB8888};
        if (canvasFormat_ != SDL_PIXELFORMAT_ARGB8888) textureFormats_.push_back(canvasFormat_);
    } else if (haveInfo) {
        textureFormats_.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
    }
    if (options.decodeAhead && haveInfo) decoder_ = std::make_unique<PictureDecoder>(textureFormats_);
}

SdlBackend::~SdlBackend() {
    if (&backend() == this) setBackend(nullptr);
    decoder_.reset();
    ahead_.reset();
    preparePictures({});
    text_.reset();
    smears_.reset();
    layers_.reset();
    dropScaled(nullptr);
    if (!pictures_.empty()) log("sdl: %zu pictures still in use when the window closed", pictures_.size());
    for (auto& entry : pictures_) SDL_DestroyTexture(entry.first);
    pictures_.clear();
    livePaths_.clear();
    for (Kept& k : kept_) SDL_DestroyTexture(k.texture);
    kept_.clear();
    keptByPath_.clear();
    keptBytes_ = 0;
    opaque_.clear();
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    returnFreedMemory();  // the pictures' pixels: a few hundred MB
}

const char* SdlBackend::rendererName() const {
    static SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name;
}

bool SdlBackend::createCanvas() {
    if (canvas_) SDL_DestroyTexture(canvas_);
    int w = std::max(1, int(std::lround(design_.width))), h = std::max(1, int(std::lround(design_.height)));
    canvas_ = SDL_CreateTexture(renderer_, canvasFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!canvas_) {
        error_ = std::string("cannot create the frame canvas: ") + SDL_GetError();
        return false;
    }
    if (software_) SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    redrawAll_ = true;
    return true;
}

void SdlBackend::setDesignSize(Size designSize) {
    if (designSize == design_ || designSize.width <= 0 || designSize.height <= 0) return;
    design_ = designSize;
    if (renderer_) createCanvas();
}

bool SdlBackend::loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) {
    handle = nullptr;
    if (!renderer_) return false;
    SDL_Texture* texture = takeKept(fullPath, pixelSize);
    if (!texture) {
        bool decodedHere = true;
        DecodedPicture picture;
        if (auto ready = prepared_.find(fullPath); ready != prepared_.end()) {
            picture = ready->second;
            prepared_.erase(ready);
            decodedHere = false;
        } else if (ahead_ && ahead_->has(fullPath)) {
            picture = ahead_->take(fullPath, decodedHere);
            if (!decodedHere) ++picturesPrepared_;
            if (ahead_->waiting() == 0) finishPreparedAhead();
        } else {
            picture = decoder_ ? decoder_->take(fullPath, decodedHere) : PictureDecoder::decode(fullPath, {});
        }
        SDL_Surface* surface = picture.surface;
        if (!surface) return false;  // the texture cache logs the missing picture
        if (decodedHere) ++picturesDecoded_;
        texture = SDL_CreateTextureFromSurface(renderer_, surface);
        ++cost_.pictureUploads;
        pixelSize = Size(float(surface->w), float(surface->h));
        SDL_FreeSurface(surface);
        if (!texture) {
            log("sdl: cannot upload %s: %s", fullPath.c_str(), SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        if (software_) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // filtering costs too much there
        if (picture.opaque) opaque_.insert(texture);
    }
    pictures_.emplace(texture, fullPath);
    ++livePaths_[fullPath];
    redrawAll_ = true;
    decodeNext(fullPath);
    handle = texture;
    return true;
}

// The pictures decoded ahead were all taken: their workers go, and the memory their decoded
// pixels took goes back to the system. Freed by the workers' own heaps (a few hundred pictures,
// full-screen ones among them: over 150 MB), it would otherwise stay with the process.
void SdlBackend::finishPreparedAhead() {
    ahead_.reset();
    returnFreedMemory();
}

void SdlBackend::returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// At most four threads (half the processors): the rest of the machine stays free.
int SdlBackend::decodingThreads() { return std::clamp(SDL_GetCPUCount() / 2, 1, 4); }

void SdlBackend::preparePictures(const std::vector<std::string>& fullPaths) {
    for (auto& entry : prepared_) SDL_FreeSurface(entry.second.surface);
    prepared_.clear();
    if (ahead_ && ahead_->waiting() == 0) ahead_.reset();
    if (!renderer_) return;
    std::vector<std::string> wanted;
    std::unordered_set<std::string> seen;
    for (const std::string& path : fullPaths)
        if (livePaths_.count(path) == 0 && keptByPath_.count(path) == 0 && !(ahead_ && ahead_->has(path)) &&
            seen.insert(path).second)
            wanted.push_back(path);
    if (wanted.empty()) return;
    std::vector<DecodedPicture> decoded = PictureDecoder::decodeAll(wanted, textureFormats_, decodingThreads());
    for (size_t i = 0; i < wanted.size(); ++i)
        if (decoded[i].surface) {
            prepared_.emplace(wanted[i], decoded[i]);
            ++picturesPrepared_;
        }
}

void SdlBackend::preparePicturesAhead(const std::vector<std::string>& fullPaths) {
    ahead_.reset();
    if (!renderer_) return;
    std::vector<std::string> wanted;
    std::unordered_set<std::string> seen;
    for (const std::string& path : fullPaths)
        if (livePaths_.count(path) == 0 && keptByPath_.count(path) == 0 && seen.insert(path).second)
            wanted.push_back(path);
    if (!wanted.empty()) ahead_ = std::make_unique<PictureBatch>(std::move(wanted), textureFormats_, decodingThreads());
}

void SdlBackend::releasePicture(void* handle) {
    auto* texture = static_cast<SDL_Texture*>(handle);
    redrawAll_ = true;
    if (!scaled_.empty()) dropScaled(texture);
    if (smears_) smears_->drop(texture);
    auto it = pictures_.find(texture);
    if (it == pictures_.end()) return;
    std::string path = std::move(it->second);
    pictures_.erase(it);
    if (--livePaths_[path] <= 0) livePaths_.erase(path);
    keep(texture, std::move(path));
}

SDL_Texture* SdlBackend::takeKept(const std::string& fullPath, Size& pixelSize) {
    auto found = keptByPath_.find(fullPath);
    if (found == keptByPath_.end()) return nullptr;
    Kept k = *found->second;
    kept_.erase(found->second);
    keptByPath_.erase(found);
    keptBytes_ -= k.bytes;
    int w = 0, h = 0;
    SDL_QueryTexture(k.texture, nullptr, nullptr, &w, &h);
    pixelSize = Size(float(w), float(h));
    if (k.opaque) opaque_.insert(k.texture);
    ++picturesReused_;
    return k.texture;
}

void SdlBackend::keep(SDL_Texture* texture, std::string fullPath) {
    const bool opaque = opaque_.erase(texture) > 0;
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > keptLimit_ || keptByPath_.count(fullPath) > 0) {
        SDL_DestroyTexture(texture);
        return;
    }
    kept_.push_front(Kept{fullPath, texture, opaque, bytes});
    keptByPath_.emplace(std::move(fullPath), kept_.begin());
    keptBytes_ += bytes;
    while (keptBytes_ > keptLimit_) {
        Kept& last = kept_.back();
        keptBytes_ -= last.bytes;
        SDL_DestroyTexture(last.texture);
        keptByPath_.erase(last.path);
        kept_.pop_back();
    }
}

// The next frames of a numbered sequence, unless shown or kept already.
void SdlBackend::decodeNext(const std::string& fullPath) {
    if (!decoder_) return;
    for (const std::string& next : PictureDecoder::nextInSequence(fullPath, 3))
        if (livePaths_.count(next) == 0 && keptByPath_.count(next) == 0) decoder_->prefetch(next);
}

void SdlBackend::beginFrame() {
    cost_.begun = FrameCost::Clock::now();
    quads_ = 0;
    clips_.clear();
    frame_.clear();
}

// The canvas keeps the last frame drawn. A frame the same as it is neither drawn nor
// presented; otherwise only the area where the two differ is drawn again, unless a picture
// came or went since (a texture may then stand for another picture) or the canvas is new.
void SdlBackend::endFrame() {
    if (!ok()) {
        quadsLastFrame_ = 0;
        return;
    }
    cost_.recorded = FrameCost::Clock::now();
    const Rect whole(0, 0, design_.width, design_.height);
    Rect area = whole;
    if (!redrawAll_ && onlyChanges_) area = pixelArea(changedArea(shown_, frame_, whole), whole);
    if (redrawAll_ && layers_) layers_->forgetContents();
    redrawAll_ = false;
    const bool drawn = area.size.width > 0 && area.size.height > 0;
    if (!drawn) {
        ++framesUnchanged_;
        quadsLastFrame_ = 0;
        if (text_) text_->frameDone();
        cost_.drawn = cost_.presented = FrameCost::Clock::now();
        if (!presentNeeded_) return;
    } else {
        SDL_SetRenderTarget(renderer_, canvas_);
        drawRecorded(area);
        quadsLastFrame_ = quads_;
        if (area.size.width < whole.size.width || area.size.height < whole.size.height) ++framesPartial_;
        std::swap(shown_, frame_);
        if (text_) text_->frameDone();
        cost_.drawn = FrameCost::Clock::now();
    }
    present(presentNeeded_ || !drawn ? whole : area);
    presentNeeded_ = false;
    cost_.presented = FrameCost::Clock::now();
}

FrameCost SdlBackend::frameCost() const {
    FrameCost cost = cost_;
    cost.textLines = text_ ? text_->linesMade() : 0;
    cost.smearedCells = smears_ ? smears_->made() : 0;
    return cost;
}

// The canvas (or the part of it given) into the window. A software renderer draws into the
// window's own pixels, which stay from one present to the next: there only the changed part
// is copied and handed to the window system (stretched, when the window is of another size).
// An OpenGL window's back buffer is undefined after a present, so it always gets all of it.
void SdlBackend::present(const Rect& area) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    int ww = 0, wh = 0, cw = 0, ch = 0;
    SDL_GetRendererOutputSize(renderer_, &ww, &wh);
    SDL_QueryTexture(canvas_, nullptr, nullptr, &cw, &ch);
    const Rect box = letterbox(ww, wh);
    const SDL_Rect dst{int(box.origin.x), int(box.origin.y), int(box.size.width), int(box.size.height)};
    const bool oneToOne = dst.w == cw && dst.h == ch;
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    const bool all = area.size.width >= float(cw) && area.size.height >= float(ch);
    if (software_ && oneToOne && !all) {
        const SDL_Rect from{int(area.origin.x), int(area.origin.y), int(area.size.width), int(area.size.height)};
        const SDL_Rect to{dst.x + from.x, dst.y + from.y, from.w, from.h};
        SDL_RenderCopy(renderer_, canvas_, &from, &to);
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, &to, 1) == 0) {
            ++partialPresents_;
            return;
        }
        // The window's pixels went (resized): all of it below.
    }
    if (software_ && !oneToOne && !all && presentStretchedPart(area, dst)) {
        ++partialPresents_;
        return;
    }
    // Bars beside the canvas are cleared; a canvas that fills the window needs no clearing.
    if (dst.x > 0 || dst.y > 0 || dst.w < ww || dst.h < wh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // At one window pixel per canvas pixel the canvas is copied unfiltered, which a software
    // rasteriser does much faster.
    if (!software_) SDL_SetTextureScaleMode(canvas_, oneToOne ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, canvas_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

bool SdlBackend::captureFrame(const std::string& path) {
    if (!ok()) return false;
    return writePicture(canvas_, path);
}

bool SdlBackend::writePicture(SDL_Texture* target, const std::string& path) {
    int w = 0, h = 0;
    SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    SDL_SetRenderTarget(renderer_, target);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    if (ok) {
        // The canvas is opaque; make the file say so whatever the driver left in alpha.
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(shot->pixels) + size_t(y) * size_t(shot->pitch);
            for (int x = 0; x < w; ++x) row[x * 4 + 3] = 255;
        }
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) log("sdl: cannot capture the screen to %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

Size SdlBackend::measureText(std::string_view font, float size, std::string_view line) {
    if (!text_ || !text_->ok()) return Backend::measureText(font, size, line);
    return text_->measure(font, size, line);
}

Rect SdlBackend::letterbox(int windowWidth, int windowHeight) const {
    if (windowWidth <= 0 || windowHeight <= 0 || design_.width <= 0 || design_.height <= 0)
        return Rect(0, 0, float(windowWidth), float(windowHeight));
    const float scale = std::min(windowWidth / design_.width, windowHeight / design_.height);
    const float w = std::round(design_.width * scale), h = std::round(design_.height * scale);
    return Rect(std::floor((windowWidth - w) / 2), std::floor((windowHeight - h) / 2), w, h);
}

Vec2 SdlBackend::windowToEngine(int x, int y) const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return {float(x), design_.height - float(y)};
    const Rect box = letterbox(w, h);
    return {(float(x) - box.origin.x) * design_.width / box.size.width,
            design_.height - (float(y) - box.origin.y) * design_.height / box.size.height};
}

void SdlBackend::toggleFullscreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace eng::sdl

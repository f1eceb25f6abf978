// Smeared pictures (MotionBlur.h) as textures, made the first time a picture is drawn at a
// size with a smear and kept for the next frames and spins: a turning reel then blends each
// cell once instead of once per copy.
//
// Kept up to a byte bound, the least recently drawn going first; those of a picture go when
// the picture goes (its texture may later stand for another one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <SDL_rect.h>

#include "engine/platform/sdl/MotionBlur.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

class SmearCache {
public:
    SmearCache(SDL_Renderer* renderer, size_t byteLimit) : renderer_(renderer), limit_(byteLimit) {}
    ~SmearCache() { clear(); }
    SmearCache(const SmearCache&) = delete;
    SmearCache& operator=(const SmearCache&) = delete;

    // Only the part of the smear that shows is kept (no clear margins), placed relative to the
    // picture's own top-left corner.
    struct Smeared {
        SDL_Texture* texture = nullptr;  // null: it could not be made (draw the copies instead)
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    // `src` of `picture` drawn at `width` x `height` with the smear and opacity. Making one
    // changes the renderer's target: `made` says so, and the caller sets its target again.
    Smeared get(SDL_Texture* picture, const SDL_Rect& src, int width, int height, int smear, uint8_t opacity,
                bool& made);
    // A smeared picture wanted: `src` of `picture` at `width` x `height`, smear, opacity.
    struct Request {
        SDL_Texture* picture = nullptr;
        SDL_Rect src{};
        int width = 0;
        int height = 0;
        int smear = 0;
        uint8_t opacity = 255;
    };
    // Makes those not kept yet all at once, smearing them side by side on a few threads: the
    // first frame of a spin wants a cell of every reel at every reel's speed. True when it made
    // any (the renderer's target then changed, as with `get`).
    bool prepare(const std::vector<Request>& wanted);
    void drop(SDL_Texture* picture);  // those made from `picture`
    void clear();
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    size_t made() const { return made_; }  // smeared pictures made so far

private:
    using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int, int, int>;
    struct Entry {
        Smeared smeared;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    // One being made: the picture read back, then smeared, then uploaded.
    struct Work {
        Request request;
        std::vector<uint32_t> pixels;
        SmearedPicture smeared;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box of the smeared pixels that show
    };
    static Key keyOf(const Request& r);
    bool read(Work& work);              // the renderer's thread
    static void smearRead(Work& work);  // any thread
    Smeared upload(const Work& work);   // the renderer's thread
    Smeared store(const Key& key, const Smeared& smeared);
    void evictFor(size_t bytes);

    SDL_Renderer* renderer_;
    size_t limit_;
    size_t bytes_ = 0;
    uint64_t uses_ = 0;
    size_t made_ = 0;
    std::map<Key, Entry> entries_;
};

}  // namespace eng::sdl

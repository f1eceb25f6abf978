// Making a smeared picture: the picture drawn at its size into a scratch target, read back,
// smeared on the CPU and uploaded as a texture of its own. The reading back and the upload use
// the renderer (this thread); the smearing itself is plain pixels, so a batch of them is shared
// out over a few worker threads.
#include "engine/platform/sdl/SdlSmearCache.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/sdl/MotionBlur.h"

namespace eng::sdl {
namespace {

// The box of the pixels that show: clear margins would be blended for nothing every frame.
struct Shown {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive; a single clear pixel when nothing shows
};

Shown shownBox(const SmearedPicture& smeared) {
    // Starts inside out, so the first pixel with any alpha sets all four edges; x1 stays -1 when
    // there is none.
    int x0 = smeared.width, y0 = smeared.height, x1 = -1, y1 = -1;
    for (int y = 0; y < smeared.height; ++y)
        for (int x = 0; x < smeared.width; ++x)
            if (smeared.pixels[size_t(y) * size_t(smeared.width) + size_t(x)] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // The single pixel at 0, 0 keeps upload from asking for a texture of no size.
    if (x1 < x0 || y1 < y0) return {};
    return {x0, y0, x1, y1};
}

// At most four threads, and none for a single picture: the frame waits for them.
unsigned smearingThreads(size_t pictures) {
    // hardware_concurrency may answer 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is counted: 15 pictures on 8 cores give 4, which is three helpers and the
    // caller.
    return unsigned(std::min<size_t>({pictures, size_t(cores), 4}));
}

}  // namespace

// Holds everything that changes the resulting pixels. The picture counts by its address alone, so
// drop has to run before that address can stand for another texture.
SmearCache::Key SmearCache::keyOf(const Request& r) {
    return Key{r.picture, r.src.x, r.src.y, r.src.w, r.src.h, r.width, r.height, r.smear, r.opacity};
}

// A hit only renews lastUse; a miss goes through read, smearRead, upload and store on this thread.
// When read fails, the smeared pixels stay empty, upload gives a null texture and store remembers
// that. The texture still belongs to the cache: a later call that makes a picture may destroy it.
SmearCache::Smeared SmearCache::get(SDL_Texture* picture, const SDL_Rect& src, int width, int height, int smear,
                                    uint8_t opacity, bool& made) {
    made = false;
    const Key key = keyOf(Request{picture, src, width, height, smear, opacity});
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.lastUse = ++uses_;
        return found->second.smeared;
    }
    made = true;
    Work work;
    work.request = Request{picture, src, width, height, smear, opacity};
    if (read(work)) smearRead(work);
    return store(key, upload(work));
}

// Works in three passes: all reads on this thread, the smearing shared out, then all uploads on
// this thread once the helpers have ended. Later calls of get find the results as ordinary
// entries.
bool SmearCache::prepare(const std::vector<Request>& wanted) {
    std::vector<Work> batch;
    for (const Request& r : wanted) {
        if (entries_.count(keyOf(r)) > 0) continue;
        bool twice = false;
        // entries_ learns of this batch only at the end, so repeats must be found here: a second
        // store under one key would leave its texture with no owner.
        for (const Work& w : batch) twice = twice || keyOf(w.request) == keyOf(r);
        if (!twice) batch.emplace_back().request = r;
    }
    if (batch.empty()) return false;
    std::vector<char> readOk(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) readOk[i] = read(batch[i]);
    // Each index is handed out once, so no two threads touch the same Work and no lock is needed.
    // The batch must not grow or shrink while they run.
    std::atomic<size_t> next{0};
    auto smearSome = [&] {
        for (size_t i; (i = next.fetch_add(1)) < batch.size();)
            if (readOk[i]) smearRead(batch[i]);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < smearingThreads(batch.size()); ++t) helpers.emplace_back(smearSome);
    smearSome();
    for (std::thread& helper : helpers) helper.join();
    for (Work& w : batch) store(keyOf(w.request), upload(w));
    return true;
}

// Takes over the texture. The key must not be in entries_ yet: emplace would keep the old entry
// while the new bytes were counted.
SmearCache::Smeared SmearCache::store(const Key& key, const Smeared& smeared) {
    ++made_;
    // Failures count no bytes and evictFor passes over them, so only this limit on the number of
    // entries holds them back.
    if (entries_.size() >= 4096) clear();  // a bound on the failures remembered too
    Entry entry;
    entry.smeared = smeared;
    entry.bytes = size_t(smeared.width) * size_t(smeared.height) * 4;
    entry.lastUse = ++uses_;
    if (entry.smeared.texture) {
        // Done before the new entry goes in, so it cannot be chosen itself. One larger than the
        // whole limit is still kept, after every other texture has gone.
        evictFor(entry.bytes);
        bytes_ += entry.bytes;
    } else {
        entry.bytes = 0;  // remembered, so a failure is not tried again every frame
    }
    entries_.emplace(key, entry);
    return entry.smeared;
}

// Leaves the renderer's draw colour and blend mode changed, and the picture with neutral colour
// and alpha and set to blend, whatever it had before.
bool SmearCache::read(Work& work) {
    const Request& r = work.request;
    // Refused before the renderer is touched; the largest size allowed already needs 64 MiB of
    // pixels (4096 x 4096 x 4).
    if (r.width <= 0 || r.height <= 0 || r.width > 4096 || r.height > 4096 || r.smear <= 0 || r.smear > 1024)
        return false;
    SDL_Texture* scratch =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, r.width, r.height);
    if (!scratch) return false;
    work.pixels.assign(size_t(r.width) * size_t(r.height), 0);
    SDL_SetRenderTarget(renderer_, scratch);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(r.picture, SDL_BLENDMODE_NONE);  // the pixels as they are, alpha included
    SDL_SetTextureColorMod(r.picture, 255, 255, 255);
    SDL_SetTextureAlphaMod(r.picture, 255);
    // The null destination stretches src over the whole scratch target. Rows are read back without
    // gaps, which is why smearRead passes the width as the pitch.
    const bool ok = SDL_RenderCopy(renderer_, r.picture, &r.src, nullptr) == 0 &&
                    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, work.pixels.data(),
                                         r.width * 4) == 0;
    SDL_SetTextureBlendMode(r.picture, SDL_BLENDMODE_BLEND);
    SDL_DestroyTexture(scratch);
    if (!ok) {
        log("sdl: cannot read a picture back to smear it: %s", SDL_GetError());
        work.pixels.clear();
    }
    return ok;
}

// Uses only its own Work and never the renderer, which is what lets prepare run it on helpers.
void SmearCache::smearRead(Work& work) {
    const Request& r = work.request;
    work.smeared = smearPicture(work.pixels.data(), r.width, r.height, r.width, r.smear, r.opacity);
    const Shown box = shownBox(work.smeared);
    work.x0 = box.x0;
    work.y0 = box.y0;
    work.x1 = box.x1;
    work.y1 = box.y1;
}

SmearCache::Smeared SmearCache::upload(const Work& work) {
    Smeared out;
    const SmearedPicture& smeared = work.smeared;
    if (smeared.pixels.empty()) return out;
    const Shown box{work.x0, work.y0, work.x1, work.y1};
    // The box is inclusive: columns 3 to 10 are 8 wide.
    const int w = box.x1 - box.x0 + 1, h = box.y1 - box.y0 + 1;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return out;
    // Starts at the box's first pixel but steps by the full row, so the margins are skipped
    // without copying. In a picture 10 wide, a box at 2, 1 starts at pixel 12.
    const uint32_t* first = smeared.pixels.data() + size_t(box.y0) * size_t(smeared.width) + size_t(box.x0);
    if (SDL_UpdateTexture(texture, nullptr, first, smeared.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return out;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);  // always drawn at its own size
    out.texture = texture;
    out.left = box.x0;
    // Two offsets add up: a smeared top of -6 with the box starting at row 2 gives -4.
    out.top = smeared.top + box.y0;
    out.width = w;
    out.height = h;
    return out;
}
// Frees until the new bytes fit: with a limit of 100 and 90 in use, 30 more need the total down to
// 70. Each round scans all entries for the lowest lastUse.
void SmearCache::evictFor(size_t bytes) {
    while (bytes_ + bytes > limit_ && !entries_.empty()) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.smeared.texture && (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        // Only remembered failures are left, and removing them would free nothing.
        if (oldest == entries_.end()) break;
        SDL_DestroyTexture(oldest->second.smeared.texture);
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

// The pointer is only compared, never used. Remembered failures of the picture go too, so a new
// texture at that address starts afresh.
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

// The destructor ends here as well, so the cache has to go before its renderer, which destroys its
// textures with it.
void SmearCache::clear() {
    for (auto& entry : entries_)
        if (entry.second.smeared.texture) SDL_DestroyTexture(entry.second.smeared.texture);
    entries_.clear();
    bytes_ = 0;
}

}  // namespace eng::sdl

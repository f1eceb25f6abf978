#include "engine/platform/sdl/SdlPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>

namespace eng::sdl {
namespace {

// A picture without transparent pixels can be copied instead of blended (JPEG backgrounds,
// full-screen panels): several times faster with the software renderer.
bool isOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return !SDL_HasColorKey(surface);  // a colour key marks transparent pixels
    if (SDL_MUSTLOCK(surface)) return false;
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & f->Amask) != f->Amask) return false;
    }
    return true;
}

}  // namespace

// SDL keeps one pixel-format record per format, shared by every surface of that format, and
// makes it when a surface first needs it. Made here on the main thread before any decoding
// thread starts (and kept for the process), the decoding threads only ever find them, so two
// threads never make or read a half-made record.
void keepPixelFormats(const std::vector<uint32_t>& textureFormats) {
    static std::vector<SDL_PixelFormat*> kept;
    auto keep = [](uint32_t format) {
        for (SDL_PixelFormat* f : kept)
            if (f->format == format) return;
        if (SDL_ISPIXELFORMAT_INDEXED(format) || SDL_ISPIXELFORMAT_FOURCC(format)) return;  // never shared
        if (SDL_PixelFormat* f = SDL_AllocFormat(format)) kept.push_back(f);
    };
    // What the image loader makes of PNG and JPEG files, then what the renderer takes.
    for (uint32_t format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                            SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_ARGB8888,
                            SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_BGRA8888})
        keep(format);
    for (uint32_t format : textureFormats) keep(format);
}

PictureDecoder::PictureDecoder(std::vector<uint32_t> textureFormats) : formats_(std::move(textureFormats)) {
    keepPixelFormats(formats_);
    worker_ = SDL_CreateThread(
        [](void* self) {
            static_cast<PictureDecoder*>(self)->work();
            return 0;
        },
        "picture decoder", this);
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_) SDL_WaitThread(worker_, nullptr);
    for (auto& entry : ready_) SDL_FreeSurface(entry.second.surface);
}

// The format SDL_CreateTextureFromSurface would choose for this surface, so that converting
// ahead leaves it nothing to convert (and the pixels are those it would have made); 0 where
// it handles the surface specially (palettes, colour keys): that stays to it.
uint32_t PictureDecoder::textureFormatFor(const SDL_Surface* surface, const std::vector<uint32_t>& formats) {
    const SDL_PixelFormat* f = surface->format;
    if (formats.empty() || f->palette || SDL_HasColorKey(const_cast<SDL_Surface*>(surface))) return 0;
    for (uint32_t format : formats)
        if (format == f->format) return format;
    const bool alpha = f->Amask != 0;
    for (uint32_t format : formats)
        if (!SDL_ISPIXELFORMAT_FOURCC(format) && bool(SDL_ISPIXELFORMAT_ALPHA(format)) == alpha) return format;
    return formats.front();
}

DecodedPicture PictureDecoder::decode(const std::string& path, const std::vector<uint32_t>& formats) {
    DecodedPicture picture;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return picture;
    picture.opaque = isOpaque(surface);
    const uint32_t format = textureFormatFor(surface, formats);
    if (format != 0 && format != surface->format->format) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    picture.surface = surface;
    return picture;
}

std::vector<DecodedPicture> PictureDecoder::decodeAll(const std::vector<std::string>& paths,
                                                     const std::vector<uint32_t>& formats, int threads) {
    struct Batch {
        const std::vector<std::string>& paths;
        const std::vector<uint32_t>& formats;
        std::vector<DecodedPicture> out;
        std::atomic<size_t> next{0};
    } batch{paths, formats, std::vector<DecodedPicture>(paths.size()), {}};
    auto work = [](void* data) -> int {
        auto& b = *static_cast<Batch*>(data);
        for (size_t i; (i = b.next.fetch_add(1)) < b.paths.size();) b.out[i] = decode(b.paths[i], b.formats);
        return 0;
    };
    keepPixelFormats(formats);
    // SDL threads, as for the worker: SDL frees their per-thread state when they end.
    std::vector<SDL_Thread*> helpers;
    const int extra = std::min(threads - 1, int(paths.size()) - 1);
    for (int t = 0; t < extra; ++t)
        if (SDL_Thread* helper = SDL_CreateThread(work, "picture batch", &batch)) helpers.push_back(helper);
    work(&batch);
    for (SDL_Thread* helper : helpers) SDL_WaitThread(helper, nullptr);
    return std::move(batch.out);
}

DecodedPicture PictureDecoder::take(const std::string& path, bool& decodedHere) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto queued = std::find(queue_.begin(), queue_.end(), path);
        if (queued != queue_.end()) queue_.erase(queued);  // not started: quicker to decode it here
        done_.wait(lock, [&] { return busy_ != path; });
        auto ready = std::find_if(ready_.begin(), ready_.end(), [&](const auto& entry) { return entry.first == path; });
        if (ready != ready_.end()) {
            DecodedPicture picture = ready->second;
            ready_.erase(ready);
            decodedHere = false;
            return picture;
        }
    }
    decodedHere = true;
    return decode(path, formats_);
}

void PictureDecoder::prefetch(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || !worker_ || busy_ == path || queue_.size() >= kMaxAhead) return;
        if (std::find(queue_.begin(), queue_.end(), path) != queue_.end()) return;
        if (std::any_of(ready_.begin(), ready_.end(), [&](const auto& entry) { return entry.first == path; })) return;
        // Pictures nobody came for make way for the ones asked for now.
        while (!ready_.empty() && queue_.size() + ready_.size() >= kMaxAhead) {
            SDL_FreeSurface(ready_.front().second.surface);
            ready_.pop_front();
        }
        queue_.push_back(path);
    }
    wake_.notify_one();
}

size_t PictureDecoder::waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ready_.size();
}

void PictureDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        busy_ = queue_.front();
        queue_.pop_front();
        lock.unlock();
        DecodedPicture picture = decode(busy_, formats_);
        lock.lock();
        if (picture.surface) {
            // Pictures nobody came for make way for new ones.
            while (ready_.size() >= kMaxAhead) {
                SDL_FreeSurface(ready_.front().second.surface);
                ready_.pop_front();
            }
            ready_.emplace_back(busy_, picture);
        }
        busy_.clear();
        done_.notify_all();
    }
}

std::vector<std::string> PictureDecoder::nextInSequence(const std::string& path, int count) {
    std::vector<std::string> names;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return names;
    size_t first = dot;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(path[first - 1]))) --first;
    const size_t digits = dot - first;
    if (digits < 4 || digits > 9) return names;  // frame sequences count with four digits or more
    const long index = std::stol(path.substr(first, digits));
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(index + i);
        if (number.size() > digits) break;  // the sequence's numbers never grow wider
        number.insert(0, digits - number.size(), '0');
        names.push_back(path.substr(0, first) + number + path.substr(dot));
    }
    return names;
}

}  // namespace eng::sdl

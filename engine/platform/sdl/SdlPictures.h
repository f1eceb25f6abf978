// Decoding picture files for the SDL backend, on the caller's thread or ahead of need on a
// worker thread.
//
// The game animates by showing numbered pictures one after another ("main/back_00003.jpg",
// "spin_button_animation_00012.png"); a full-screen JPEG takes several milliseconds to decode,
// too much for one frame on top of drawing it. So whenever a numbered picture is loaded, the
// next few of its sequence are decoded on a worker thread, into surfaces already in the pixel
// format their texture will have; the frame that asks for one then only uploads it.
//
// The worker never touches the renderer: textures are made on the caller's (the main) thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;

namespace eng::sdl {

struct DecodedPicture {
    SDL_Surface* surface = nullptr;  // null: the file is missing or cannot be decoded
    bool opaque = false;             // no transparent pixel
};

// SDL's shared pixel-format records for the formats decoding makes and the renderer takes,
// made on the main thread before any decoding thread starts (see SdlPictures.cpp).
void keepPixelFormats(const std::vector<uint32_t>& textureFormats);

class PictureDecoder {
public:
    // `textureFormats`: the renderer's texture formats, best first (SDL_RendererInfo).
    explicit PictureDecoder(std::vector<uint32_t> textureFormats);
    ~PictureDecoder();  // stops the worker and frees what it decoded
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // The picture at `path`: the worker's result when it has decoded it (waiting while it is
    // decoding it), else decoded here. `decodedHere` says which. The caller frees the surface.
    DecodedPicture take(const std::string& path, bool& decodedHere);
    // Asks the worker to decode `path` (nothing when it is queued or done already). At most
    // kMaxAhead pictures are queued or decoded and not taken; the oldest decoded one goes first.
    void prefetch(const std::string& path);
    // Pictures decoded by the worker and not taken yet (a bound holds it to kMaxAhead).
    size_t waiting();

    // The next `count` names of a numbered picture's sequence ("a/b_00009.png" gives
    // "a/b_00010.png", ...); none unless the name ends in four digits or more before its
    // extension.
    static std::vector<std::string> nextInSequence(const std::string& path, int count);

    // Decodes `path` here, converted to the texture format SDL would choose from `formats`
    // (none given: as decoded).
    static DecodedPicture decode(const std::string& path, const std::vector<uint32_t>& formats);
    // Decodes every path, on the caller's thread and up to `threads - 1` more at once; the
    // results in path order.
    static std::vector<DecodedPicture> decodeAll(const std::vector<std::string>& paths,
                                                 const std::vector<uint32_t>& formats, int threads);

    static constexpr size_t kMaxAhead = 8;

private:
    static uint32_t textureFormatFor(const SDL_Surface* surface, const std::vector<uint32_t>& formats);
    void work();

    std::vector<uint32_t> formats_;
    std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a request came, or stop
    std::condition_variable done_;  // callers of take: the worker finished a picture
    std::deque<std::string> queue_;
    std::string busy_;  // the path the worker decodes now ("" when idle)
    std::deque<std::pair<std::string, DecodedPicture>> ready_;  // oldest first
    bool stop_ = false;
    // An SDL thread, not a std::thread: SDL frees the per-thread state (its error text) that
    // SDL_image's calls create when an SDL thread ends.
    SDL_Thread* worker_ = nullptr;
};

}  // namespace eng::sdl

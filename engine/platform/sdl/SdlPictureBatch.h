// Pictures decoded side by side on worker threads while the caller goes on: the slot
// machine's few hundred pictures are decoded while the splash screen's loading bar still
// turns, so that building the slot machine screen only uploads them.
//
// Each picture is handed out once. One asked for before a worker reached it is decoded on the
// caller's thread (sooner than waiting); one a worker is decoding is waited for.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/sdl/SdlPictures.h"

struct SDL_Thread;

namespace eng::sdl {

class PictureBatch {
public:
    // Starts `threads` workers (at least one) on `paths`; `formats` as for PictureDecoder.
    PictureBatch(std::vector<std::string> paths, std::vector<uint32_t> formats, int threads);
    ~PictureBatch();  // the workers stop after their current picture; what nobody took is freed
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;

    // The picture is in the batch and was not taken yet.
    bool has(const std::string& path);
    // The decoded picture (the caller frees its surface); a null surface when it is not in the
    // batch, was taken already, or cannot be decoded. `decodedHere`: no worker had started it.
    DecodedPicture take(const std::string& path, bool& decodedHere);
    size_t waiting();  // pictures not taken yet
    size_t undecoded();  // pictures no worker has finished yet (and not taken)

private:
    enum class State : uint8_t { Queued, Decoding, Decoded, Taken };
    void work();

    const std::vector<std::string> paths_;
    const std::vector<uint32_t> formats_;
    std::unordered_map<std::string, size_t> index_;
    std::mutex mutex_;
    std::condition_variable decoded_;
    std::vector<State> state_;
    std::vector<DecodedPicture> pictures_;
    size_t next_ = 0;  // the first picture a worker may not have started
    bool stop_ = false;
    std::vector<SDL_Thread*> workers_;
};

}  // namespace eng::sdl

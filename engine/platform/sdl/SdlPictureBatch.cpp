/*
 * Decodes a list of pictures on worker threads while the caller goes on, and hands each one out
 * once by path. Workers claim queued entries in list order, and a caller who comes before them
 * decodes the picture itself. The mutex guards the states, the results and the next position; the
 * paths, formats and index are fixed before the first worker starts and are read without it.
 */
#include "engine/platform/sdl/SdlPictureBatch.h"

#include <SDL.h>

#include <algorithm>

namespace eng::sdl {

PictureBatch::PictureBatch(std::vector<std::string> paths, std::vector<uint32_t> formats, int threads)
    : paths_(std::move(paths)), formats_(std::move(formats)) {
    state_.assign(paths_.size(), State::Queued);
    pictures_.resize(paths_.size());
    for (size_t i = 0; i < paths_.size(); ++i) index_.emplace(paths_[i], i);  // the first of a repeated path
    // Repeats are marked as taken so that nobody decodes or counts them: for a, b, a the index
    // holds 0 and 1, and entry 2 is skipped.
    for (size_t i = 0; i < paths_.size(); ++i)
        if (index_[paths_[i]] != i) state_[i] = State::Taken;
    if (paths_.empty()) return;
    keepPixelFormats(formats_);
    // At least one thread, and no more than there are pictures or 16: 8 threads asked for 3
    // pictures gives 3. The list is not empty here, so the upper bound is at least 1.
    const int count = std::clamp(threads, 1, int(std::min<size_t>(paths_.size(), 16)));
    for (int t = 0; t < count; ++t) {
        // SDL threads, as for the decoder: SDL frees their per-thread state when they end.
        SDL_Thread* worker = SDL_CreateThread(
            [](void* self) {
                static_cast<PictureBatch*>(self)->work();
                return 0;
            },
            "picture batch", this);
        // A thread that could not be started is left out; even with none, take() still decodes
        // queued pictures itself.
        if (worker) workers_.push_back(worker);
    }
}

PictureBatch::~PictureBatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // A worker finishes the picture it is decoding before it sees stop_, so the surfaces can be
    // freed only after all have ended.
    for (SDL_Thread* worker : workers_) SDL_WaitThread(worker, nullptr);
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (state_[i] == State::Decoded) SDL_FreeSurface(pictures_[i].surface);
}

void PictureBatch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        while (next_ < state_.size() && state_[next_] != State::Queued) ++next_;
        if (next_ >= state_.size()) return;
        const size_t i = next_++;
        // Claimed under the lock, so no other worker or caller starts on the same picture; the
        // lock is then released so that decoding runs in parallel.
        state_[i] = State::Decoding;
        lock.unlock();
        DecodedPicture picture = PictureDecoder::decode(paths_[i], formats_);
        lock.lock();
        pictures_[i] = picture;
        state_[i] = State::Decoded;
        // Wakes all waiters, as each may be waiting for a different picture.
        decoded_.notify_all();
    }
}

bool PictureBatch::has(const std::string& path) {
    auto found = index_.find(path);
    if (found == index_.end()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return state_[found->second] != State::Taken;
}

DecodedPicture PictureBatch::take(const std::string& path, bool& decodedHere) {
    decodedHere = false;
    auto found = index_.find(path);
    if (found == index_.end()) return {};
    const size_t i = found->second;
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_[i] == State::Taken) return {};
    if (state_[i] == State::Queued) {  // no worker got to it yet
        // Marked before unlocking, so that workers pass over it.
        state_[i] = State::Taken;
        lock.unlock();
        decodedHere = true;
        return PictureDecoder::decode(path, formats_);
    }
    decoded_.wait(lock, [&] { return state_[i] == State::Decoded; });
    // From here the surface is the caller's: the destructor frees only those still marked as
    // decoded.
    state_[i] = State::Taken;
    return pictures_[i];
}

size_t PictureBatch::waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count_if(state_.begin(), state_.end(), [](State s) { return s != State::Taken; }));
}

size_t PictureBatch::undecoded() {
    std::lock_guard<std::mutex> lock(mutex_);
    return size_t(std::count_if(state_.begin(), state_.end(),
                                [](State s) { return s == State::Queued || s == State::Decoding; }));
}

}  // namespace eng::sdl

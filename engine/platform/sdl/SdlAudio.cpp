// SDL_mixer playback for the audio engine.
#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/runtime/FileResolver.h"

namespace eng::sdl {
namespace {

// Clamps before scaling to SDL_mixer's 0 to 128 range, so 0.5 gives 64 and a product above 1, such
// as volume 0.8 times gain 2, gives 128.
int mixerVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Absolute paths skip the search; a name the resolver cannot find is returned unchanged, so a
// failed load is logged under the name that was asked for.
std::string fullPath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string found = FileResolver::shared().fullPathFor(path);
    return found.empty() ? path : found;
}

}  // namespace

MixerAudioBackend::~MixerAudioBackend() { shutdown(); }

// Opens the device lazily, on the first music or effect request. A failure is latched in failed_,
// so later requests return at once without retrying or logging again until shutdown() clears it.
bool MixerAudioBackend::ensureOpen() {
    if (open_) return true;
    if (failed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("sdl: no sound device (%s): the game stays silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failed_ = true;
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    // Must match the size of channelEffect_, which is indexed by mixer channel.
    Mix_AllocateChannels(kChannels);
    channelEffect_.fill(0);
    // The volume setters only store their value while the device is closed, so it is applied here.
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    open_ = true;
    return true;
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!ensureOpen()) return;
    stopMusic();
    std::string file = fullPath(path);
    music_ = Mix_LoadMUS(file.c_str());
    if (!music_) {
        log("sdl: cannot play music %s: %s", file.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // Music counts plays, so 1 means once; the channel call in playEffect counts extra repeats, so
    // there 0 means once.
    Mix_PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudioBackend::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerAudioBackend::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudioBackend::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

// Keyed by the resolved path, so two names for one file share a chunk. A failed load is stored as
// null, which keeps a bad file from being read and logged on every request.
Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    std::string file = fullPath(path);
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) log("sdl: cannot load effect %s: %s", file.c_str(), Mix_GetError());
    chunks_.emplace(file, c);
    return c;
}

unsigned MixerAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // the game plays every effect at its own pitch
    if (!ensureOpen()) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: this effect is skipped
    Mix_Volume(channel, mixerVolume(effectsVolume_ * gain));
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Only the side away from the pan is turned down: pan 0.5 gives left 127 and right 254, pan 0
    // gives 254 on both.
    Mix_SetPanning(channel, Uint8(std::lround(254 * (p <= 0 ? 1.0f : 1.0f - p))),
                   Uint8(std::lround(254 * (p >= 0 ? 1.0f : 1.0f + p))));
    if (++lastEffectId_ == 0) ++lastEffectId_;  // 0 means "nothing plays"
    channelEffect_[size_t(channel)] = lastEffectId_;
    return lastEffectId_;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (channelEffect_[size_t(channel)] != id) continue;
        channelEffect_[size_t(channel)] = 0;
        Mix_HaltChannel(channel);
    }
}

bool MixerAudioBackend::isPlaying(unsigned effectId) const {
    if (!open_ || effectId == 0) return false;
    // Ids stay in the table after an effect ends by itself or through stopAllEffects(), so a match
    // alone proves nothing and the mixer is asked too. A paused effect still counts as playing.
    for (int channel = 0; channel < kChannels; ++channel)
        if (channelEffect_[size_t(channel)] == effectId) return Mix_Playing(channel) != 0;
    return false;
}

void MixerAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void MixerAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void MixerAudioBackend::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void MixerAudioBackend::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

void MixerAudioBackend::shutdown() {
    failed_ = false;  // a later request may find a device again
    if (!open_) return;
    // Channels are halted before their chunks are freed, and open_ stays true until the end
    // because stopMusic() does nothing once it is false.
    Mix_HaltChannel(-1);
    stopMusic();
    for (auto& [file, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace eng::sdl

// The audio engine's backend on SDL_mixer.
//
// Implements:
// - background music (one stream, looped or once), pause, resume, stop;
// - effects on mixer channels (each effect file decoded once and kept), with gain and pan,
//   looped or once; stop of one effect by its id; pause, resume and stop of all effects;
// - the music and effects volumes (0 to 1);
// - shut-down: everything stops and the device is closed; the next request opens it again.
// Relative file names go through the resource search paths. Without a sound device (or with
// SDL_AUDIODRIVER=dummy) everything still runs; a device that cannot be opened is logged
// once and the game stays silent.
#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/audio/AudioEngine.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace eng::sdl {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setMusicVolume(float v) override;
    void setEffectsVolume(float v) override;
    void shutdown() override;

    bool isOpen() const { return open_; }
    size_t effectsLoaded() const { return chunks_.size(); }
    bool isPlaying(unsigned effectId) const;

private:
    bool ensureOpen();
    Mix_Chunk* chunk(const std::string& path);

    bool open_ = false;
    bool failed_ = false;  // the device could not be opened: stay silent until shut-down
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path; null remembers a bad file
    // The id of the effect each channel was last given: an id that no longer owns its channel
    // has ended, and stopping it must not cut the effect playing there now.
    static constexpr int kChannels = 16;  // spin, reel stops, coins and clicks may overlap
    std::array<unsigned, kChannels> channelEffect_{};
    unsigned lastEffectId_ = 0;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace eng::sdl

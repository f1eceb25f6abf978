// The audio engine the game plays through: background music, effects, volumes, pause, resume
// and shut-down. A backend implements `AudioBackend`; `AudioEngine` is the front the game
// calls, which tells an optional listener of every request (the runner's trace) and restarts
// a shut-down backend on the next request.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // The id names this one playing: nonzero, or 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Stops the effect with this id; an id that has ended (its channel perhaps playing another
    // effect since) stops nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void setEffectsVolume(float v) = 0;
    // Stops everything and frees the device; the next request starts it again.
    virtual void shutdown() = 0;
};

// What happened, for listeners: "effect", "music", "music-stop", "music-pause",
// "music-resume", "effect-stop", "effects-pause", "effects-resume", "effects-stop", "audio-end",
// "volume-music", "volume-effects".
struct AudioEvent {
    std::string kind;
    std::string file;   // effect / music
    float value = 0;    // volumes
};

class AudioEngine {
public:
    static AudioEngine& shared();

    void setBackend(AudioBackend* backend);  // not owned; null = the silent recording backend
    void setListener(std::function<void(const AudioEvent&)> listener);

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);  // a looped effect runs until stopped
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Shuts the backend down (music and effects stop).
    void end();
    bool isShutDown() const { return shutDown_; }

private:
    void emit(const std::string& kind, const std::string& file = "", float value = 0);
    AudioBackend* backend();
    AudioBackend* backend_ = nullptr;
    std::function<void(const AudioEvent&)> listener_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool shutDown_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

// The silent backend that remembers what it was asked (tests, headless runs).
class RecordingAudioBackend : public AudioBackend {
public:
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

    std::set<unsigned> loopsPlaying;  // ids of looped effects not stopped yet
    std::string music;  // current music file ("" when none)
    bool musicPaused = false;
    bool effectsPaused = false;
    unsigned effectsPlayed = 0;
    std::string lastEffect;
    float musicVolume = 1, effectsVolume = 1;
    unsigned shutdowns = 0;
};

}  // namespace eng

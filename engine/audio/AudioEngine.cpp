// The audio front: forwards each request to the backend, tells the listener, and brings a
// shut-down backend back on the next request (with the volumes the game last set).
#include "engine/audio/AudioEngine.h"

#include "engine/base/ProcessWide.h"

namespace eng {

AudioEngine& AudioEngine::shared() {
    static ProcessWide<AudioEngine> engine(ResetStage::Services, "audio engine");
    return *engine;
}

void AudioEngine::setBackend(AudioBackend* backend) { backend_ = backend; }

void AudioEngine::setListener(std::function<void(const AudioEvent&)> listener) { listener_ = std::move(listener); }

void AudioEngine::emit(const std::string& kind, const std::string& file, float value) {
    if (listener_) listener_(AudioEvent{kind, file, value});
}

// The backend for a request; restarting after end() means handing it the volumes again.
AudioBackend* AudioEngine::backend() {
    static ProcessWide<RecordingAudioBackend> silent(ResetStage::Services, "silent audio backend");
    AudioBackend* b = backend_ ? backend_ : &*silent;
    if (shutDown_) {
        shutDown_ = false;
        b->setMusicVolume(musicVolume_);
        b->setEffectsVolume(effectsVolume_);
    }
    return b;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    emit("music", path);
    backend()->playMusic(path, loop);
    musicPlaying_ = true;
    musicPaused_ = false;
}

void AudioEngine::stopBackgroundMusic() {
    emit("music-stop");
    backend()->stopMusic();
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    emit("music-pause");
    backend()->pauseMusic();
    if (musicPlaying_) musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    emit("music-resume");
    backend()->resumeMusic();
    musicPaused_ = false;
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    emit("effect", path);
    return backend()->playEffect(path, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned id) {
    if (id == 0) return;
    emit("effect-stop");
    if (shutDown_) return;  // shut down, nothing plays: no reason to bring the device back
    backend()->stopEffect(id);
}

void AudioEngine::pauseAllEffects() {
    emit("effects-pause");
    backend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    emit("effects-resume");
    backend()->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    emit("effects-stop");
    backend()->stopAllEffects();
}

namespace {
float clampVolume(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    emit("volume-music", "", musicVolume_);
    backend()->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    emit("volume-effects", "", effectsVolume_);
    backend()->setEffectsVolume(effectsVolume_);
}

void AudioEngine::end() {
    emit("audio-end");
    AudioBackend* b = backend_ ? backend_ : backend();
    b->shutdown();
    shutDown_ = true;
    musicPlaying_ = false;
    musicPaused_ = false;
}

}  // namespace eng

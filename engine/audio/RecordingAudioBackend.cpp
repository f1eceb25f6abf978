// The silent backend: keeps the state it was asked for, for tests and headless runs.
#include "engine/audio/AudioEngine.h"

namespace eng {

void RecordingAudioBackend::playMusic(const std::string& path, bool) {
    music = path;
    musicPaused = false;
}
void RecordingAudioBackend::stopMusic() {
    music.clear();
    musicPaused = false;
}
void RecordingAudioBackend::pauseMusic() {
    if (!music.empty()) musicPaused = true;
}
void RecordingAudioBackend::resumeMusic() { musicPaused = false; }
unsigned RecordingAudioBackend::playEffect(const std::string& path, bool, float, float, float) {
    lastEffect = path;
    return ++effectsPlayed;  // ids start at 1
}
void RecordingAudioBackend::pauseAllEffects() { effectsPaused = true; }
void RecordingAudioBackend::resumeAllEffects() { effectsPaused = false; }
void RecordingAudioBackend::stopAllEffects() { effectsPaused = false; }
void RecordingAudioBackend::setMusicVolume(float v) { musicVolume = v; }
void RecordingAudioBackend::setEffectsVolume(float v) { effectsVolume = v; }
void RecordingAudioBackend::shutdown() {
    music.clear();
    musicPaused = false;
    effectsPaused = false;
    ++shutdowns;
}

}  // namespace eng

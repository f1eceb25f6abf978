// The silent backend: keeps the state it was asked for, for tests and headless runs.
#include "engine/audio/AudioEngine.h"

namespace eng {

// Plays nothing and only updates public fields, so a test can read what would be sounding; a
// non-empty file name stands for current music.
void RecordingAudioBackend::playMusic(const std::string& path, bool) {
    music = path;
    musicPaused = false;
}
void RecordingAudioBackend::stopMusic() {
    music.clear();
    musicPaused = false;
}
void RecordingAudioBackend::pauseMusic() {
    // Without this check, a pause after stopMusic would leave the flag set with no music.
    if (!music.empty()) musicPaused = true;
}
void RecordingAudioBackend::resumeMusic() { musicPaused = false; }
unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop, float, float, float) {
    lastEffect = path;
    ++effectsPlayed;  // ids start at 1
    // Effects that are not looped get an id but are not tracked, as nothing here tells when they
    // would end.
    if (loop) loopsPlaying.insert(effectsPlayed);
    return effectsPlayed;
}
// Erasing an id that is not in the set does nothing, so stopping twice is harmless.
void RecordingAudioBackend::stopEffect(unsigned id) { loopsPlaying.erase(id); }
void RecordingAudioBackend::pauseAllEffects() { effectsPaused = true; }
void RecordingAudioBackend::resumeAllEffects() { effectsPaused = false; }
void RecordingAudioBackend::stopAllEffects() {
    effectsPaused = false;
    loopsPlaying.clear();
}
void RecordingAudioBackend::setMusicVolume(float v) { musicVolume = v; }
void RecordingAudioBackend::setEffectsVolume(float v) { effectsVolume = v; }
void RecordingAudioBackend::shutdown() {
    // effectsPlayed is left alone, so ids go on rising after a restart and do not repeat.
    music.clear();
    musicPaused = false;
    effectsPaused = false;
    loopsPlaying.clear();
    ++shutdowns;
}

}  // namespace eng

// Audio front: every request reaches the listener with its kind and the backend with its
// arguments; after end() the next request brings the backend back with the volumes set.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace {

using eng::AudioEngine;
using eng::AudioEvent;
using eng::RecordingAudioBackend;

// Checks both sides of the shared audio engine at once: the listener turns each event into a line
// of text in events, while the recording backend keeps the state that the requests left behind.
// SetUp installs this test's own backend and listener before anything is requested. The engine
// itself is shared by the whole process, so volumes set in one test last into the next unless they
// are put back.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        audio.setBackend(&backend);
        audio.setListener([this](const AudioEvent& e) {
            // The line is the kind, then the file if there is one, then the value for kinds that
            // start with "volume". Four characters of to_string are kept, so 0.5 becomes
            // "0.500000" and then "0.50".
            events.push_back(e.kind + (e.file.empty() ? "" : " " + e.file) +
                             (e.kind.rfind("volume", 0) == 0 ? " " + std::to_string(e.value).substr(0, 4) : ""));
        });
    }
    AudioEngine& audio = AudioEngine::shared();
    RecordingAudioBackend backend;
    std::vector<std::string> events;
};

TEST_F(Audio, EachRequestIsToldWithItsKindAndReachesTheBackend) {
    audio.playBackgroundMusic("sfx/spin.mp3", false);
    EXPECT_EQ(backend.music, "sfx/spin.mp3");
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseBackgroundMusic();
    // A paused track counts as not playing, so this answer follows pause and resume and not just
    // play and stop.
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_TRUE(backend.musicPaused);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    unsigned first = audio.playEffect("sfx/click_btn.mp3");
    unsigned second = audio.playEffect("sfx/notify.mp3");
    // Each effect gets its own id, so that one can be stopped without touching another.
    EXPECT_NE(first, second);
    EXPECT_EQ(backend.lastEffect, "sfx/notify.mp3");
    audio.pauseAllEffects();
    EXPECT_TRUE(backend.effectsPaused);
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.setBackgroundMusicVolume(0.25f);
    audio.setEffectsVolume(0.5f);
    EXPECT_EQ(backend.musicVolume, 0.25f);
    EXPECT_EQ(backend.effectsVolume, 0.5f);
    audio.stopBackgroundMusic();
    EXPECT_EQ(backend.music, "");
    // Eleven requests give eleven events in the same order; the isMusicPlaying queries between
    // them add none.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "music sfx/spin.mp3", "music-pause", "music-resume", "effect sfx/click_btn.mp3",
                          "effect sfx/notify.mp3", "effects-pause", "effects-resume", "effects-stop",
                          "volume-music 0.25", "volume-effects 0.50", "music-stop"}));
}

TEST_F(Audio, TheNextRequestAfterEndRestartsTheBackendWithItsVolumes) {
    // Two different volumes, so a restart that swapped them would be noticed.
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(0.7f);
    audio.playBackgroundMusic("sfx/loop.mp3");
    audio.end();
    EXPECT_TRUE(audio.isShutDown());
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_EQ(backend.shutdowns, 1u);
    EXPECT_EQ(backend.music, "");
    backend.musicVolume = backend.effectsVolume = 1;  // a restarted device forgets its volumes
    // This request alone must restart the backend and hand it both volumes again before the checks
    // below.
    audio.playEffect("sfx/notify.mp3");
    EXPECT_FALSE(audio.isShutDown());
    EXPECT_EQ(backend.lastEffect, "sfx/notify.mp3");
    EXPECT_FLOAT_EQ(backend.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(backend.effectsVolume, 0.7f);
    EXPECT_EQ(events.back(), "effect sfx/notify.mp3");
    // The effect comes directly after "audio-end": the listener is told neither of the restart nor
    // of the volumes being set again.
    EXPECT_EQ(events[events.size() - 2], "audio-end");
    // Puts the shared engine's volumes back to 1 for the tests that run after this one.
    audio.setBackgroundMusicVolume(1);
    audio.setEffectsVolume(1);
}

// A looped effect plays until its own id stops it; other loops and id 0 are left alone, and a
// stop after end() does not bring the device back.
TEST_F(Audio, ALoopedEffectStopsByItsIdOnly) {
    const unsigned ticks = audio.playEffect("sfx/count_up.wav", true);
    const unsigned other = audio.playEffect("sfx/spin.mp3", true);
    audio.playEffect("sfx/notify.mp3");
    // The third effect was started without looping, so it is not in the set.
    EXPECT_EQ(backend.loopsPlaying, (std::set<unsigned>{ticks, other}));
    audio.stopEffect(0);
    audio.stopEffect(ticks);
    EXPECT_EQ(backend.loopsPlaying, std::set<unsigned>{other});
    EXPECT_EQ(events.back(), "effect-stop");
    audio.end();
    EXPECT_TRUE(backend.loopsPlaying.empty());
    // The id is stale here, as end() has already stopped its loop. A play request would clear
    // isShutDown, but a stop must not.
    audio.stopEffect(other);
    EXPECT_TRUE(audio.isShutDown());
    EXPECT_EQ(backend.shutdowns, 1u);
}

}  // namespace

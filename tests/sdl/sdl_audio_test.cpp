// The SDL_mixer backend under SDL's dummy audio driver: the game's effect and music files
// decode and play, a looped effect stops by its id, pause and resume work, shut-down closes the
// device and the next request opens it again.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/runtime/FileResolver.h"
#include "tests/common/FrameStepper.h"

namespace {

class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({});
        eng::AudioEngine::shared().setBackend(&mixer);
    }
    void TearDown() override {
        eng::AudioEngine::shared().end();
        eng::AudioEngine::shared().setBackend(nullptr);
    }
    quenvar::test::CapturingLogSink logs;
    eng::sdl::MixerAudioBackend mixer;
};

TEST_F(SdlAudio, TheGamesWaveAndMp3EffectsAndMusicPlay) {
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    EXPECT_NE(audio.playEffect("sfx/click_btn.wav"), 0u);
    EXPECT_NE(audio.playEffect("sfx/coinso2.wav", false, 1.0f, -0.5f, 0.5f), 0u);
    EXPECT_NE(audio.playEffect("sfx/notify.mp3"), 0u);
    EXPECT_TRUE(mixer.isOpen());
    EXPECT_EQ(mixer.effectsLoaded(), 3u);
    audio.playEffect("sfx/click_btn.wav");  // decoded once
    EXPECT_EQ(mixer.effectsLoaded(), 3u);
    audio.playBackgroundMusic("sfx/spin.mp3", false);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.pauseAllEffects();
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(0.25f);
    audio.setEffectsVolume(0.5f);
    EXPECT_FALSE(logs.contains("cannot")) << "every file decodes";
}

TEST_F(SdlAudio, AMissingFileIsLoggedAndSilent) {
    EXPECT_EQ(eng::AudioEngine::shared().playEffect("sfx/no_such_sound.wav"), 0u);
    EXPECT_TRUE(logs.contains("cannot load effect"));
}

TEST_F(SdlAudio, ShutDownClosesTheDeviceAndTheNextRequestOpensIt) {
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    audio.playEffect("sfx/click_btn.wav");
    ASSERT_TRUE(mixer.isOpen());
    audio.end();
    EXPECT_FALSE(mixer.isOpen());
    EXPECT_EQ(mixer.effectsLoaded(), 0u);
    EXPECT_NE(audio.playEffect("sfx/click_btn.wav"), 0u);
    EXPECT_TRUE(mixer.isOpen());
}

// A looped effect plays until stopped by its id. An id whose effect has ended stops nothing,
// even when its channel has been given to another effect since.
TEST_F(SdlAudio, ALoopedEffectPlaysUntilStoppedAndAnEndedIdStopsNothing) {
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    const unsigned click = audio.playEffect("sfx/click_btn.wav");
    ASSERT_NE(click, 0u);
    for (int i = 0; i < 300 && mixer.isPlaying(click); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(mixer.isPlaying(click)) << "a 0.06 s click ends by itself";
    const unsigned loop = audio.playEffect("sfx/reel_stop.wav", true);
    ASSERT_NE(loop, 0u);
    EXPECT_NE(loop, click);
    audio.stopEffect(click);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // longer than the clip: only its loop keeps it playing
    EXPECT_TRUE(mixer.isPlaying(loop));
    audio.stopEffect(loop);
    EXPECT_FALSE(mixer.isPlaying(loop));
}

}  // namespace

// Sound effects by name: every name of the table with its file under "sfx/" (two of them
// crossed over), names that play nothing, loops, and the switches that silence effects.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "ui/gameSound.h"

namespace {

class Effects : public ::testing::Test {
protected:
    eng::RecordingAudioBackend backend;
    std::vector<std::string> played;

    void SetUp() override {
        eng::AudioEngine::shared().setBackend(&backend);
        eng::AudioEngine::shared().setListener([this](const eng::AudioEvent& e) {
            if (e.kind == "effect") played.push_back(e.file);
        });
    }
};

TEST_F(Effects, EveryNamePlaysItsFile) {
    struct Case {
        const char* name;
        const char* file;
    };
    const Case table[] = {
        {"click", "sfx/click_btn.wav"},     {"reelstop", "sfx/reel_stop.wav"},
        {"unlocked", "sfx/betline_unlocked.wav"}, {"jackpot", "sfx/cashfalling.wav"},
        {"bigwin", "sfx/coinso2.wav"},      {"button", "sfx/click_btn.mp3"},
        {"notify", "sfx/notify.mp3"},       {"sound1", "sfx/sound1.mp3"},
        {"sound3", "sfx/sound2.mp3"},       {"sound2", "sfx/sound3.mp3"},  // crossed over
        {"countup", "sfx/count_up.wav"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        played.clear();
        gameSound::playEffect(c.name);
        EXPECT_EQ(played, std::vector<std::string>{c.file});
        EXPECT_EQ(backend.lastEffect, c.file);
    }
    EXPECT_EQ(backend.effectsPlayed, 11u);
    EXPECT_TRUE(backend.loopsPlaying.empty()) << "each plays once";
}

TEST_F(Effects, UnknownNamesPlayNothing) {
    // "positive" and "menu" are passed by screens but have no sound; the match is exact.
    for (const char* name : std::initializer_list<const char*>{"positive", "menu", "Click", "BUTTON", "sound", "sound4", "click ", "", nullptr}) {
        SCOPED_TRACE(name ? name : "(null)");
        gameSound::playEffect(name);
        EXPECT_TRUE(played.empty());
    }
    EXPECT_EQ(backend.effectsPlayed, 0u);
}

TEST_F(Effects, SoundAndEffectSwitchesBothGate) {
    struct Case {
        bool sound, effect, music;
        bool heard;
    };
    for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false}, Case{true, false, true, false},
                          Case{false, false, true, false}, Case{true, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.sound << c.effect << c.music);
        played.clear();
        gameSound::bSound = c.sound;
        gameSound::bEffect = c.effect;
        gameSound::bMusic = c.music;  // music has no say over effects
        gameSound::playEffect("notify");
        EXPECT_EQ(played.size(), c.heard ? 1u : 0u);
    }
}

// A loop plays until stopped by its id, under the same switches as every effect.
TEST_F(Effects, ALoopRunsUntilStoppedAndTheSwitchesGateIt) {
    const unsigned id = gameSound::startLoop("countup");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(played, std::vector<std::string>{"sfx/count_up.wav"});
    EXPECT_EQ(backend.loopsPlaying, std::set<unsigned>{id});
    gameSound::stopLoop(id);
    EXPECT_TRUE(backend.loopsPlaying.empty());
    EXPECT_EQ(gameSound::startLoop("nothing"), 0u);
    for (bool* off : {&gameSound::bSound, &gameSound::bEffect}) {
        gameSound::bSound = gameSound::bEffect = true;
        *off = false;
        EXPECT_EQ(gameSound::startLoop("countup"), 0u);
    }
    EXPECT_EQ(played.size(), 1u);
    EXPECT_TRUE(backend.loopsPlaying.empty());
}

}  // namespace

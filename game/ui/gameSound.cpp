// Sound effects by short name. Two names cross over on purpose ("sound2" and "sound3"), and
// "click" and "button" are the same click in two formats.
#include "ui/gameSound.h"

#include <cstring>

#include "engine/audio/AudioEngine.h"
#include "engine/base/ProcessReset.h"

bool gameSound::bSound = true;
bool gameSound::bEffect = true;
bool gameSound::bMusic = true;
std::string gameSound::pref = "sfx/";

namespace {
[[maybe_unused]] const bool kSwitchesReset = eng::restoreOnReset(eng::ResetStage::State, "sound switch", gameSound::bSound) &&
                                             eng::restoreOnReset(eng::ResetStage::State, "effects switch", gameSound::bEffect) &&
                                             eng::restoreOnReset(eng::ResetStage::State, "music switch", gameSound::bMusic) &&
                                             eng::restoreOnReset(eng::ResetStage::State, "sound folder", gameSound::pref);
}  // namespace

namespace {

struct EffectFile {
    const char* name;
    const char* file;
};

// Compared in this order.
constexpr EffectFile kEffects[] = {
    {"click", "click_btn.wav"},
    {"reelstop", "reel_stop.wav"},
    {"unlocked", "betline_unlocked.wav"},
    {"jackpot", "cashfalling.wav"},
    {"bigwin", "coinso2.wav"},
    {"button", "click_btn.mp3"},
    {"notify", "notify.mp3"},
    {"sound1", "sound1.mp3"},
    {"sound3", "sound2.mp3"},
    {"sound2", "sound3.mp3"},
    {"countup", "count_up.wav"},  // a ticking loop while a won sum counts up
};

}  // namespace

const char* gameSound::fileFor(const char* name) {
    if (name == nullptr) return nullptr;
    for (const EffectFile& effect : kEffects) {
        if (std::strcmp(effect.name, name) == 0) return effect.file;
    }
    return nullptr;
}

namespace {

unsigned play(const char* name, bool loop) {
    if (!gameSound::bEffect || !gameSound::bSound) return 0;
    const char* file = gameSound::fileFor(name);
    if (file == nullptr) return 0;
    return eng::AudioEngine::shared().playEffect(gameSound::pref + file, loop, 1.0f, 0.0f, 1.0f);
}

}  // namespace

void gameSound::playEffect(const char* name) { play(name, false); }

unsigned gameSound::startLoop(const char* name) { return play(name, true); }

void gameSound::stopLoop(unsigned id) { eng::AudioEngine::shared().stopEffect(id); }

// gameData loading: first-start defaults, the empty-purse rule, the copy of the sound switches
// and volumes into the sound player and the audio engine, and the field list the runner prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"
#include "ui/gameSound.h"

namespace {

struct DebugLines : eng::LogSink {
    std::vector<std::string> lines;
    void debugLine(const std::string& text) override { lines.push_back(text); }
    void priorityLine(int, const std::string&, const std::string&) override {}
};

class StateLoad : public ::testing::Test {
protected:
    void SetUp() override {
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        eng::CredentialStore::shared().close();
        eng::setLogSink(&log);
    }
    void TearDown() override {
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        eng::CredentialStore::shared().close();
        eng::setLogSink(nullptr);
        eng::AutoreleasePool::current().drain();
    }
    DebugLines log;
};

TEST_F(StateLoad, FirstStartGivesTheStartingState) {
    gameData* d = gameData::getData();
    EXPECT_EQ(d->level, 1);
    EXPECT_EQ(d->games, 0);
    EXPECT_EQ(d->jackpotValue, 6000);
    EXPECT_EQ(d->score, 500);
    EXPECT_EQ(d->bonustime, 0);
    EXPECT_EQ(d->bet, 1);
    EXPECT_EQ(d->theme, 0);
    EXPECT_EQ(d->symbolTheme, 0);
    EXPECT_EQ(d->wheelspin, 0);
    EXPECT_EQ(d->levelprog, 0);
    EXPECT_EQ(d->themeIndex, 0);
    for (bool on : {d->bonus, d->ranknoti, d->giftnoti, d->shake, d->soundeffect, d->music, d->sound, d->speaksound})
        EXPECT_TRUE(on);
    EXPECT_EQ(d->musicvol, 1.0f);
    EXPECT_EQ(d->effectvol, 1.0f);
    for (const std::string* s : {&d->pid, &d->uid, &d->pwd, &d->pname, &d->devid, &d->name, &d->city, &d->country,
                                 &d->referralkey, &d->referraluid})
        EXPECT_EQ(*s, "");
    EXPECT_EQ(d->referralbonus, 0);
    EXPECT_EQ(d->bonustype, 1);
    EXPECT_EQ(d->perReferralBonus, 5);
    EXPECT_TRUE(d->inForeground);
    EXPECT_FALSE(d->appOpenAdEnabled);
    EXPECT_EQ(log.lines, std::vector<std::string>{"score:500"});
}

TEST_F(StateLoad, EmptyPurseIsRefilledButSmallBalancesStay) {
    struct Case {
        double stored;
        double loaded;
        const char* line;
    };
    for (const Case& c : {Case{0, 500, "score:500"}, Case{0.5, 0.5, "score:0"}, Case{-70, -70, "score:-70"},
                          Case{123456789, 123456789, "score:123456789"}}) {
        SCOPED_TRACE(c.stored);
        gameData::destroyForTests();
        log.lines.clear();
        eng::SettingsStore::shared().setDouble("score", c.stored);
        EXPECT_EQ(gameData::getData()->score, c.loaded);
        EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
    }
}

TEST_F(StateLoad, StoredValuesAreTakenAsStored) {
    eng::SettingsStore& s = eng::SettingsStore::shared();
    s.setInt("level", 7);
    s.setInt("games", 321);
    s.setInt("levelprog", 2499);
    s.setInt("bet", 9);  // no range check at load
    s.setDouble("bonustime", 1700000000);
    s.setBool("bonus", false);
    s.setBool("ranknoti", false);
    s.setBool("giftnoti", false);
    s.setBool("shake", false);
    s.setBool("speaksound", false);
    s.setInt("wheelspin", 4);
    s.setString("pid", "p-1");
    s.setString("uid", "u-1");
    s.setString("pname", "Ana");
    s.setString("devid", "dev-9");
    s.setString("name", "Ana B");
    s.setString("city", "Graz");
    s.setString("country", "AT");
    s.setString("referralkey", "rk");
    s.setString("referraluid", "ru");
    s.setInt("bonustype", 3);
    s.setInt("referralbonus", 11);
    s.setInt("perReferralBonus", 12);
    gameData* d = gameData::getData();
    EXPECT_EQ(d->level, 7);
    EXPECT_EQ(d->games, 321);
    EXPECT_EQ(d->levelprog, 2499);
    EXPECT_EQ(d->bet, 9);
    EXPECT_EQ(d->bonustime, 1700000000);
    EXPECT_FALSE(d->bonus || d->ranknoti || d->giftnoti || d->shake || d->speaksound);
    EXPECT_EQ(d->wheelspin, 4);
    EXPECT_EQ(d->pid + d->uid + d->pname + d->devid, "p-1u-1Anadev-9");
    EXPECT_EQ(d->name + d->city + d->country + d->referralkey + d->referraluid, "Ana BGrazATrkru");
    EXPECT_EQ(d->bonustype, 3);
    EXPECT_EQ(d->referralbonus, 11);
    EXPECT_EQ(d->perReferralBonus, 12);
}

TEST_F(StateLoad, SwitchesAndVolumesReachTheSoundPlayerAndAudioEngine) {
    // Each switch set apart from the others, so a crossed copy shows.
    struct Case {
        bool music, sound, effect;
    };
    for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        gameData::destroyForTests();
        eng::SettingsStore& s = eng::SettingsStore::shared();
        s.setBool("music", c.music);
        s.setBool("sound", c.sound);
        s.setBool("soundeffect", c.effect);
        gameSound::bMusic = gameSound::bSound = gameSound::bEffect = false;
        gameData* d = gameData::getData();
        EXPECT_EQ(d->music, c.music);
        EXPECT_EQ(d->sound, c.sound);
        EXPECT_EQ(d->soundeffect, c.effect);
        EXPECT_EQ(gameSound::bMusic, c.music);
        EXPECT_EQ(gameSound::bSound, c.sound);
        EXPECT_EQ(gameSound::bEffect, c.effect);
    }
    gameData::destroyForTests();
    eng::SettingsStore::shared().setFloat("musicvol", 0.25f);
    eng::SettingsStore::shared().setFloat("effectvol", 0.75f);
    gameData* d = gameData::getData();
    EXPECT_EQ(d->musicvol, 0.25f);
    EXPECT_EQ(d->effectvol, 0.75f);
    EXPECT_EQ(eng::AudioEngine::shared().backgroundMusicVolume(), 0.25f);
    EXPECT_EQ(eng::AudioEngine::shared().effectsVolume(), 0.75f);
    gameSound::bMusic = gameSound::bSound = gameSound::bEffect = true;
    eng::AudioEngine::shared().setBackgroundMusicVolume(1);
    eng::AudioEngine::shared().setEffectsVolume(1);
}

TEST_F(StateLoad, VisitsEveryFieldInDeclarationOrder) {
    eng::SettingsStore::shared().setInt("level", 4);
    eng::SettingsStore::shared().setString("city", "Linz");
    std::vector<std::string> names;
    std::vector<eng::SettingsStore::Value> values;
    gameData::getData()->visitFields([&](const char* name, const eng::SettingsStore::Value& v) {
        names.push_back(name);
        values.push_back(v);
    });
    const std::vector<std::string> expected = {
        "level",      "games",       "jackpotValue", "score",         "bonustime",     "bet",
        "theme",      "symbolTheme", "wheelspin",    "levelprog",     "themeIndex",    "bonus",
        "ranknoti",   "giftnoti",    "shake",        "soundeffect",   "music",         "sound",
        "speaksound", "musicvol",    "effectvol",    "pid",           "uid",           "pwd",
        "pname",      "devid",       "name",         "city",          "country",       "referralkey",
        "referraluid", "referralbonus", "bonustype", "perReferralBonus", "inForeground", "appOpenAdEnabled"};
    ASSERT_EQ(names, expected);
    EXPECT_EQ(values[0], eng::SettingsStore::Value(4));
    EXPECT_EQ(values[2], eng::SettingsStore::Value(6000));
    EXPECT_EQ(values[3], eng::SettingsStore::Value(500.0));
    EXPECT_EQ(values[11], eng::SettingsStore::Value(true));
    EXPECT_EQ(values[19], eng::SettingsStore::Value(1.0f));
    EXPECT_EQ(values[27], eng::SettingsStore::Value(std::string("Linz")));
    EXPECT_EQ(values[35], eng::SettingsStore::Value(false));
}

}  // namespace

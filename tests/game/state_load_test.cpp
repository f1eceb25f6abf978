// gameData loading: first-start defaults, the empty-purse rule, the copy of the sound switches
// and volumes into the sound player and the audio engine, and the field list the runner prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Seams.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"
#include "ui/gameSound.h"

namespace {

// Checks what gameData::getData builds from the shared SettingsStore: values for missing keys,
// stored values taken over, out-of-range numbers pulled back, and switches and volumes handed on
// to gameSound and AudioEngine. Tests that set something store it first and then trigger the load,
// since the record is built on the first getData call. The fixture's DebugLines sink gathers the
// log text, and tests use the number of lines to tell a plain load (one score line) from a load
// that corrected something (one further line per corrected value).
struct DebugLines : eng::LogSink {
    std::vector<std::string> lines;
    void debugLine(const std::string& text) override { lines.push_back(text); }
    void priorityLine(int, const std::string&, const std::string&) override {}
};

class StateLoad : public ::testing::Test {
protected:
    void SetUp() override { eng::setLogSink(&log); }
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
    // A load with nothing to correct logs just this one line; the range tests below count from
    // that baseline.
    EXPECT_EQ(log.lines, std::vector<std::string>{"score:500"});
}

TEST_F(StateLoad, EmptyPurseIsRefilledButSmallBalancesStay) {
    struct Case {
        double stored;
        double loaded;
        const char* line;
    };
    // Zero is refilled to 500, but 0.5 counts as money and stays. The log line shows it as score:0
    // because it prints no fraction, so the loaded value is compared separately.
    for (const Case& c : {Case{0, 500, "score:500"}, Case{0.5, 0.5, "score:0"},
                          Case{123456789, 123456789, "score:123456789"}}) {
        SCOPED_TRACE(c.stored);
        // Without this the next getData would hand back the record of the previous case and read
        // nothing from the store.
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
    s.setInt("bet", 4);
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
    EXPECT_EQ(d->bet, 4);
    EXPECT_EQ(d->bonustime, 1700000000);
    // The OR is false just when the five switches are false, so one that fell back to its default
    // of true fails the check.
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
        // These flags are static and outlive the record. Clearing them first means that a true
        // seen afterwards was put there by this load.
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
    // Two different values reveal a swap, and both are exact in binary, so they can be compared
    // with plain equality after passing through float.
    eng::SettingsStore::shared().setFloat("musicvol", 0.25f);
    eng::SettingsStore::shared().setFloat("effectvol", 0.75f);
    gameData* d = gameData::getData();
    EXPECT_EQ(d->musicvol, 0.25f);
    EXPECT_EQ(d->effectvol, 0.75f);
    EXPECT_EQ(eng::AudioEngine::shared().backgroundMusicVolume(), 0.25f);
    EXPECT_EQ(eng::AudioEngine::shared().effectsVolume(), 0.75f);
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
    // Stops the test on a mismatch, because the fixed indexes below would otherwise point at other
    // fields or past the end.
    ASSERT_EQ(names, expected);
    EXPECT_EQ(values[0], eng::SettingsStore::Value(4));
    EXPECT_EQ(values[2], eng::SettingsStore::Value(6000));
    // A Value compares equal when both the held type and the number match: score has to be a
    // double here, while jackpotValue is an int.
    EXPECT_EQ(values[3], eng::SettingsStore::Value(500.0));
    EXPECT_EQ(values[11], eng::SettingsStore::Value(true));
    EXPECT_EQ(values[19], eng::SettingsStore::Value(1.0f));
    EXPECT_EQ(values[27], eng::SettingsStore::Value(std::string("Linz")));
    EXPECT_EQ(values[35], eng::SettingsStore::Value(false));
}

}  // namespace

// Each stored number outside its sound range is brought to the nearest sound value, with a log
// line; no later arithmetic on it can overflow.
TEST_F(StateLoad, StoredNumbersOutOfRangeAreBroughtIntoRange) {
    // The clock is pinned because a stored bonustime later than now is pulled back to now, and the
    // expected values must be exact.
    const int64_t now = 1'700'000'000;
    eng::setWallClock([=] { return now; });  // clang takes a const integer as usable without a capture
    struct IntCase { const char* key; int stored; int loaded; };
    // Values on the limits, such as bet 1 and 5 or levelprog 2500, load without a correction. Just
    // outside them, bet 0 becomes 1 and levelprog -1 becomes 0.
    const IntCase ints[] = {
        {"bet", 107374183, 5}, {"bet", -1, 1}, {"bet", 0, 1}, {"bet", 5, 5}, {"bet", 1, 1},
        {"level", 2147483646, gameData::kMaxLevel}, {"level", 0, 1}, {"level", -3, 1}, {"level", 40, 40},
        {"levelprog", 2147483646, 2500}, {"levelprog", -1, 0}, {"levelprog", 2500, 2500},
        {"games", 2147483646, gameData::kMaxGames}, {"games", -9, 0}, {"games", 12, 12},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        log.lines.clear();
        eng::SettingsStore::shared().setInt(c.key, c.stored);
        gameData* d = gameData::getData();
        const int loaded = std::string(c.key) == "bet" ? d->bet
                           : std::string(c.key) == "level" ? d->level
                           : std::string(c.key) == "levelprog" ? d->levelprog : d->games;
        EXPECT_EQ(loaded, c.loaded);
        const std::string line = std::string("stored ") + c.key + " " + std::to_string(c.stored) +
                                 " out of range, using " + std::to_string(c.loaded);
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), line), c.stored != c.loaded ? 1 : 0);
        // Two lines are the correction plus the score line; a third would mean that another field
        // was corrected as well.
        EXPECT_EQ(log.lines.size(), c.stored != c.loaded ? 2u : 1u);
    }
    struct DoubleCase { const char* key; double stored; double loaded; };
    // A score of -2422, NaN or minus infinity ends at 500, the same as an empty purse, not at 0.
    // 9007199254740992 is 2 to the 53rd, the end of the range in which a double holds each whole
    // number exactly, and is accepted as it is.
    const DoubleCase doubles[] = {
        {"score", -2422, 500}, {"score", std::nan(""), 500}, {"score", INFINITY, gameData::kMaxScore},
        {"score", -INFINITY, 500}, {"score", 1e300, gameData::kMaxScore}, {"score", 9007199254740992.0, 9007199254740992.0},
        {"bonustime", 1e12, now}, {"bonustime", now + 1.0, now}, {"bonustime", -5, 0}, {"bonustime", std::nan(""), 0},
        {"bonustime", now - 100.0, now - 100.0},
    };
    for (const DoubleCase& c : doubles) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        log.lines.clear();
        eng::SettingsStore::shared().setDouble(c.key, c.stored);
        gameData* d = gameData::getData();
        EXPECT_EQ(std::string(c.key) == "score" ? d->score : d->bonustime, c.loaded);
        // NaN equals nothing, itself included, so a stored NaN counts as corrected here.
        const bool fixed = !(c.stored == c.loaded);
        EXPECT_EQ(log.lines.size(), fixed ? 2u : 1u);
        // The size is tested again because a failed EXPECT does not stop the test, and index 1 may
        // not exist.
        if (fixed && log.lines.size() == 2) {
            // With start 0, rfind can match just at the beginning, so this checks the prefix and
            // leaves the number formatting open. The correction comes after the score line, hence
            // index 1.
            EXPECT_EQ(log.lines[1].rfind(std::string("stored ") + c.key + " ", 0), 0u) << log.lines[1];
        }
    }
}

// NaN has no nearest value in the range and ends at full volume, as does 7.5. The three lines are
// two corrections and the score line.
TEST_F(StateLoad, StoredVolumesOutsideZeroToOneAreClamped) {
    eng::SettingsStore::shared().setFloat("musicvol", std::nanf(""));
    eng::SettingsStore::shared().setFloat("effectvol", 7.5f);
    gameData* d = gameData::getData();
    EXPECT_EQ(d->musicvol, 1.0f);
    EXPECT_EQ(d->effectvol, 1.0f);
    EXPECT_EQ(log.lines.size(), 3u);
}

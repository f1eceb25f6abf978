// Loading, saving and the singleton of the player's state. The account credential `pwd` lives in
// the credential store only; an older install's plain copy is moved there at load.
#include "state/gameData.h"

#include <rapidjson/document.h>

#include <cmath>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Text.h"
#include "engine/json/JsonReader.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Seams.h"
#include "engine/storage/CredentialStore.h"
#include "ui/gameSound.h"

const std::string gameData::packageID = "com.kq.dorvel";
const std::string gameData::gameName = "quenvar";
bool gameData::bAdSupported = true;
int gameData::DownloadMarket = 1;
gameData* gameData::mydata = nullptr;

namespace {
[[maybe_unused]] const bool kStateReset =
    eng::registerReset(eng::ResetStage::State, "game state", &gameData::destroyForTests) &&
    eng::restoreOnReset(eng::ResetStage::State, "ads supported", gameData::bAdSupported) &&
    eng::restoreOnReset(eng::ResetStage::State, "download market", gameData::DownloadMarket);
}  // namespace

namespace {

constexpr const char* kCredentialKey = "pwd";

std::string stringMember(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return {};
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) return {};
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The credential, from the credential store; a value an older install kept in the plain
// settings is moved over (and dropped from the plain file once it is safely stored).
std::string loadCredential(eng::SettingsStore& settings) {
    eng::CredentialStore& credentials = eng::CredentialStore::shared();
    if (!settings.has(kCredentialKey)) return credentials.get(kCredentialKey);
    std::string plain = settings.getString(kCredentialKey, "");
    if (credentials.has(kCredentialKey)) {
        settings.remove(kCredentialKey);  // the protected copy is the newer one
        return credentials.get(kCredentialKey);
    }
    if (plain.empty() || credentials.set(kCredentialKey, plain)) settings.remove(kCredentialKey);
    return plain;
}

void saveCredential(const std::string& pwd) {
    eng::CredentialStore& credentials = eng::CredentialStore::shared();
    if (credentials.get(kCredentialKey) == pwd) return;  // every set rewrites the file
    if (pwd.empty()) {
        credentials.remove(kCredentialKey);
    } else {
        credentials.set(kCredentialKey, pwd);
    }
}

}  // namespace

gameData* gameData::getData() {
    if (!mydata) {
        mydata = new gameData();  // this first reference is the singleton's, for good
        mydata->load();
        gameData* data = mydata;
        eng::NotificationCenter::shared().addObserver(data, "httpresponse",
                                                      [data](eng::Ref* payload) { data->appSettingsParse(payload); });
    }
    return mydata;
}

void gameData::load() {
    inForeground = true;
    appOpenAdEnabled = false;
    themeIndex = 0;
    jackpotValue = 6000;
    symbolTheme = 0;

    eng::SettingsStore& store = eng::SettingsStore::shared();
    level = store.getInt("level", 1);
    games = store.getInt("games", 0);
    score = store.getDouble("score", 500);
    levelprog = store.getInt("levelprog", 0);
    if (score == 0) score = 500;  // a broke player starts over with the starting balance
    eng::log("score:%.0f", score);
    bet = store.getInt("bet", 1);
    bonustime = store.getDouble("bonustime", 0);
    soundeffect = store.getBool("soundeffect", true);
    music = store.getBool("music", true);
    sound = store.getBool("sound", true);
    giftnoti = store.getBool("giftnoti", true);
    shake = store.getBool("shake", true);
    speaksound = store.getBool("speaksound", true);
    musicvol = store.getFloat("musicvol", 1.0f);
    effectvol = store.getFloat("effectvol", 1.0f);
    bonus = store.getBool("bonus", true);
    ranknoti = store.getBool("ranknoti", true);
    wheelspin = store.getInt("wheelspin", 0);
    pid = store.getString("pid", "");
    uid = store.getString("uid", "");
    pwd = loadCredential(store);
    pname = store.getString("pname", "");
    devid = store.getString("devid", "");
    name = store.getString("name", "");
    city = store.getString("city", "");
    country = store.getString("country", "");
    referralkey = store.getString("referralkey", "");
    referraluid = store.getString("referraluid", "");
    bonustype = store.getInt("bonustype", 1);
    referralbonus = store.getInt("referralbonus", 0);
    perReferralBonus = store.getInt("perReferralBonus", 5);
    checkLoadedNumbers();
    awards.load(store);
    creditedAtLaunch = settleAwards();

    gameSound::bMusic = music;
    gameSound::bSound = sound;
    gameSound::bEffect = soundeffect;
    eng::AudioEngine::shared().setBackgroundMusicVolume(musicvol);
    eng::AudioEngine::shared().setEffectsVolume(effectvol);
}

namespace {

int clampLogged(const char* key, int value, int low, int high) {
    const int fixed = value < low ? low : value > high ? high : value;
    if (fixed != value) eng::log("stored %s %d out of range, using %d", key, value, fixed);
    return fixed;
}

}  // namespace

// Stored numbers come from a file anyone can edit: each is checked before any arithmetic
// touches it (a bet of 107374183 would overflow the stake, a level of 2147483646 the next
// level-up, a bonus time of 1e12 the reminder's hours).
void gameData::checkLoadedNumbers() {
    bet = clampLogged("bet", bet, kMinBet, kMaxBet);
    level = clampLogged("level", level, 1, kMaxLevel);
    levelprog = clampLogged("levelprog", levelprog, 0, kLevelPoints);
    games = clampLogged("games", games, 0, kMaxGames);

    const double storedScore = score;
    if (std::isnan(score) || score < 0) {
        score = 500;  // as for an empty purse
    } else if (score > kMaxScore) {
        score = kMaxScore;
    }
    if (score != storedScore || std::isnan(storedScore)) {
        eng::log("stored score %g out of range, using %.0f", storedScore, score);
    }

    // A daily bonus is never taken in the future: a later time (or one that is no time at
    // all) would keep the bonus away for ages or run its countdown from nonsense.
    const double now = static_cast<double>(eng::wallClockSeconds());
    const double storedTime = bonustime;
    if (!std::isfinite(bonustime) || bonustime < 0) {
        bonustime = 0;  // as on a first run
    } else if (bonustime > now) {
        bonustime = now;
    }
    if (bonustime != storedTime || !std::isfinite(storedTime)) {
        eng::log("stored bonustime %.0f out of range, using %.0f", storedTime, bonustime);
    }

    for (auto [key, volume] : {std::pair<const char*, float*>{"musicvol", &musicvol}, {"effectvol", &effectvol}}) {
        const float stored = *volume;
        if (std::isnan(stored)) *volume = 1.0f;
        else if (stored < 0) *volume = 0.0f;
        else if (stored > 1) *volume = 1.0f;
        if (*volume != stored || std::isnan(stored)) eng::log("stored %s %g out of range, using %g", key, stored, *volume);
    }
}

// The sound switches, volumes and referral settings are written by the screens that change them.
void gameData::save() {
    eng::SettingsStore& store = eng::SettingsStore::shared();
    store.setInt("level", level);
    store.setInt("levelprog", levelprog);
    store.setInt("games", games);
    store.setDouble("score", score);
    store.setInt("bet", bet);
    store.setInt("wheelspin", wheelspin);
    store.setDouble("bonustime", bonustime);
    store.setBool("bonus", bonus);
    store.setBool("ranknoti", ranknoti);
    store.setBool("giftnoti", giftnoti);
    store.setBool("shake", shake);
    store.setBool("speaksound", speaksound);
    store.setString("pid", pid);
    store.setString("uid", uid);
    saveCredential(pwd);
    store.setString("devid", devid);
    store.setString("name", name);
    store.setString("city", city);
    store.setString("country", country);
    store.setString("pname", pname);
    store.setInt("referralbonus", referralbonus);
    awards.save(store);
}

double gameData::settleAwards() {
    if (!awards.spin && awards.owed <= 0) return 0;
    if (awards.spin) {
        const AwardLedger::SpinInFlight spin = *awards.spin;
        awards.spin.reset();
        awards.owe(spin.win);
        if (spin.award.awarded() && awards.freeSpins.size() < static_cast<size_t>(AwardLedger::kMaxQueuedAwards)) {
            awards.freeSpins.push_back(spin.award);
        }
        levelprog += spin.experience;
        if (levelprog >= kLevelPoints) {
            // The level-up the evaluation would have opened, with its award.
            if (level < kMaxLevel) ++level;
            levelprog = 0;
            awards.owe(kLevelUpAward);
        }
    }
    const double credited = awards.owed;
    score = std::fmin(score + credited, kMaxScore);
    awards.owed = 0;
    eng::log("credited %.0f coins won before the game ended", credited);
    save();
    return credited;
}

// The answers themselves are handled by the score and account clients; the state only reads
// the envelope and the answer's status.
void gameData::appSettingsParse(eng::Ref* payload) {
    auto* text = dynamic_cast<eng::Text*>(payload);
    if (!text) return;
    rapidjson::Document envelope;
    eng::readJson(text->str(), envelope);  // a refused text leaves a null document: no members
    const std::string command = stringMember(envelope, "command");
    const std::string data = stringMember(envelope, "data");
    rapidjson::Document answer;
    eng::readJson(data, answer);
    const std::string status = stringMember(answer, "status");
    (void)command;
    (void)status;
}

void gameData::visitFields(
    const std::function<void(const char* name, const eng::SettingsStore::Value& value)>& visit) const {
    using Value = eng::SettingsStore::Value;
    visit("level", Value(level));
    visit("games", Value(games));
    visit("jackpotValue", Value(jackpotValue));
    visit("score", Value(score));
    visit("bonustime", Value(bonustime));
    visit("bet", Value(bet));
    visit("theme", Value(theme));
    visit("symbolTheme", Value(symbolTheme));
    visit("wheelspin", Value(wheelspin));
    visit("levelprog", Value(levelprog));
    visit("themeIndex", Value(themeIndex));
    visit("bonus", Value(bonus));
    visit("ranknoti", Value(ranknoti));
    visit("giftnoti", Value(giftnoti));
    visit("shake", Value(shake));
    visit("soundeffect", Value(soundeffect));
    visit("music", Value(music));
    visit("sound", Value(sound));
    visit("speaksound", Value(speaksound));
    visit("musicvol", Value(musicvol));
    visit("effectvol", Value(effectvol));
    visit("pid", Value(pid));
    visit("uid", Value(uid));
    visit("pwd", Value(pwd));
    visit("pname", Value(pname));
    visit("devid", Value(devid));
    visit("name", Value(name));
    visit("city", Value(city));
    visit("country", Value(country));
    visit("referralkey", Value(referralkey));
    visit("referraluid", Value(referraluid));
    visit("referralbonus", Value(referralbonus));
    visit("bonustype", Value(bonustype));
    visit("perReferralBonus", Value(perReferralBonus));
    visit("inForeground", Value(inForeground));
    visit("appOpenAdEnabled", Value(appOpenAdEnabled));
}

void gameData::destroyForTests() {
    if (!mydata) return;
    eng::NotificationCenter::shared().removeAllObservers(mydata);
    mydata->release();
    mydata = nullptr;
}

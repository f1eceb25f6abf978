// The player's state: coin balance, level, bet, counters, switches, account and profile
// strings, loaded from and saved to the settings store; plus the game's fixed configuration.
// One record per process, created on first use by `gameData::getData`.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/storage/SettingsStore.h"
#include "state/AwardLedger.h"

class gameData : public eng::Ref {
public:
    // --- Fields, in declaration order (each keyed one under the key of its name) ---
    int level = 0;
    int games = 0;
    int jackpotValue = 0;
    double score = 0;
    double bonustime = 0;
    int bet = 0;
    int theme = 0;
    int symbolTheme = 0;
    int wheelspin = 0;
    int levelprog = 0;
    int themeIndex = 0;
    bool bonus = false;
    bool ranknoti = false;
    bool giftnoti = false;
    bool shake = false;
    bool soundeffect = false;
    bool music = false;
    bool sound = false;
    bool speaksound = false;
    float musicvol = 0;
    float effectvol = 0;
    std::string pid;
    std::string uid;
    std::string pwd;  // kept in the credential store, never in the plain settings
    std::string pname;
    std::string devid;
    std::string name;
    std::string city;
    std::string country;
    std::string referralkey;
    std::string referraluid;
    int referralbonus = 0;
    int bonustype = 0;
    int perReferralBonus = 0;
    bool inForeground = false;
    bool appOpenAdEnabled = false;

    // Won and not yet collected (kept in the store beside the fields above, not printed with
    // them). `creditedAtLaunch`: coins the last load credited because the app had ended
    // before the player collected them (the game screen says so once).
    AwardLedger awards;
    double creditedAtLaunch = 0;

    // --- Fixed configuration ---
    static const std::string packageID;  // "com.kq.dorvel"
    static const std::string gameName;   // "quenvar"
    static bool bAdSupported;            // true
    static int DownloadMarket;           // 1

    // --- Sound ranges: a stored value outside is brought to the nearest sound one at load ---
    static constexpr int kMinBet = 1;
    static constexpr int kMaxBet = 5;
    static constexpr int kLevelPoints = 2500;      // levelprog 0 to this
    static constexpr int kLevelUpAward = 10000;    // coins a full level bar pays
    static constexpr int kMaxLevel = 1000000;      // far beyond any play, far below overflow
    static constexpr int kMaxGames = 1000000000;   // spins are counted up to this, then held
    static constexpr double kMaxScore = 9007199254740992.0;  // 2^53: whole coins stay exact

    // The one record; created, loaded and registered for "httpresponse" on the first call.
    static gameData* getData();
    static gameData* mydata;

    void load();
    void save();
    // The "httpresponse" observer: reads the envelope and the answer's status; changes nothing.
    void appSettingsParse(eng::Ref* payload);

    // Every field in declaration order with its current value (the runner's `print state`).
    void visitFields(const std::function<void(const char* name, const eng::SettingsStore::Value& value)>& visit) const;

    // Drops the record (tests and the runner between runs; the game itself never does).
    static void destroyForTests();

    // Pays out what an ended game left pending: the spin whose reels were turning is
    // evaluated into the state (its win, its experience and a level-up it brings, its free
    // spins), then every owed coin is credited. Free spins stay queued to be played. Saves
    // when anything changed; returns the coins credited.
    double settleAwards();

    // Counts one spin (held at kMaxGames).
    void countSpin() {
        if (games < kMaxGames) ++games;
    }

private:
    gameData() = default;
    // Brings every loaded number into its sound range, with a log line for each one changed.
    void checkLoadedNumbers();
};

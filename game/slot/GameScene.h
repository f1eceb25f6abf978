// The slot machine screen: five reels, the top bar (leave, coins, leaderboard, rank, level,
// info, settings), the bottom panel (bet, total bet, win, max bet, spin), the twenty line
// pictures, and the popups it opens over itself.
//
// Sections of GameScene.cpp:
//   1. creation and layout            5. bet, level progress, daily bonus, rank
//   2. symbols and strips             6. free spins and auto spin
//   3. spin cycle                     7. controls, touches, keys, notifications, sharing
//   4. win evaluation                 8. win-line and picture animations, popup openers
//
// The rules themselves (pay table, line and scatter evaluation, free-spin multipliers) live
// in slotmath; this class keeps their side effects: labels, sounds, speech, store writes,
// highlights and popups.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/runtime/PictureSet.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "slotmath/SlotMath.h"
#include "ui/GraphicsBase.h"

namespace eng { class Scene; }
class ExitLayer;
class LeaderboardScene;
class gameData;
class wheelLayer;

class GameScene : public GraphicsBase {
public:
    // --- Creation ---------------------------------------------------------------------
    static eng::Scene* scene();  // a new scene holding one new game screen
    static GameScene* create();  // auto-released, or null
    // The pictures of `shownPictures`, held while the screen lives: symbols and their animation
    // frames, both spinning backgrounds' first frames, the spin button's states and every
    // popup's pictures.
    static std::vector<std::string> picturesShown();
    bool init() override;
    const char* screenName() const override { return "GameScene"; }
    ~GameScene() override;

    static bool bFirst;                        // the welcome is spoken once per process
    static LeaderboardScene* leaderboardObj;   // shared background score client, kept until a process reset
    // 20 lines x 5 reels of row codes, line by line (the rules' own table).
    static const std::array<int, 100>& arrIndex;

    // --- Constants --------------------------------------------------------------------
    static constexpr int kLineCount = 20;
    static constexpr int kReelCount = 5;
    static constexpr int kLevelPoints = 2500;
    static constexpr int kLevelUpAward = 10000;
    static constexpr int kDailyBonus = 5000;
    static constexpr int kBonusPeriod = 86400;

    // --- State (Parts of the screen's cycle) -------------------------------------------
    gameData* gameState = nullptr;   // the process-wide game state
    eng::Array* symbols = nullptr;   // owned: 12 shapeItem, id order
    int wildSymbol = slotmath::kWildSymbol;
    int scatterSymbol = slotmath::kScatterSymbol;
    slotmath::Strips strips{};       // the five reels' strips as symbol ids (evaluation reads these)
    // Every stop combination of `strips` evaluated ahead (built with the reels): a spin's win,
    // Big Win and scatters are one lookup; the line detail is read only when a line pays.
    std::unique_ptr<slotmath::SpinTable> spinTable;
    // Every picture the screen and its popups can show, loaded when the screen is built.
    eng::PictureSet shownPictures;
    eng::Array* reels = nullptr;     // owned: 5 wheelLayer, left to right
    eng::Array* betLines = nullptr;  // owned: 20 BetLine
    eng::Array* freeSpinQueue = nullptr;  // owned: FreeSpinsCount awards, oldest first
    slotmath::FreeSpinQueue freeSpinPlan; // the same awards as the rules see them

    bool isSpinning = false;
    bool freeSpinMode = false;
    int spinCounter = 1;
    int lineCount = kLineCount;
    int autoSpinsLeft = 0;
    int freeSpinsLeft = 0;
    int multiplier = 1;
    int currentLine = -1;
    bool lineAnimationOn = false;
    std::vector<int> winPositions;   // one flag per reel for the line being evaluated
    bool bigWin = false;
    bool gamblePending = false;
    int bonusSecondsLeft = 0;
    int bestRank = -1;
    double spinPressTime = 0;        // whole seconds when a touch began on the spin button
    int spinButtonFrame = 0;         // idle animation frame, 0 to 49
    int backgroundFrame = 0;         // spinning background frame, 0 to 16
    int lastWin = 0;                 // c of the last evaluation

    // What the spin under way pays, decided as it starts: the reels' stops are drawn then,
    // and the spin keeps the bet of its stake and the multiplier of its own free spin
    // (1 when paid for), whatever is pressed while the reels turn.
    struct SpinOutcome {
        bool active = false;
        slotmath::SpinResult result;
        int bet = 1;
        int multiplier = 1;
        int win = 0;            // c: the line pays times bet and multiplier
        bool awarded = false;   // free spins won (the bonus switch was on)
    };
    SpinOutcome spinInFlight;

    // --- Nodes (children; not owned here) ---------------------------------------------
    eng::Sprite* backgroundSprite = nullptr;
    eng::Sprite* spinButton = nullptr;
    eng::Sprite* spinButtonBack = nullptr;
    eng::Sprite* winBack = nullptr;
    eng::Sprite* totalBetBack = nullptr;
    eng::Sprite* freeSpinText = nullptr;
    eng::Sprite* multiplierText = nullptr;
    eng::Sprite* experienceFrame = nullptr;
    eng::ProgressBar* experienceBar = nullptr;
    eng::ImageButton* minusButton = nullptr;
    eng::ImageButton* plusButton = nullptr;
    eng::ImageButton* maxBetButton = nullptr;
    eng::ImageButton* gambleButton = nullptr;
    eng::BitmapLabel* coinLabel = nullptr;
    eng::BitmapLabel* rankLabel = nullptr;
    eng::BitmapLabel* levelLabel = nullptr;
    eng::BitmapLabel* percentLabel = nullptr;
    eng::BitmapLabel* totalBetLabel = nullptr;
    eng::BitmapLabel* winLabel = nullptr;
    eng::BitmapLabel* autoSpinLabel = nullptr;
    eng::BitmapLabel* freeSpinCountLabel = nullptr;
    eng::BitmapLabel* multiplierLabel = nullptr;
    ExitLayer* dropMenu = nullptr;      // the drop menu while open
    ExitLayer* autoplayMenu = nullptr;  // the autoplay menu while open

    // --- Symbols and strips -------------------------------------------------------------
    void getItemList(int theme);
    void fetchAnimationIMages();
    eng::Array* getSuffledItems();  // auto-released list of the 12 shared symbols, shuffled
    // The strip ids of a shuffled list (for `strips`).
    static slotmath::Strip stripIds(eng::Array* items);
    // Picture names of symbol `id` (0 to 11) of a theme: on the reel, its second picture, and
    // the frames of its win animation (the last symbol's are only kept loaded).
    static std::string symbolPicture(int theme, int id);
    static std::string symbolAltPicture(int theme, int id);
    static std::vector<std::string> symbolFrames(int theme, int id);

    // --- Spin cycle ---------------------------------------------------------------------
    void button_spin(eng::Ref* sender);
    // Starts a spin; false when a paid spin was refused for want of coins.
    bool spinReels();
    void spinDoneCallback(eng::Ref* payload);
    void stopSpinSound(float dt);
    void FindWin();

    // --- Win evaluation -----------------------------------------------------------------
    int getIndex(int line, int reel);
    int determineLineWin(int s1, int s2, int s3, int s4, int s5);
    void determinWin();
    // Experience points an evaluation grants for a win of c coins.
    static double experienceFor(int win);

    // --- Bet, level, daily bonus, rank ---------------------------------------------------
    void button_minus(eng::Ref* sender);
    void button_plus(eng::Ref* sender);
    void button_maxbet(eng::Ref* sender);
    void updateProgress();
    void claimBonus(bool startTimer);
    void bonusTimer(float dt);
    void scoreupdateCallback(eng::Ref* sender);
    void rankUpdate1(eng::Ref* payload);
    void rankUpdate(eng::Ref* payload);  // the score service's "rankupdate" answers

    // --- Free spins and auto spin ---------------------------------------------------------
    void startFreeSpins();
    void startFreeSpin(float dt);
    void showFreeSpins(bool on);
    void autoSpin(int count);
    void startAutoSpin(float dt);

    // --- Controls ---------------------------------------------------------------------
    void button_back(eng::Ref* sender);
    void leaderboard(eng::Ref* sender);
    void button_info(eng::Ref* sender);
    void button_settings(eng::Ref* sender);
    void button_gamble(eng::Ref* sender);
    void spinCallback(eng::Ref* payload);
    void AINotification(eng::Ref* payload);
    void shareAchievementCallback(eng::Ref* sender);
    // Captures the screen into `path`, with its caption, and offers the file; the coins on show
    // stand at their credited sums in it.
    void sharePicture(const std::string& path);
    // The caption written into the shared picture: a title line and a line of detail.
    std::string shareCaption() const;
    void afterCaptured(bool succeeded, const std::string& path);
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onKeyReleased(eng::KeyCode key) override;
    // A screen pushed over this one (the leaderboard, the info pages) stops its timers and
    // actions, popups and reels included; they go on where they stood when it is popped.
    void onEnter() override;
    void onExit() override;
    // A touch (engine coordinates) lies on the spin button picture.
    bool isOnSpinButton(eng::Vec2 location) const;

    // --- Animations ---------------------------------------------------------------------
    void animateBetLine(float dt);
    void Changesprite(float dt);

    wheelLayer* reel(int i) const;
    // The stake of one paid spin.
    int stake() const;

protected:
    GameScene() = default;

private:
    void buildLayout();
    // Puts the panels above and below the reels under one node kept as a picture.
    void gatherPanels();
    void buildReels();
    void buildBetLines();
    void endAutoSpin();                // the auto-spin-over step
    void resumeSavedAwards();          // free spins and coins the last game left pending
    void syncFreeSpinRecords();        // mirrors freeSpinPlan into freeSpinQueue
    void writeSpinCounters();          // "levelprog", "games", "score" to the store
    // The outcome of reels showing `stops`, staked at `bet` with `spinMultiplier`.
    SpinOutcome outcomeFor(const slotmath::Stops& stops, int bet, int spinMultiplier) const;
    void showCoins();
    // Popups: one place per kind, so the screen's rules for opening them stay together.
    void presentPopup(ExitLayer* popup);
    void openAwardPopup(int type, int coins, int freeSpins, int popupMultiplier);
    void openGamble();
    void openAutoplayMenu();
    void toggleDropMenu();
    void openInfoScene();
    // Keeps `popupOpen` raised while any popup this screen opened is still shown (a Big Win
    // and a free-spin award open two; closing the first lowers the flag).
    void guardPopupFlag(float dt);

    std::vector<eng::RefPtr<GraphicsBase>> shownPopups_;
};

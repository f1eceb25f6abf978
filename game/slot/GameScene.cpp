// The slot machine screen: layout, the spin cycle, win evaluation and its follow-up, bet,
// level and daily bonus, free spins and auto spin, controls and animations.
//
// Sections:
//   1. creation and layout            5. bet, level progress, daily bonus, rank
//   2. symbols and strips             6. free spins and auto spin
//   3. spin cycle                     7. controls, touches, keys, notifications, sharing
//   4. win evaluation                 8. win-line and picture animations, popup openers
#include "slot/GameScene.h"
#include "app/DesignSize.h"
#include "slot/WinShow.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdarg>
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Text.h"
#include "engine/json/JsonReader.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/ScreenCapture.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "online/LeaderboardScene.h"
#include "popups/ExitLayer.h"
#include "popups/Infoscene.h"
#include "slot/BetLine.h"
#include "slot/FreeSpinsCount.h"
#include "slot/shapeItem.h"
#include "slot/wheelLayer.h"
#include "slot/winCount.h"
#include "state/gameData.h"
#include "ui/gameSound.h"


bool GameScene::bFirst = true;
LeaderboardScene* GameScene::leaderboardObj = nullptr;

namespace {
[[maybe_unused]] const bool kGameScreenReset =
    eng::restoreOnReset(eng::ResetStage::State, "welcome spoken", GameScene::bFirst) &&
    eng::registerReset(eng::ResetStage::Screens, "game screen's score client", [] {
        if (GameScene::leaderboardObj != nullptr) GameScene::leaderboardObj->release();
        GameScene::leaderboardObj = nullptr;
    });
}  // namespace
const std::array<int, 100>& GameScene::arrIndex = slotmath::kLineTable;

namespace {

constexpr float kW = kDesignWidth;
constexpr float kH = kDesignHeight;

constexpr const char* kLineAnimationKey = "animateBetLine";
constexpr const char* kPictureAnimationKey = "Changesprite";
constexpr const char* kBonusTimerKey = "bonusTimer";
constexpr const char* kAutoSpinKey = "startAutoSpin";
constexpr const char* kFreeSpinKey = "startFreeSpin";
constexpr const char* kSpinSoundKey = "stopSpinSound";
constexpr const char* kPopupGuardKey = "guardPopupFlag";
// The plate under the messages that float up over the reels (a bonus credited, coins missing):
// white words alone would cross the symbols unreadably.
constexpr const char* kMessagePlate = "message_plate.png";
const eng::Size kMessagePlatePadding(24, 12);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

// Bitmap-label size for a factor of the text unit.
int labelSize(double factor) { return static_cast<int>(GraphicsBase::textUnit() * factor); }

double now() { return static_cast<double>(eng::wallClockSeconds()); }

void speak(const char* text) { javaInvoke::SpeakOut(text); }

eng::SettingsStore& store() { return eng::SettingsStore::shared(); }

void moveX(eng::Node* node, float dx) {
    if (node != nullptr) node->setPosition(node->position().x + dx, node->position().y);
}

void setShown(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}

// Stops (or lets go on) the timers and actions of a node and everything under it.
void setTreePaused(eng::Node* node, bool paused) {
    eng::Director& director = eng::Director::shared();
    if (paused) {
        director.scheduler().pauseTarget(node);
        director.actionManager().pauseTarget(node);
    } else {
        director.scheduler().resumeTarget(node);
        director.actionManager().resumeTarget(node);
    }
    for (eng::Node* child : node->children()) setTreePaused(child, paused);
}

}  // namespace

// ===================================================================================== 1

eng::Scene* GameScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameScene* layer = GameScene::create()) scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() {
    unscheduleAllCallbacks();
    if (dropMenu != nullptr) dropMenu->release();
    for (eng::Array* list : {symbols, reels, betLines, freeSpinQueue}) {
        if (list != nullptr) list->release();
    }
}

bool GameScene::init() {
    if (!initBase(kW, kH)) return false;
    setKeyboardEnabled(true);
    setTouchEnabled(true);
    eng::AudioEngine::shared().setEffectsVolume(1.0f);
    eng::AudioEngine::shared().setBackgroundMusicVolume(1.0f);

    gameState = gameData::getData();
    gameState->theme = 1;
    for (eng::Array** list : {&symbols, &reels, &betLines, &freeSpinQueue}) {
        *list = eng::Array::create();
        (*list)->retain();
    }

    // Scheduled before every timer that may start a spin, so it runs first in each frame.
    schedule([this](float dt) { guardPopupFlag(dt); }, kPopupGuardKey);

    buildLayout();
    gatherPanels();
    getItemList(1);
    buildReels();
    buildBetLines();
    // Decoded now, side by side, so that no frame of a spin, a popup or the gamble waits for one.
    shownPictures.load(picturesShown());
    // The win presentation draws over everything built so far and under the popups to come.
    addChild(WinShow::create(this), static_cast<int>(childCount()));

    observe(this, "airesponse", [this](eng::Ref* p) { AINotification(p); });
    observe(this, "spindone", [this](eng::Ref* p) { spinDoneCallback(p); });
    observe(this, "shakedevice", [this](eng::Ref* p) { spinCallback(p); });
    observe(this, "updatescore1", [this](eng::Ref* p) { scoreupdateCallback(p); });
    observe(this, "updatecoins", [this](eng::Ref* p) { scoreupdateCallback(p); });
    observe(this, "rankupdate1", [this](eng::Ref* p) { rankUpdate1(p); });
    observe(this, "rankupdate", [this](eng::Ref* p) { rankUpdate(p); });
    // A restore changes the balance under the leaderboard: the coin label follows at once.
    observe(this, "updateinventory", [this](eng::Ref* p) { scoreupdateCallback(p); });

    if (leaderboardObj == nullptr) {
        LeaderboardScene::UIType = -1;
        if (LeaderboardScene* client = LeaderboardScene::create()) {
            client->retain();  // kept for the life of the process
            leaderboardObj = client;
            client->quietMode = true;
            if (!gameState->devid.empty()) {
                client->getMyLeaderboardRank();
            } else {
                LeaderboardScene::UIType = 3;
                client->getUniqueKey();
            }
        }
    }

    lineAnimationOn = false;
    schedule([this](float dt) { animateBetLine(dt); }, 0.65f, kLineAnimationKey);
    schedule([this](float dt) { Changesprite(dt); }, 0.07f, kPictureAnimationKey);

    if (bFirst) {
        speak(eng::random32() % 5 > 2 ? "Welcome to Quenvar" : "Welcome Back");
        bFirst = false;
    }
    if (gameData::bAdSupported) {
        javaInvoke::showAppRating("Quenvar", gameData::packageID.c_str(), gameData::DownloadMarket);
    }
    setTouchEnabled(true);
    claimBonus(true);
    resumeSavedAwards();
    return true;
}

void GameScene::resumeSavedAwards() {
    if (gameState->creditedAtLaunch > 0) {
        const std::string message = format("%.0f Coins Credited", gameState->creditedAtLaunch);
        showMessageBubble(kW / 2, kH / 2 + 80, message.c_str(), labelSize(0.8), 100)
            ->setBacking(kMessagePlate, kMessagePlatePadding);
        gameState->creditedAtLaunch = 0;
    }
    // Free spins left when the game last ended are played again from the start of this one.
    if (gameState->awards.freeSpins.empty()) return;
    freeSpinPlan.clear();
    for (const slotmath::ScatterAward& award : gameState->awards.freeSpins) freeSpinPlan.add(award);
    freeSpinsLeft = freeSpinPlan.spinsLeft();
    syncFreeSpinRecords();
    startFreeSpins();
}

void GameScene::buildLayout() {
    const float W = kW;
    const float H = kH;
    backgroundSprite = addGraphics(0, 0, "main_back1.jpg");
    addGraphics(0, 0, "upper_back.png");
    addGraphics(0, H - 137, "bottom_back.png");
    addButton(10, 3, "lobby_button_01.png", "lobby_button_02.png", "lobby_button_03.png",
              [this](eng::Ref* s) { button_back(s); });
    addGraphics(190, 14, "coins_back.png")->setScaleX(1.1f);
    addGraphics(165, 4, "coins_icon.png");
    coinLabel = addBMLabel(344, 37, format("%.0f", gameState->score).c_str(), labelSize(0.75));
    addButton(static_cast<float>((static_cast<int>(W) - 357) / 2 - 25), 9, "buy_coins_011.png", "buy_coins_011.png",
              "buy_coins_011.png", [this](eng::Ref* s) { leaderboard(s); });
    rankLabel = addBMLabel(W / 2 - 30, 55, "- MY RANK -", labelSize(0.55));
    experienceFrame = addGraphics(W / 2 + 188, 15, "experience_bar.png");
    addGraphics(W / 2 + 150, 6, "experience_star.png");
    experienceBar = eng::ProgressBar::create(eng::Sprite::create("experience_bar2.png"));
    experienceBar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    experienceBar->setPosition(222, 23);
    experienceFrame->addChild(experienceBar, 2000);
    const double progress = std::min(gameState->levelprog / static_cast<double>(kLevelPoints) * 100.0, 100.0);
    experienceBar->runAction(eng::ProgressTo::create(1.0f, static_cast<float>(progress)));
    levelLabel = addBMLabel(W / 2 + 243, 37, format("%d", gameState->level).c_str(), labelSize(0.75));
    percentLabel = addBMLabel(W / 2 + 366, 37, format("%0.1f%s", progress, "%").c_str(), labelSize(0.75));
    addButton(W - 145, 8, "info_button_01.png", "info_button_02.png", "info_button_04.png",
              [this](eng::Ref* s) { button_info(s); });
    addButton(W - 75, 8, "settings_button_01.png", "settings_button_02.png", "settings_button_04.png",
              [this](eng::Ref* s) { button_settings(s); });
    minusButton = addButton(10, H - 118, "minus_button_01.png", "minus_button_02.png", "minus_button_04.png",
                            [this](eng::Ref* s) { button_minus(s); });
    totalBetBack = addGraphics(110, H - 118, "total_bet_back_01.png");
    totalBetLabel = addBMLabel(258, H - 46, format("%d", lineCount * gameState->bet).c_str(), labelSize(0.85));
    plusButton = addButton(420, H - 118, "plus_button_01.png", "plus_button_02.png", "plus_button_04.png",
                           [this](eng::Ref* s) { button_plus(s); });
    winBack = addGraphics(520, H - 118, "win_back_01.png");
    winLabel = addBMLabel(715, H - 46, format("%0.0f", 0.0).c_str(), labelSize(0.85));
    maxBetButton = addButton(925, H - 118, "max_bet_01.png", "max_bet_02.png", "max_bet_04.png",
                             [this](eng::Ref* s) { button_maxbet(s); });
    spinButtonBack = addGraphics(1073, H - 136, "spin_button_back.png");
    spinButton = addGraphics(1083, H - 127, "spin_button_01.png");
    spinButton->setScale(1.1f);
    autoSpinLabel = addBMLabel(1239, H - 41, "10", labelSize(0.85));
    autoSpinLabel->setVisible(false);
    gambleButton = addButton(W / 2 - 243, H - 219, "gamble/gamble_button/gamble_button_normal.png",
                             "gamble/gamble_button/gamble_button_clicked.png",
                             "gamble/gamble_button/gamble_button_disabled.png",
                             [this](eng::Ref* s) { button_gamble(s); });
    gambleButton->setVisible(false);
    freeSpinText = addGraphics(W - 195, H - 125, "freespins_text.png");
    freeSpinText->setScale(1.0f);
    freeSpinText->setVisible(false);
    freeSpinCountLabel = addBMLabel(W - 245, H - 64, "10", labelSize(1.3));
    freeSpinCountLabel->setVisible(false);
    multiplierText = addGraphics(130, H - 120, "multiplier_text.png");
    multiplierText->setScale(1.0f);
    multiplierText->setVisible(false);
    multiplierLabel = addBMLabel(60, H - 73, "X5", labelSize(1.3));
    multiplierLabel->setVisible(false);
}

// The top bar and the bottom panel with what sits on them, up to the spin button's back, draw
// the same for whole spins (their labels change when a spin starts or pays), while the animated
// background under them changes every few frames. Kept as one picture, they are then copied,
// not drawn piece by piece. The spin button, which animates between spins, and what is drawn
// above it stay out. Those left get their places again and the counter follows them, so that
// what comes later (the reels, the lines, the popups placed above all children) draws above.
void GameScene::gatherPanels() {
    const std::vector<eng::Node*> shown = children();
    const auto from = std::find(shown.begin(), shown.end(), backgroundSprite);
    const auto to = std::find(shown.begin(), shown.end(), spinButtonBack);
    if (from == shown.end() || to == shown.end() || to <= from) return;
    eng::Node* panels = eng::Node::create();
    panels->setName("panels");
    panels->setCachedAsPicture(true);
    addChild(panels, (*from)->zOrder());
    int z = 0;
    for (auto it = from + 1; it <= to; ++it) {
        eng::RefPtr<eng::Node> held(*it);
        removeChild(*it, false);
        panels->addChild(*it, z++);
    }
    const std::vector<eng::Node*> left = children();
    for (size_t i = 0; i < left.size(); ++i) left[i]->setZOrder(static_cast<int>(i));
    zCounter = static_cast<int>(left.size());
}

void GameScene::buildReels() {
    for (int i = 0; i < kReelCount; ++i) {
        wheelLayer* view = wheelLayer::create();
        if (view == nullptr) continue;
        eng::Array* items = getSuffledItems();
        strips[static_cast<size_t>(i)] = stripIds(items);
        view->setStrip(items);
        view->cardScreenLayer(575, 200, 191);
        view->setPosition(0.5f * (kW - 1000 - 16) - 100 + 204.0f * static_cast<float>(i), kH - 92 - 575);
        view->spinDuration = 1.4f;
        addPlaced(view, nullptr);
        reels->add(view);
    }
    spinTable = std::make_unique<slotmath::SpinTable>(strips);
}

void GameScene::buildBetLines() {
    for (int n = 1; n <= kLineCount; ++n) {
        eng::Sprite* picture = addGraphics(kW / 2 - 505, kH / 2 - 318, format("Lines/Line%d.png", n).c_str());
        picture->setVisible(false);
        BetLine* line = BetLine::create(picture);
        line->enabled = true;
        betLines->add(line);
    }
}

wheelLayer* GameScene::reel(int i) const {
    if (reels == nullptr || i < 0 || static_cast<size_t>(i) >= reels->count()) return nullptr;
    return reels->at<wheelLayer>(static_cast<size_t>(i));
}

int GameScene::stake() const { return lineCount * gameState->bet; }

void GameScene::showCoins() { coinLabel->setString(format("%.0f", gameState->score)); }

void GameScene::writeSpinCounters() {
    store().setInt("levelprog", gameState->levelprog);
    store().setInt("games", gameState->games);
    store().setDouble("score", gameState->score);
}

// ===================================================================================== 2

std::string GameScene::symbolPicture(int theme, int id) {
    return format("symbols/theme%d/item%d%d.png", theme, theme, id + 1);
}

std::string GameScene::symbolAltPicture(int theme, int id) {
    return format("symbols/theme%d/item%d%d_1.png", theme, theme, id + 1);
}

std::vector<std::string> GameScene::symbolFrames(int theme, int id) {
    const int n = id + 1;
    std::vector<std::string> frames;
    for (int frame = 1; frame <= (id < 11 ? 44 : 33); ++frame)
        frames.push_back(format("symbols/theme%d/%d/symbl_%d%d.png", theme, n, n, frame));
    return frames;
}

void GameScene::getItemList(int theme) {
    eng::TextureCache& cache = eng::TextureCache::shared();
    for (int id = 0; id < slotmath::kSymbolCount; ++id) {
        shapeItem* item = shapeItem::create(id, symbolPicture(theme, id), symbolAltPicture(theme, id));
        symbols->add(item);
        cache.addImage(item->imageName);
        cache.addImage(item->altImageName);
    }
    for (int id = 0; id < slotmath::kSymbolCount; ++id) {
        auto* item = symbols->at<shapeItem>(static_cast<size_t>(id));
        for (const slotmath::PayEntry& entry : slotmath::payEntries(id)) {
            item->winCounts->add(winCount::create(entry.count, entry.pay));
        }
    }
    wildSymbol = slotmath::kWildSymbol;
    scatterSymbol = slotmath::kScatterSymbol;
    if (theme == 1) fetchAnimationIMages();
}

void GameScene::fetchAnimationIMages() {
    gameState->symbolTheme = 1;
    const int theme = gameState->symbolTheme;
    for (size_t i = 0; i < symbols->count(); ++i) {
        auto* item = symbols->at<shapeItem>(i);
        if (item->symbolId < 11) {
            item->animationFrames = symbolFrames(theme, item->symbolId);
        } else {
            for (const std::string& frame : symbolFrames(theme, item->symbolId)) eng::TextureCache::shared().addImage(frame);
        }
    }
}

std::vector<std::string> GameScene::picturesShown() {
    std::vector<std::string> names = {"selectrect.png", "spin_button_01.png", "spin_button_03.png",
                                      "spin_button_stop_02.png", "main_back1.jpg", "free_games_back1.jpg"};
    // The symbols of the one theme the slot machine shows.
    for (int id = 0; id < slotmath::kSymbolCount; ++id) {
        names.push_back(symbolPicture(1, id));
        names.push_back(symbolAltPicture(1, id));
        const std::vector<std::string> frames = symbolFrames(1, id);
        names.insert(names.end(), frames.begin(), frames.end());
    }
    for (int frame = 0; frame <= 49; ++frame)
        names.push_back(format(frame < 10 ? "spin_button_animation/spin_button_animation_0000%d.png"
                                          : "spin_button_animation/spin_button_animation_000%d.png",
                               frame));
    // Every frame of both spinning backgrounds. Full-screen pictures: loaded as the first spin
    // shows them, each upload (a fresh 4.5 MB texture, its pages touched for the first time)
    // took 5 to 12 ms of a frame. Decoded during the splash screen, they are only uploaded
    // when the screen is built.
    for (int frame = 0; frame <= 16; ++frame) {
        names.push_back(format(frame < 10 ? "main/back_0000%d.jpg" : "main/back_000%d.jpg", frame));
        names.push_back(format(frame < 10 ? "free_games/back_free_game_0000%d.jpg" : "free_games/back_free_game_000%d.jpg",
                               frame));
    }
    const std::vector<std::string> popups = ExitLayer::picturesShown();
    names.insert(names.end(), popups.begin(), popups.end());
    return names;
}

eng::Array* GameScene::getSuffledItems() {
    const slotmath::Strip order = slotmath::shuffledStrip([] { return eng::random32(); });
    eng::Array* list = eng::Array::create();
    for (int id : order) {
        if (static_cast<size_t>(id) < symbols->count()) list->add(symbols->at(static_cast<size_t>(id)));
    }
    return list;
}

slotmath::Strip GameScene::stripIds(eng::Array* items) {
    slotmath::Strip ids{};
    for (size_t i = 0; items != nullptr && i < items->count() && i < ids.size(); ++i) {
        ids[i] = items->at<shapeItem>(i)->symbolId;
    }
    return ids;
}

// ===================================================================================== 3

void GameScene::button_spin(eng::Ref* /*sender*/) {
    if (autoSpinsLeft >= 1) {
        // STOP, also while the reels turn or free spins play: the spin under way finishes and
        // no paid auto spin follows. A pending auto-spin step finds nothing left and ends
        // auto spin.
        spinButton->setPicture("spin_button_03.png");
        autoSpinsLeft = 0;
        autoSpinLabel->setString("0");
        autoSpinLabel->setVisible(false);
        autoplayMenu = nullptr;
        spinPressTime = 0;
        speak("Auto Spin canceled");
        return;
    }
    if (isSpinning || freeSpinMode) return;
    spinReels();
}

bool GameScene::spinReels() {
    const bool paid = slotmath::spinIsPaid(freeSpinsLeft);
    // A paid spin needs the whole stake: the balance never goes below zero through a spin.
    if (paid && gameState->score < stake()) {
        showMessageBubble(kW / 2, kH / 2, "Not enough coins", labelSize(0.8), 100)
            ->setBacking(kMessagePlate, kMessagePlatePadding);
        return false;
    }

    lineAnimationOn = false;
    isSpinning = true;
    speak("");
    if (gameSound::bMusic && gameSound::bSound) {
        eng::AudioEngine::shared().playBackgroundMusic(format("%s%s", gameSound::pref.c_str(), "spin.mp3"), false);
    }
    gambleButton->setVisible(false);
    currentLine = -1;
    ++spinCounter;
    gameState->countSpin();

    const int spinBet = gameState->bet;
    int spinMultiplier = 1;
    if (paid) {
        gameState->score -= stake();
        multiplier = 1;
        showCoins();
    } else {
        const slotmath::SpentFreeSpin spent = freeSpinPlan.spend();
        spinMultiplier = spent.multiplier;
        freeSpinsLeft = freeSpinPlan.spinsLeft();
        syncFreeSpinRecords();
        if (spent.last) {
            gameSound::playEffect("notify");
            multiplier = 1;
            freeSpinMode = false;
            showFreeSpins(false);
            speak("Free Spins Over");
        } else {
            multiplier = spent.multiplier;
            freeSpinCountLabel->setString(format("%d", spent.labelSpins));
            multiplierLabel->setString(format("X%d", multiplier));
            showFreeSpins(true);
        }
    }

    gameState->levelprog = static_cast<int>(gameState->levelprog + 2.5);
    writeSpinCounters();
    winLabel->setString(format("%.0f", 0.0));
    for (size_t i = 0; i < betLines->count(); ++i) {
        auto* line = betLines->at<BetLine>(i);
        line->won = false;
        setShown(line->lineSprite, false);
    }
    slotmath::Stops stops{};
    for (size_t i = 0; i < reels->count(); ++i) {
        wheelLayer* view = reels->at<wheelLayer>(i);
        view->resetBackground();
        view->spin();
        if (i < stops.size()) stops[i] = view->arrivalStop();
    }
    spinInFlight = outcomeFor(stops, spinBet, spinMultiplier);
    // The spin's result goes into the store with its stake (this frame's flush): a game
    // ended before the reels stop still pays it.
    AwardLedger::SpinInFlight record;
    record.win = spinInFlight.win;
    record.experience = static_cast<int>(experienceFor(spinInFlight.win));
    if (spinInFlight.awarded) record.award = spinInFlight.result.award;
    gameState->awards.spin = record;
    gameState->awards.freeSpins = {freeSpinPlan.awards().begin(), freeSpinPlan.awards().end()};
    gameState->awards.save(store());
    return true;
}

GameScene::SpinOutcome GameScene::outcomeFor(const slotmath::Stops& stops, int bet, int spinMultiplier) const {
    SpinOutcome outcome;
    outcome.active = true;
    if (spinTable && spinTable->strips() == strips) {
        // The spin's win, Big Win and scatters from the table; the lines' detail (which paid,
        // where to highlight) is read only when some line pays.
        const slotmath::SpinSummary spin = spinTable->evaluate(stops);
        if (spin.linePays > 0) outcome.result = slotmath::evaluateSpin(strips, stops, false);
        outcome.result.linePays = spin.linePays;
        outcome.result.bigWin = spin.bigWin;
        if (gameState->bonus) {
            outcome.result.scatters = spin.scatters;
            outcome.result.award = slotmath::scatterAward(spin.scatters);
        }
    } else {
        outcome.result = slotmath::evaluateSpin(strips, stops, gameState->bonus);
    }
    outcome.bet = bet;
    outcome.multiplier = spinMultiplier;
    outcome.win = outcome.result.win(bet, spinMultiplier);
    outcome.awarded = gameState->bonus && outcome.result.award.awarded();
    return outcome;
}

void GameScene::spinDoneCallback(eng::Ref* /*payload*/) {
    if (!isSpinning) return;
    for (size_t i = 0; i < reels->count(); ++i) {
        if (!reels->at<wheelLayer>(i)->stopped) return;
    }
    isSpinning = false;
    scheduleOnce([this](float dt) { stopSpinSound(dt); }, 0.1f, kSpinSoundKey);
    FindWin();
}

void GameScene::stopSpinSound(float /*dt*/) { eng::AudioEngine::shared().stopBackgroundMusic(); }

void GameScene::FindWin() {
    currentLine = -1;
    determinWin();
    if (spinCounter % 10 == 0) gameState->save();
    if (autoSpinsLeft == 0) spinButton->setPicture("spin_button_01.png");
    isSpinning = false;
    // Free spins first: paid auto spins go on once they are played.
    if (freeSpinsLeft >= 1) {
        schedule([this](float dt) { startFreeSpin(dt); }, 3.0f, eng::Node::kRepeatForever, 3.0f, kFreeSpinKey);
    } else if (autoSpinsLeft >= 1) {
        schedule([this](float dt) { startAutoSpin(dt); }, 3.0f, kAutoSpinKey);
    }
}

// ===================================================================================== 4

int GameScene::getIndex(int line, int reelIndex) {
    const wheelLayer* view = reel(reelIndex);
    if (view == nullptr || line < 0 || line >= kLineCount) return -1;
    return slotmath::symbolAt(strips[static_cast<size_t>(reelIndex)], view->stopIndex,
                              slotmath::lineRow(line, reelIndex));
}

int GameScene::determineLineWin(int s1, int s2, int s3, int s4, int s5) {
    const slotmath::LineWin w = slotmath::evaluateLine(s1, s2, s3, s4, s5);
    winPositions.clear();
    if (w.won()) winPositions.assign(w.positions.begin(), w.positions.end());
    if (w.bigWin()) bigWin = true;
    return w.pay;
}

double GameScene::experienceFor(int win) {
    const double x = (win == 0 ? 1 : win) / 1000.0;
    double gain = 2 * x + 3;
    if (gain / kLevelPoints * 100 > 5) gain = 5;
    return gain;
}

void GameScene::determinWin() {
    bigWin = false;
    if (!spinInFlight.active) {
        // Reels put at rest without a spin: their stops at today's bet and multiplier.
        slotmath::Stops stops{};
        for (int j = 0; j < kReelCount; ++j) {
            if (const wheelLayer* view = reel(j)) stops[static_cast<size_t>(j)] = view->stopIndex;
        }
        spinInFlight = outcomeFor(stops, gameState->bet, multiplier);
    }
    const SpinOutcome outcome = spinInFlight;
    spinInFlight = SpinOutcome{};
    const slotmath::SpinResult& result = outcome.result;
    // From here the evaluation itself keeps the win: credited, or owed by its popup.
    gameState->awards.spin.reset();

    int c = 0;
    for (int i = 0; i < kLineCount && static_cast<size_t>(i) < betLines->count(); ++i) {
        auto* line = betLines->at<BetLine>(static_cast<size_t>(i));
        if (!line->enabled) continue;
        const slotmath::LineWin& w = result.lines[static_cast<size_t>(i)];
        winPositions.clear();
        if (w.pay < 1) {
            line->won = false;
            continue;
        }
        winPositions.assign(w.positions.begin(), w.positions.end());
        line->won = true;
        for (int j = 0; j < kReelCount; ++j) {
            if (w.positions[static_cast<size_t>(j)] == 1) {
                if (wheelLayer* view = reel(j)) view->setBackground(slotmath::lineRow(i, j));
            }
        }
        if (w.bigWin()) bigWin = true;
        c += w.pay * outcome.bet * outcome.multiplier;
    }
    lastWin = c;

    const bool awarded = outcome.awarded;
    const slotmath::WinCredit credit = slotmath::planCredit(c, bigWin, awarded);
    if (awarded) {
        multiplier = freeSpinPlan.add(result.award);
        freeSpinsLeft = freeSpinPlan.spinsLeft();
        syncFreeSpinRecords();
        gameState->awards.freeSpins = {freeSpinPlan.awards().begin(), freeSpinPlan.awards().end()};
        gameSound::playEffect("sound2");
        // With a Big Win on the same spin this popup announces the spins only; the Big Win
        // popup carries the coins, so they are credited once. Owed until collected.
        gameState->awards.owe(credit.freeSpinPopupCoins);
        openAwardPopup(4, credit.freeSpinPopupCoins, result.award.spins, multiplier);
        speak("Free Spins Win");
    }
    if (bigWin) {
        gameSound::playEffect("sound3");
        gameState->awards.owe(credit.bigWinPopupCoins);
        openAwardPopup(2, credit.bigWinPopupCoins, 0, 0);
        speak("Big Win");
    } else if (credit.creditNow != 0) {
        gameState->score += credit.creditNow;
        // Written at once, so a win survives the app being killed right after it.
        store().setDouble("score", gameState->score);
    }
    showCoins();
    winLabel->setString(format("%d", c));

    gameState->levelprog = static_cast<int>(gameState->levelprog + experienceFor(c));
    updateProgress();
    // The evaluation's experience and what it owes are written with its win.
    store().setInt("levelprog", gameState->levelprog);
    gameState->awards.save(store());

    if (c > 0) lineAnimationOn = true;

    if (spinCounter == 11 || spinCounter % 32 == 0 || gamblePending) {
        if (freeSpinMode) {
            gamblePending = true;
        } else {
            gamblePending = false;
            writeSpinCounters();
            gameSound::playEffect("sound1");
            if (!popupOpen) {
                spinPressTime = 0;
                openGamble();
            }
        }
    }

    if (spinCounter % 45 == 0 && !gameState->devid.empty() && leaderboardObj != nullptr) {
        leaderboardObj->getMyLeaderboardRank();
    }
}

// ===================================================================================== 5

void GameScene::button_minus(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    gameState->bet = std::max(1, gameState->bet - 1);
    gameState->save();
    totalBetLabel->setString(format("%d", stake()));
}

void GameScene::button_plus(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    gameState->bet = gameState->bet < 5 ? gameState->bet + 1 : 1;
    gameState->save();
    totalBetLabel->setString(format("%d", stake()));
}

void GameScene::button_maxbet(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    gameState->bet = 5;
    gameState->save();
    totalBetLabel->setString(format("%d", stake()));
}

void GameScene::updateProgress() {
    levelLabel->setString(format("%d", gameState->level));
    const double p = std::min(gameState->levelprog / static_cast<double>(kLevelPoints) * 100.0, 100.0);
    percentLabel->setString(format("%.1f%s", p, "%"));
    if (p >= 100) {
        if (gameState->level < gameData::kMaxLevel) ++gameState->level;
        gameState->levelprog = 0;
        // Level, progress and the award owed until it is collected reach the store together.
        gameState->awards.owe(kLevelUpAward);
        gameState->save();
        gameSound::playEffect("sound2");
        // The level label shows the new level behind the popup at once.
        levelLabel->setString(format("%d", gameState->level));
        openAwardPopup(1, kLevelUpAward, 0, 0);
        speak("Level Up");
    }
    // The newest target wins: an animation still running from the last update is dropped.
    experienceBar->stopAllActions();
    experienceBar->runAction(eng::ProgressTo::create(1.0f, static_cast<float>(p)));
}

void GameScene::claimBonus(bool startTimer) {
    const double t = now();
    if (gameState->bonustime == 0) {
        gameState->bonustime = t;
        gameState->save();
    }
    if ((t - gameState->bonustime) / kBonusPeriod - 1 > 0) {
        gameState->score += kDailyBonus;
        gameState->bonustime = t;
        gameState->save();
        const std::string message = format("%d Bonus Coins Credited", kDailyBonus);
        showMessageBubble(kW / 2, kH / 2, message.c_str(), labelSize(0.8), 100)
            ->setBacking(kMessagePlate, kMessagePlatePadding);
        speak(message.c_str());
        showCoins();
        bonusSecondsLeft = kBonusPeriod;
    } else {
        // A clock set back gives more than a day to wait; held within two, so the countdown
        // stays in range whatever the clock says.
        const double left = kBonusPeriod - (t - gameState->bonustime);
        bonusSecondsLeft = static_cast<int>(std::clamp(left, 0.0, 2.0 * kBonusPeriod));
    }
    if (startTimer) {
        schedule([this](float dt) { bonusTimer(dt); }, 1.0f, eng::Node::kRepeatForever, 1.0f, kBonusTimerKey);
        javaInvoke::scheduledNotification1(bonusSecondsLeft / 3600, (bonusSecondsLeft % 3600) / 60);
    }
}

void GameScene::bonusTimer(float /*dt*/) {
    const int before = bonusSecondsLeft--;
    if (before <= 1) claimBonus(false);
}

void GameScene::scoreupdateCallback(eng::Ref* /*sender*/) {
    showCoins();
    totalBetLabel->setString(format("%d", stake()));
}

void GameScene::rankUpdate1(eng::Ref* payload) {
    auto* text = dynamic_cast<eng::Text*>(payload);
    if (text == nullptr) return;
    const std::string& value = text->str();
    const size_t slash = value.find('/');
    if (slash == std::string::npos) return;
    const std::string first = value.substr(0, slash);
    const size_t next = value.find('/', slash + 1);
    const std::string second = value.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
    rankLabel->setString(format("%s |%s", first.c_str(), second.c_str()));
    // Rank 1 is the best: the best rank seen is the smallest, and only a smaller one is an
    // improvement. A rank that is no whole number of 1 or more is shown but not counted.
    const int r = std::atoi(first.c_str());
    if (r < 1) return;
    if (bestRank == -1) {
        bestRank = r;
    } else if (r < bestRank) {
        bestRank = r;
        speak("Rank improved");
    }
}

void GameScene::rankUpdate(eng::Ref* payload) {
    auto* text = dynamic_cast<eng::Text*>(payload);
    if (text == nullptr || text->str().empty()) return;
    if (text->str().find('/') != std::string::npos) {
        rankUpdate1(payload);
        return;
    }
    rankLabel->setString(format("MY RANK: %s", text->c_str()));
}

// ===================================================================================== 6

void GameScene::syncFreeSpinRecords() {
    freeSpinQueue->clear();
    for (const slotmath::ScatterAward& award : freeSpinPlan.awards()) {
        freeSpinQueue->add(FreeSpinsCount::create(award.spins, award.multiplier));
    }
}

// Collected during auto spin too: the award is shown and played, and the paid auto spins
// wait until its free spins are over.
void GameScene::startFreeSpins() {
    showFreeSpins(true);
    if (freeSpinMode) return;
    freeSpinMode = true;
    schedule([this](float dt) { startFreeSpin(dt); }, 2.0f, eng::Node::kRepeatForever, 2.0f, kFreeSpinKey);
}

void GameScene::startFreeSpin(float /*dt*/) {
    if (popupOpen || isSpinning) return;  // tried again at the next tick
    unschedule(kFreeSpinKey);
    if (freeSpinsLeft <= 0) return;
    spinReels();
}

void GameScene::showFreeSpins(bool on) {
    if (on && freeSpinsLeft >= 1) {
        if (!freeSpinCountLabel->isVisible()) {
            moveX(winBack, 220);
            moveX(winLabel, 220);
            moveX(totalBetBack, 320);
            moveX(totalBetLabel, 320);
            // The auto spins still to come are counted on the spin button: the count goes with it.
            for (eng::Node* node : std::initializer_list<eng::Node*>{spinButtonBack, spinButton, maxBetButton,
                                                                      plusButton, minusButton, autoSpinLabel}) {
                setShown(node, false);
            }
            for (eng::Node* node : std::initializer_list<eng::Node*>{freeSpinText, freeSpinCountLabel,
                                                                      multiplierText, multiplierLabel}) {
                setShown(node, true);
            }
            backgroundSprite->setPicture("free_games_back1.jpg");
        }
        if (!freeSpinQueue->empty()) {
            auto* first = freeSpinQueue->at<FreeSpinsCount>(0);
            freeSpinCountLabel->setString(format("%d", first->spins));
            multiplier = first->multiplier;
            multiplierLabel->setString(format("X%d", multiplier));
        }
        return;
    }
    if (spinButton->isVisible()) return;
    moveX(winBack, -220);
    moveX(winLabel, -220);
    moveX(totalBetBack, -320);
    moveX(totalBetLabel, -320);
    for (eng::Node* node : std::initializer_list<eng::Node*>{spinButtonBack, spinButton, maxBetButton, plusButton,
                                                              minusButton}) {
        setShown(node, true);
    }
    setShown(autoSpinLabel, autoSpinsLeft > 0);  // back with its button while auto spins remain
    for (eng::Node* node : std::initializer_list<eng::Node*>{freeSpinText, freeSpinCountLabel, multiplierText,
                                                              multiplierLabel}) {
        setShown(node, false);
    }
    backgroundSprite->setPicture("main_back1.jpg");
}

void GameScene::autoSpin(int count) {
    autoplayMenu = nullptr;
    spinButton->setPicture("spin_button_stop_02.png");
    autoSpinsLeft = count;
    autoSpinLabel->setString(format("%d", count));
    autoSpinLabel->setVisible(true);
    speak("Auto Spin Activated");
    schedule([this](float dt) { startAutoSpin(dt); }, 2.0f, kAutoSpinKey);
}

void GameScene::startAutoSpin(float /*dt*/) {
    // The timer stays and tries again: a popup is open, or free spins come first.
    if (popupOpen || isSpinning || freeSpinsLeft > 0) return;
    unschedule(kAutoSpinKey);
    if (autoSpinsLeft > 0) {
        --autoSpinsLeft;
        autoSpinLabel->setString(format("%d", autoSpinsLeft));
        if (!spinReels()) {
            // Refused for want of coins (the last spin of the run too): auto spin ends as it
            // does after its last spin.
            endAutoSpin();
            return;
        }
        if (autoSpinsLeft > 0) return;
    }
    endAutoSpin();
}

void GameScene::endAutoSpin() {
    gameSound::playEffect("notify");
    spinButton->setPicture("spin_button_03.png");
    autoSpinsLeft = 0;
    autoSpinLabel->setVisible(false);
    autoplayMenu = nullptr;
    speak("Auto Spin Over");
}

// ===================================================================================== 7

void GameScene::button_back(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    removeCallback();
    // Leaving while the reels turn: the spin's result is already known, so it is paid now.
    gameState->settleAwards();
    gameState->save();
    eng::Director::shared().end();
}

void GameScene::leaderboard(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    LeaderboardScene::UIType = 0;
    eng::Director::shared().pushScene(LeaderboardScene::scene());
}

void GameScene::button_info(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    openInfoScene();
}

void GameScene::button_settings(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    gameSound::playEffect("button");
    toggleDropMenu();
}

void GameScene::button_gamble(eng::Ref* /*sender*/) {
    if (popupOpen) return;
    spinPressTime = 0;
    openGamble();
}

void GameScene::spinCallback(eng::Ref* /*payload*/) {
    if (popupOpen || isSpinning || !gameState->shake || freeSpinMode || autoSpinsLeft > 0) return;
    button_spin(nullptr);
}

void GameScene::AINotification(eng::Ref* payload) {
    auto* text = dynamic_cast<eng::Text*>(payload);
    if (text == nullptr || text->str().empty()) return;
    rapidjson::Document doc;
    if (!eng::readJsonObject(text->str(), doc)) return;
    std::string context;
    std::string action;
    if (doc.HasMember("context") && doc["context"].IsString()) context = doc["context"].GetString();
    if (doc.HasMember("action") && doc["action"].IsString()) action = doc["action"].GetString();
    // The screen has no assistant actions; the message is read and left.
}

void GameScene::shareAchievementCallback(eng::Ref* /*sender*/) {
    // The album folder, else the app's own file folder; with neither the picture would land at
    // the file-system root, so nothing is shared.
    std::string folder = javaInvoke::getAlbumStorageDir();
    if (folder.empty()) folder = javaInvoke::getFileDir();
    if (folder.empty()) {
        eng::log("share: no folder for the screenshot, nothing shared");
        return;
    }
    sharePicture(format("%s/screenshot.png", folder.c_str()));
}

void GameScene::sharePicture(const std::string& path) {
    // The picture is taken from the next frame: a count still rising would put a number short of
    // the award under a caption naming all of it, so the counts end now and show their sums.
    for (eng::Node* child : children())
        if (auto* show = dynamic_cast<WinShow*>(child)) show->showCreditedSums();
    eng::RefPtr<GameScene> self(this);
    eng::captureScreenWithCaption([self](bool ok, const std::string& file) { self->afterCaptured(ok, file); }, path,
                                  shareCaption());
}

// The words a shared picture carries: what the open award popup announces, in the game's name.
std::string GameScene::shareCaption() const {
    const ExitLayer* award = nullptr;
    for (const eng::Node* child : children()) {
        const auto* popup = dynamic_cast<const ExitLayer*>(child);
        if (popup && (popup->popupType == 1 || popup->popupType == 2 || popup->popupType == 4)) award = popup;
    }
    if (award == nullptr) return format("QUENVAR DELUXE\nMy balance: %.0f coins", gameState->score);
    switch (award->popupType) {
        case 1:
            return format("LEVEL %d!\nLevel up in Quenvar Deluxe: %d coins", gameState->level, award->coins);
        case 2:
            return format("BIG WIN!\nI won %d coins in Quenvar Deluxe", award->coins);
        default:
            return format("%d FREE SPINS!\n%d free spins at x%d and %d coins in Quenvar Deluxe", award->freeSpins,
                          award->freeSpins, award->multiplier, award->coins);
    }
}

void GameScene::afterCaptured(bool succeeded, const std::string& path) {
    if (!succeeded) return;
    eng::log(" screen shot%s", path.c_str());
    javaInvoke::showFileSharing("Quenvar Deluxe", gameData::packageID.c_str(), path.c_str(),
                                gameData::DownloadMarket);
}

bool GameScene::isOnSpinButton(eng::Vec2 location) const {
    if (spinButton == nullptr) return false;
    const eng::Size size = spinButton->contentSize();
    const eng::Vec2 centre = spinButton->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    return std::abs(location.x - centre.x) < size.width / 2 && std::abs(location.y - centre.y) < size.height / 2;
}

void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (popupOpen) return;
    for (const eng::Touch* touch : touches) {
        if (isOnSpinButton(touch->location)) spinPressTime = now();
    }
}

void GameScene::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (popupOpen) return;
    for (const eng::Touch* touch : touches) {
        if (!isOnSpinButton(touch->location)) continue;
        if (spinPressTime > 0 && autoSpinsLeft <= 0 && freeSpinsLeft <= 0) {
            // Readings one whole second apart are a tap; two or more are a hold.
            const bool held = now() - spinPressTime > 1;
            spinPressTime = 0;
            if (held) {
                openAutoplayMenu();
            } else {
                button_spin(nullptr);
            }
        } else {
            if (autoSpinsLeft <= 0) spinPressTime = 0;
            button_spin(nullptr);
        }
        if (popupOpen) return;
    }
}

void GameScene::onEnter() {
    GraphicsBase::onEnter();
    setTreePaused(this, false);
}

void GameScene::onExit() {
    setTreePaused(this, true);
    GraphicsBase::onExit();
}

void GameScene::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) button_back(nullptr);
    // Space is a tap on the spin button (a desktop keyboard's spin key).
    if (key == eng::KeyCode::Space && !popupOpen) button_spin(nullptr);
}

// ===================================================================================== 8

void GameScene::animateBetLine(float /*dt*/) {
    if (!lineAnimationOn) return;
    const int lines = static_cast<int>(betLines->count());
    for (int i = 0; i < lines; ++i) setShown(betLines->at<BetLine>(static_cast<size_t>(i))->lineSprite, false);
    int start = currentLine + 1;
    if (currentLine >= kLineCount - 1 || start < 0 || start >= kLineCount) start = 0;
    for (int i = start; i < lines; ++i) {
        auto* line = betLines->at<BetLine>(static_cast<size_t>(i));
        if (!line->won) continue;
        setShown(line->lineSprite, true);
        currentLine = i;
        return;
    }
    currentLine = kLineCount;  // one blank tick, then from the first line again
}

void GameScene::Changesprite(float /*dt*/) {
    if (isSpinning) {
        const bool free = freeSpinMode;
        const char* pattern = free ? (backgroundFrame < 10 ? "free_games/back_free_game_0000%d.jpg"
                                                           : "free_games/back_free_game_000%d.jpg")
                                   : (backgroundFrame < 10 ? "main/back_0000%d.jpg" : "main/back_000%d.jpg");
        backgroundSprite->setPicture(format(pattern, backgroundFrame));
        backgroundFrame = backgroundFrame >= 16 ? 0 : backgroundFrame + 1;
    } else if (autoSpinsLeft <= 0 && !freeSpinMode) {
        const char* pattern = spinButtonFrame < 10 ? "spin_button_animation/spin_button_animation_0000%d.png"
                                                   : "spin_button_animation/spin_button_animation_000%d.png";
        spinButton->setPicture(format(pattern, spinButtonFrame));
        spinButtonFrame = spinButtonFrame >= 49 ? 0 : spinButtonFrame + 1;
    }
}

void GameScene::guardPopupFlag(float /*dt*/) {
    std::erase_if(shownPopups_, [this](const eng::RefPtr<GraphicsBase>& p) { return p->parent() != this; });
    if (!shownPopups_.empty()) popupOpen = true;
}

void GameScene::presentPopup(ExitLayer* popup) {
    popup->setPosition(static_cast<float>(screenWidth / 2 - popup->screenWidth / 2),
                       static_cast<float>(screenHeight / 2 - popup->screenHeight / 2));
    popupOpen = true;
    popup->parentScreen = this;
    addChild(popup, static_cast<int>(childCount()) + 1);
    shownPopups_.emplace_back(popup);
}

void GameScene::openAwardPopup(int type, int coins, int freeSpins, int popupMultiplier) {
    ExitLayer* popup = ExitLayer::create();
    if (popup == nullptr) return;
    popup->getPopUpLayer(this, type, coins, freeSpins, popupMultiplier);
    presentPopup(popup);
}

void GameScene::openGamble() {
    ExitLayer* popup = ExitLayer::create();
    if (popup == nullptr) return;
    popup->getGambleLayer(this, 1);
    presentPopup(popup);
}

void GameScene::openAutoplayMenu() {
    ExitLayer* popup = ExitLayer::create();
    if (popup == nullptr) return;
    popup->getAutoplayMenuLayer(this, 1);
    autoplayMenu = popup;
    presentPopup(popup);
}

void GameScene::toggleDropMenu() {
    // The menu may have closed itself; it is held so that this check stays safe.
    if (dropMenu != nullptr && dropMenu->parent() != this) {
        dropMenu->release();
        dropMenu = nullptr;
    }
    if (dropMenu == nullptr) {
        ExitLayer* menu = ExitLayer::create();
        if (menu == nullptr) return;
        menu->getDropMenuLayer(this, 1);
        menu->setPosition(0, 0);
        addChild(menu, static_cast<int>(childCount()) + 1);
        menu->retain();
        dropMenu = menu;
    } else {
        dropMenu->removeFromParent();
        dropMenu->release();
        dropMenu = nullptr;
    }
}

void GameScene::openInfoScene() {
    eng::Scene* infoScene = eng::Scene::create();
    if (Infoscene* page = Infoscene::create()) infoScene->addChild(page);
    eng::Director::shared().pushScene(infoScene);
}

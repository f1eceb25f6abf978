// The splash screen. Poll rules: no app-open ad -> the slot machine at the first poll; an
// answer of 0, or the fifth poll -> the cross-promotion screen; an answer of 1 -> show the ad
// and wait for the host to report its end ("gotoMenuScreen"), at most kAdTimeout seconds.
#include "app/SplashScene.h"

#include "app/CrossAds.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/PictureSet.h"
#include "engine/scene/Scene.h"
#include "host/javaInvoke.h"
#include "online/LeaderboardScene.h"
#include "slot/GameScene.h"
#include "state/gameData.h"

LeaderboardScene* SplashScene::leaderboard = nullptr;

namespace {
[[maybe_unused]] const bool kClientReset = eng::registerReset(eng::ResetStage::Screens, "start-up score client", [] {
    if (SplashScene::leaderboard != nullptr) SplashScene::leaderboard->release();
    SplashScene::leaderboard = nullptr;
});
}  // namespace

namespace {
constexpr const char* kPollKey = "checkAdAvailable";
constexpr const char* kAdTimeoutKey = "adTimeout";
// An ad that never reports its end must not keep the player on the splash screen: this long
// after the ad was asked for (counted in running frames, so time spent in the background with
// the ad in front does not count), the game goes on as if it had ended.
constexpr float kAdTimeout = 30.0f;
constexpr const char* kMenuNotification = "gotoMenuScreen";
constexpr const char* kPrepareKey = "preparePictures";
}  // namespace

eng::Scene* SplashScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() {
    auto* layer = new SplashScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SplashScene::init() {
    if (!initBase()) return false;

    addGraphics(0, 0, "loadingbg.png");
    auto* loading = addGraphics(static_cast<float>(screenWidth / 2 - 139), 565, "loading1.png");
    loading->runAction(eng::RepeatForever::create(eng::Animate::create(
        {"loading1.png", "loading2.png", "loading3.png", "loading4.png"}, 0.325f, true)));

    gameData* data = gameData::getData();
    eng::AudioEngine& audio = eng::AudioEngine::shared();
    audio.setEffectsVolume(1.0f);
    audio.setBackgroundMusicVolume(1.0f);
    audio.setEffectsVolume(data->effectvol);
    audio.setBackgroundMusicVolume(data->musicvol);

    LeaderboardScene::UIType = 3;
    lastAdAnswer = -1;
    pollCount = 0;

    // The start-up client lives for the whole process, like the game state. The splash screen
    // can be shown twice in one run (after the cross-promotion screen); it keeps the one client
    // instead of leaking a second that would answer every reply again.
    if (leaderboard == nullptr) {
        leaderboard = LeaderboardScene::create();
        if (leaderboard != nullptr) leaderboard->retain();
    }
    if (leaderboard != nullptr && data->devid.empty()) leaderboard->getUniqueKey();

    observe(this, kMenuNotification, [this](eng::Ref* payload) { gotoMenuScreen(payload); });
    schedule([this](float dt) { checkAdAvailable(dt); }, 2.0f, kPollKey);
    // The slot machine's pictures are decoded in the background while the loading bar turns
    // (from a few frames on, so the first ones show at once); building its screen then
    // only uploads them.
    scheduleOnce([](float) { eng::PictureSet::prepareAhead(GameScene::picturesShown()); }, 0.05f, kPrepareKey);
    return true;
}

void SplashScene::stopObserving() {
    eng::NotificationCenter::shared().removeObserver(this, kMenuNotification);
    observedNames->clear();
}

void SplashScene::checkAdAvailable(float /*dt*/) {
    if (!gameData::getData()->appOpenAdEnabled) {
        gotoMenuScreen(nullptr);
        return;
    }
    ++pollCount;
    lastAdAnswer = javaInvoke::isAppOpenAd();
    eng::log("checkAdAvailable count %d ret %d", pollCount, lastAdAnswer);
    if (lastAdAnswer == 0 || pollCount >= 5) {
        unschedule(kPollKey);
        stopObserving();
        eng::Director::shared().replaceScene(CrossAds::scene());
        return;
    }
    if (lastAdAnswer == 1) {
        unschedule(kPollKey);
        javaInvoke::showAd(2);
        scheduleOnce([this](float) { adTimedOut(); }, kAdTimeout, kAdTimeoutKey);
    }
}

void SplashScene::adTimedOut() {
    eng::log("app-open ad did not report its end after %.0f s, going on", static_cast<double>(kAdTimeout));
    // The end-of-ad call that may still come finds no observer: gotoMenuScreen stops observing.
    gotoMenuScreen(nullptr);
}

void SplashScene::gotoMenuScreen(eng::Ref* /*payload*/) {
    stopObserving();
    // Leaving for good: no further poll or time-out may replace the slot machine screen.
    unschedule(kPollKey);
    unschedule(kAdTimeoutKey);
    eng::Director::shared().replaceScene(GameScene::scene());
}

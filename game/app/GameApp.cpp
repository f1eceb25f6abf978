// Launch and life cycle of the game: the engine calls these when the app has finished
// launching, goes to the background, comes back, and when the application object dies.
#include "app/GameApp.h"

#include "app/CrossAds.h"
#include "app/SplashScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "app/DesignSize.h"
#include "state/gameData.h"

namespace {

// Writes the game state and gets the store onto disk now: a killed app must not lose what
// was won before it left the screen.
void saveEverything() {
    if (gameData::mydata != nullptr) gameData::mydata->save();
    eng::SettingsStore::shared().flush();
}
}  // namespace

GameApp::~GameApp() {
    // The app ends (the window closed): a spin whose reels were turning, and an award still
    // in its popup, are paid now. Going to the background does not do this, since the player
    // may come back and collect.
    if (gameData::mydata != nullptr) gameData::mydata->settleAwards();
    saveEverything();
    eng::AudioEngine::shared().end();
}

void GameApp::initGraphicsContext() {
    // 8 bits per colour channel and alpha, 24-bit depth, 8-bit stencil, no multisampling:
    // the backends draw 2-D quads only and need nothing beyond their defaults.
}

bool GameApp::applicationDidFinishLaunching() {
    eng::Director& director = eng::Director::shared();
    if (!director.hasView()) director.createView("My Game", eng::Size(kDesignWidth, kDesignHeight));
    director.setDesignResolution(eng::Size(kDesignWidth, kDesignHeight), eng::ResolutionPolicy::ExactFit);

    eng::FileResolver::shared().setSearchPaths({javaInvoke::getFileDir(), "ads1", "gfx", "fonts"});
    director.setFrameInterval(1.0f / 60);

    // The host is asked first; its answer is the first thing the new game state holds.
    const bool appOpenAd = javaInvoke::isAppOpenAdEnabled() != 0;
    gameData* data = gameData::getData();
    data->appOpenAdEnabled = appOpenAd;

    eng::Scene* first = nullptr;
    if (!gameData::bAdSupported) {
        first = SplashScene::scene();
    } else if (javaInvoke::QueryConsent() == "0") {
        first = SplashScene::scene();
    } else {
        first = data->appOpenAdEnabled ? SplashScene::scene() : CrossAds::scene();
    }
    director.runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    saveEverything();
    eng::Director::shared().stopFrameLoop();
    gameData::getData()->inForeground = false;
    eng::AudioEngine::shared().pauseBackgroundMusic();
    eng::AudioEngine::shared().pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::shared().startFrameLoop();
    gameData::getData()->inForeground = true;
    eng::AudioEngine::shared().resumeBackgroundMusic();
}

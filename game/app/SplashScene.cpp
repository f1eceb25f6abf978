// The splash screen shown at start-up.
#include "app/SplashScene.h"

#include "engine/scene/Scene.h"

LeaderboardScene* SplashScene::leaderboard = nullptr;

eng::Scene* SplashScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(SplashScene::create());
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
    return initBase();
}

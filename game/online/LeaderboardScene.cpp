// The score service client (background role). The screens come with the online screens.
#include "online/LeaderboardScene.h"

#include "engine/scene/Scene.h"
#include "state/gameData.h"

int LeaderboardScene::UIType = 0;
const char* LeaderboardScene::fontName = "Arial Bold";
const char* LeaderboardScene::pref = "leaderboard/";

eng::Scene* LeaderboardScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(LeaderboardScene::create());
    return scene;
}

LeaderboardScene* LeaderboardScene::create() {
    auto* layer = new LeaderboardScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LeaderboardScene::init() {
    if (!initBase()) return false;
    quietMode = false;
    return true;
}

void LeaderboardScene::getUniqueKey() {
    if (!gameData::getData()->devid.empty()) return;
    quietMode = true;
}

void LeaderboardScene::getMyLeaderboardRank() {
    quietMode = true;
}

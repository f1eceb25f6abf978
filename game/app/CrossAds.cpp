// The cross-promotion screen shown at start-up when no app-open ad is used.
#include "app/CrossAds.h"

#include "engine/scene/Scene.h"

eng::Scene* CrossAds::scene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(CrossAds::create());
    return scene;
}

CrossAds* CrossAds::create() {
    auto* layer = new CrossAds();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CrossAds::init() {
    return initBase(1422, 800);
}

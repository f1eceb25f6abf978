// The cross-promotion screen: layout, the tiles' entrance and pulse, the host call for a
// tapped tile, and the way on to the slot machine screen.
#include "app/CrossAds.h"

#include "app/SplashScene.h"
#include "engine/action/Actions.h"
#include "engine/base/ProcessReset.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/Scene.h"
#include "host/javaInvoke.h"
#include "slot/GameScene.h"
#include "state/gameData.h"

int CrossAds::orientation = 1;

namespace {
[[maybe_unused]] const bool kOrientationReset =
    eng::restoreOnReset(eng::ResetStage::State, "cross-promotion orientation", CrossAds::orientation);
}  // namespace

namespace {

struct Tile {
    const char* picture;
    float x, y;          // top-left design coordinates
    eng::Vec2 entrance;  // start offset of the slide, engine coordinates (y up)
};

constexpr Tile kTiles[CrossAds::kTileCount] = {
    {"crossad1.png", 680, 0, {0, 400}},
    {"crossad2.png", 680, 400, {0, -400}},
    {"crossad3.png", 980, 0, {200, 400}},
    {"crossad4.png", 980, 400, {200, -400}},
};

}  // namespace

eng::Scene* CrossAds::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (CrossAds* layer = CrossAds::create()) scene->addChild(layer);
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
    if (!initBase()) return false;
    const uint32_t r = eng::random32();
    auto leave = [this](eng::Ref* s) { gotoGameScreen(s); };

    addButton(0, 0, "crossadmain1.png", "crossadmain1.png", "crossadmain1.png", leave);
    addButton(-5, -5, "adclose1.png", "adclose1.png", "adclose1.png", leave)->setScale(0.6f);
    addGraphics(640, 0, "adbar1.png");
    eng::TextLabel* more = addLabel(660, 400, "More Games", "Arial Bold", static_cast<int>(textUnit() * 0.4f));
    more->setRotation(-90);  // clockwise angles: the text runs upwards

    for (int i = 0; i < kTileCount; ++i) {
        const Tile& t = kTiles[i];
        eng::ImageButton* tile = addButton(t.x, t.y, t.picture, t.picture, t.picture,
                                           [this](eng::Ref* s) { showad(s); });
        tile->setTag(i + 1);
        tiles[i] = tile;
    }
    // Never the main picture: only the four tiles can pulse.
    highlightTile = tiles[r % kTileCount];

    for (eng::ImageButton* tile : tiles) {
        const eng::Vec2 p = tile->position();
        tile->setScale(0.97f);
        tile->setPosition(p + kTiles[tile->tag() - 1].entrance);
        tile->runAction(eng::MoveTo::create(1.0f, p));
    }
    scheduleOnce([this](float dt) { showBackImage(dt); }, 1.2f, kPulseKey);
    return true;
}

void CrossAds::showBackImage(float /*dt*/) {
    if (highlightTile == nullptr) return;
    eng::ScaleBy* grow = eng::ScaleBy::create(1.0f, 1.08f);
    highlightTile->runAction(eng::RepeatForever::create(eng::Sequence::create({grow, grow->reverse()})));
}

void CrossAds::gotoGameScreen(eng::Ref* /*sender*/) {
    // Without the app-open ad the splash screen runs next and moves on at its first poll.
    eng::Scene* next = gameData::getData()->appOpenAdEnabled ? GameScene::scene() : SplashScene::scene();
    eng::Director::shared().replaceScene(next);
}

void CrossAds::showad(eng::Ref* sender) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (node == nullptr) return;
    javaInvoke::showCrossAd(node->tag(), gameData::DownloadMarket);
}

void CrossAds::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) gotoGameScreen(nullptr);
}

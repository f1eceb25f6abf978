// The cross-promotion screen shown at start-up when no app-open ad is used: one large
// promotion picture with a close button, and four tiles beside a "More Games" bar that slide
// in and of which one, picked at random, pulses. A tile asks the host to open its item; the
// picture, the close button and the Back key leave towards the slot machine screen.
#pragma once

#include "engine/scene/ImageButton.h"
#include "ui/GraphicsBase.h"

namespace eng { class Scene; }

class CrossAds : public GraphicsBase {
public:
    static constexpr int kTileCount = 4;
    static constexpr const char* kPulseKey = "showBackImage";

    static int orientation;                      // 1: the landscape layout below
    eng::ImageButton* highlightTile = nullptr;   // not owned: the tile that pulses
    eng::ImageButton* tiles[kTileCount] = {};    // not owned: tags 1 to 4, left to right, top to bottom

    static eng::Scene* scene();
    static CrossAds* create();
    bool init() override;
    const char* screenName() const override { return "CrossAds"; }

    void gotoGameScreen(eng::Ref* sender);
    void showad(eng::Ref* sender);
    void showBackImage(float dt);
    void onKeyReleased(eng::KeyCode key) override;

protected:
    CrossAds() = default;
};

// The splash screen: shown first; polls the host for the app-open ad, then moves on to the
// slot machine screen (or the cross-promotion screen).
#pragma once

#include "ui/GraphicsBase.h"

namespace eng { class Scene; }
class LeaderboardScene;

class SplashScene : public GraphicsBase {
public:
    static eng::Scene* scene();
    static SplashScene* create();
    bool init() override;
    const char* screenName() const override { return "SplashScene"; }

    // The background score client of the start-up (created once per process).
    static LeaderboardScene* leaderboard;

protected:
    SplashScene() = default;
};

// The splash screen: shows the loading animation, asks the score service for the player's
// key when none is stored, polls the host for the app-open ad every 2 seconds, then moves on
// to the slot machine screen or the cross-promotion screen (also when an ad never reports its
// end: after a time-out).
#pragma once

#include "ui/GraphicsBase.h"

namespace eng { class Scene; }
class LeaderboardScene;

class SplashScene : public GraphicsBase {
public:
    int lastAdAnswer = -1;
    int pollCount = 0;

    // The start-up score client; created by the first splash screen, never released.
    static LeaderboardScene* leaderboard;

    static eng::Scene* scene();
    static SplashScene* create();
    bool init() override;
    const char* screenName() const override { return "SplashScene"; }

    void checkAdAvailable(float dt);
    void gotoMenuScreen(eng::Ref* payload);

protected:
    SplashScene() = default;

private:
    void stopObserving();
    // The host never reported the end of the ad it was asked to show.
    void adTimedOut();
};

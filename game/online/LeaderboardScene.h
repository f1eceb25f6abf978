// The score service client and the leaderboard screens in one class. Created while
// `LeaderboardScene::UIType` is 0 it builds the screens; with any other value it builds no
// nodes and works in the background (device key at launch, rank refresh during play).
#pragma once

#include <string>

#include "ui/GraphicsBase.h"

namespace eng { class Scene; }

class LeaderboardScene : public GraphicsBase {
public:
    static int UIType;
    static const char* fontName;  // "Arial Bold"
    static const char* pref;      // "leaderboard/"

    static eng::Scene* scene();  // a scene holding a screen-building instance
    static LeaderboardScene* create();
    bool init() override;
    const char* screenName() const override { return "LeaderboardScene"; }

    bool quietMode = false;

    // Background requests.
    void getUniqueKey();
    void getMyLeaderboardRank();

protected:
    LeaderboardScene() = default;
};

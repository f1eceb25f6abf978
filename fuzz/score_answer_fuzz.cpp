// One score-service answer kind (QUENVAR_FUZZ_COMMAND) through the real listeners: the
// leaderboard screen on its list tab, a background client waiting quietly, and the game
// state's own listener, all hearing the answer as the host's callback posts it.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "engine/runtime/Director.h"
#include "online/LeaderboardScene.h"
#include "state/gameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    gameData::getData()->score = 500;
    if (LeaderboardScene* board = openLeaderboardAsGuest()) board->todayCallback(nullptr);
    LeaderboardScene::UIType = 3;
    LeaderboardScene* quiet = LeaderboardScene::create();
    LeaderboardScene::UIType = 0;
    quiet->retain();
    quiet->getMyLeaderboardRank();

    postAnswer(QUENVAR_FUZZ_COMMAND, text(data, size));
    eng::Director::shared().stepFrame(1.0f / 60.0f);

    quiet->release();
    endRun();
    return 0;
}

// The restore payload once decoded (a saved backup can hold anything): applied by the score
// client as a restore answer applies it.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "online/LeaderboardScene.h"
#include "state/gameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    LeaderboardScene::UIType = 3;
    LeaderboardScene* client = LeaderboardScene::create();
    LeaderboardScene::UIType = 0;
    client->retain();
    client->restoreData(text(data, size));
    // Whatever the payload held, the balance is a number.
    if (!std::isfinite(gameData::getData()->score)) __builtin_trap();
    client->release();
    endRun();
    return 0;
}

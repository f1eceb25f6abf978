// One account-service answer kind (QUENVAR_FUZZ_COMMAND) through the account dialog opened
// from the leaderboard screen, as the player opens it.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/AnswerEnvelope.h"
#include "online/LeaderboardScene.h"
#include "online/LoginDialog.h"
#include "state/gameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    gameData* d = gameData::getData();
    d->devid = "0123456789abcdef0123456789abcdef";
    d->pid.clear();

    LeaderboardScene::UIType = 0;
    eng::Scene* scene = LeaderboardScene::scene();
    eng::Director::shared().runWithScene(scene);
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    for (eng::Node* child : scene->children()) {
        auto* board = dynamic_cast<LeaderboardScene*>(child);
        if (!board) continue;
        board->loginCallback(nullptr);
        if (LoginDialog* dialog = board->loginDialog) {
            dialog->retain();
            dialog->requestResponse(eng::Text::createWithString(makeAnswerEnvelope(text(data, size), QUENVAR_FUZZ_COMMAND)));
            dialog->release();
        }
    }
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    endRun();
    return 0;
}

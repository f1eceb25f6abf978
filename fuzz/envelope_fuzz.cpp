// The "httpresponse" payload as it arrives (any text, a cut envelope among them): the envelope
// reader, the masked form written to the log, and every listener of the game (the state, a
// background client, the leaderboard screen).
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "host/AnswerEnvelope.h"
#include "online/AnswerReader.h"
#include "online/LeaderboardScene.h"
#include "state/gameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    const std::string payload = text(data, size);
    const answer::Envelope read = answer::readEnvelope(eng::Text::createWithString(payload));
    (void)answer::redactedEnvelope(payload);
    // What the answer callback builds reads back as what went in, unless it was cut.
    const std::string rebuilt = makeAnswerEnvelope(read.data, read.command);
    if (rebuilt.size() < kAnswerTextBuffer - 1) {
        const answer::Envelope again = answer::readEnvelope(eng::Text::createWithString(rebuilt));
        if (again.data != read.data || again.command != read.command) __builtin_trap();
    }

    gameData::getData()->devid = "0123456789abcdef0123456789abcdef";
    LeaderboardScene::UIType = 0;
    eng::Scene* scene = LeaderboardScene::scene();
    eng::Director::shared().runWithScene(scene);
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    LeaderboardScene::UIType = 3;
    LeaderboardScene* quiet = LeaderboardScene::create();
    LeaderboardScene::UIType = 0;
    quiet->retain();
    quiet->getMyLeaderboardRank();
    postPayload(payload);
    quiet->release();
    endRun();
    return 0;
}

// One account-service answer kind (QUENVAR_FUZZ_COMMAND) through the account dialog opened
// from the leaderboard screen, as the player opens it.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "host/AnswerEnvelope.h"
#include "online/LeaderboardScene.h"
#include "online/LoginDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    if (LeaderboardScene* board = openLeaderboardAsGuest()) {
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

// One score-service answer kind (QUENVAR_FUZZ_COMMAND) through the real listeners: the
// leaderboard screen on its list tab, a background client waiting quietly, and the game
// state's own listener, all hearing the answer as the host's callback posts it; then the list
// is scrolled through to its end.
#include <cstddef>
#include <cstdint>

#include "FuzzGame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/TableView.h"
#include "online/LeaderboardScene.h"
#include "state/gameData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    setUpGameOnce();
    gameData::getData()->score = 500;
    LeaderboardScene* board = openLeaderboardAsGuest();
    if (board) board->todayCallback(nullptr);
    LeaderboardScene::UIType = 3;
    LeaderboardScene* quiet = LeaderboardScene::create();
    LeaderboardScene::UIType = 0;
    quiet->retain();
    quiet->getMyLeaderboardRank();

    postAnswer(QUENVAR_FUZZ_COMMAND, text(data, size));
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    // The player scrolls the list page by page to its end: every row's cell is built and drawn.
    if (eng::TableView* table = board ? board->scoreTable : nullptr) {
        const float page = table->viewSize().height;
        const float top = page - table->tableContentSize().height;
        for (int i = 0; i < 64 && page > 0 && top + page * float(i) < 0; ++i) {
            table->setContentOffset(eng::Vec2(0, top + page * float(i)));
            eng::Director::shared().stepFrame(1.0f / 60.0f);
        }
        table->setContentOffset(eng::Vec2(0, 0));
        eng::Director::shared().stepFrame(1.0f / 60.0f);
    }

    quiet->release();
    endRun();
    return 0;
}

// The game's harness set-up (see FuzzGame.h).
#include "FuzzGame.h"

#include <stdlib.h>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/storage/SettingsStore.h"
#include "SilentLog.h"
#include "app/DesignSize.h"
#include "engine/scene/Scene.h"
#include "host/AnswerEnvelope.h"
#include "online/LeaderboardScene.h"
#include "online/OnlineRequest.h"
#include "state/gameData.h"
#include "tests/common/TempFolder.h"

namespace quenvar::fuzz {

// The flag makes later calls return at once, so the store, the log sink and the game state carry
// over from one fuzz run to the next.
void setUpGameOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static, so the address handed to the log outlives this call.
    static SilentLog log;
    eng::setLogSink(&log);
    const std::string dir = quenvar::test::makeTempFolder("quenvar_fuzz_");
    if (!dir.empty()) eng::SettingsStore::shared().open(dir + "/settings.json");
#ifdef QUENVAR_ASSETS_DIR
    eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
    eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
#endif
    // The game's launch hands the engine its design size; the harnesses open screens without it.
    eng::Director::shared().setDesignResolution(eng::Size(kDesignWidth, kDesignHeight), eng::ResolutionPolicy::ExactFit);
    // Requests handed to this listener go nowhere; the harnesses post the answers themselves.
    OnlineRequest::setListener([](const std::string&, const std::string&, const std::string&) {});
    gameData::getData();
}

// Sets the shared state anew on each call, since an earlier run's answer may have changed it. Only
// the scene's direct children are searched, and callers must allow for null.
LeaderboardScene* openLeaderboardAsGuest() {
    gameData* d = gameData::getData();
    d->devid = "0123456789abcdef0123456789abcdef";
    d->pid.clear();
    LeaderboardScene::UIType = 0;
    eng::Scene* scene = LeaderboardScene::scene();
    eng::Director::shared().runWithScene(scene);
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    for (eng::Node* child : scene->children())
        if (auto* board = dynamic_cast<LeaderboardScene*>(child)) return board;
    return nullptr;
}

// The envelope builder takes the data first and the command second, the reverse of this function.
void postAnswer(const std::string& command, const std::string& data) { postPayload(makeAnswerEnvelope(data, command)); }

// Posts the text as given, so a harness can also send a malformed envelope.
void postPayload(const std::string& payload) {
    eng::NotificationCenter::shared().post("httpresponse", eng::Text::createWithString(payload));
}

// Resets the director before draining the pool, so objects autoreleased during the reset are let
// go in this run too.
void endRun() {
    eng::Director::shared().reset();
    eng::AutoreleasePool::current().drain();
}

}  // namespace quenvar::fuzz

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
#include "host/AnswerEnvelope.h"
#include "online/OnlineRequest.h"
#include "state/gameData.h"

namespace quenvar::fuzz {

namespace {

class SilentLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

}  // namespace

void setUpGameOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    static SilentLog log;
    eng::setLogSink(&log);
    char pattern[] = "/tmp/quenvar_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir) eng::SettingsStore::shared().open(std::string(dir) + "/settings.json");
#ifdef QUENVAR_ASSETS_DIR
    eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
#endif
    OnlineRequest::setListener([](const std::string&, const std::string&, const std::string&) {});
    gameData::getData();
}

void postAnswer(const std::string& command, const std::string& data) { postPayload(makeAnswerEnvelope(data, command)); }

void postPayload(const std::string& payload) {
    eng::NotificationCenter::shared().post("httpresponse", eng::Text::createWithString(payload));
}

void endRun() {
    eng::Director::shared().reset();
    eng::AutoreleasePool::current().drain();
}

}  // namespace quenvar::fuzz

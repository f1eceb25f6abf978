// The game as the kill test plays it, in a process of its own that the test kills: the real
// game screen, game state and settings store on the headless backend, the store writing
// behind the frames on its worker thread exactly as the desktop edition sets it up, frames
// stepped back to back. It plays auto spin without end, collects every award, plays the
// gamble once when told, and goes to the background when told, through the game's own
// call-in (what the desktop does when its window is minimised or hidden).
//
// Usage: quenvar_kill_child DATA_DIR SEED GAMBLE_AFTER BACKGROUND_AFTER BACKGROUND_DELAY
//   GAMBLE_AFTER: open the gamble once this many spins of this run were started (0: never);
//   BACKGROUND_AFTER, BACKGROUND_DELAY: go to the background that many frames after that many
//   spins were started (0: never).
// It tells the test on standard output, one line each, unbuffered:
//   "L SNAPSHOT"        the store as the game loaded (and settled) it, before the first frame;
//   "S FRAME US SNAPSHOT" the store at the end of a frame that changed it, written inside the
//                       frame before the frame hands the store to its worker (US: the steady
//                       clock in microseconds);
//   "E FRAME WHAT"      a player's act: gamble (opened), card (turned), collect, continue,
//                       award (collected);
//   "B SNAPSHOT"        the background call-in has returned; the process then only waits.
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "StoreSnapshot.h"
#include "app/DesignSize.h"
#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessBackend.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "popup_helpers.h"
#include "slot/GameScene.h"
#include "state/gameData.h"

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(1, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(3);  // the test has gone
        done += static_cast<size_t>(n);
    }
}

int64_t steadyMicros() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

class QuietLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

// The headless backend whose end of frame tells the test what the store holds: the last thing
// a frame does before the store's end-of-frame flush.
class ReportingBackend : public eng::HeadlessBackend {
public:
    void endFrame() override {
        ++frame;
        const std::string now = quenvar::test::snapshotOf(eng::SettingsStore::shared());
        if (now == last) return;
        last = now;
        say("S " + std::to_string(frame) + " " + std::to_string(steadyMicros()) + " " + now);
    }
    int64_t frame = 0;
    std::string last;
};

// The player: collects awards and plays the gamble a moment after each opens.
class Player {
public:
    explicit Player(GameScene* game, ReportingBackend& backend) : game_(game), backend_(backend) {}

    // False while a popup takes the player's attention.
    bool handlePopups() {
        const std::vector<ExitLayer*> popups = quenvar::test::popupsOf(game_);
        if (popups.empty()) {
            popupFrames_ = 0;
            return true;
        }
        if (++popupFrames_ < kPopupLookFrames) return false;
        popupFrames_ = 0;
        ExitLayer* popup = popups.back();
        if (popup->continueButton != nullptr) {
            playGamble(popup);
        } else if (popup->collectButton != nullptr && popup->collectButton->isEnabled()) {
            act("award");
            popup->collectButton->activate();
        }
        return false;
    }

    void act(const char* what) { say("E " + std::to_string(backend_.frame) + " " + what); }

private:
    static constexpr int kPopupLookFrames = 20;

    void playGamble(ExitLayer* popup) {
        if (!popup->cardPicked) {
            for (eng::ImageButton* b : quenvar::test::buttonsIn(popup)) {
                if (b->tag() == 0 && b->normalImage() != nullptr && b->normalImage()->file() == "videopoker/cardback1.png") {
                    act("card");
                    b->activate();
                    return;
                }
            }
        }
        if (popup->collectButton->isEnabled()) {
            act("collect");
            popup->collectButton->activate();
            return;
        }
        act("continue");
        popup->continueButton->activate();  // the first shows the ad, the second closes
    }

    GameScene* game_;
    ReportingBackend& backend_;
    int popupFrames_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DATA_DIR SEED GAMBLE_AFTER BACKGROUND_AFTER BACKGROUND_DELAY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const int gambleAfter = std::atoi(argv[3]);
    const int backgroundAfter = std::atoi(argv[4]);
    const int backgroundDelay = std::atoi(argv[5]);

    QuietLog quiet;
    eng::setLogSink(&quiet);
    ReportingBackend backend;
    eng::setBackend(&backend);
    eng::Director& director = eng::Director::shared();
    director.setDesignResolution(eng::Size(kDesignWidth, kDesignHeight), eng::ResolutionPolicy::ExactFit);
    eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
    eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
    std::mt19937 random(seed);
    eng::setRandomSource([&random] { return static_cast<uint32_t>(random()); });
    eng::setWallClock([&backend] { return int64_t{1'700'000'000} + backend.frame / 60; });

    eng::SettingsStore& store = eng::SettingsStore::shared();
    if (!store.open(dir + "/settings.store")) return 2;
    // As the desktop edition runs: no frame waits for the disk.
    store.setWriteBehind(true);

    GameApp app;  // the call-ins only; the game is started here without the start-up screens
    eng::setApplication(&app);
    GameScene::bFirst = false;
    gameData* data = gameData::getData();
    say("L " + quenvar::test::snapshotOf(store));
    const int gamesAtStart = data->games;

    eng::Scene* scene = GameScene::scene();
    auto* game = static_cast<GameScene*>(scene->children().at(0));
    director.runWithScene(scene);
    Player player(game, backend);
    bool gambled = false;
    int backgroundCountdown = backgroundDelay;

    for (int i = 0; i < 200000; ++i) {
        director.stepFrame(1.0f / 60);
        const int spins = data->games - gamesAtStart;
        if (backgroundAfter > 0 && spins >= backgroundAfter && --backgroundCountdown < 0) {
            app.applicationDidEnterBackground();
            say("B " + quenvar::test::snapshotOf(store));
            for (;;) ::pause();  // in the background nothing runs until the app is killed
        }
        if (!player.handlePopups() || game->isSpinning) continue;
        if (gambleAfter > 0 && !gambled && spins >= gambleAfter && !game->popupOpen) {
            gambled = true;
            player.act("gamble");
            game->button_gamble(nullptr);
            continue;
        }
        if (game->autoSpinsLeft == 0 && !game->freeSpinMode && !game->popupOpen) game->autoSpin(25);
    }
    std::fprintf(stderr, "quenvar_kill_child: played every frame without being killed\n");
    for (;;) ::pause();
}

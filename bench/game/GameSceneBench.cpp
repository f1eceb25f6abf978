// Benchmarks of the slot machine screen: the whole evaluation (`determinWin`) over every
// stop combination of five fixed strips, and one frame of the running screen while its
// reels spin.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "slot/GameScene.h"
#include "slot/wheelLayer.h"
#include "state/gameData.h"

namespace {

// The two cases here measure the slot screen's logic and its frame loop through the engine's
// shared singletons. A RunningGame sets those singletons up, builds the screen and steps one
// frame, and its destructor puts them back, so each case starts from its own set-up. The first
// case writes stop positions straight into the reels and evaluates them without stepping frames,
// while the second lets the director step frames and restarts the reels whenever they rest.
class QuietLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

// A running game screen with a settings store in a scratch folder and a fixed random
// sequence, so the strips are the same on every run.
class RunningGame {
public:
    RunningGame() {
        eng::setLogSink(&log_);
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/quenvar_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        eng::SettingsStore::shared().close();
        eng::SettingsStore::shared().open(dir_ + "/settings.json");
        // The lambda holds this object's address and advances seed_ modulo 2^32: from 12345 the
        // first draw is 87628868. The destructor must therefore clear the source before the object
        // goes.
        eng::setRandomSource([this] {
            seed_ = seed_ * 1664525u + 1013904223u;
            return seed_;
        });
#ifdef QUENVAR_ASSETS_DIR
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
#endif
        eng::Director::shared().reset();
        gameData::destroyForTests();
        gameData* data = gameData::getData();
        data->score = 1e12;
        data->bonus = false;  // no award popups piling up during the enumeration
        GameScene::bFirst = false;
        eng::Scene* scene = GameScene::scene();
        game = static_cast<GameScene*>(scene->children().at(0));
        eng::Director::shared().runWithScene(scene);
        // Stepped here so that the first frame's cost falls in the set-up, outside the timed
        // loops.
        eng::Director::shared().stepFrame(1.0f / 60.0f);
    }
    ~RunningGame() {
        eng::Director::shared().reset();
        eng::AutoreleasePool::current().drain();
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        eng::setRandomSource({});
        eng::setLogSink(nullptr);
        std::error_code ignored;
        // The error_code overload reports a failed removal instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(dir_, ignored);
    }
    GameScene* game = nullptr;

private:
    QuietLog log_;
    std::string dir_;
    uint32_t seed_ = 12345;
};

void BM_DeterminWinAllStops(benchmark::State& state) {
    RunningGame run;
    GameScene* game = run.game;
    int64_t evaluations = 0;
    for (auto _ : state) {
        // One iteration covers 12^5 = 248,832 stop combinations, with e changing fastest.
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 12; ++b)
                for (int c = 0; c < 12; ++c)
                    for (int d = 0; d < 12; ++d)
                        for (int e = 0; e < 12; ++e) {
                            const int stops[5] = {a, b, c, d, e};
                            for (int j = 0; j < 5; ++j) game->reel(j)->stopIndex = stops[j];
                            gameData::getData()->levelprog = 0;  // no level-up popups
                            game->determinWin();
                            benchmark::DoNotOptimize(game->lastWin);
                            ++evaluations;
                        }
        // No frame is stepped in this loop, so autoreleased objects are let go here, once per full
        // enumeration and within the timed part.
        eng::AutoreleasePool::current().drain();
    }
    state.counters["evaluations_per_second"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeterminWinAllStops)->Unit(benchmark::kMillisecond);

void BM_FrameWhileSpinning(benchmark::State& state) {
    RunningGame run;
    GameScene* game = run.game;
    eng::Director& director = eng::Director::shared();
    for (auto _ : state) {
        // Starting a spin is timed together with the frame that follows it.
        if (!game->isSpinning) {
            game->popupOpen = false;
            game->spinReels();
        }
        director.stepFrame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_FrameWhileSpinning)->Unit(benchmark::kMicrosecond);

}  // namespace

// Frames of the slot machine screen drawn by the SDL backend while the reels spin: the whole
// frame (timers, actions, drawing every node into the canvas, stretching it into the window,
// presenting), under SDL's offscreen video driver with the software renderer unless the
// environment chooses others. Reported per frame: mean time, frames per second, and the
// slowest frame seen, which must stay under 1/60 s for a spin never to drop below 60 fps.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "slot/GameScene.h"
#include "state/gameData.h"

namespace {

class QuietLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

// The game screen in an SDL window of the given size, with scratch settings and a fixed
// random sequence (the same strips and stops on every run).
class WindowedGame {
public:
    WindowedGame(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::setLogSink(&log_);
        eng::sdl::WindowOptions options;
        options.width = width;
        options.height = height;
        window_ = std::make_unique<eng::sdl::SdlBackend>(options);
        eng::setBackend(window_.get());
        char pattern[] = "/tmp/quenvar_desktop_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        eng::SettingsStore::shared().close();
        eng::SettingsStore::shared().open(dir_ + "/settings.store");
        eng::setRandomSource([this] { return seed_ = seed_ * 1664525u + 1013904223u; });
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
        eng::Director::shared().reset();
        gameData::destroyForTests();
        gameData::getData()->score = 1e12;
        GameScene::bFirst = false;
        eng::Scene* scene = GameScene::scene();
        game = static_cast<GameScene*>(scene->children().at(0));
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().stepFrame(1.0f / 60.0f);
    }
    ~WindowedGame() {
        eng::Director::shared().reset();
        eng::AutoreleasePool::current().drain();
        gameData::destroyForTests();
        eng::BitmapFont::clearCache();
        eng::TextureCache::shared().removeAll();
        eng::SettingsStore::shared().close();
        eng::setRandomSource({});
        window_.reset();
        eng::setLogSink(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool ok() const { return window_->ok(); }
    const char* renderer() const { return window_->rendererName(); }
    size_t quads() const { return window_->quadsLastFrame(); }
    GameScene* game = nullptr;

private:
    QuietLog log_;
    std::unique_ptr<eng::sdl::SdlBackend> window_;
    std::string dir_;
    uint32_t seed_ = 12345;
};

// One benchmark iteration = one frame; a new spin starts as soon as the last one is over,
// and any popup the spins open is closed so that the reels keep turning.
void spinFrames(benchmark::State& state, int width, int height) {
    WindowedGame run(width, height);
    if (!run.ok()) {
        state.SkipWithError("no SDL window");
        return;
    }
    eng::Director& director = eng::Director::shared();
    // The first spins decode the background and spin-button frame pictures as they first
    // appear; that cost is reported apart from the steady frames measured afterwards.
    double coldWorst = 0;
    for (int frame = 0; frame < 4 * 120; ++frame) {
        if (!run.game->isSpinning) {
            run.game->popupOpen = false;
            run.game->spinReels();
        }
        const auto start = std::chrono::steady_clock::now();
        director.stepFrame(1.0f / 60.0f);
        coldWorst = std::max(coldWorst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::vector<double> times;
    size_t quads = 0;
    for (auto _ : state) {
        if (!run.game->isSpinning) {
            run.game->popupOpen = false;
            run.game->spinReels();
        }
        const auto start = std::chrono::steady_clock::now();
        director.stepFrame(1.0f / 60.0f);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        quads = std::max(quads, run.quads());
    }
    double total = 0;
    int slow = 0;
    for (double t : times) {
        total += t;
        slow += t > 1000.0 / 60.0;
    }
    std::sort(times.begin(), times.end());
    auto percentile = [&](double p) { return times.empty() ? 0.0 : times[size_t(p * double(times.size() - 1))]; };
    state.counters["fps"] = benchmark::Counter(double(times.size()), benchmark::Counter::kIsRate);
    state.counters["mean_ms"] = times.empty() ? 0 : total / double(times.size());
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["worst_ms"] = percentile(1.0);
    state.counters["frames_over_16.7ms"] = slow;
    state.counters["first_spins_worst_ms"] = coldWorst;
    state.counters["quads"] = double(quads);
    state.SetLabel(run.renderer());
}

void BM_SpinFrame_DesignSizeWindow(benchmark::State& state) { spinFrames(state, 1422, 800); }
void BM_SpinFrame_FullHdWindow(benchmark::State& state) { spinFrames(state, 1920, 1080); }
BENCHMARK(BM_SpinFrame_DesignSizeWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrame_FullHdWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

// Frames of the slot machine screen drawn by the SDL backend while the reels spin: the whole
// frame (timers, actions, drawing every node into the canvas, stretching it into the window,
// presenting), under SDL's offscreen video driver with the software renderer unless the
// environment chooses others. Reported per frame: mean time, frames per second, the 99th
// percentile and the slowest frame seen, which must stay under 1/60 s for a spin never to drop
// below 60 fps, with the frames over 1/60 s and how many of them decoded a picture file.
// QUENVAR_BENCH_NO_SPLASH=1 builds the screen without decoding its pictures ahead first;
// QUENVAR_BENCH_DECODE_IN_FRAME=1 turns the backend's kept pictures and decoding ahead off;
// QUENVAR_BENCH_DRAW_WHOLE_FRAMES=1 draws every frame whole instead of only where it changed.
// The "AfterPopup" runs close a popup before every spin (the screens then drop the textures
// nothing shows, so the next spin asks for its frame pictures again).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/PictureSet.h"
#include "engine/runtime/Seams.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "popups/ExitLayer.h"
#include "slot/GameScene.h"
#include "state/gameData.h"
#include "game/app/DesignSize.h"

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
        options.design = eng::Size(kDesignWidth, kDesignHeight);
        options.width = width;
        options.height = height;
        // For comparison: every picture decoded in the frame that asks for it, none kept.
        if (getenv("QUENVAR_BENCH_DECODE_IN_FRAME")) {
            options.keptPictureBytes = 0;
            options.decodeAhead = false;
        }
        if (getenv("QUENVAR_BENCH_DRAW_WHOLE_FRAMES")) options.drawOnlyChanges = false;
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
        // As in the game, the screen's pictures are decoded in the background while the splash
        // screen shows (until its first poll, 2 s); QUENVAR_BENCH_NO_SPLASH=1 builds it cold.
        if (!getenv("QUENVAR_BENCH_NO_SPLASH")) {
            eng::PictureSet::prepareAhead(GameScene::picturesShown());
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        // Building the screen (its pictures loaded) and its first frame, timed apart.
        const auto built = std::chrono::steady_clock::now();
        eng::Scene* scene = GameScene::scene();
        game = static_cast<GameScene*>(scene->children().at(0));
        const auto first = std::chrono::steady_clock::now();
        eng::Director::shared().runWithScene(scene);
        eng::Director::shared().stepFrame(1.0f / 60.0f);
        buildMs = std::chrono::duration<double, std::milli>(first - built).count();
        firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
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
    size_t decoded() const { return window_->picturesDecoded(); }
    size_t reused() const { return window_->picturesReused(); }
    size_t keptBytes() const { return window_->keptBytes(); }
    size_t unchanged() const { return window_->framesUnchanged(); }
    size_t partial() const { return window_->framesPartial(); }
    GameScene* game = nullptr;
    double buildMs = 0, firstFrameMs = 0;

private:
    QuietLog log_;
    std::unique_ptr<eng::sdl::SdlBackend> window_;
    std::string dir_;
    uint32_t seed_ = 12345;
};

// Frame times and the number of picture files each frame decoded.
struct Frames {
    std::vector<double> ms;
    std::vector<size_t> decodes;

    void add(double t, size_t d) {
        ms.push_back(t);
        decodes.push_back(d);
    }
    // mean, p99, worst, frames over 1/60 s (and how many of those decoded a picture), decodes.
    void report(benchmark::State& state, const std::string& prefix) const {
        double total = 0;
        int slow = 0, slowDecoding = 0;
        size_t decoded = 0;
        for (size_t i = 0; i < ms.size(); ++i) {
            total += ms[i];
            decoded += decodes[i];
            if (ms[i] > 1000.0 / 60.0) {
                ++slow;
                slowDecoding += decodes[i] > 0;
            }
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        auto percentile = [&](double p) {
            return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))];
        };
        state.counters[prefix + "mean_ms"] = sorted.empty() ? 0 : total / double(sorted.size());
        state.counters[prefix + "p99_ms"] = percentile(0.99);
        state.counters[prefix + "worst_ms"] = percentile(1.0);
        state.counters[prefix + "frames_over_16.7ms"] = slow;
        state.counters[prefix + "over_16.7ms_decoding"] = slowDecoding;
        state.counters[prefix + "decodes"] = double(decoded);
    }
};

// One frame of the game, timed, with the pictures it decoded counted.
void timedFrame(WindowedGame& run, Frames& frames) {
    const size_t before = run.decoded();
    const auto start = std::chrono::steady_clock::now();
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    frames.add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
               run.decoded() - before);
    if (getenv("TRACE_DEC") && frames.ms.back() > 16.7) fprintf(stderr, "SLOW %.2f decodes %zu\n", frames.ms.back(), frames.decodes.back());
}

// An award popup shown over the game for a few frames, then closed: its layer goes, and with
// it the textures no node uses any more (the screens' clean-up on every destroyed layer).
void openAndClosePopup(WindowedGame& run) {
    ExitLayer* popup = ExitLayer::create();
    if (popup == nullptr) return;
    popup->getPopUpLayer(run.game, 2, 1500, 0, 1);
    run.game->addChild(popup, int(run.game->childCount()) + 1);
    for (int i = 0; i < 3; ++i) eng::Director::shared().stepFrame(1.0f / 60.0f);
    popup->removeFromParent();
    eng::Director::shared().stepFrame(1.0f / 60.0f);
}

// Closes the popups a spin opened (award, gamble offer): in the game they wait for the player
// and no reel turns beneath them.
void closePopups(WindowedGame& run) {
    std::vector<ExitLayer*> popups;
    for (eng::Node* child : run.game->children())
        if (auto* popup = dynamic_cast<ExitLayer*>(child)) popups.push_back(popup);
    for (ExitLayer* popup : popups) popup->removeFromParent();
    run.game->popupOpen = false;
}

// One benchmark iteration = one frame; a new spin starts as soon as the last one is over,
// and any popup the spins open is closed so that the reels keep turning. With
// `popupBeforeEachSpin`, a popup opens and closes (untimed) before every spin, as when the
// player collects an award between spins.
void spinFrames(benchmark::State& state, int width, int height, bool popupBeforeEachSpin) {
    WindowedGame run(width, height);
    if (!run.ok()) {
        state.SkipWithError("no SDL window");
        return;
    }
    // The first spins decode the background and spin-button frame pictures as they first
    // appear; that cost is reported apart from the steady frames measured afterwards.
    Frames cold;
    for (int frame = 0; frame < 4 * 120; ++frame) {
        if (!run.game->isSpinning) {
            closePopups(run);
            run.game->spinReels();
        }
        timedFrame(run, cold);
    }
    Frames steady;
    size_t quads = 0;
    const size_t unchangedBefore = run.unchanged(), partialBefore = run.partial();
    for (auto _ : state) {
        if (!run.game->isSpinning) {
            closePopups(run);
            if (popupBeforeEachSpin) openAndClosePopup(run);
            run.game->spinReels();
        }
        timedFrame(run, steady);
        quads = std::max(quads, run.quads());
    }
    state.counters["fps"] = benchmark::Counter(double(steady.ms.size()), benchmark::Counter::kIsRate);
    steady.report(state, "");
    cold.report(state, "first_spins_");
    state.counters["quads"] = double(quads);
    state.counters["screen_build_ms"] = run.buildMs;
    state.counters["first_frame_ms"] = run.firstFrameMs;
    // Of the steady frames: how many were not drawn (nothing changed) and drawn only in part.
    state.counters["frames_unchanged"] = double(run.unchanged() - unchangedBefore);
    state.counters["frames_partial"] = double(run.partial() - partialBefore);
    state.counters["reused"] = double(run.reused());
    state.counters["kept_MB"] = double(run.keptBytes()) / 1e6;
    state.SetLabel(run.renderer());
}

void BM_SpinFrame_DesignSizeWindow(benchmark::State& state) { spinFrames(state, 1422, 800, false); }
void BM_SpinFrame_FullHdWindow(benchmark::State& state) { spinFrames(state, 1920, 1080, false); }
void BM_SpinFrameAfterPopup_DesignSizeWindow(benchmark::State& state) { spinFrames(state, 1422, 800, true); }
void BM_SpinFrameAfterPopup_FullHdWindow(benchmark::State& state) { spinFrames(state, 1920, 1080, true); }
BENCHMARK(BM_SpinFrame_DesignSizeWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrame_FullHdWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrameAfterPopup_DesignSizeWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrameAfterPopup_FullHdWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

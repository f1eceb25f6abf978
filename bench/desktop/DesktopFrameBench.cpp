// Frames of the slot machine screen drawn by the SDL backend while the reels spin: the whole
// frame (timers, actions, drawing every node into the canvas, stretching it into the window,
// presenting), under SDL's offscreen video driver with the software renderer unless the
// environment chooses others. Reported per frame: mean time, frames per second, the 99th
// percentile and the slowest frame seen, which must stay under 1/60 s for a spin never to drop
// below 60 fps, with the frames over 1/60 s: how many of them decoded a picture file or made a
// texture (a text line, a smeared or pre-scaled picture, an upload), and how many spent less
// than 1/60 s on the processor themselves ("off_cpu": preempted by other processes, or waiting,
// as for a disk sync); and the frames whose own processor time went over 1/60 s. The settings
// are written behind the frames, as in the desktop game. QUENVAR_BENCH_SLOW_FRAMES=1 (or =N ms)
// lists every slow frame on stderr: its own processor time, involuntary and voluntary context
// switches, page faults, phases and the textures it made.
// QUENVAR_BENCH_NO_SPLASH=1 builds the screen without decoding its pictures ahead first;
// QUENVAR_BENCH_DECODE_IN_FRAME=1 turns the backend's kept pictures and decoding ahead off;
// QUENVAR_BENCH_DRAW_WHOLE_FRAMES=1 draws every frame whole instead of only where it changed;
// QUENVAR_BENCH_NO_CACHED_LAYERS=1 draws the nodes kept as pictures (the game screen's panels)
// piece by piece, as any other.
// The "AfterPopup" runs close a popup before every spin (the screens then drop the textures
// nothing shows, so the next spin asks for its frame pictures again).
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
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
        if (getenv("QUENVAR_BENCH_NO_CACHED_LAYERS")) options.cacheLayers = false;
        window_ = std::make_unique<eng::sdl::SdlBackend>(options);
        eng::setBackend(window_.get());
        char pattern[] = "/tmp/quenvar_desktop_bench_XXXXXX";
        dir_ = mkdtemp(pattern);
        eng::SettingsStore::shared().close();
        eng::SettingsStore::shared().open(dir_ + "/settings.store");
        eng::SettingsStore::shared().setWriteBehind(true);  // as the desktop game does
        eng::setRandomSource([this] { return seed_ = seed_ * 1664525u + 1013904223u; });
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::FileResolver::shared().setSearchPaths({"ads1", "gfx", "fonts"});
        eng::Director::shared().reset();
        eng::Director::shared().setDesignResolution(eng::Size(kDesignWidth, kDesignHeight),
                                                    eng::ResolutionPolicy::ExactFit);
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
    eng::sdl::FrameCost cost() const { return window_->frameCost(); }
    size_t layerPicturesDrawn() const { return window_->layerPicturesDrawn(); }
    size_t quadsCopied() const { return window_->quadsCopiedFromLayers(); }
    GameScene* game = nullptr;
    double buildMs = 0, firstFrameMs = 0;

private:
    QuietLog log_;
    std::unique_ptr<eng::sdl::SdlBackend> window_;
    std::string dir_;
    uint32_t seed_ = 12345;
};

// What one frame cost: its wall time, the main thread's own processor time in it (less than the
// wall time when the thread waited or was preempted), the involuntary context switches and
// page faults it took, the pictures it decoded and the textures it made, and its phases.
struct FrameSample {
    double ms = 0, cpuMs = 0;
    long preempted = 0, waits = 0, minorFaults = 0, majorFaults = 0;  // involuntary, voluntary switches
    size_t decodes = 0, uploads = 0, texts = 0, smears = 0, scaled = 0;
    // Scheduler and actions, recording the scene, drawing the canvas, presenting, the rest
    // (settings flush, autorelease pool).
    double updateMs = 0, recordMs = 0, drawMs = 0, presentMs = 0, afterMs = 0;
    bool ours() const { return decodes + uploads + texts + smears + scaled > 0; }
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

rusage threadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u;
}

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// The frames of one phase of a case, and what their report says.
struct Frames {
    std::vector<FrameSample> samples;

    // mean, p99, worst; the frames over 1/60 s, those of them that decoded a picture or made a
    // texture, and those whose own processor time stayed within 1/60 s (the thread was
    // preempted, or waited), of which how many were preempted; the frames whose own processor
    // time was over 1/60 s; decodes.
    void report(benchmark::State& state, const std::string& prefix) const {
        double total = 0;
        int slow = 0, slowDecoding = 0, slowMaking = 0, slowNotOnCpu = 0, slowPreempted = 0, overOnCpu = 0;
        size_t decoded = 0;
        std::vector<double> sorted;
        for (const FrameSample& f : samples) {
            total += f.ms;
            decoded += f.decodes;
            sorted.push_back(f.ms);
            overOnCpu += f.cpuMs > kFrameBudgetMs;
            if (f.ms > kFrameBudgetMs) {
                ++slow;
                slowDecoding += f.decodes > 0;
                slowMaking += f.ours();
                slowNotOnCpu += f.cpuMs <= kFrameBudgetMs;
                slowPreempted += f.cpuMs <= kFrameBudgetMs && f.preempted > 0;
            }
        }
        std::sort(sorted.begin(), sorted.end());
        auto percentile = [&](double p) {
            return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))];
        };
        state.counters[prefix + "mean_ms"] = sorted.empty() ? 0 : total / double(sorted.size());
        state.counters[prefix + "p99_ms"] = percentile(0.99);
        state.counters[prefix + "worst_ms"] = percentile(1.0);
        state.counters[prefix + "frames_over_16.7ms"] = slow;
        state.counters[prefix + "over_16.7ms_decoding"] = slowDecoding;
        state.counters[prefix + "over_16.7ms_making_textures"] = slowMaking;
        state.counters[prefix + "over_16.7ms_off_cpu"] = slowNotOnCpu;
        state.counters[prefix + "over_16.7ms_off_cpu_preempted"] = slowPreempted;  // the rest waited
        state.counters[prefix + "frames_cpu_over_16.7ms"] = overOnCpu;
        state.counters[prefix + "decodes"] = double(decoded);
    }
};

// QUENVAR_BENCH_SLOW_FRAMES=1: every frame over 1/60 s, with what ran in it, on stderr (=N:
// every frame over N ms).
void listSlowFrame(const char* phase, size_t index, const FrameSample& f) {
    static const char* wanted = getenv("QUENVAR_BENCH_SLOW_FRAMES");
    static const double over = wanted && atof(wanted) > 1 ? atof(wanted) : kFrameBudgetMs;
    if (!wanted || f.ms <= over) return;
    fprintf(stderr,
            "slow frame %s#%zu: %.2f ms (own cpu %.2f, preempted %ld, waited %ld, faults %ld/%ld) update %.2f record %.2f "
            "draw %.2f present %.2f after %.2f; decodes %zu uploads %zu texts %zu smears %zu scaled %zu\n",
            phase, index, f.ms, f.cpuMs, f.preempted, f.waits, f.minorFaults, f.majorFaults, f.updateMs, f.recordMs,
            f.drawMs, f.presentMs, f.afterMs, f.decodes, f.uploads, f.texts, f.smears, f.scaled);
}

// One frame of the game, timed, with what it did counted.
void timedFrame(WindowedGame& run, Frames& frames, const char* phase) {
    using Clock = eng::sdl::FrameCost::Clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const size_t decodedBefore = run.decoded();
    const eng::sdl::FrameCost before = run.cost();
    const rusage usageBefore = threadUsage();
    const double cpuBefore = threadCpuMs();
    const auto start = Clock::now();
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    const auto end = Clock::now();
    const double cpuAfter = threadCpuMs();
    const rusage usageAfter = threadUsage();
    const eng::sdl::FrameCost after = run.cost();
    FrameSample f;
    f.ms = ms(start, end);
    f.cpuMs = cpuAfter - cpuBefore;
    f.preempted = usageAfter.ru_nivcsw - usageBefore.ru_nivcsw;
    f.waits = usageAfter.ru_nvcsw - usageBefore.ru_nvcsw;
    f.minorFaults = usageAfter.ru_minflt - usageBefore.ru_minflt;
    f.majorFaults = usageAfter.ru_majflt - usageBefore.ru_majflt;
    f.decodes = run.decoded() - decodedBefore;
    f.uploads = after.pictureUploads - before.pictureUploads;
    f.texts = after.textLines - before.textLines;
    f.smears = after.smearedCells - before.smearedCells;
    f.scaled = after.scaledCopies - before.scaledCopies;
    if (after.begun >= start) {  // the frame was drawn (not skipped by the director)
        f.updateMs = ms(start, after.begun);
        f.recordMs = ms(after.begun, after.recorded);
        f.drawMs = ms(after.recorded, after.drawn);
        f.presentMs = ms(after.drawn, after.presented);
        f.afterMs = ms(after.presented, end);
    }
    frames.samples.push_back(f);
    listSlowFrame(phase, frames.samples.size() - 1, f);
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
void spinFrames(benchmark::State& state, const char* name, int width, int height, bool popupBeforeEachSpin) {
    WindowedGame run(width, height);
    if (getenv("QUENVAR_BENCH_SLOW_FRAMES"))
        fprintf(stderr, "%s: a new screen, built in %.1f ms\n", name, run.buildMs);
    if (!run.ok()) {
        state.SkipWithError("no SDL window");
        return;
    }
    // The library runs a case several times (growing the iterations until the time is up) and
    // keeps the last run's counters; the frames of every run count here, the first (coldest:
    // nothing allocated before in the process) included.
    struct Runs {
        Frames cold, steady;
        int screens = 0;
    };
    static std::map<std::string, Runs> allRuns;
    Runs& runs = allRuns[name];
    Frames& cold = runs.cold;
    Frames& steady = runs.steady;
    ++runs.screens;
    // The first spins show the background and spin-button frame pictures for the first time;
    // they are reported apart from the steady frames measured afterwards.
    for (int frame = 0; frame < 4 * 120; ++frame) {
        if (!run.game->isSpinning) {
            closePopups(run);
            run.game->spinReels();
        }
        timedFrame(run, cold, "first_spins");
    }
    size_t quads = 0;
    const size_t unchangedBefore = run.unchanged(), partialBefore = run.partial();
    const size_t layersBefore = run.layerPicturesDrawn(), copiedBefore = run.quadsCopied();
    for (auto _ : state) {
        if (!run.game->isSpinning) {
            closePopups(run);
            if (popupBeforeEachSpin) openAndClosePopup(run);
            run.game->spinReels();
        }
        timedFrame(run, steady, "steady");
        quads = std::max(quads, run.quads());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    steady.report(state, "");
    cold.report(state, "first_spins_");
    state.counters["screens_built"] = double(runs.screens);
    state.counters["quads"] = double(quads);
    state.counters["screen_build_ms"] = run.buildMs;
    state.counters["first_frame_ms"] = run.firstFrameMs;
    // Of the steady frames: how many were not drawn (nothing changed) and drawn only in part.
    state.counters["frames_unchanged"] = double(run.unchanged() - unchangedBefore);
    state.counters["frames_partial"] = double(run.partial() - partialBefore);
    // How often a kept picture (the panels) was drawn again, and quads per frame its copies stood for.
    state.counters["layer_pictures_drawn"] = double(run.layerPicturesDrawn() - layersBefore);
    state.counters["quads_copied_per_frame"] =
        state.iterations() == 0 ? 0.0 : double(run.quadsCopied() - copiedBefore) / double(state.iterations());
    state.counters["reused"] = double(run.reused());
    state.counters["kept_MB"] = double(run.keptBytes()) / 1e6;
    state.SetLabel(run.renderer());
}

void BM_SpinFrame_DesignSizeWindow(benchmark::State& state) { spinFrames(state, "BM_SpinFrame_DesignSizeWindow", 1422, 800, false); }
void BM_SpinFrame_FullHdWindow(benchmark::State& state) { spinFrames(state, "BM_SpinFrame_FullHdWindow", 1920, 1080, false); }
void BM_SpinFrameAfterPopup_DesignSizeWindow(benchmark::State& state) { spinFrames(state, "BM_SpinFrameAfterPopup_DesignSizeWindow", 1422, 800, true); }
void BM_SpinFrameAfterPopup_FullHdWindow(benchmark::State& state) { spinFrames(state, "BM_SpinFrameAfterPopup_FullHdWindow", 1920, 1080, true); }
BENCHMARK(BM_SpinFrame_DesignSizeWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrame_FullHdWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrameAfterPopup_DesignSizeWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SpinFrameAfterPopup_FullHdWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

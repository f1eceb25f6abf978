// Engine frame cost: one frame of a busy scene (1,000 sprites each repeating a scale action,
// 100 timers, 20 notification posts), and the engine's share of launch (director set-up,
// first scene, first frame). Heap allocations per frame are counted to show the steady-state
// frame path allocates nothing.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/platform/Backend.h"
#include "engine/platform/headless/HeadlessBackend.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

// The counting replacements pair malloc with free; GCC cannot see that through the inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    std::abort();  // out of memory in a benchmark: nothing sensible to carry on with
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60.0f;

// An 8 x 8 RGB picture: the headless backend reads its size from the header.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x08, 0x08, 0x02, 0x00, 0x00, 0x00, 0x4b, 0x6d, 0x29, 0xdc, 0x00,
    0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x80, 0x15, 0x61, 0x17,
    0x1d, 0xb4, 0x12, 0x00, 0x28, 0xff, 0x3f, 0xc1, 0x6e, 0xec, 0xdf, 0x61, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A folder holding "tile.png", made once per process.
const std::string& assetFolder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/quenvar-bench-XXXXXX";
        std::string d = mkdtemp(tmpl) ? tmpl : "/tmp";
        if (FILE* f = std::fopen((d + "/tile.png").c_str(), "wb")) {
            std::fwrite(kPng, 1, sizeof kPng, f);
            std::fclose(f);
        }
        return d;
    }();
    return dir;
}

void BM_BusyFrame(benchmark::State& state) {
    Director& d = Director::shared();
    d.reset();
    FileResolver::shared().setAssetRoot(assetFolder());
    Scene* scene = Scene::create();
    for (int i = 0; i < 1000; ++i) {
        Sprite* s = Sprite::create("tile.png");
        s->setPosition(static_cast<float>(i % 40) * 35.0f, static_cast<float>(i / 40) * 32.0f);
        s->runAction(RepeatForever::create(ScaleBy::create(0.5f + 0.001f * static_cast<float>(i % 7), 1.0005f)));
        scene->addChild(s);
    }
    uint64_t ticks = 0, heard = 0;
    int observers[20];
    const std::string name = "bench-note";
    for (int& o : observers) NotificationCenter::shared().addObserver(&o, name, [&heard](Ref*) { ++heard; });
    int owners[100];
    for (int i = 0; i < 100; ++i) {
        float interval = i % 2 ? 0.0f : 0.05f * static_cast<float>(1 + i % 5);
        d.scheduler().schedule([&ticks](float) { ++ticks; }, &owners[i], "t", interval);
    }
    // The posts happen inside the frame, from one more timer.
    d.scheduler().schedule([&name](float) {
        for (int i = 0; i < 20; ++i) NotificationCenter::shared().post(name);
    }, &heard, "posts");
    d.runWithScene(scene);
    for (int i = 0; i < 120; ++i) d.stepFrame(kFrame);  // warm up: every timer and action round has run

    const uint64_t allocsBefore = gAllocations.load();
    for (auto _ : state) d.stepFrame(kFrame);
    const uint64_t allocs = gAllocations.load() - allocsBefore;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    if (auto* headless = dynamic_cast<HeadlessBackend*>(&backend())) {
        state.counters["quads"] = static_cast<double>(headless->quadsLastFrame());
    }
    benchmark::DoNotOptimize(ticks);
    benchmark::DoNotOptimize(heard);

    for (int& o : observers) NotificationCenter::shared().removeAllObservers(&o);
    d.reset();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// Director set-up, a first scene of a background and a few dozen sprites, and the first frame.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    FileResolver::shared().setAssetRoot(assetFolder());
    for (auto _ : state) {
        Director& d = Director::shared();
        d.reset();
        TextureCache::shared().removeAll();
        d.createView("My Game", Size(1422, 800));
        d.setDesignResolution(Size(1422, 800), ResolutionPolicy::ExactFit);
        d.setFrameInterval(1.0 / 60.0);
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        Sprite* background = Sprite::create("tile.png");
        background->setScale(100);
        layer->addChild(background);
        for (int i = 0; i < 40; ++i) {
            Sprite* s = Sprite::create("tile.png");
            s->setPosition(static_cast<float>(i) * 30.0f, 400);
            s->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
            layer->addChild(s);
        }
        layer->schedule([](float) {}, 2.0f, "poll");
        d.runWithScene(scene);
        d.stepFrame(kFrame);
        benchmark::DoNotOptimize(d.runningScene());
    }
    Director::shared().reset();
    AutoreleasePool::current().drain();
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Launch-to-first-frame benchmark. The first launch to each screen is reported on its own (its
// pictures are decoded and fonts parsed for the first time, host classes loaded); later launches
// start from a reset director and a dropped game state but keep the engine's caches.
#include "LaunchBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "DataDir.h"
#include "JavaHost.h"
#include "ScreenDump.h"
#include "ScriptedSeams.h"
#include "TraceSink.h"
#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/FileResolver.h"
#include "state/gameData.h"

namespace qvscript {

namespace {

using Clock = std::chrono::steady_clock;

class QuietLog : public eng::LogSink {
public:
    void debugLine(const std::string&) override {}
    void priorityLine(int, const std::string&, const std::string&) override {}
};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One launch from a clean director and no game state; the time of the launch call-in and the
// first frame together.
double launchOnce(GameApp& app) {
    eng::Director::shared().reset();
    gameData::destroyForTests();
    Clock::time_point start = Clock::now();
    app.applicationDidFinishLaunching();
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    return micros(Clock::now() - start);
}

void report(const char* screen, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    std::printf("warm %s launch-to-first-frame us: min %.0f median %.0f mean %.0f max %.0f (%zu launches)\n", screen,
                times.front(), times[times.size() / 2], mean, times.back(), times.size());
}

}  // namespace

int runLaunchBench(const RunOptions& options, int iterations) {
    static QuietLog quiet;
    eng::setLogSink(&quiet);
    TraceSink::shared().setSilenced(true);
    DataDir data;
    std::string error;
    if (!data.open("", error)) {
        std::fprintf(stderr, "quenvar-script: %s\n", error.c_str());
        return 2;
    }
    eng::FileResolver::shared().setAssetRoot(options.assetsDir);
    ScriptedSeams::shared().install();

    Clock::time_point vmStart = Clock::now();
    HostOptions host{options.hostJar, options.hostSource, options.coreLibrary, {}, false};
    if (!JavaHost::shared().start(host, error)) {
        std::fprintf(stderr, "quenvar-script: %s\n", error.c_str());
        data.cleanUp();
        return 2;
    }
    std::printf("jvm start and host load ms: %.1f\n", micros(Clock::now() - vmStart) / 1000.0);

    auto* app = new GameApp();  // never destroyed, as in a script run
    eng::setApplication(app);
    struct Mode {
        const char* screen;
        const char* consent;
    };
    const Mode modes[] = {{"CrossAds", "1"}, {"SplashScene", "0"}};
    for (const Mode& m : modes) {
        JavaHost::shared().setAnswers("QueryConsent", {m.consent}, error);
        double first = launchOnce(*app);
        // A launch that lands elsewhere would time the wrong thing.
        std::string shown = screenClassOf(eng::Director::shared().runningScene());
        if (shown != m.screen) {
            std::fprintf(stderr, "quenvar-script: the launch showed %s, not %s\n", shown.c_str(), m.screen);
            data.cleanUp();
            return 1;
        }
        std::printf("first %s launch-to-first-frame us: %.0f\n", m.screen, first);
        std::vector<double> times;
        for (int i = 0; i < iterations; ++i) times.push_back(launchOnce(*app));
        if (!times.empty()) report(m.screen, times);
    }
    std::fflush(stdout);
    data.cleanUp();
    return 0;
}

}  // namespace qvscript

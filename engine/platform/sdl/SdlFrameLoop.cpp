// The desktop frame loop, paced on the steady clock.
#include "engine/platform/sdl/SdlFrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/ScreenCapture.h"

namespace eng::sdl {
namespace {
using Clock = std::chrono::steady_clock;
constexpr double kMaxStep = 0.1;       // seconds: the longest single frame step
constexpr int kBackgroundWaitMs = 100;  // event wait while the frame loop is stopped
constexpr float kFixedStep = 1.0f / 60.0f;  // the scripted runner's step, to the bit
}  // namespace

LoopStats runFrameLoop(SdlBackend& backend, SdlInput& input, ApplicationDelegate* app, const LoopOptions& options) {
    (void)backend;
    Director& director = Director::shared();
    LoopStats stats;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start, next = start;
    bool captureRequested = false, quitting = false;
    while (!director.hasEnded()) {
        bool running = director.isFrameLoopRunning();
        // While frames run, the pump must not block, as the pacing below does the waiting; while
        // they are stopped, its timeout is what keeps this loop from spinning.
        if (!input.pump(app, running ? 0 : kBackgroundWaitMs)) {
            stats.closedWindow = true;
            break;
        }
        // Asked again because the events just handled can call the application, which may have
        // stopped or restarted the frame loop.
        if (!director.isFrameLoopRunning()) {
            last = next = Clock::now();  // no catching up after the pause
            continue;
        }
        if (options.beforeFrame) options.beforeFrame();

        Clock::time_point now = Clock::now();
        // After a stall of 0.5 s the step is still 0.1 s, and the other 0.4 s are dropped, not
        // made up later.
        double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxStep);
        last = now;
        double runFor = std::chrono::duration<double>(now - start).count();
        // Only a mark here: this frame is still stepped and counted, and the loop ends after it.
        if (options.quitAfterSeconds > 0 && runFor >= options.quitAfterSeconds) quitting = true;
        // Without a capture time, the quitting frame is the one captured.
        bool captureNow = options.captureAtSeconds > 0 ? runFor >= options.captureAtSeconds : quitting;
        // Once the capture time has passed, captureNow holds on every later frame, so the flag
        // keeps it to one request.
        if (captureNow && !options.captureFile.empty() && !captureRequested) {
            captureRequested = true;
            captureScreen([&stats](bool ok, const std::string&) { stats.captured = ok; }, options.captureFile);
        }
        director.stepFrame(options.fixedStep ? kFixedStep : float(dt));
        ++stats.frames;
        if (options.afterFrame) options.afterFrame();
        if (quitting) break;
        if (options.unpaced) continue;

        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director.frameInterval()));
        // Counted from the previous deadline, not from the time of waking, so small oversleeps
        // don't add up: with a 16 ms interval, a frame due at 100 ms that wakes at 101 is still
        // followed by one due at 116.
        next += interval;
        now = Clock::now();
        if (next < now) next = now;  // late: start the next frame at once, without a burst
        std::this_thread::sleep_until(next);
    }
    stats.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return stats;
}

}  // namespace eng::sdl
